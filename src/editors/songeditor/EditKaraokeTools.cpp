// The karaoke page's tools: shift and stretch sliders, capitals, tidy, test play into the
// song, saving the labels into the song file, restoring an audio file, and the sync window's
// two buttons. User-interface thread; the work on the song is KarTools'.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "app/App.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "editors/songeditor/KarTools.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextOverwriteLyrics = 218;
constexpr int kTextSaveError = 247;
constexpr int kTextRestoreFile = 265;

constexpr int kShiftMost = 2000;   // ms
constexpr int kStretchMost = 1000;  // ten-thousandths: 10 %

// Makes a slider centred on 0 whose steps follow from its range: 2000 gives a single step of 20
// and a page step of 200.
QSlider* PushAndReturnSlider(QWidget* parent, int most, QRect place) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(-most, most);
  slider->setSingleStep(most / 100);
  slider->setPageStep(most / 10);
  // One amount per movement: the value is taken when the slider is let go.
  slider->setTracking(false);
  slider->setFocusPolicy(Qt::NoFocus);
  slider->setGeometry(place);
  return slider;
}

}  // namespace

// Creates the tools on the frame and wires all the page's tool buttons. CmdtoUpper, CmdMagic,
// CmdRestore, CmdSyncroT and CmdSyncroA are only connected here, so they must exist before this
// runs.
void Edit::BuildKaraokeTools() {
  CmdTestKar = new QPushButton(QStringLiteral(">"), FrameKar);
  CmdTestKar->setGeometry(344, 4, 30, 20);
  Label23 = new QLabel(QStringLiteral("Test- Play"), FrameKar);
  Label23->setGeometry(376, 6, 70, 16);
  CommandSAVEfile = new QPushButton(QStringLiteral("Save"), FrameKar);
  CommandSAVEfile->setGeometry(448, 4, 44, 20);
  // The sliders on the row under the text box, each after its title, inside the frame's width
  // on the narrowest window.
  Label24 = new QLabel(QStringLiteral("SHIFT - SLIDE"), FrameKar);
  Label24->setGeometry(4, 52, 96, 16);
  SliderShift = PushAndReturnSlider(FrameKar, kShiftMost, QRect(100, 50, 120, 20));
  lblShAmt = new QLabel(QStringLiteral("0"), FrameKar);
  lblShAmt->setGeometry(224, 52, 50, 16);
  Label25 = new QLabel(QStringLiteral("COLLAPSE - EXPAND"), FrameKar);
  Label25->setGeometry(280, 52, 142, 16);
  SliderExpand = PushAndReturnSlider(FrameKar, kStretchMost, QRect(422, 50, 110, 20));
  lblExpand = new QLabel(QStringLiteral("0"), FrameKar);
  lblExpand->setGeometry(534, 52, 60, 16);
  // These buttons take no focus when clicked, so the click by itself does not end typing in the
  // text box.
  for (QPushButton* b : {CmdTestKar, CommandSAVEfile}) b->setFocusPolicy(Qt::NoFocus);
  connect(SliderShift, &QSlider::valueChanged, this, [this](int v) {
    if (v != 0) ShiftLabelTimes();
  });
  connect(SliderExpand, &QSlider::valueChanged, this, [this](int v) {
    if (v != 0) StretchLabelTimes();
  });
  connect(CmdtoUpper, &QPushButton::clicked, this, [this] { CmdtoUpper_Click(); });
  connect(CmdMagic, &QPushButton::clicked, this, [this] { CmdMagic_Click(); });
  connect(CmdTestKar, &QPushButton::clicked, this, [this] { CmdTestKar_Click(); });
  connect(CommandSAVEfile, &QPushButton::clicked, this, [this] { CommandSAVEfile_Click(); });
  connect(CmdRestore, &QPushButton::clicked, this, [this] { CmdRestore_Click(); });
  connect(CmdSyncroT, &QPushButton::clicked, this, [this] { CmdSyncroT_Click(); });
  connect(CmdSyncroA, &QPushButton::clicked, this, [this] { CmdSyncroA_Click(); });
}

// Returns copies: a tool that changes them has to hand them to SetKarCaptions, or the labels keep
// their old text.
std::vector<std::string> Edit::KarCaptions() const {
  // A negative count is raised to 0 first, as converted to size_t it would ask for a huge vector.
  std::vector<std::string> captions(size_t(std::max(KarLabelCount, 0)));
  for (int32_t i = 0; i < KarLabelCount; ++i) captions[size_t(i)] = KarArea->Label(i).caption.toStdString();
  return captions;
}

// Expects at least KarLabelCount entries, since the index into the vector is not checked.
void Edit::SetKarCaptions(const std::vector<std::string>& captions) {
  for (int32_t i = 0; i < KarLabelCount; ++i) KarArea->Label(i).caption = QString::fromStdString(captions[size_t(i)]);
  KarArea->update();
}

// Returns true, after showing the notice, when the page is cut; test play and saving then stop
// before they touch the song.
bool Edit::KarPageRefused() {
  if (!KarPageCut) return false;
  ShowPageFullNotice();
  return true;
}

// ---- Shift and stretch ----

void Edit::ShiftLabelTimes() {
  // The slider's range of 2000 either way fits in 16 bits.
  KarLastShift = int16_t(SliderShift->value());
  TimerNotify->stop();
  kartools::ShiftTimes(KarTimes, KarLabelCount, KarLastShift);
  // The label keeps the running total: a shift of 500 followed by one of -200 shows 300.
  lblShAmt->setText(QString::number(lblShAmt->text().toInt() + KarLastShift));
  // Keeps the return to 0 from sending valueChanged; the blocker lasts to the end of the method.
  const QSignalBlocker quiet(SliderShift);
  SliderShift->setValue(0);
  TimerNotify->start();
  // Set before the test play, which uses it up and leaves out its pause toggle for this one call.
  KarKeepPause = true;
  TEST_KAR();
  KarPageStart = -1;
}

// Unlike the shift, the amount shown is that of the last movement and not a total: 250 shows as
// 2.5 %.
void Edit::StretchLabelTimes() {
  const int v = SliderExpand->value();
  TimerNotify->stop();
  kartools::StretchTimes(KarTimes, KarLabelCount, v);
  lblExpand->setText(QString::number(v / 100.0, 'g', 6) + QStringLiteral(" %"));
  const QSignalBlocker quiet(SliderExpand);
  SliderExpand->setValue(0);
  TimerNotify->start();
  // The test play toggles pause; the stretch leaves the song as it was.
  TEST_KAR();
  // The guard follows CmdTestKar_Click: on a cut page or without the main window no toggle took
  // place, so there is none to undo.
  if (!KarPageCut && app_.MainwLoaded()) app_.mainw().pause_resume();
  KarPageStart = -1;
}

// ---- Capitals and tidy ----

void Edit::CmdtoUpper_Click() {
  std::vector<std::string> captions = KarCaptions();
  kartools::ToCapitals(captions, KarLabelCount);
  SetKarCaptions(captions);
  TEST_KAR();
}

// Tidy is given the times, count and scroll offset beside the captions; the captions it worked on
// are a copy and have to be set back before the test play.
void Edit::CmdMagic_Click() {
  std::vector<std::string> captions = KarCaptions();
  kartools::Tidy({captions, KarTimes, KarLabelCount, KarScrollOffset});
  SetKarCaptions(captions);
  TEST_KAR();
  KarPageStart = -1;
}

// ---- Test play ----

void Edit::TEST_KAR() { CmdTestKar_Click(); }

// Writes the labels into the loaded song by its kind and then toggles pause. The shift, stretch,
// capitals and tidy tools all end here through TEST_KAR.
void Edit::CmdTestKar_Click() {
  // Comes before the captions are read: if the text box loses the focus by this, its validation
  // strips line marks from the caption first.
  FocusMainPicture();
  if (KarPageRefused()) return;
  const bool chords = app_.syncro().Table.ChordMode != 0;
  std::vector<std::string> captions = KarCaptions();
  const kartools::KarPage page{captions, KarTimes, KarLabelCount, KarScrollOffset};
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: kartools::PlayIntoMidiSong(app_, page, chords); break;
    case kAudioSong: kartools::PlayIntoAudioSong(app_, page, chords); break;
    // For other kinds nothing is written, but the pause toggle and the marks below still follow.
    default: break;
  }
  // The flag holds for one call: it is cleared here in place of the toggle, so the next test play
  // toggles pause again.
  if (KarKeepPause) KarKeepPause = false;
  else if (app_.MainwLoaded()) app_.mainw().pause_resume();
  KarArea->MarksShown = !KarScrollMode;
  KarArea->update();
}

// Changes the lyrics in memory only and drops the result, which SaveLabelsToMidi does test.
void Edit::ApplyLabelsToMidiLyrics() {
  std::vector<std::string> captions = KarCaptions();
  kartools::ApplyToMidiLyrics(app_, {captions, KarTimes, KarLabelCount, KarScrollOffset});
}

void Edit::ApplyLabelsToAudioLyrics() {
  std::vector<std::string> captions = KarCaptions();
  kartools::ApplyToAudioLyrics(app_, {captions, KarTimes, KarLabelCount, KarScrollOffset});
}

// Passes on the count that SaveLabelsToMidi, making the same call, stores as the sync table's
// size.
int32_t Edit::ApplyLabelsToMidiChords() {
  std::vector<std::string> captions = KarCaptions();
  return kartools::ApplyToMidiChords(app_, {captions, KarTimes, KarLabelCount, KarScrollOffset});
}

void Edit::ApplyLabelsToAudioChords() {
  std::vector<std::string> captions = KarCaptions();
  kartools::ApplyToAudioChords(app_, {captions, KarTimes, KarLabelCount, KarScrollOffset});
}

// ---- Saving and restoring ----

void Edit::CommandSAVEfile_Click() {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (kind != kMidiSong && kind != kAudioSong) return;
  if (KarPageRefused()) return;
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwriteLyrics),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // The MIDI writer shows the error box itself when the file cannot be written.
  if (kind == kMidiSong) SaveLabelsToMidi();
  else if (!SaveLabelsToAudio())
    app_.dialogs().Message(app_.LangText(kTextError), app_.LangText(kTextSaveError), platform::MsgIcon::Critical,
                           platform::MsgButtons::Ok);
}

// Replaces the song's events, writes the file and goes back to where the song was. Chord mode
// writes twice, lyrics once.
bool Edit::SaveLabelsToMidi() {
  MidiEngine& midi = app_.midi();
  const std::string path = midi.SongPath();
  std::vector<std::string> captions = KarCaptions();
  const kartools::KarPage page{captions, KarTimes, KarLabelCount, KarScrollOffset};
  SyncroKaraoke& sync = app_.syncro();
  // The events are replaced twice (in memory, then for the file) and re-sorted: the tick stays
  // out until the position is found again by time in the new list.
  BusyScope busy(midi.playState());
  // Read before the events are replaced; without a playing position the song returns to 0.
  int32_t position = edits_.PlayingPosition().value_or(0);
  bool saved = false;
  if (sync.Table.ChordMode != 0) {
    const int32_t n = kartools::ApplyToMidiChords(app_, page);
    sync.Table.Count = n;
    // With n at 0 the first write is skipped and only the second runs. If the first write fails,
    // the second is not tried.
    saved = (n == 0 || sync.SaveSyncToMidi(path, n)) && sync.SaveSyncToMidi(path, 0);
  } else {
    // The writer puts the new file in the song's place only once it is whole.
    saved = kartools::ApplyToMidiLyrics(app_, page) && sync.SaveSyncToMidi(path, 0);
  }
  // Runs after a failed save as well, since the events in memory may have changed by then, and
  // while the busy scope still holds the tick off.
  midi.SeekTo(position, true);
  return saved;
}

// Fills the sync table from the labels, closes the decks and writes the tag. A false return, also
// given for a page without labels, makes the caller show the error box.
bool Edit::SaveLabelsToAudio() {
  std::vector<std::string> captions = KarCaptions();
  kartools::FillSyncTableForAudio(app_, {captions, KarTimes, KarLabelCount, KarScrollOffset});
  // A copy of the path, so the write and the reload use the same file whatever closing the decks
  // does to the audio state.
  const std::string song = app_.audioState().Path;
  // The decks let the file go before it is rewritten.
  app_.audioEngine().CloseAudioDecks();
  if (KarLabelCount > 0 && app_.syncro().WriteSyncTag(song, KarLabelCount)) return true;
  // Reached when there are no labels or the write failed: the decks are closed by now, so the song
  // has to be loaded again.
  app_.audioEngine().LoadAudioSong(song);
  return false;
}

// Works on audio songs only and after a Yes. The decks are closed before the tags are removed, and
// a failure loads the song again before the error is shown.
void Edit::CmdRestore_Click() {
  if (app_.playlist().CurrentSong.kind != kAudioSong) return;
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextRestoreFile),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  app_.audioEngine().CloseAudioDecks();
  if (app_.syncro().RemoveSyncTags()) return;
  app_.audioEngine().LoadAudioSong(app_.audioState().Path);
  app_.dialogs().Message(app_.LangText(kTextError), app_.LangText(kTextError), platform::MsgIcon::Critical,
                         platform::MsgButtons::Ok);
}

// ---- The sync window ----

void Edit::CmdSyncroT_Click() {
  app_.syncro().Table.ChordMode = 0;
  app_.browseW().PopSyncrotext_Click();
}

void Edit::CmdSyncroA_Click() {
  app_.syncro().Table.ChordMode = -1;
  app_.browseW().PopSyncrotext_Click();
}
