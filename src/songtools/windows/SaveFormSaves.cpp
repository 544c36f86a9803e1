// The song export window's opening, its channel table and output-channel boxes, the play
// queue's count, and the virtual and physical saves. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricKind.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/SaveForm.h"
#include "synth/SoundNameTables.h"

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextSavePhysicallyNotice = 214;
constexpr int kTextSavePhysically = 215;
constexpr int kTextSaveVirtually = 216;
constexpr int kTextOverwrite = 217;
constexpr int kTextAllowOverwrite = 430;
constexpr int kTextSaveAllMidi = 499;
constexpr int kTextExportAllWav = 500;
constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int kDrumChannel = 10;
constexpr uint8_t kNeutralDynamics = 64;
constexpr int32_t kLastQueueSlot = 2000;
constexpr char kMidiFilter[] = "Midi file  (*.mid)|*.mid";
const char* const kSeconds[] = {"0 sec.", "1 sec.", "2 sec.", "3 sec.", "5 sec.", "10 sec.", "15 sec.", "20 sec.", "30 sec."};
// Back colour of the MIDI frame while the current song is not a MIDI song (0x00BBGGRR 4D5544).
const QColor kAudioSongFrame(0x44, 0x55, 0x4D);
const QColor kAudioSongText(235, 235, 230);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
// A language text with its line breaks as a label shows them.
QString Lines(const std::string& utf8) { return Text(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The number a text begins with, blanks before it skipped, as the design's boxes read it:
// "7" 7, "7.5x" 7.5, "-3" -3; a text that does not begin with a number is 0.
double LeadingNumber(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const size_t start = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  }
  try {
    return std::stod(text.substr(start, at - start));
  } catch (...) {
    return 0;
  }
}

bool ExportableType(const std::string& type) { return type == "MID" || type == "KAR" || type == "MGV"; }

}  // namespace

void SaveForm::Form_Load() {
  const KindedSong& current = app_.playlist().CurrentSong;
  // What is typed into the window is no shortcut of the main window.
  app_.playlist().OptionsDialogOpen = -1;
  CmdAllF10Midi->setToolTip(Text(app_.LangText(kTextSaveAllMidi)));
  CmdAllF10Wav->setToolTip(Text(app_.LangText(kTextExportAllWav)));
  const bool midiSong = current.kind == kMidiSong;
  if (!midiSong) {
    ShowFrameEnabled(false);
    Label5->setText(QStringLiteral("Save AUDIO song"));
  }
  // Only a MIDI song is in the sequencer: for any other the writer would write the last MIDI
  // song under this song's name, or over this song's own file.
  CommandSaveFisic->setEnabled(midiSong);
  if (current.cell.id != 0) CmdSaveVirtually->setEnabled(true);
  if (current.kind == kAudioSong && app_.audioState().IsWav) {
    CmdExportMP3->show();
    CmdOptMp3->show();
  }
  FillChannelTable();
  F10MidiCount = CountF10MidiSongs();
  if (F10MidiCount > 0) ShowFrameEnabled(true);
  ComboSeconds->clear();
  for (const char* entry : kSeconds) ComboSeconds->addItem(QString::fromLatin1(entry));
  ComboSeconds->setCurrentIndex(0);
  CheckOverWrite->setText(Text(app_.LangText(kTextAllowOverwrite)));
  CheckOverWrite->setChecked(app_.songExport().Overwrite);
}

// A disabled frame takes the audio song's colour; enabled again for the play queue it keeps
// it, as the design's. Its captions turn light to stay readable on it.
void SaveForm::ShowFrameEnabled(bool enabled) {
  MidiFrame->setEnabled(enabled);
  if (enabled) return;
  // The list draws its text on its own button face: it keeps its colours.
  QPalette list = ComboSeconds->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    list.setColor(group, QPalette::ButtonText, list.color(group, QPalette::ButtonText));
  ComboSeconds->setPalette(list);
  QPalette colours = MidiFrame->palette();
  colours.setColor(QPalette::Window, kAudioSongFrame);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
    colours.setColor(QPalette::Active, role, kAudioSongText);
    colours.setColor(QPalette::Inactive, role, kAudioSongText);
    colours.setColor(QPalette::Disabled, role, kAudioSongText.darker(150));
  }
  MidiFrame->setPalette(colours);
  MidiFrame->setAutoFillBackground(true);
}

void SaveForm::FillChannelTable() {
  const KindedSong& current = app_.playlist().CurrentSong;
  LabelSaveFis->setText(Lines(app_.LangText(kTextSavePhysicallyNotice)));
  LabelFile->setText(Text(current.cell.path));
  // A box cleared here stays cleared for the songs after this one in a batch.
  if (app_.chordTable().Count <= 0) {
    CheckChord->setEnabled(false);
    CheckChord->setChecked(false);
  } else {
    CheckChord->setEnabled(true);
  }
  if (DetectMidiLyricKind(current.cell.path) != 0) {
    CheckKar->setEnabled(true);
  } else {
    CheckKar->setEnabled(false);
    CheckKar->setChecked(false);
  }
  const ChannelOverrides& channels = app_.channelOverrides();
  const int base = std::max<int>(app_.settings().BaseMidiVol, 1);
  const SoundNameTables& names = app_.soundNames();
  for (int ch = 1; ch <= kChannels; ++ch) {
    const size_t i = size_t(ch);
    const ChannelOverride& c = channels.Channel(ch);
    ChannelMap[i] = uint8_t(ch);
    Track[i]->setText(QString::number(ch));
    CheckSave[i]->setChecked(c.Mute == 0);
    ChVol[i]->setText(QString::number(int(c.VolumeLevel) * 100 / base));
    QString instrument;
    if (c.ProgramOverride != 0) {
      const int program = c.Program;
      if (ch == kDrumChannel)
        instrument = program >= 0 && program < SoundNameTables::kNames ? Text(ShownName(names.kitNames[size_t(program)])) : QString();
      else if (app_.MainwLoaded())
        instrument = app_.mainw().PCNG[i - 1]->text();
    }
    PCNG[i]->setText(instrument);
    const int dynamics = c.Mdl;
    ChDyn[i]->setText(dynamics == kNeutralDynamics ? QString() : QString::number(dynamics - kNeutralDynamics));
  }
  if (app_.MainwLoaded()) LbLtempo2->setText(app_.mainw().LbLtempo2->text());
  labelTonalita->setText(QString::number(int32_t(app_.songSettings().MidiTransposition)));
  repaint();
}

int16_t SaveForm::CountF10MidiSongs() {
  F10ListArray& queue = app_.playlist().F10List;
  const Utility& utility = app_.utility();
  int16_t count = 0;
  const int32_t last = std::min<int32_t>(kLastQueueSlot, int32_t(queue.Entries.size()) - 1);
  for (int32_t slot = 0; slot <= last; ++slot) {
    SongCell& song = queue.Entries[size_t(slot)];
    std::transform(song.type.begin(), song.type.end(), song.type.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (ExportableType(song.type) && utility.FileExists(song.path)) ++count;
  }
  F10MidiCount = count;
  return count;
}

SaveForm::ExportSettings SaveForm::ReadExportSettings() const {
  ExportSettings settings;
  settings.secondsAtEnd = uint8_t(LeadingNumber(ComboSeconds->currentText().toStdString()));
  settings.fromFirstNote = CheckSaveFirst->isChecked();
  settings.withLyrics = CheckKar->isChecked();
  settings.withChords = CheckChord->isChecked();
  settings.outputChannel = ChannelMap;
  for (int ch = 1; ch <= kChannels; ++ch) settings.channelSelected[size_t(ch)] = CheckSave[size_t(ch)]->isChecked();
  return settings;
}

std::string SaveForm::ProposedFileName() const {
  const KindedSong& current = app_.playlist().CurrentSong;
  if (app_.songExport().Overwrite) return current.cell.path;
  std::string title = app_.MainwLoaded() ? app_.mainw().LabelTitle->text().toStdString() : current.cell.title;
  return app_.folders().ExportedSongs() + "/" + Utility::SafeFileName(title) + ".mid";
}

// ---- Output channels and the overwrite option ----

// Setting the text runs this again, with a text that then stays as it is.
void SaveForm::Track_Change(int channel) {
  QLineEdit& box = *Track[size_t(channel)];
  const double value = std::clamp(LeadingNumber(box.text().toStdString()), 1.0, double(kChannels));
  const QString shown = QString::number(value, 'g', 15);
  if (box.text() != shown) box.setText(shown);
  ChannelMap[size_t(channel)] = uint8_t(std::lround(value));
}

// A number typed next replaces a one- or two-digit entry.
void SaveForm::Track_GotFocus(int channel) { Track[size_t(channel)]->setSelection(0, 2); }

void SaveForm::CheckOverWrite_Click() {
  app_.songExport().Overwrite = CheckOverWrite->isChecked();
}

// ---- Saves ----

void SaveForm::CmdSaveVirtually_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextSaveVirtually), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  app_.utility().SaveSongSettings();
}

void SaveForm::CommandSaveFisic_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextSavePhysically),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  SaveMidiPhysically();
}

void SaveForm::SaveMidiPhysically() {
  platform::Dialogs& dialogs = app_.dialogs();
  const std::optional<std::string> chosen =
      dialogs.SaveFile(std::string(), ProposedFileName(), platform::ToolkitFilter(kMidiFilter));
  if (!chosen || chosen->empty()) return;
  if (app_.utility().FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  MidiEngine& midi = app_.midi();
  const SongSettings& song = app_.songSettings();
  midi.StopSequencer();
  const ExportSettings settings = ReadExportSettings();
  const std::string target = *chosen;
  // The window goes before the writer confirms with its own box; nothing of it is used after.
  close();
  midi.WriteMidiFile(target, settings.outputChannel, settings.channelSelected, settings.withChords, settings.withLyrics,
                     song.TempoFactor, song.MidiTransposition, settings.fromFirstNote, settings.secondsAtEnd,
                     /*asRecorded=*/false, /*silent=*/false, /*fixedTempo=*/false, /*drumEffectsMode=*/0);
}
