// The App object. User-interface thread.
#include "app/App.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QThread>

#include "app/ConstLang.h"
#include "app/LockFlags.h"
#include "mainwindow/FormDebug.h"
#include "mainwindow/FormLoading.h"
#include "sequencer/MergeSort.h"
#include "app/ModuleFilesUtils.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SongLoaders.h"
#include "app/SpecialFolders.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "mainwindow/WaitingW.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/Video_Files.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/QEdit.h"
#include "options/OpzioniW.h"
#include "monitor/KarMonitor.h"
#include "import/windows/DataBaseF.h"
#include "import/ImportAnalysis.h"
#include "import/windows/SiaeList.h"
#include "import/SiaeLog.h"
#include "instruments/Midi_Input.h"
#include "app/Settings.h"
#include "karaoke/AudioLyricsFiles.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricTags.h"
#include "karaoke/LyricModel.h"
#include "app/ViewFlags.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/SongListManager.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/SongHooks.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/MelodyBar.h"
#include "karaoke/MelodyBarState.h"
#include "monitor/MonitorLook.h"
#include "monitor/MonitorSongGrid.h"
#include "audio/AudioComponent.h"
#include "audio/FluidSynthesizer.h"
#include "audio/Lv2InstrumentHost.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/EndRequests.h"
#include "platform/FileManager.h"
#include "platform/Keyboard.h"
#include "platform/NullAudioDevice.h"
#include "platform/PortAudioDevice.h"
#include "platform/MidiIn.h"
#include "platform/MidiOut.h"
#include "platform/MpvVideoPlayer.h"
#include "platform/PeriodicTimer.h"
#include "platform/SingleInstance.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/ThreadRole.h"
#include "sequencer/TickInputs.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "audio/CrossfadeState.h"
#include "sequencer/SequencerState.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "synth/BankSelectTable.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthOut.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/UserSuoni.h"
#include "songtools/Chords.h"
#include "songtools/SongExportState.h"
#include "online/OnlineSettings.h"
#include "online/catalogue/CatalogueStore.h"

namespace {

// Builds the program's modules, joins them together and takes them down in a fixed order. Platform
// layers come in from the caller, and the App constructor fills most of those left empty; modules
// then receive references to the layers and to each other, or reach each other through lambdas
// stored as hooks. Windows are built by their accessors on first use. A window can be destroyed at
// once, or handed to Qt for deletion later when its own handler may still be running. The
// destructor stops timers, MIDI input and audio output before the windows go.
std::unique_ptr<platform::SingleInstance> PerUserInstance() {
  platform::SingleInstance::Options options;
  options.folder = platform::DefaultRuntimeFolder();
  return std::make_unique<platform::SingleInstance>(std::move(options));
}

}  // namespace

// These are defaulted here, where the includes make the layer types complete: destroying a
// std::unique_ptr needs the full type of what it owns.
PlatformLayers::PlatformLayers() = default;
PlatformLayers::PlatformLayers(PlatformLayers&&) noexcept = default;
PlatformLayers& PlatformLayers::operator=(PlatformLayers&&) noexcept = default;
PlatformLayers::~PlatformLayers() = default;

// The layers synth, synthesizer, instrumentHost and screenFonts stay empty here. The App
// constructor builds the synthesizer and the instrument host itself, since they need its audio
// component; an empty synth selects the built-in engine, and empty screenFonts means that Qt is
// asked.
PlatformLayers PlatformLayers::Real() {
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::QtDialogs>();
  layers.clock = std::make_unique<platform::SteadyClock>();
  layers.midiOutPorts = platform::MakeSystemMidiOutPorts();
  layers.midiInPorts = platform::MakeSystemMidiInPorts();
  layers.timers = std::make_unique<platform::SystemTimerService>();
  layers.instance = PerUserInstance();
  layers.keyboard = std::make_unique<platform::SystemKeyboard>();
  layers.audio = std::make_unique<platform::PortAudioDevice>();
  layers.audioFallback = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::RealTime);
  layers.video = std::make_unique<platform::MpvVideoPlayers>(true);
  layers.fileManager = std::make_unique<platform::DesktopFileManager>();
  layers.boundTheExit = [] { platform::EndProcessWithin(platform::kEndBoundSeconds); };
  return layers;
}

// The order of construction matters wherever a module is handed a dereferenced pointer: what it
// points to must exist by then. Lambdas that capture `this` are freer, because they read the
// member when they are called, so they may name a module that is built further down.
App::App(std::string programFolder, PlatformLayers layers)
    : programFolder_(std::move(programFolder)), layers_(std::move(layers)) {
  // A layer the caller has supplied is kept, so a benchmark can replace a few and get the system's
  // for the rest. The checks come first because modules below keep to whatever layer is in place
  // when they are built.
  if (!layers_.dialogs) layers_.dialogs = std::make_unique<platform::QtDialogs>();
  if (!layers_.clock) layers_.clock = std::make_unique<platform::SteadyClock>();
  if (!layers_.midiOutPorts) layers_.midiOutPorts = platform::MakeSystemMidiOutPorts();
  if (!layers_.midiInPorts) layers_.midiInPorts = platform::MakeSystemMidiInPorts();
  if (!layers_.timers) layers_.timers = std::make_unique<platform::SystemTimerService>();
  // An App built without this layer uses the same runtime folder as the real program of this user.
  // A caller that must stand apart from a running program supplies an instance with a folder of
  // its own, as StartedProgram does.
  if (!layers_.instance) layers_.instance = PerUserInstance();
  if (!layers_.keyboard) layers_.keyboard = std::make_unique<platform::SystemKeyboard>();
  if (!layers_.audio) layers_.audio = std::make_unique<platform::PortAudioDevice>();
  if (!layers_.audioFallback)
    layers_.audioFallback = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::RealTime);
  if (!layers_.fileManager) layers_.fileManager = std::make_unique<platform::DesktopFileManager>();
  lang_ = std::make_unique<ConstLang>();
  utility_ = std::make_unique<Utility>(*this);
  specialFolders_ = std::make_unique<SpecialFolders>(*this);
  filesUtils_ = std::make_unique<ModuleFilesUtils>(*this);
  options_ = std::make_unique<ParametriOpzioni>(*this);
  channelOverrides_ = std::make_unique<ChannelOverrides>();
  mainwData1_ = std::make_unique<platform::DataControl>();
  dataBaseWData1_ = std::make_unique<platform::DataControl>();
  crossfade_ = std::make_unique<CrossfadeState>();
  audioEngine_ = std::make_unique<AudioEngine>(*this);
  // Takes the address of the settings held by options_, so options_ has to be built before it.
  cdg_ = std::make_unique<mCDGFile>(&options_->settings());
  melodyBar_ = std::make_unique<MelodyBarState>();
  melodyChordBar_ = std::make_unique<MelodyBarE_accordi>(*this);
  monitorSongGrid_ = std::make_unique<MonitorSongGrid>();
  monitorLook_ = std::make_unique<MonitorLook>();
  midiInput_ = std::make_unique<Midi_Input>(*this, *layers_.midiInPorts);
  synthEngine_ = std::make_unique<SoundFontseVSTi>(*this);
  userSounds_ = std::make_unique<UserSoundBank>();
  soundNames_ = std::make_unique<SoundNameTables>();
  userSuoni_ = std::make_unique<UserSuoni>(*this);
  songExport_ = std::make_unique<SongExportState>();
  chordExtraction_ = std::make_unique<Chords>(*this);
  onlineSettings_ = std::make_unique<OnlineSettings>(OnlineSettings::Load(InProgramFolder(OnlineSettings::kFileName)));
  catalogue_ = std::make_unique<CatalogueStore>(*this);
  // A plain pointer that owns nothing: a supplied synth layer takes the engine's place for both
  // newMIDI and the tick inputs, which must agree on one output. The engine itself is built and
  // connected in either case.
  synthOut_ = layers_.synth ? layers_.synth.get() : synthEngine_.get();
  newMidi_ = std::make_unique<newMIDI>(*this, *layers_.midiOutPorts, *synthOut_);
  // The engine and newMIDI need each other. newMIDI takes its synth output in its constructor, so
  // the engine can be given newMIDI only afterwards.
  synthEngine_->ConnectMidiOut(*newMidi_);
  mergeSort_ = std::make_unique<Mod_mergeSort>();
  lyricModel_ = std::make_unique<LyricModel>();
  viewFlags_ = std::make_unique<ViewFlags>();
  karEngine_ = std::make_unique<KarEngine>(*this);
  chordTable_ = std::make_unique<ChordTable>();
  songSettings_ = std::make_unique<SongSettings>();
  songLocators_ = std::make_unique<SongLocators>();
  midi_ = std::make_unique<MidiEngine>(*this);
  // Hooks are filled from here because the sequencer engine's constructor gets only the App. Each
  // lambda looks its module up at the time of the call, so it relies on that module still
  // existing, which is why the destructor stops the timer first.
  midi_->hooks().BuildLyricsFromMidi = [this] { karEngine_->BuildLyricsFromMidi(); };
  midi_->hooks().AdvanceChord = [this](int32_t eventIndex) { melodyChordBar_->AdvanceChord(eventIndex); };
  midi_->hooks().AdvanceChordTo = [this](double positionMs) { melodyChordBar_->AdvanceChordTo(positionMs); };
  liveMp3_ = std::make_unique<M_liveTESTOMp3>(*this);
  syncro_ = std::make_unique<SyncroKaraoke>(*this);
  audioEngine_->hooks().RewindAudioLyrics = [this](int32_t ms) { karEngine_->RewindAudioLyrics(ms); };

  folders_ = std::make_unique<ProgramFolders>(programFolder_);
  startupFlags_ = std::make_unique<StartupFlags>();
  featureSwitches_ = std::make_unique<FeatureSwitches>();
  receiveMessage_ = std::make_unique<ReceiveMessage>(*this);
  songLoaders_ = std::make_unique<SongLoaders>(*this);
  songLoaders_->SetMidiLoader([this](const std::string& path) { return midi_->OpenSong(path, false, false); });
  // Whether a preloaded booked song may serve is the arriving way's to say (it clears the mark
  // for every way but the booked song's own start).
  songLoaders_->SetAudioLoader([this](const std::string& path) { return audioEngine_->LoadAudioSong(path); });
  // videoFiles_ does not exist yet at this point; it is built near the end of the constructor. The
  // lambda reads the member only when a video song is opened, so no song may be loaded through it
  // before construction is complete.
  songLoaders_->SetVideoLoader([this](const std::string& path) { return videoFiles_->LoadVideoSong(path); });
  songLoaders_->SetTextLoader([this](const std::string& path) { return utility_->OpenTextSong(path); });
  songLoaders_->SetPictureLoader([this](const std::string& path) { return utility_->OpenImageSong(path); });
  skin_ = std::make_unique<SkinPictures>();
  playlist_ = std::make_unique<PlaylistState>();
  audioState_ = std::make_unique<AudioSongState>();
  drumParts_ = std::make_unique<DrumPartMap>();
  bankSelect_ = std::make_unique<BankSelectTable>();
  siaeLog_ = std::make_unique<SiaeLog>();
  import_ = std::make_unique<ImportState>();
  dbWindowOptions_ = std::make_unique<DbWindowOptions>();
  drumGroupEnable_ = std::make_unique<DrumGroupEnable>();
  lockFlags_ = std::make_unique<LockFlags>();
  videoDebug_ = std::make_unique<VideoDebugSwitches>();
  utility_->shortcutSeams().ShowDebugConsole = [this] { ShowFormDebug(); };
  // Holds on to layers owned by layers_, so both output devices, the dialogs and the clock have to
  // be in place before this line.
  audioComponent_ = std::make_unique<audio::AudioComponent>(*layers_.audio, *layers_.audioFallback,
                                                               *layers_.dialogs, *layers_.clock);
  dxEffect_ = std::make_unique<audio::DX_effect>(*audioComponent_, settings());
  // AudioEngine was built long before the effects object, so it reaches the effects through hooks
  // that stay unset until here. The lambdas pass player, preset, level and presence on unchanged.
  audioEngine_->hooks().ApplyEchoPreset = [this](int16_t player, uint8_t preset, uint8_t level, bool present) {
    dxEffect_->ApplyEchoPreset(player, preset, level, present);
  };
  audioEngine_->hooks().ApplyReverbPreset = [this](int16_t player, uint8_t preset, uint8_t level, bool present) {
    dxEffect_->ApplyReverbPreset(player, preset, level, present);
  };
  // These two defaults cannot be made with the others at the top: they are built on
  // audioComponent_, which exists only from here on.
  if (!layers_.synthesizer) layers_.synthesizer = std::make_unique<audio::FluidSynthesizer>(*audioComponent_);
  if (!layers_.instrumentHost) layers_.instrumentHost = std::make_unique<audio::Lv2InstrumentHost>(*audioComponent_);
  if (!layers_.video) layers_.video = std::make_unique<platform::MpvVideoPlayers>(true);
  videoFiles_ = std::make_unique<Video_Files>(*this, *layers_.video);
  // A reference into the engine, so the assignments below add to the lyric and chord hooks set
  // earlier. Filling a copy would leave the engine without them.
  SongHooks& songHooks = midi_->hooks();
  songHooks.PlayBackgroundVideo = [this](const std::string& path) { videoFiles_->PlayBackgroundVideo(path); };
  songHooks.StopVideoSong = [this] { videoFiles_->StopVideoSong(); };
  songHooks.PauseVideo = [this](int) { videoFiles_->PauseVideo(); };
  songHooks.OpenLyricSheetFile = [this] { audioEngine_->OpenLyricSheetFile(); };
  songHooks.LoadSecondAudioTrack = [this](bool midiTransposition) {
    audioEngine_->LoadSecondAudioTrack(midiTransposition ? -1 : 0);
  };
  audioEngine_->hooks().LoadAudioSongSettings = [this](const std::string&) { options_->LoadAudioSongSettings(); };
  songHooks.OpenCdg = [this](const std::string& path) { cdg_->OpenCdg(path); };
  songHooks.AppendSiaeLine = [this] { utility_->AppendSiaeLine(); };
  songHooks.CloseCdg = [this] { cdg_->CloseCdg(); };
  audioEngine_->hooks().RewindCdg = [this] { cdg_->RewindCdg(); };
  timer_ = std::make_unique<modMultimediaTimer>(*this, *layers_.timers, [this](uint8_t mode) {
    // The object lives until the lambda ends, so it spans the whole tick in either branch.
    ThreadRoles::TimerCall call(midi_->threadRoles(), mode);
    // Mode 0 ticks as the main window's timer; without the window the tick runs all the same.
    if (mode == 0 && mainw_) mainw_->MIDITIMER_Tick();
    else midi_->SequencerTick();
  });
  // Every module the tick reaches exists now; the timer has not started.
  midi_->SetTickInputs(TickInputs{
      .settings = settings(),
      .drumParts = *drumParts_,
      .userSounds = *userSounds_,
      .bankSelect = *bankSelect_,
      .drumGroups = *drumGroupEnable_,
      .crossfade = *crossfade_,
      .audioSong = *audioState_,
      .playlist = *playlist_,
      .clock = *layers_.clock,
      .song = *songSettings_,
      .locators = *songLocators_,
      .overrides = *channelOverrides_,
      .out = *newMidi_,
      .synth = *synthOut_,
      .timer = *timer_,
      .notices = midi_->tickNotices(),
      .utility = *utility_,
  });
}

// Only what needs a certain order is ended by hand here. The members not reset in the body are
// destroyed after it, in the reverse of their order of declaration, so a new module with a thread
// or a window needs its own place in this list.
App::~App() {
  // A window closed from its own handler is deleted later; it must not outlive the modules its
  // handlers reach and then take an event.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The engines' threads end before anything they reach goes: the sequencer's tick, the MIDI
  // input's callbacks, an import run (it ends with its window, before the database it writes)
  // and a folder scan, then the audio threads, so that no output renders a player or the
  // synthesizer while the windows and the synthesizer go.
  timer_->StopAll();
  midiInput_->CloseMidiInput();
  dataBaseF_.reset();
  // Only the scan ends here; the window itself stays until the last line, after the other windows.
  // The pointer is tested directly because the accessor would build the window just to stop it.
  if (dataBaseW_) dataBaseW_->StopFolderScan();
  audioComponent_->CloseOutputs();
  synthEngine_->EndSongRender();
  // Then the windows: their handlers reach the modules below.
  formLoading_.reset();
  opzioniW_.reset();
  siaeList_.reset();
  karMonitor_.reset();
  formDebug_.reset();
  qEdit_.reset();
  mainw_.reset();
  browseW_.reset();
  songListManager_.reset();
  // StopAll has already ended the ticks; the object is kept until the windows are gone, so that a
  // handler run by their destruction can still reach it.
  timer_.reset();
  // The default synthesizer and instrument host were built on audioComponent_, so they go while it
  // still exists, whatever place layers_ has among the members.
  layers_.synthesizer.reset();
  layers_.instrumentHost.reset();
  waitingW_.reset();
  dataBaseW_.reset();
}

// The pointer is stored before Form_Load runs, so a call to this accessor from within the load
// finds the window instead of building a second one. It also means such a call gets a window that
// is only partly loaded. The other accessors that call Form_Load follow the same order.
FormLoading& App::formLoading() {
  if (!formLoading_) {
    formLoading_ = std::make_unique<FormLoading>(*this);
    formLoading_->Form_Load();
  }
  return *formLoading_;
}

// Destroys the window at once, so references obtained from formLoading() are dangling afterwards;
// the next call to the accessor builds a new one.
void App::UnloadFormLoading() { formLoading_.reset(); }

// Calling this creates the window if there is none. Code that must not do so tests mainw_ itself,
// as the timer's callback does when it falls back to ticking the sequencer directly.
Mainw& App::mainw() {
  if (!mainw_) {
    mainw_ = std::make_unique<Mainw>(*this);
    mainw_->Form_Load();
  }
  return *mainw_;
}

// The menu window is loaded on its first use: its load gives the menus their captions.
BrowseW& App::browseW() {
  if (!browseW_) {
    browseW_ = std::make_unique<BrowseW>(*this);
    browseW_->Form_Load();
  }
  return *browseW_;
}

WaitingW& App::waitingW() {
  if (!waitingW_) {
    waitingW_ = std::make_unique<WaitingW>();
    waitingW_->Form_Load();
  }
  return *waitingW_;
}

void App::UnloadWaitingW() { waitingW_.reset(); }

DataBaseW& App::dataBaseW() {
  if (!dataBaseW_) {
    dataBaseW_ = std::make_unique<DataBaseW>(*this);
    dataBaseW_->Form_Load();
  }
  return *dataBaseW_;
}

// There is no load step here: the object is ready once constructed.
SongListManager& App::songListManager() {
  if (!songListManager_) songListManager_ = std::make_unique<SongListManager>(*this);
  return *songListManager_;
}

void App::UnloadSongListManager() { songListManager_.reset(); }

QEdit& App::qEdit() {
  if (!qEdit_) {
    qEdit_ = std::make_unique<QEdit>(*this);
    qEdit_->Form_Load();
  }
  return *qEdit_;
}

// Meant for a window that closes from its own handler. release() empties the pointer at once, so
// the next qEdit() builds a new window, while the old one lives on until the event loop carries
// out the deferred deletion and its handler has returned. The other Release methods work the same
// way.
void App::ReleaseQEdit() {
  if (qEdit_) qEdit_.release()->deleteLater();
}

// Closes through the window's own CloseWindow instead of resetting the pointer, and does not build
// a window just to close it.
void App::UnloadQEdit() {
  if (qEdit_) qEdit_->CloseWindow();
}

// A supplied screenFonts function replaces the system's list altogether. Without one, Qt's font
// database is read, which needs a GUI application object to exist.
std::vector<std::string> App::ScreenFontFamilies() const {
  if (layers_.screenFonts) return layers_.screenFonts();
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
  return families;
}

OpzioniW& App::opzioniW() {
  if (!opzioniW_) {
    opzioniW_ = std::make_unique<OpzioniW>(*this);
    opzioniW_->Form_Load();
  }
  return *opzioniW_;
}

KarMonitor& App::karMonitor() {
  if (!karMonitor_) {
    karMonitor_ = std::make_unique<KarMonitor>(*this);
    karMonitor_->Form_Load();
  }
  return *karMonitor_;
}

SiaeList& App::siaeList() {
  if (!siaeList_) {
    siaeList_ = std::make_unique<SiaeList>(*this);
    siaeList_->Form_Load();
  }
  return *siaeList_;
}

void App::ReleaseSiaeList() {
  if (siaeList_) siaeList_.release()->deleteLater();
}

// Destroys the window immediately, so it must not be called from one of that window's own
// handlers; ReleaseSiaeList is the way out there.
void App::UnloadSiaeList() { siaeList_.reset(); }

FormDebug& App::formDebug() {
  if (!formDebug_) {
    formDebug_ = std::make_unique<FormDebug>(*this);
    formDebug_->Form_Load();
  }
  return *formDebug_;
}

// raise() matters when the window is already open behind others, where show() alone would change
// nothing.
void App::ShowFormDebug() {
  FormDebug& window = formDebug();
  window.show();
  window.raise();
}

void App::ReleaseFormDebug() {
  if (formDebug_) formDebug_.release()->deleteLater();
}

void App::ReleaseOpzioniW() {
  if (opzioniW_) opzioniW_.release()->deleteLater();
}

// The start-up window is not among them: it unloads itself once its load handler returns.
void App::UnloadWindowsExceptMain() {
  // Goes before the database window, as in the destructor, because an import run ends with this
  // window and writes to the database.
  dataBaseF_.reset();
  // The database window's close writes its options, as every way of closing it does.
  if (dataBaseW_) dataBaseW_->Form_Unload();
  // If the unload above has already given the window up through ReleaseDataBaseW, the pointer is
  // empty and this does nothing.
  dataBaseW_.reset();
  browseW_.reset();
  songListManager_.reset();
  siaeList_.reset();
  UnloadQEdit();
  // Its close gives the MIDI devices back, as every other way of closing it does, but not here:
  // the exit has closed them, and the keyboard must not play on into outputs opened again.
  if (opzioniW_) opzioniW_->CloseAtExit();
  formDebug_.reset();
  waitingW_.reset();
}

DataBaseF& App::dataBaseF() {
  if (!dataBaseF_) {
    dataBaseF_ = std::make_unique<DataBaseF>(*this);
    dataBaseF_->Form_Load();
  }
  return *dataBaseF_;
}

void App::ReleaseDataBaseF() {
  if (dataBaseF_) dataBaseF_.release()->deleteLater();
}

void App::ReleaseDataBaseW() {
  if (dataBaseW_) dataBaseW_.release()->deleteLater();
}

// Call it on the user-interface thread: loopLevel() is asked of the current thread, while exit()
// acts on the application's main one. The flag is set first, so code that resumes as the loops end
// already finds it. Nested loops count too, so a call from within a dialog's loop also takes the
// exit branch.
void App::EndRunNow() {
  runEnded_ = true;
  // Before the event loop runs, the start sees the flag and returns instead; telling a loop
  // that is not running to exit would end every loop started later at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Does nothing when the layers carry no such function. Real() supplies one and the constructor
// fills in no default, so an App built on a benchmark's layers is not bounded unless the caller
// asks for it.
void App::BoundTheExit() {
  if (layers_.boundTheExit) layers_.boundTheExit();
}

std::string App::InProgramFolder(const std::string& name) const { return JoinPath(programFolder_, name); }

const std::string& App::LangText(int n) const { return lang_->LangText(n); }

// Usable only once options_ has been built; the constructor itself relies on this for the effects
// object and the tick inputs.
Settings& App::settings() { return options_->settings(); }

// The clock and the play state belong to the sequencer engine, so a module built before midi_ must
// not ask for either in its own constructor.
SongClock& App::songClock() { return midi_->songClock(); }

PlayState& App::playState() { return midi_->playState(); }
