// The Tools menu's windows and programs, the help document, the channel, device and sound
// menus of the selected channel, and the Extra menu's web pages. User-interface thread.
#include <QAction>
#include <QProcess>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/FormKeyboard.h"
#include "instruments/windows/FormMidiControl.h"
#include "instruments/windows/TunerW.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/windows/FormMixing.h"
#include "audio/windows/LyravoxAudioW.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "import/windows/SiaeList.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongListManager.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songtools/windows/AutoChords.h"
#include "songtools/windows/SaveForm.h"
#include "songtools/windows/SyncroText.h"
#include "songdb/ChannelOverrides.h"
#include "synth/windows/BankW.h"
#include "synth/windows/FormUserDrums.h"
#include "synth/windows/ExtraSoundW.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/UserSuoni.h"
#include "synth/windows/SynthEngineW.h"
#include "synth/windows/VSTcontainer.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextCannotOpenPage = 120;
constexpr int kTextVoiceListLocked = 470;
constexpr int kDrumChannel = 10;
constexpr int kFirstUserProgram = 128;
constexpr char kHelpItalian[] = "Lyravox Vido Help IT.pdf";
constexpr char kHelpEnglish[] = "Lyravox Vido Help EN.pdf";
constexpr char kCdPlayerProgram[] = "lyravox-cdplayer";
// The seven sound controllers in the order they are sent.
constexpr uint8_t kSoundControllers[] = {71, 74, 73, 72, 75, 77, 76};

// A settings window stands over the main window; before that exists, over the menu window.
QWidget& ToolOwner(App& app, BrowseW& menus) {
  return app.MainwLoaded() ? static_cast<QWidget&>(app.mainw()) : static_cast<QWidget&>(menus);
}

// The Tools menu's windows: each item, the window it opens and whether the command waits for
// it to close. A window this program does not have yet has no opener.
struct ToolWindow {
  const char* item;
  const char* window;
  bool modal;
  std::function<void(App&, BrowseW&)> open;
};

const std::vector<ToolWindow>& ToolWindows() {
  static const std::vector<ToolWindow> windows = {
      {"PopOpzioni", "OpzioniW", false,
       [](App& app, BrowseW&) {
         if (app.MainwLoaded()) app.mainw().CmdOpzioni_Click();
       }},
      {"SongListEditor", "SongListManager", true, [](App&, BrowseW& menus) { menus.SongListEditor_Click(); }},
      {"MixingEditor", "FormMixing", false,
       [](App& app, BrowseW&) {
         // One editor for the run, kept by the main window; closing it only hides it.
         if (!app.MainwLoaded()) return;
         Mainw& owner = app.mainw();
         auto* editor = owner.findChild<FormMixing*>(QString(), Qt::FindDirectChildrenOnly);
         if (!editor) editor = new FormMixing(app, &owner);
         editor->Open();
       }},
      {"SoundBankEditor", "BankW", true,
       [](App& app, BrowseW& menus) {
         QWidget& owner = app.MainwLoaded() ? static_cast<QWidget&>(app.mainw()) : static_cast<QWidget&>(menus);
         BankW::Open(app, owner);
       }},
      {"SiaeListMen", "SiaeList", false, [](App& app, BrowseW&) { SiaeList::Open(app); }},
      {"SalvataggioFisicoSong", "SaveForm", true,
       [](App& app, BrowseW& menus) { SaveForm::Open(app, ToolOwner(app, menus)); }},
      {"popVsti", "VSTcontainer", false,
       [](App& app, BrowseW& menus) { VSTcontainer::Open(app, &ToolOwner(app, menus)); }},
      {"popSynthLSE", "SynthEngineW", true,
       [](App& app, BrowseW& menus) { SynthEngineW::Open(app, ToolOwner(app, menus)); }},
      {"popLyravoxAudio", "LyravoxAudioW", true,
       [](App& app, BrowseW& menus) { LyravoxAudioW::Open(app, ToolOwner(app, menus)); }},
      {"popAutoChords", "AutoChords", false,
       [](App& app, BrowseW& menus) { AutoChords::Open(app, &ToolOwner(app, menus)); }},
      {"popKeyboard", "FormKeyboard", false,
       [](App& app, BrowseW& menus) { FormKeyboard::Open(app, ToolOwner(app, menus)); }},
      // Once the kit window has closed, the kit names are copied into the drum-kit names.
      {"popUserDrums", "FormUserDrums", true,
       [](App& app, BrowseW& menus) {
         FormUserDrums::Open(app, ToolOwner(app, menus)).AfterClose = [&app] { app.utility().RefreshUserKitNames(); };
       }},
      // Its item is never shown: only the command reaches the window.
      {"popMidiInControl", "FormMidiControl", true,
       [](App& app, BrowseW& menus) { FormMidiControl::Open(app, ToolOwner(app, menus)); }},
      {"PopTuner", "TunerW", true, [](App& app, BrowseW& menus) { TunerW::Open(app, ToolOwner(app, menus)); }},
  };
  return windows;
}

bool ValidChannel(int channel) { return channel >= 1 && channel <= 16; }

// The digital piano lies on the main window right of the mixer, below the status message; it is
// made at its first showing. Its show and hide set the keyboard's layered mode.
void ToggleDigitalPiano(App& app) {
  if (!app.MainwLoaded()) return;
  Mainw& w = app.mainw();
  // A new child is not hidden yet, only not shown.
  const bool made = !w.LyravoxDigitalPiano1;
  if (made) {
    w.LyravoxDigitalPiano1 = new LyravoxDigitalPiano(app, w, &w);
    w.LyravoxDigitalPiano1->move(0, w.LabelSave->geometry().bottom() + 1);
  }
  LyravoxDigitalPiano& piano = *w.LyravoxDigitalPiano1;
  piano.setVisible(made || piano.isHidden());
}

}  // namespace

void BrowseW::WireToolCommands() {
  for (const ToolWindow& tool : ToolWindows()) {
    if (!tool.open) continue;  // the shared not-available handler answers
    commands_[QString::fromLatin1(tool.item)] = [this, open = tool.open](int) { open(app_, *this); };
  }
  // The View item shows the keyboard view or closes it; the view's show and close set its mark.
  commands_[QStringLiteral("PopPianoKey")] = [this](int) { FormKeyboard::Toggle(app_, ToolOwner(app_, *this)); };
  // The File menus' hidden save items open the song export window as the Tools item does.
  for (const char* item : {"PopSaveFile", "SavingFileMenu"})
    commands_[QString::fromLatin1(item)] = [this](int) { SaveForm::Open(app_, ToolOwner(app_, *this)); };
  commands_[QStringLiteral("ExtraSoundEditor")] = [this](int) { ExtraSoundEditor_Click(); };
  commands_[QStringLiteral("PopSyncrotext")] = [this](int) { PopSyncrotext_Click(); };
  SyncroText::WireMenuSeams(app_, *this);
  commands_[QStringLiteral("PopGuida")] = [this](int) { PopGuida_Click(); };
  commands_[QStringLiteral("PopLXCDP")] = [this](int) { PopLXCDP_Click(); };
  commands_[QStringLiteral("popLyravoxDP")] = [this](int) { ToggleDigitalPiano(app_); };
  // The channel menu.
  const auto stripPage = [this](const QString& item, std::function<void()> Mainw::ChannelStripSeams::*page) {
    return [this, item, page](int) {
      if (!app_.MainwLoaded() || !ValidChannel(app_.viewFlags().SelectedChannel)) return;
      Mainw& w = app_.mainw();
      const std::function<void()>& turn = w.StripSeams.*page;
      if (!turn) {
        NotAvailableYet(*Item(item));
        return;
      }
      // Hidden first: hiding puts the strip back on its first page. Shown again on the page
      // turned to, it fills itself from the selected channel.
      w.ChannelDetailInterface->setVisible(false);
      turn();
      w.ChannelDetailInterface->setVisible(true);
    };
  };
  commands_[QStringLiteral("PopDettagli")] =
      stripPage(QStringLiteral("PopDettagli"), &Mainw::ChannelStripSeams::ChannelStripFirstPage);
  commands_[QStringLiteral("PopDrmEdit")] =
      stripPage(QStringLiteral("PopDrmEdit"), &Mainw::ChannelStripSeams::ChannelStripDrumEdit);
  commands_[QStringLiteral("popSuondEdit")] =
      stripPage(QStringLiteral("popSuondEdit"), &Mainw::ChannelStripSeams::ChannelStripUserSounds);
  commands_[QStringLiteral("PopOnOff")] = [this](int) {
    const int channel = app_.viewFlags().SelectedChannel;
    if (app_.MainwLoaded() && ValidChannel(channel)) app_.mainw().PCNG_Click(channel);
  };
  commands_[QStringLiteral("PopSolo")] = [this](int) { PopSolo_Click(); };
  commands_[QStringLiteral("PopALL")] = [this](int) { app_.midi().UnmuteAllChannels(); };
  // The device menu.
  commands_[QStringLiteral("Defaultdevice")] = [this](int) { SetChannelPort(-1); };
  commands_[QStringLiteral("DeviceNo")] = [this](int index) { SetChannelPort(index - 1); };
  // The sound menu.
  commands_[QStringLiteral("BankSound")] = [this](int index) { BankSound_Click(index); };
  commands_[QStringLiteral("Extra_Voice")] = [this](int index) { Extra_Voice_Click(index); };
  // The Extra menu's product pages.
  const char* const products[] = {"popExtraLvd", "popExtraPro", "popExtraProSynth"};
  for (size_t i = 0; i < std::size(products); ++i) {
    commands_[QString::fromLatin1(products[i])] = [this, i](int) {
      if (app_.MainwLoaded()) app_.mainw().OpenWebLink(Mainw::kProductAddresses[i], true);
    };
  }
}

// ---- Tools ----

void BrowseW::ExtraSoundEditor_Click() {
  if (UserSuoni::VoicesFromSoundFont(app_.settings())) {
    // The text holds both of its lines.
    app_.dialogs().Info("Info", app_.LangText(kTextVoiceListLocked));
    return;
  }
  QWidget& owner = app_.MainwLoaded() ? static_cast<QWidget&>(app_.mainw()) : static_cast<QWidget&>(*this);
  ExtraSoundW::Open(app_, owner);
}

void BrowseW::PopSyncrotext_Click() {
  if (!LyricSyncWindow.Load) {
    NotAvailableYet(*Item(QStringLiteral("PopSyncrotext")));
    return;
  }
  PanelFlags::SyncWindowFlags& flags = app_.mainw().Panels.SyncWindow;
  // Its load sets the sync flag and stops playback, and may refuse the song (declined).
  LyricSyncWindow.Load();
  if (!flags.declined && LyricSyncWindow.ShowModal) LyricSyncWindow.ShowModal();
  app_.syncro().SyncActive = LyricSyncWindow.Shown && LyricSyncWindow.Shown();
  flags.declined = 0;
}

void BrowseW::PopGuida_Click() {
  if (app_.MainwLoaded()) app_.mainw().setWindowState(app_.mainw().windowState() | Qt::WindowMinimized);
  const std::string name = app_.startupFlags().LanguageCode == "IT" ? kHelpItalian : kHelpEnglish;
  const std::string path = app_.InProgramFolder(name);
  if (app_.utility().FileExists(path) && app_.fileManager().OpenFile(path)) return;
  // The desktop gives no error number; 0 stands for "not opened".
  app_.dialogs().Error(app_.LangText(kTextError),
                       app_.LangText(kTextCannotOpenPage) + "\r\n" + app_.LangText(kTextError) + "0.");
}

// The CD player is a program of its own beside this one; it is started, never waited for.
void BrowseW::PopLXCDP_Click() {
  const QString program = QString::fromStdString(app_.InProgramFolder(kCdPlayerProgram));
  if (!app_.utility().FileExists(program.toStdString())) {
    app_.dialogs().Info("Info", "The CD player is not installed.");
    return;
  }
  if (!QProcess::startDetached(program, QStringList())) {
    app_.dialogs().Info("Info", "The CD player could not be started.");
    return;
  }
  if (app_.MainwLoaded()) app_.mainw().setWindowState(app_.mainw().windowState() | Qt::WindowMinimized);
}

// ---- The selected channel ----

void BrowseW::PopSolo_Click() {
  const int selected = app_.viewFlags().SelectedChannel;
  if (!ValidChannel(selected)) return;
  ChannelOverrides& channels = app_.channelOverrides();
  for (int ch = 1; ch <= 16; ++ch) {
    const bool soloed = ch == selected;
    channels.Channel(ch).Mute = soloed ? 0 : -1;
    if (app_.MainwLoaded()) app_.mainw().ShowChannelMuted(ch, !soloed);
  }
  app_.midi().AllNotesOff();
}

// -1 is the default port.
void BrowseW::SetChannelPort(int port) {
  const int channel = app_.viewFlags().SelectedChannel;
  if (!ValidChannel(channel) || port < -1 || port > 31) return;
  app_.midi().ChannelNotesOff(channel);
  ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  if (port < 0) {
    ch.OutputPort = uint8_t(app_.settings().MidiDevice);
    ch.PortOverride = 0;
  } else {
    ch.OutputPort = uint8_t(port);
    ch.PortOverride = -1;
  }
  app_.utility().ShowChannelDevices();
}

bool BrowseW::ChannelCanSound(int channel) {
  const ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  return app_.newMidi().MidiOutputState(ch.OutputPort) == "OPEN" || app_.settings().SoundFonts;
}

// Bank select, program and the channel's stored sound controllers, as the family and extra
// sounds send them.
void BrowseW::SendChannelSound(int channel, uint8_t msb, uint8_t lsb, uint8_t program) {
  newMIDI& out = app_.newMidi();
  ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  const auto controller = static_cast<uint8_t>(0xB0 + channel - 1);
  out.SendShortMessage(controller, 0, msb);
  out.SendShortMessage(controller, 32, lsb);
  out.SendShortMessage(static_cast<uint8_t>(0xC0 + channel - 1), program, 0);
  ch.Program = program;
  const uint8_t stored[] = {ch.Resonance, ch.Cutoff, ch.Attack, ch.Release, ch.Decay, ch.VibratoDepth, ch.VibratoRate};
  for (size_t i = 0; i < std::size(kSoundControllers); ++i) out.SendShortMessage(controller, kSoundControllers[i], stored[i]);
  ch.BankMsb = msb;
  ch.BankLsb = lsb;
}

void BrowseW::BankSound_Click(int index) {
  const int channel = app_.viewFlags().SelectedChannel;
  if (!ValidChannel(channel) || index < 0 || index > 7) return;
  const int program = SoundMenuBase + index;
  if (program >= kFirstUserProgram) {
    app_.channelOverrides().Channel(channel).Program = program;
    app_.utility().SelectUserSound(channel, program - (kFirstUserProgram - 1));
    return;
  }
  if (program < 0 || !ChannelCanSound(channel)) return;
  SendChannelSound(channel, 0, 0, uint8_t(program));
  if (channel == kDrumChannel) {
    app_.utility().ResendUserKitNotes();
    app_.userSounds().userKitActive = 0;
  }
}

void BrowseW::Extra_Voice_Click(int slot) {
  const int channel = app_.viewFlags().SelectedChannel;
  if (!ValidChannel(channel) || slot < 1 || slot > SoundNameTables::kSlots) return;
  const int family = channel == kDrumChannel ? 0 : SoundMenuBase / 8 + 1;
  if (family < 0 || family >= SoundNameTables::kFamilies || !ChannelCanSound(channel)) return;
  const ExtraVoiceRecord& voice = app_.soundNames().extraVoices[size_t(family)][size_t(slot)];
  SendChannelSound(channel, voice.MSB, voice.LSB, voice.Program);
}
