// The settings brought into the running program once the options window stored them, the
// Apply button, and the marks of what changed. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <functional>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/EffettiGrafici.h"
#include "audio/Video_Files.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/MonitorLook.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"
#include "platform/MenuStyle.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/UserSuoni.h"

// Brings the stored settings into the running program and repeats the set-up work that depends on
// them. CmdAPPLY_Click moves the choices from the controls to the settings, and ApplyOptions then
// runs a fixed list of named steps, each wrapped by Step so that a failure costs only the rest of
// that step. The reload stands before the first step that reads a setting, and the language before
// the lists that are refilled after it. AudioSetupChanged and LanguageChanged, set by the handlers
// wired in ConnectChangeMarks, decide whether the players restart and the language is set again.
Q_LOGGING_CATEGORY(lcOptions, "lyravox.options", QtInfoMsg)

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextConfirmSettings = 129;
// Written to the Program override of all 16 channels on Apply. It lies above 127, the highest MIDI
// program number, so it cannot be mistaken for a real program.
constexpr int32_t kNoProgram = 254;

// Each step goes on after a failure of the one before; the failure goes to the log.
void Step(const char* name, const std::function<void()>& step) {
  // The try surrounds the whole step, so an exception skips what is left of it: when Dim_FINESTRE
  // throws, DIM_FIxedKarw does not run, but the next step does.
  try {
    step();
  } catch (const std::exception& e) {
    qCWarning(lcOptions) << "applying the options:" << name << "failed:" << e.what();
  } catch (...) {
    // Catches what does not derive from std::exception, so that nothing thrown in a step can end
    // ApplyOptions halfway.
    qCWarning(lcOptions) << "applying the options:" << name << "failed";
  }
}

}  // namespace

void OpzioniW::ApplyOptions() {
  // A reference taken before the reload: the later steps read what the settings hold when they
  // run, not a copy from before.
  Settings& s = app_.settings();
  // The window's own steps wait for a main window; the engines' run without one.
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  Step("layout", [&] {
    if (!w) return;
    w->Dim_FINESTRE();
    w->DIM_FIxedKarw();
  });
  // Has to stay ahead of every step that reads s, or those steps would work with the values from
  // before the reload.
  Step("settings and channels", [&] { ReloadSettingsAndChannels(); });
  Step("pictures", [&] {
    app_.utility().LoadSkinPictures();
    // Needs the pictures loaded by the line before, and the main window for the target width and
    // height.
    if (w) ResizeSTDPIC::ResizePicture(app_.skin().BackgroundPicture, w->width(), w->height());
  });
  Step("lyric rows", [&] {
    app_.lyricModel().RowsPerPage = 4;
    app_.karEngine().ClearLyricRows();
  });
  Step("window font and colours", [&] {
    if (w) w->ApplySkinPictures();
    if (w) w->ApplyLyricFont();
    MonitorLook& monitor = app_.monitorLook();
    monitor.FontName = s.KaraokeFont;
    monitor.BackColor = s.BGcl;
  });
  Step("window switches", [&] {
    if (!w) return;
    w->CheckComp->setChecked(s.MidiComp);
    w->LabelWatch->setVisible(s.Watch);
    w->show();
  });
  Step("lyric timing and tempo", [&] {
    // Held to the end of the step, so both values change within one busy span.
    BusyScope busy(app_.playState());
    app_.lyricModel().Cc31TimingMode = true;
    app_.songSettings().TempoFactor = 1.0;
  });
  Step("double buffer", [&] {
    EffettiGrafici effects(app_);
    if (s.DoubleBuffer) effects.ApplyTransparency();
    else effects.ClearLayeredStyle();
  });
  Step("channel display", [&] {
    {
      // The inner block ends the busy span before the labels are touched, which keeps it to the
      // channel data alone. Channels are numbered from 1.
      BusyScope busy(app_.playState());
      for (int channel = 1; channel <= 16; ++channel) {
        app_.midi().channelRuntime().Channel(channel).Active = 0;
        app_.channelOverrides().Channel(channel).Program = kNoProgram;
      }
    }
    if (w)
      for (QLabel* volume : w->ChVol) volume->setText(QStringLiteral("0"));
  });
  Step("song-list layout", [&] {
    if (w) app_.options().ApplySongListLayout();
  });
  Step("audio players", [&] {
    if (AudioSetupChanged) EffettiGrafici(app_).RestartAudioPlayers();
  });
  Step("language", [&] {
    // Comes before the next step, which would otherwise refill its lists while the old language is
    // still set.
    if (LanguageChanged) app_.lang().SetLanguage(app_.startupFlags().LanguageCode);
  });
  Step("language lists", [&] {
    app_.midi().FillCoverCombo();
    if (w) app_.utility().FillVocalEffectCombos();
  });
  Step("synthesizer", [&] {
    if (s.SoundFonts) app_.synthEngine().StartSynthEngine(s.CSF2);
  });
  Step("plug-in instrument", [&] {
    if (s.Vstiout) app_.synthEngine().StartVstiEngine(s.VstiDLL);
  });
  Step("sound names", [&] { app_.userSuoni().InitSoundTables(); });
  Step("metronome samples", [&] {
    if (s.Metmthd != 0) app_.audioEngine().LoadMetronomeSamples();
  });
  Step("monitor font sizes", [&] { app_.browseW().MarkMonitorFontSize(); });
  Step("key names", [&] { app_.utility().FillKeyNameTable(); });
  Step("video output", [&] { app_.videoFiles().InitVideoOutput(); });
  Step("device locks", [&] { EffettiGrafici(app_).ReadDeviceLocks(); });
  Step("other locks", [&] { EffettiGrafici(app_).ReadOtherLocks(); });
  Step("display rate", [&] {
    if (w) app_.utility().ApplyDisplayRate();
  });
  Step("monitor pictures", [&] {
    const SkinPictures& skin = app_.skin();
    MonitorLook& monitor = app_.monitorLook();
    // With the switch off an empty image replaces the logo, so one shown before Apply does not
    // stay on the monitor.
    monitor.Logo = s.Logmon ? skin.LogoPicture : QImage();
    monitor.Banner = skin.MonitorBanner;
    monitor.BannerShown = !skin.MonitorBanner.isNull();
  });
  Step("styled menus", [&] {
    StartupFlags& flags = app_.startupFlags();
    // Only the way from styled to plain menus is handled here. Clearing the flag afterwards keeps
    // a second Apply from freeing the styles again.
    if (s.Styledmenu || !flags.StyledMenusActive) return;
    platform::Free_vcl_sty(app_.browseW());
    flags.StyledMenusActive = 0;
  });
  Step("thread timer", [&] {
    if (s.MTTaskMidiEngine == 4) app_.timer().CheckThreadTimer();
  });
}

// A song handed over while the window is open ticks on through Apply: the tick is held off only
// while what it reads is replaced. When the file could not be saved, the choices in memory stand
// instead of the old file's values.
void OpzioniW::ReloadSettingsAndChannels() {
  ParametriOpzioni& options = app_.options();
  Settings loaded;
  bool fileExisted = false;
  // The file is read into a local object before the busy span starts, so a playing song does not
  // wait for the disk. With settingsSaved_ false the file is not read at all.
  const bool readable = settingsSaved_ && options.ReadOptionsFile(loaded, fileExisted);
  if (settingsSaved_ && !readable) options.LoadOptions();  // its own message and defaults
  BusyScope busy(app_.playState());
  if (readable) options.TakeOptions(std::move(loaded));
  // Runs in all three cases: file taken, file unreadable, and file not saved.
  options.ResetChannelState();
}

void OpzioniW::CmdAPPLY_Click() {
  // Any answer but Yes leaves the settings untouched and the window open.
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextConfirmSettings),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  DialogToOptions();
  ApplyOptions();
  close();
  app_.UnloadFormLoading();
}

// ---- Change marks ----

void OpzioniW::MarkAudioSetupChanged() {
  // Changes made while IsLoading is set are not the user's and do not count. ApplyOptions tests
  // the mark only for being non-zero.
  if (!IsLoading) AudioSetupChanged = -1;
}

void OpzioniW::ComboLanguage_Click() {
  if (!IsLoading) LanguageChanged = -1;
}

void OpzioniW::ConnectChangeMarks() {
  connect(CmdAPPLY, &QPushButton::clicked, this, [this] { CmdAPPLY_Click(); });
  // currentIndexChanged also fires when code changes the selection, which is why the handlers
  // check IsLoading.
  connect(ComboLanguage, &QComboBox::currentIndexChanged, this, [this] { ComboLanguage_Click(); });
  // The audio sliders are not in this list: SliderChanged sets the same mark for those whose rule
  // asks for it.
  for (QComboBox* list : {ComboAudio, ComboAudio2, ComboAudio3, ComboAudio4, ComboMetMethod})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { MarkAudioSetupChanged(); });
  for (QCheckBox* box : {CheckCanGain, CheckUseSecondDevice})
    connect(box, &QCheckBox::toggled, this, [this] { MarkAudioSetupChanged(); });
}
