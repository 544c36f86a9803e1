// The options window shows the settings: every control from its setting, the device lists
// checked against the stored device numbers, and the handlers that act while it loads.
// User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cmath>
#include <mutex>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/EffettiGrafici.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OptionRules.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"
#include "platform/MidiOut.h"
#include "sequencer/newMIDI.h"

namespace {

// Fills the options window from the settings and reacts to the changes this causes. ShowSettings
// first lets CheckDevices replace device numbers that have no list entry, then walks the
// OptionControls table, where ShowSetting finds a row's control by object name and applies its
// rule, and last fills the controls that need their own conversion. CheckDevices compares with the
// list counts, so the two READ_ methods have to fill the lists before it runs. Once
// ConnectLoadHandlers has run, changed controls call the _Click handlers, which set what is
// enabled; IsLoading keeps the synthesizer ones from marking the audio setup as changed.
constexpr int kTextWarning = 115;
constexpr int kTextReassignDevice = 131;
constexpr int kTextMidiDeviceNotFound = 132;
constexpr int kTextAudioDeviceNotFound = 133;
constexpr int kTextPleaseWait = 260;
constexpr int kTextDetectingMidiDevices = 262;
constexpr int kTextNoLowLatencyDriver = 425;
constexpr int kTextChars = 279;
constexpr int kTextDefaultBank = 466;
constexpr int kTextMidiDevicesFound = 619;
constexpr const char* kNoDevice = "!! Error NO AUDIO DEVICE";
// A code's position is its entry in ComboLanguage. DialogToOptions reads the entry back through an
// equal table, so both tables and the list must keep one order.
constexpr const char* kLanguageCodes[] = {"EN", "IT", "DE", "FR", "ES"};

// The entry reading `text`, or none.
void SelectText(QComboBox& list, const QString& text) {
  // findText gives -1 without a match, which clears the selection; storing then leaves the setting
  // as it was.
  list.setCurrentIndex(list.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Entry `index`, or none when the list has no such entry.
void SelectIndex(QComboBox& list, double index) {
  // The range is tested while the index is still a double, so a number too large for int never
  // reaches the conversion.
  list.setCurrentIndex(index >= 0 && index < list.count() ? int(index) : -1);
}

// Whole numbers come out without a decimal point: 50 gives "50", and 0.1 gives "0.1" rather than
// its longer binary expansion.
QString Decimal(double value) { return QString::number(value, 'g', 15); }

}  // namespace

void OpzioniW::ShowSetting(const OptionControl& row) {
  Settings& s = app_.settings();
  const SettingRecord* record = SettingRecordByKey(row.key);
  QObject* control = findChild<QObject*>(QString::fromLatin1(row.control.data(), qsizetype(row.control.size())));
  // A row whose key has no record, or whose control is not in this window, is skipped; a renamed
  // control therefore silently stops being shown.
  if (!record || !control) return;
  const double value = SettingNumber(record->field(s));
  switch (row.rule) {
    case OptionRule::Index:
      // The offset turns a stored value into a list position: with an offset of 1, a stored -1
      // selects entry 0. StoreSetting subtracts it again.
      SelectIndex(*qobject_cast<QComboBox*>(control), value + row.offset);
      break;
    case OptionRule::Text:
      // The number and suffix together must equal an entry's text exactly, or the list ends up
      // without a selection.
      SelectText(*qobject_cast<QComboBox*>(control), Decimal(value) + QString::fromLatin1(row.suffix.data()));
      break;
    case OptionRule::On:
    case OptionRule::OnIf0:
    case OptionRule::OffIfMinus1:
    case OptionRule::Same:
    case OptionRule::OneMinus: {
      // On and Same want exactly -1 and 1, and OneMinus is checked for 0, since 1 - 0 is 1. OnIf0
      // and OffIfMinus1 agree on 0 and -1 but differ elsewhere: a stored 5 leaves the first
      // unchecked and the second checked.
      bool checked = false;
      if (row.rule == OptionRule::On) checked = value == -1;
      if (row.rule == OptionRule::OnIf0) checked = value == 0;
      if (row.rule == OptionRule::OffIfMinus1) checked = value != -1;
      if (row.rule == OptionRule::Same) checked = value == 1;
      if (row.rule == OptionRule::OneMinus) checked = 1 - value == 1;
      qobject_cast<QCheckBox*>(control)->setChecked(checked);
      break;
    }
    case OptionRule::Colour:
      qobject_cast<ColorSwatch*>(control)->SetFillColor(int32_t(value));
      break;
    case OptionRule::Slider: {
      auto* mirror = findChild<QLabel*>(QString::fromLatin1(row.mirror.data(), qsizetype(row.mirror.size())));
      // The label gets the full value while the slider takes only the whole part: 2.5 shows as
      // "2.5" with the slider at 2. For rows carried by the label, StoreSetting reads this text
      // back.
      if (mirror) mirror->setText(Decimal(value));
      // Without the blocker, a handler on the slider's signal could replace the label text just
      // written.
      const QSignalBlocker quiet(control);
      qobject_cast<OptionSlider*>(control)->setValue(int(value));
      break;
    }
    case OptionRule::SliderValue: {
      auto* slider = qobject_cast<OptionSlider*>(control);
      slider->setValue(int(value));
      // Called directly so that the dependent display is refreshed even when setValue leaves the
      // position as it was and no signal is sent.
      SliderChanged(slider);
      break;
    }
    case OptionRule::Number:
    case OptionRule::WholeNumber:
      // Both rules show alike and differ only on the way back, in what text StoreSetting accepts.
      qobject_cast<QLineEdit*>(control)->setText(Decimal(value));
      break;
  }
}

void OpzioniW::ShowSettings() {
  Settings& s = app_.settings();
  // Has to come first: it can change device numbers and switch AsioDriver off, and the steps below
  // must show the corrected values.
  CheckDevices();
  const std::string& code = app_.startupFlags().LanguageCode;
  // Cleared first, so a code outside the table shows no language, and DialogToOptions then keeps
  // that code.
  ComboLanguage->setCurrentIndex(-1);
  for (int i = 0; i < int(std::size(kLanguageCodes)); ++i)
    if (code == kLanguageCodes[i]) ComboLanguage->setCurrentIndex(i);
  SelectText(*ComboListOrder, QString::fromStdString(s.ListOrder));
  // The entries carry the translated word after the number, so the list must have been filled in
  // the same language for the text to match.
  SelectText(*ComboMaxCarCell, QString::number(s.MaxCellChars) + QString::fromStdString(" " + app_.LangText(kTextChars)));
  // Whole seconds: the slider steps by one.
  const int seconds = int(std::floor(s.FFAudioMs / 1000.0));
  {
    const QSignalBlocker quiet(SliderFw);
    SliderFw->setValue(seconds);
  }
  labelGrFW->setText(QString::number(seconds));
  // A single-precision product, shown with up to 7 significant digits.
  const float percent = s.ScLine * 100.0f;
  // Seven digits hide the rounding of the float product, so a ScLine of 0.15 reads "15 %" and
  // matches its entry.
  SelectText(*ComboExtraDim, QString::number(double(percent), 'g', 7) + QStringLiteral(" %"));
  // The table rows come before the steps below, so those have the last word over enabled states
  // that handlers set on the way.
  for (const OptionControl& row : OptionControls()) ShowSetting(row);
  ShowSlistWidth();
  ShowSynthesizerSwitches();
  ShowSecondDevice();
  ShowTextFontSample();
  // The setting is one string with its entries parted by '|'; here each gets its own line.
  TextSysEx->setPlainText(QString::fromStdString(s.SysExlist).replace(QLatin1Char('|'), QLatin1Char('\n')));
  LabelFont->setText(QString::fromStdString(s.KaraokeFont));
  if (SongListFontFound) SelectText(*ComboFonts, QString::fromStdString(s.SLISTFONT));
  for (const auto& [picture, path] : {std::pair{KarImg, s.ImageKar}, std::pair{ImageBanner, s.Banner}}) {
    // A missing or unreadable picture gives a null image, and the empty pixmap then removes a
    // picture shown earlier.
    const QImage image = app_.utility().FileExists(path) ? Utility::PictureFrom(path) : QImage();
    picture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
  }
  // A stored path of fewer than three characters counts as no bank file, and the label names the
  // default bank.
  LabelWlse->setText(QString::fromStdString(s.CSF2.size() < 3 ? app_.LangText(kTextDefaultBank)
                                                              : Utility::FileNameFromPath(s.CSF2, true)));
  // This only shows the controls; with the switch off their visibility stays as it was.
  if (app_.featureSwitches().SynthControls)
    for (QWidget* w : std::initializer_list<QWidget*>{SynthEngine, MidiAndSynth, LabelWlse, CmdSythSf2, CmdSythDefault})
      w->show();
}

// The widths the transfer stores (1600 … 10000) each fall in their entry's range.
void OpzioniW::ShowSlistWidth() {
  const int32_t width = app_.settings().SlistWidth;
  // The entry is the number of thresholds the width reaches: 3000 passes 2000 and 2600 and gives
  // entry 2, 10000 passes all six and gives entry 6. A width between two stored ones, such as
  // 5000, gives entry 3, which is stored back as 4000.
  static constexpr int32_t kFrom[] = {2000, 2600, 4000, 6000, 7000, 9000};
  int entry = 0;
  for (const int32_t from : kFrom)
    if (width >= from) ++entry;
  ComboSlistWidth->setCurrentIndex(entry);
}

void OpzioniW::ShowSynthesizerSwitches() {
  const Settings& s = app_.settings();
  SynthEngine->setChecked(s.SoundFonts);
  OutputDevCombo->setEnabled(!s.SoundFonts);
  OutputDevMetronomo->setEnabled(!s.SoundFonts);
  ComboAudio4->setEnabled(s.SoundFonts);
  // Last on purpose: when this box toggles, MidiAndSynth_Click sets the enabled states again, and
  // with both boxes on it reopens OutputDevCombo, which the lines above have just disabled.
  MidiAndSynth->setChecked(s.MidiLse);
}

void OpzioniW::ShowSecondDevice() {
  // -1 stands for no second device. The list then rests on entry 0, but DialogToOptions ignores it
  // while the box is unchecked and stores -1.
  const int16_t device = app_.settings().AudioDeviceSec;
  CheckUseSecondDevice->setChecked(device != -1);
  SelectIndex(*ComboAudio2, device == -1 ? 0 : device);
}

void OpzioniW::ShowTextFontSample() {
  const Settings& s = app_.settings();
  // This label is more than a sample: DialogToOptions reads the text font's family, style and size
  // back from it.
  QFont font = Label22[4]->font();
  font.setFamily(QString::fromStdString(s.TxtFont));
  font.setBold(s.Txtbd);
  font.setItalic(s.Txti);
  // Qt takes only point sizes above zero, so for other values the label keeps its size.
  if (s.Txts > 0) font.setPointSize(s.Txts);
  Label22[4]->setFont(font);
}

// ---- Devices ----

void OpzioniW::CheckDevices() {
  // A list with n entries accepts the numbers 0 to n-1. With an empty list even device 0 counts as
  // lost, so the message appears and the number is reset.
  Settings& s = app_.settings();
  platform::Dialogs& dialogs = app_.dialogs();
  const std::string title = app_.LangText(kTextReassignDevice);
  const auto midiLost = [&] { dialogs.Info(title, app_.LangText(kTextMidiDeviceNotFound)); };
  const auto audioLost = [&] { dialogs.Info(title, app_.LangText(kTextAudioDeviceNotFound)); };
  if (s.MidiDevice >= OutputDevCombo->count()) {
    midiLost();
    // DialogToOptions replaces the settings under this same lock. It is taken after the message,
    // so that it is not held while the dialog waits for the user.
    const std::unique_lock swap(app_.options().SwapLock());
    s.MidiDevice = 0;
  }
  if (s.DeviceMetronomo >= OutputDevCombo->count()) {
    midiLost();
    s.DeviceMetronomo = 0;
  }
  if (s.AudioDevice >= ComboAudio->count()) {
    audioLost();
    s.AudioDevice = 0;
    // The low-latency driver is given up together with its device. The players restart before the
    // lists are read again, and the checks below then compare with the new counts.
    s.AsioDriver = false;
    EffettiGrafici(app_).RestartAudioPlayers();
    READ_AUDIO_DEVICE_INFO();
  }
  if (s.AudioDeviceSec >= ComboAudio2->count()) {
    audioLost();
    // The second device falls back to none, not to device 0 as the others do.
    s.AudioDeviceSec = -1;
  }
  if (s.SecondTrackAudioDevice >= ComboAudio3->count()) {
    audioLost();
    s.SecondTrackAudioDevice = 0;
  }
  if (s.LseDevice >= ComboAudio4->count()) {
    audioLost();
    s.LseDevice = 0;
  }
  // Added only after the checks: counted as an entry, this placeholder would make device 0 look
  // present.
  if (ComboAudio->count() == 0)
    for (QComboBox* list : {ComboAudio, ComboAudio2, ComboAudio3, ComboAudio4}) list->addItem(QString::fromLatin1(kNoDevice));
  if (OutputDevCombo->count() == 0)
    for (QComboBox* list : {OutputDevCombo, OutputDevMetronomo}) list->addItem(QString::fromLatin1(kNoDevice));
  // Selected only now, because filling leaves the lists without a selection and the checks above
  // may have changed the numbers.
  SelectIndex(*ComboAudio, s.AudioDevice);
  SelectIndex(*ComboAudio3, s.SecondTrackAudioDevice);
  SelectIndex(*ComboAudio4, s.LseDevice);
  SelectIndex(*OutputDevCombo, s.MidiDevice);
  SelectIndex(*OutputDevMetronomo, s.DeviceMetronomo);
}

void OpzioniW::READ_MIDI_DEVICE_INFO() {
  Utility& utility = app_.utility();
  // Paired with the call with -1 at the end; a return added in between would have to make that
  // call too.
  utility.ShowWaitingWindow(app_.LangText(kTextPleaseWait), app_.LangText(kTextDetectingMidiDevices), 0);
  OutputDevCombo->clear();
  OutputDevMetronomo->clear();
  newMIDI& midi = app_.newMidi();
  const int32_t count = midi.CountMidiOutputs();
  const std::vector<std::string> names = midi.platformPorts().PortNames();
  // The count as the system reports it, beyond the 32 ports the program opens.
  Label1->setText(QString::fromStdString(app_.LangText(kTextMidiDevicesFound)) + QString::number(names.size()));
  // An entry's position is its port number, which DialogToOptions stores as it is, so no port may
  // be left out or sorted. Port 0 named "X" reads "Device name(default)1: X", and port 1 named "Y"
  // reads "Device name2: Y".
  for (QComboBox* list : {OutputDevCombo, OutputDevMetronomo}) {
    const QSignalBlocker quiet(list);
    for (int32_t port = 0; port < count && port < int32_t(names.size()); ++port)
      list->addItem(QString::fromStdString((port == 0 ? std::string("Device name(default)") : std::string("Device name")) +
                                           std::to_string(port + 1) + ": " + names[size_t(port)]));
    // Qt selects the first entry added to an empty list; this undoes it, and CheckDevices makes
    // the real choice.
    list->setCurrentIndex(-1);
  }
  utility.ShowWaitingWindow(std::string(), std::string(), -1);
}

void OpzioniW::READ_AUDIO_DEVICE_INFO() {
  Settings& s = app_.settings();
  audio::AudioComponent& component = app_.audioComponent();
  std::vector<std::string> names = component.OutputDeviceNames();
  // The low-latency driver is a JACK server: without a JACK output it cannot be used.
  if (s.AsioDriver) {
    int jackOutputs = 0;
    for (int device = 0; device < int(names.size()); ++device)
      if (component.OutputIsJack(device)) ++jackOutputs;
    if (jackOutputs == 0) {
      app_.dialogs().Info(app_.LangText(kTextWarning), app_.LangText(kTextNoLowLatencyDriver));
      // Setting and box are cleared together, and before the restart. The names are then read
      // again, since the outputs on offer may differ without the driver.
      s.AsioDriver = false;
      CheckAsioDriver->setChecked(false);
      EffettiGrafici(app_).RestartAudioPlayers();
      names = component.OutputDeviceNames();
    }
  }
  // All four lists get the same devices in the same order, so a position means the same device in
  // each.
  for (QComboBox* list : {ComboAudio, ComboAudio2, ComboAudio3, ComboAudio4}) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (int device = 0; device < int(names.size()); ++device)
      list->addItem(QString::fromStdString(names[size_t(device)]) +
                    (component.OutputIsJack(device) ? QStringLiteral("[JACK]") : QString()));
    list->setCurrentIndex(-1);
  }
}

// ---- Handlers that act during the load ----

void OpzioniW::ComboPosSlist_Click() {
  const int entry = ComboPosSlist->currentIndex();
  if (entry < 0) return;
  // A list at the side has no width of rows to share with the monitor's song list.
  if (entry == 0 || entry == 2) {
    CheckSlistMon->setChecked(false);
    // Written to the live settings at once, without waiting for DialogToOptions.
    app_.settings().SongListInKarmon = false;
    CheckSlistMon->setEnabled(false);
    ComboSlistWidth->setEnabled(true);
  } else {
    CheckSlistMon->setEnabled(true);
    ComboSlistWidth->setEnabled(false);
  }
}

void OpzioniW::ComboStretch_Click() {
  // Only the first entry leaves CheckSign open; a cleared selection changes nothing.
  if (ComboStretch->currentIndex() >= 0) CheckSign->setEnabled(ComboStretch->currentIndex() == 0);
}

void OpzioniW::CheckSlistBold_Click() {
  // Starts from the label's present font, so the family set by ComboFonts_Click is kept, as that
  // handler keeps the bold set here.
  QFont font = SlistLabel[10]->font();
  font.setBold(CheckSlistBold->isChecked());
  SlistLabel[10]->setFont(font);
}

void OpzioniW::ComboFonts_Click() {
  // Clearing the selection also raises the signal, and the sample must not get an empty family
  // name.
  if (ComboFonts->currentIndex() < 0) return;
  QFont font = SlistLabel[10]->font();
  font.setFamily(ComboFonts->currentText());
  SlistLabel[10]->setFont(font);
}

void OpzioniW::SynthEngine_Click() {
  if (SynthEngine->isChecked()) {
    OutputDevCombo->setEnabled(false);
    OutputDevMetronomo->setEnabled(false);
    ComboAudio4->setEnabled(true);
  } else {
    // Has to come before the lines below: if the box was checked, this runs MidiAndSynth_Click,
    // which disables OutputDevCombo and enables ComboAudio4, the reverse of what is wanted here.
    MidiAndSynth->setChecked(false);
    OutputDevCombo->setEnabled(true);
    OutputDevMetronomo->setEnabled(true);
    ComboAudio4->setEnabled(false);
  }
  // While the window loads, boxes change because settings are shown, not because the user chose
  // something.
  if (!IsLoading) AudioSetupChanged = -1;
}

void OpzioniW::MidiAndSynth_Click() {
  if (MidiAndSynth->isChecked()) {
    // If the synthesizer was off, this runs SynthEngine_Click, which disables OutputDevCombo, so
    // the list is enabled only afterwards.
    SynthEngine->setChecked(true);
    OutputDevCombo->setEnabled(true);
    OutputDevMetronomo->setEnabled(false);
    ComboAudio4->setEnabled(true);
  } else {
    // The synthesizer stays on, alone.
    OutputDevCombo->setEnabled(false);
    OutputDevMetronomo->setEnabled(false);
    ComboAudio4->setEnabled(true);
  }
  if (!IsLoading) AudioSetupChanged = -1;
}

void OpzioniW::ComboMidiInputs_Click() {
  // Entry 0 stands for no input and gives -1, entry 1 gives device 0. The MidiIn setting stores
  // the position itself, one higher than OpenDevice.
  if (ComboMidiInputs->currentIndex() >= 0) app_.midiInput().OpenDevice = int16_t(ComboMidiInputs->currentIndex() - 1);
}

// These signals also fire when code changes a control, so showing the settings runs the handlers,
// provided they are connected first. A control already at the wanted value sends no signal, and
// its handler does not run.
void OpzioniW::ConnectLoadHandlers() {
  connect(ComboPosSlist, &QComboBox::currentIndexChanged, this, [this] { ComboPosSlist_Click(); });
  connect(ComboStretch, &QComboBox::currentIndexChanged, this, [this] { ComboStretch_Click(); });
  connect(CheckSlistBold, &QCheckBox::toggled, this, [this] { CheckSlistBold_Click(); });
  connect(ComboFonts, &QComboBox::currentIndexChanged, this, [this] { ComboFonts_Click(); });
  connect(SynthEngine, &QCheckBox::toggled, this, [this] { SynthEngine_Click(); });
  connect(MidiAndSynth, &QCheckBox::toggled, this, [this] { MidiAndSynth_Click(); });
  connect(ComboMidiInputs, &QComboBox::currentIndexChanged, this, [this] { ComboMidiInputs_Click(); });
}
