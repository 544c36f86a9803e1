// The options window's commands besides Apply and Cancel: the factory reset, the preset for
// slow computers, the device refresh buttons, the first activation, and the settings export
// and import. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/EffettiGrafici.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "sequencer/SequencerState.h"

namespace {

// Carries out the window's commands that change, refresh or copy settings outside the ordinary
// Apply. The factory reset and the slow-computer preset write the settings in memory, save them,
// and then run ApplyOptions; settingsSaved_ must be set in between, because the apply rereads the
// file only when the save succeeded. The export stores and applies the current choices before it
// copies the settings file, while the import tests a chosen file, puts it in place of the settings
// file and loads the window again. ConnectCommands wires the buttons to these handlers.
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextError = 112;
constexpr int kTextSlowComputerPreset = 31;
constexpr int kTextConfirmReset = 130;
constexpr int kTextInvalidFile = 157;
constexpr int kTextOverwrite = 217;
constexpr int kTextOk = 92;
constexpr int kTextSaveAndClose = 618;
// The export proposes Options.700, so the filter and that name have to keep the same extension.
constexpr const char* kSettingsFilter = "Lyravox Options  (*.700)";

}  // namespace

// ---- Reset and preset ----

void OpzioniW::Command3_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextConfirmReset), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  {
    // Covers only the change in memory; the save and the apply run after the span has ended.
    BusyScope busy(app_.playState());
    app_.options().SetDefaultOptions();
  }
  // The settings were written past the controls, so no control signal has set the mark. Without
  // this line ApplyOptions could skip the restart of the audio players.
  MarkAudioSetupChanged();
  // Must come before ApplyOptions, which would otherwise read the old file back over the new
  // values. If the save fails, the false result makes it keep the values in memory.
  settingsSaved_ = app_.options().SaveOptions();
  ApplyOptions();
  close();
}

void OpzioniW::CMDAUTO_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextSlowComputerPreset),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  {
    BusyScope busy(app_.playState());
    Settings& s = app_.settings();
    // Unlike the factory reset, this changes just the fields listed; the others keep the user's
    // values.
    s.RisTimer = 20;
    s.UsaSfondo = false;
    s.LightEvent = 0;
    s.BallBnc = false;
    // With this off, ApplyOptions takes the ClearLayeredStyle branch.
    s.DoubleBuffer = false;
    s.ModalitaKaraoke = 0;
    s.KStyle = 0;
    s.SelMidiCTRL = true;
    s.MBARSCROLL = false;
    s.CDGcustBK = false;
    s.CDGBorder = false;
    s.MidiComp = false;
    s.AudioFastLoad = true;
    s.ImageKar.clear();
    s.KaraokeFont = "Arial";
    s.MidiSwait = 200;
    s.Frameskip = true;
    s.Fps = 2;
    // The thread timer step of ApplyOptions tests for 4, so it does nothing with this value.
    s.MTTaskMidiEngine = 1;
    s.Wavkf = false;
  }
  // Neither the apply nor the exit frees the styled menus after this.
  app_.startupFlags().StyledMenusActive = 0;
  MarkAudioSetupChanged();
  settingsSaved_ = app_.options().SaveOptions();
  ApplyOptions();
  close();
}

// ---- Devices ----

void OpzioniW::CmdCheckNewMidi_Click() {
  READ_MIDI_DEVICE_INFO();
  // The old position may belong to another device in the list just read, so both selections go
  // back to the first entry.
  OutputDevCombo->setCurrentIndex(0);
  OutputDevMetronomo->setCurrentIndex(0);
}

void OpzioniW::CmdCheckNewAudio_Click() {
  Settings& s = app_.settings();
  s.AsioDriver = CheckAsioDriver->isChecked();
  // The question is asked only when the box is ticked; an unticked box goes straight on to the
  // refresh.
  if (s.AsioDriver && app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextSaveAndClose),
                                             platform::MsgIcon::Information,
                                             platform::MsgButtons::OkCancel) == platform::MsgAnswer::Ok) {
    // On Ok the choices are stored with ASIO on, and neither the players nor the device list are
    // touched.
    DialogToOptions();
    return;
  }
  // Reached with the box unticked or the message declined. Setting and box are both switched off,
  // so they agree before the players restart and the devices are read.
  s.AsioDriver = false;
  CheckAsioDriver->setChecked(false);
  EffettiGrafici(app_).RestartAudioPlayers();
  READ_AUDIO_DEVICE_INFO();
  ComboAudio->setCurrentIndex(0);
  // Set by hand, because setCurrentIndex signals nothing when the index stays the same.
  MarkAudioSetupChanged();
}

// ---- Activation ----

void OpzioniW::Form_Activate() {
  // A reference into the startup flags: the write below outlives this window, so opening the
  // options again does not repeat the step.
  int16_t& once = app_.startupFlags().OptionsActivatedOnce;
  if (once) return;
  Option1[0]->SetValue(1);
  once = -1;
}

void OpzioniW::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends ActivationChange on losing the activation too; isActiveWindow lets only the gain
  // through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// ---- Export and import ----

// The settings file as the options stored and applied it, copied under a name of the user's.
void OpzioniW::vbkExport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const std::string proposed = JoinPath(app_.folders().User(), "Options.700");
  const std::optional<std::string> chosen = dialogs.SaveFile(vbkExport->text().toStdString(), proposed, kSettingsFilter);
  // A cancelled dialog or an empty name ends here, before anything is stored or applied.
  if (!chosen || chosen->empty()) return;
  if (Utility::FileExistsByAttr(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // The export includes choices not yet applied. They are stored and applied first, so exporting
  // has the effect of Apply as well.
  DialogToOptions();
  ApplyOptions();
  std::string bytes;
  std::string error;
  if (!platform::ReadWholeFile(app_.options().FilePath(), bytes) || !platform::WriteFileAtomic(*chosen, bytes, &error))
    dialogs.Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + *chosen);
  close();
}

// Only a settings file replaces the settings file: anything else would reset every setting to
// its factory value at the next load.
void OpzioniW::vbkimport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const std::optional<std::string> chosen =
      dialogs.OpenFile(vbkimport->text().toStdString(), app_.folders().User(), kSettingsFilter);
  std::string bytes;
  Settings imported;
  // The parsed settings serve only as the test of the file. What gets written below is its bytes
  // as they are, and LoadOptions reads the values from there.
  if (!chosen || !platform::ReadWholeFile(*chosen, bytes) || !ParametriOpzioni::ParseFile(bytes, imported)) {
    dialogs.Error(app_.LangText(kTextWarning), app_.LangText(kTextInvalidFile));
    return;
  }
  const std::string settingsFile = app_.options().FilePath();
  std::string error;
  if (!platform::WriteFileAtomic(settingsFile, bytes, &error)) {
    dialogs.Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + settingsFile);
    return;
  }
  dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextOk));
  // The window shows the settings in memory, so they take the imported file first.
  app_.options().LoadOptions();
  // Fills the lists and controls again from the loaded settings. ApplyOptions is not called here,
  // so its steps wait for Apply.
  Form_Load();
}

void OpzioniW::ConnectCommands() {
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(CMDAUTO, &QPushButton::clicked, this, [this] { CMDAUTO_Click(); });
  connect(CmdCheckNewMidi, &QPushButton::clicked, this, [this] { CmdCheckNewMidi_Click(); });
  connect(CmdCheckNewAudio, &QPushButton::clicked, this, [this] { CmdCheckNewAudio_Click(); });
  connect(vbkExport, &QPushButton::clicked, this, [this] { vbkExport_Click(); });
  connect(vbkimport, &QPushButton::clicked, this, [this] { vbkimport_Click(); });
}
