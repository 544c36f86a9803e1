// The main window's load: the second half of the start-up, nested in the start-up window's
// own load while that window shows the progress. User-interface thread; the event loop does
// not run yet, so every step caption is painted at once.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <exception>
#include <functional>
#include <iterator>

#include "app/LastError.h"
#include "app/App.h"
#include "online/windows/ctrCatalogue.h"
#include "monitor/MelodyBar.h"
#include "mainwindow/FormLoading.h"
#include "app/ParametriOpzioni.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "editors/songeditor/Edit.h"
#include "instruments/Midi_Input.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "monitor/KarMonitor.h"
#include "sequencer/DrumGroupEnable.h"
#include "mainwindow/LyricArea.h"
#include "online/windows/Notifies.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinSlider.h"
#include "mainwindow/ProgressControl.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SkinPictures.h"
#include "audio/AudioComponent.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/MenuStyle.h"
#include "playlist/SongCell.h"
#include "mainwindow/SongPresenter.h"
#include "mainwindow/VideoPresenter.h"
#include "audio/Video_Files.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songtools/SongExportState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/UserSuoni.h"

Q_LOGGING_CATEGORY(lcMainLoad, "lyravox.mainload", QtWarningMsg)  // info off unless asked for

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextMainDatabaseNotFound = 179;
constexpr int kTextSong1 = 208;
constexpr int kTextSong2 = 209;
constexpr int kTextSafeMode = 407;
constexpr int kTextKeepSettings = 498;
constexpr int32_t kNoProgram = 254;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// From here on the load goes on past a step that fails: a device or a file that lets one
// engine down must not keep the program from starting.
void Step(const char* name, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    LastError::RecordCaught(name);
    qCInfo(lcMainLoad) << "start-up step" << name << "failed:" << e.what();
  } catch (...) {
    LastError::RecordCaught(name);
    qCInfo(lcMainLoad) << "start-up step" << name << "failed";
  }
}

}  // namespace

void Mainw::Form_Load() {
  presenter_ = std::make_unique<SongPresenter>(app_, *this);
  Settings& s = app_.settings();
  if (s.Styledmenu) {
    platform::Init_vcl_sty(app_.browseW());
    app_.startupFlags().StyledMenusActive = -1;
  }
  app_.receiveMessage().HookMainWindow(*this);
  app_.startupFlags().MainWindowLoaded = -1;
  if (app_.keyboard().ControlDown() || app_.CommandText() == "p") StartSafeMode();
  SetMenuLabelCaptions();
  Announce(30, "Check Trasparency");
  ApplySettingsToWindow();
  Announce(35, "Sizing Windows");
  Announce(45);
  app_.playlist().SongGrid.Redim(s.RowsSlist, app_.options().songGridLayout().ColumnCount);
  app_.options().ResetChannelState();
  app_.dataBaseW();  // loaded hidden: its load opens its view and reads the song lists
  CheckMainDatabase();
  ApplySkinPictures();
  Announce(50);
  ResetSongDisplay();
  Announce(55, "Check Upgrades");
  ResetChannelDisplay();
  Step("upgrade check", [&] {
    if (s.Autocheck) app_.utility().CheckForUpgrades(true);
  });
  // Taking a newer release ends the program here, before any engine starts.
  if (app_.RunEnded()) return;
  Announce(65, "Init AudioEngine");
  EffettiGrafici(app_).SetUpAudioPlayers();
  Announce(70, "Init Graphics Engine");
  FillTables();
  MarkMonitorFontSize();
  LabelSongListName->setText(Text(app_.playlist().SongListTable[0].name));
  StartEngines();
  WireKarMonitor(app_);
  WireMelodyBar(app_);
  WireSongEditor(app_);
  WireCatalogue(app_);
}

void Mainw::Announce(int progress, const char* caption) {
  if (!app_.FormLoadingLoaded()) return;
  FormLoading& loading = app_.formLoading();
  if (progress >= 0) loading.SetProgress(progress);
  if (caption) loading.SetStepCaption(caption);
}

void Mainw::StartSafeMode() {
  platform::Dialogs& dialogs = app_.dialogs();
  dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextSafeMode));
  app_.startupFlags().SafeMode = -1;
  app_.audioComponent().SetRealTimeProcessing(false);
  if (dialogs.Message("Reset", app_.LangText(kTextKeepSettings), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::No)
    return;
  app_.options().SetDefaultOptions();
  std::string name;
  DataBaseW::DBOpzioniDefault(app_, name);
  app_.options().SaveOptions();
  DataBaseW::DBSalvaOpzioni(app_);
}

// While the window takes its settings its title is marked, so a later start does not take it
// for the running program's window yet.
void Mainw::ApplySettingsToWindow() {
  const Settings& s = app_.settings();
  const QString caption = windowTitle();
  setWindowTitle(QStringLiteral("*") + caption);
  ApplyLyricFont();
  app_.options().ApplySongListLayout();
  LabelWatch->setVisible(s.Watch);
  setWindowTitle(caption);
  Slider2ndTrk->setValue(s.AudioMVOL2);
  app_.utility().ApplyDisplayRate();
  app_.utility().ApplyHighContrast();
  ImageLogo->show();
}

void Mainw::ApplyLyricFont() {
  const Settings& s = app_.settings();
  QFont font(Text(s.KaraokeFont));
  font.setBold(s.Mbld);
  font.setItalic(s.Mitlc);
  setFont(font);
  QFont lyricStrip = PictureLogVid->font();
  lyricStrip.setFamily(Text(s.KaraokeFont));
  PictureLogVid->setFont(lyricStrip);
}

void Mainw::CheckMainDatabase() {
  if (app_.utility().FileExists(DataBaseW::percDATABASE(app_))) return;
  app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextMainDatabaseNotFound),
                         platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  app_.dataBaseW().cambiaDB();
}

void Mainw::ApplySkinPictures() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColourOf(app_.settings().BGcl));
  setPalette(palette);
  const SkinPictures& skin = app_.skin();
  ImageLogo->setPixmap(QPixmap::fromImage(skin.LogoPicture));
  ImageLogo->adjustSize();
  if (!skin.LogoPicture.isNull())
    Logo2->setPixmap(QPixmap::fromImage(skin.LogoPicture.scaled(Logo2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  for (ProgressControl* meter : {ProgressControl1, ProgressControl2}) meter->SetBackPicture(skin.ProgressBackground);
  for (QSlider* slider : SkinnedSliders())
    static_cast<SkinSlider*>(slider)->SetKnobPicture(slider->hasFocus() ? skin.SliderFocusPicture : skin.SliderPicture);
  vbkMic->setChecked(false);
}

void Mainw::ResetSongDisplay() {
  LyricModel& lyrics = app_.lyricModel();
  lyrics.RowsPerPage = 4;
  app_.karEngine().ClearLyricRows();
  CheckComp->setChecked(app_.settings().MidiComp);
  lyrics.Cc31TimingMode = true;
  app_.songSettings().TempoFactor = 1.0;
  LabelSong1->setText(Text(app_.LangText(kTextSong1)));
  LabelSong2->setText(Text(app_.LangText(kTextSong2)));
  for (auto& group : app_.drumGroupEnable().Group) group = 1;
}

void Mainw::ResetChannelDisplay() {
  for (int channel = 1; channel <= 16; ++channel) {
    app_.midi().channelRuntime().Channel(channel).Active = 0;
    app_.channelOverrides().Channel(channel).Program = kNoProgram;
    ChVol[size_t(channel - 1)]->setText(QStringLiteral("0"));
  }
}

void Mainw::FillTables() {
  app_.midi().FillCoverCombo();
  app_.utility().FillVocalEffectCombos();
  app_.utility().FillKeyNameTable();
  app_.newMidi().CountMidiOutputs();
  app_.midi().ListMidiOutputs();
}

void Mainw::MarkMonitorFontSize() { app_.browseW().MarkMonitorFontSize(); }

void Mainw::StartEngines() {
  Settings& s = app_.settings();
  Step("song database", [&] { app_.mainwData1().SetDatabaseName(DataBaseW::percDATABASE(app_)); });
  Step("synthesizer", [&] { StartSoundEngine(); });
  Step("sound tables", [&] { app_.userSuoni().InitSoundTables(); });
  Step("favourites", [&] { app_.utility().LoadFavouritePaths(); });
  Step("video", [&] {
    Announce(-1, "Init Video");
    // The window owns its presenter, which takes itself off the video module when it goes.
    app_.videoFiles().SetView(new VideoPresenter(app_, *this));
    app_.videoFiles().InitVideoOutput();
    Announce(-1, "Init Video OK");
  });
  Step("played-songs log", [&] { app_.utility().ResetSiaeLog(); });
  Step("melody bar", [&] { app_.melodyChordBar().ShowAtStartUp(); });
  Step("gain slider", [&] { SliderCHGain->setVisible(s.CanGain); });
  Step("MIDI outputs", [&] {
    Announce(-1, "OpenAll Midi");
    app_.midi().OpenMidiOutputs();
  });
  Step("reverb", [&] {
    SetSliderValue(*SoundFrev, s.Revlev);
  });
  Step("chorus", [&] {
    SetSliderValue(*SoundFCho, s.Cholev);
  });
  // The fader shows the volume the last run stored, which the players take from it.
  Step("audio volume", [&] { SetSliderValue(*SliderAudioVol, s.AudioVol); });
  // The locks come after the outputs are open and the sliders set: they override both.
  Step("device locks", [&] { EffettiGrafici(app_).ReadDeviceLocks(); });
  Step("other locks", [&] { EffettiGrafici(app_).ReadOtherLocks(); });
  Step("song shop links", [&] { app_.utility().FillSongShopLinks(); });
  Step("safe mode", [&] { Announce(-1, "Check safe mode"); });
  Step("MIDI input", [&] {
    Announce(-1, "Open Midi IN");
    app_.midiInput().OpenMidiInput();
  });
  app_.songExport().Mp3Quality = 6;  // the MP3 exports' quality until the panel changes it
  Step("timers", [&] {
    Announce(80, "Init Midi Timers");
    if (s.MTTaskMidiEngine == 4) app_.timer().CheckThreadTimer();
  });
  Step("memory", [&] { Announce(-1, "Flushing memory"); });
  Step("first start date", [&] { WriteFirstStartDate(); });
  Step("notifications", [&] { Notifies(app_).CheckNotifications(); });
}

// The date of the first start, for the notifications; never changed once written.
void Mainw::WriteFirstStartDate() {
  const std::string path = app_.InProgramFolder("mdat.dat");
  if (app_.utility().FileExists(path)) return;
  app_.utility().SaveTextFile(path, app_.Today().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}
