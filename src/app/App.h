// The one object that owns the state of every module and window. Modules hold a reference
// to it and reach each other through it. Built on the user-interface thread.
#pragma once

#include <QDate>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioDevice;
class DataControl;
class Clock;
class Dialogs;
class FileManager;
class Keyboard;
class MidiInPorts;
class MidiOutPorts;
class TimerService;
class VideoPlayers;
class SingleInstance;
}  // namespace platform
namespace audio {
class AudioComponent;
class DX_effect;
class Synthesizer;
class InstrumentHost;
}  // namespace audio

class AudioEngine;
class Video_Files;
class ConstLang;
class MidiEngine;
class Midi_Input;
class modMultimediaTimer;
class newMIDI;
class Mod_mergeSort;
class ModuleFilesUtils;
class ParametriOpzioni;
class SpecialFolders;
class Utility;
class KarEngine;
class M_liveTESTOMp3;
class SyncroKaraoke;
class mCDGFile;
struct ChannelOverrides;
struct CrossfadeState;
struct ChordTable;
struct LyricModel;
struct ViewFlags;
struct MelodyBarState;
class MelodyBarE_accordi;
struct MonitorSongGrid;
struct PlayState;
struct Settings;
struct SongClock;
struct SongLocators;
struct SongSettings;
class BrowseW;
class DataBaseW;
class DataBaseF;
class QEdit;
class SongListManager;
class SiaeList;
class FormLoading;
class WaitingW;
struct DbWindowOptions;
struct DrumGroupEnable;
struct LockFlags;
class Mainw;
class ProgramFolders;
class ReceiveMessage;
class SongLoaders;
struct AudioSongState;
struct BankSelectTable;
struct DrumPartMap;
struct PlaylistState;
struct SiaeLog;
struct ImportState;
struct SkinPictures;
struct StartupFlags;
struct FeatureSwitches;
struct MonitorLook;
class OpzioniW;
class KarMonitor;
class FormDebug;
struct VideoDebugSwitches;
class SoundFontseVSTi;
class SynthOut;
struct UserSoundBank;
class UserSuoni;
struct SoundNameTables;
struct SongExportState;
class Chords;
struct OnlineSettings;
class CatalogueStore;
class CataloguePanel;

// The outside layers the program runs on; tests hand in their doubles.
struct PlatformLayers {
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::MidiOutPorts> midiOutPorts;
  std::unique_ptr<platform::MidiInPorts> midiInPorts;
  // Where MIDI output sends what the synthesizer or the VSTi instrument plays; null: the
  // synthesizer engine of the program.
  std::unique_ptr<SynthOut> synth;
  // The SoundFont synthesizer of the audio component; null: FluidSynth on the audio component.
  std::unique_ptr<audio::Synthesizer> synthesizer;
  // The plug-in instrument host of the audio component; null: LV2 on the audio component.
  std::unique_ptr<audio::InstrumentHost> instrumentHost;
  std::unique_ptr<platform::TimerService> timers;
  std::unique_ptr<platform::SingleInstance> instance;
  std::unique_ptr<platform::Keyboard> keyboard;
  // Audio output, and the null device that takes over when it has no output or loses one.
  std::unique_ptr<platform::AudioDevice> audio;
  std::unique_ptr<platform::AudioDevice> audioFallback;
  // Video pictures: libmpv drawing into the windows; null: the same.
  std::unique_ptr<platform::VideoPlayers> video;
  // Where a song's file is shown to the user; null: the desktop's file manager.
  std::unique_ptr<platform::FileManager> fileManager;
  // The font families the screen offers, in its order; null: those of Qt's font database.
  std::function<std::vector<std::string>()> screenFonts;
  // Called as the exit's steps begin: ends the process if they have not ended it within a
  // bounded time, so that a device that hangs cannot keep it alive; null: no bound.
  std::function<void()> boundTheExit;
  // The one authority the online services' certificates are checked against; empty: the
  // system's store.
  std::string webCaFile;
  // Today's date for the dated files of the program folder (the first start's date, the
  // notifications' first week); null: the system's date.
  std::function<QDate()> today;

  // The real dialogs, the machine's steady clock, the per-user instance lock, the sound card,
  // MIDI ports and timers.
  static PlatformLayers Real();
  PlatformLayers();
  PlatformLayers(PlatformLayers&&) noexcept;
  PlatformLayers& operator=(PlatformLayers&&) noexcept;
  ~PlatformLayers();
};

class App {
 public:
  // `programFolder` must exist; see ResolveProgramFolder.
  App(std::string programFolder, PlatformLayers layers);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& ProgramFolder() const { return programFolder_; }
  // The font families the screen offers.
  std::vector<std::string> ScreenFontFamilies() const;
  // A file or folder inside the program folder.
  // Ends the run at once, without the exit's saving: the event loop stops when it next runs.
  void EndRunNow();
  bool RunEnded() const { return runEnded_; }
  // The exit's steps have begun: from here on the run ends within a bounded time.
  void BoundTheExit();
  std::string InProgramFolder(const std::string& name) const;

  // Platform layers
  platform::Dialogs& dialogs() { return *layers_.dialogs; }
  platform::Clock& clock() { return *layers_.clock; }
  SynthOut& synth() { return *synthOut_; }
  audio::Synthesizer& synthesizer() { return *layers_.synthesizer; }
  audio::InstrumentHost& instrumentHost() { return *layers_.instrumentHost; }
  platform::SingleInstance& instance() { return *layers_.instance; }
  platform::Keyboard& keyboard() { return *layers_.keyboard; }
  platform::FileManager& fileManager() { return *layers_.fileManager; }
  // The timer back-ends, for clocks of their own beside the sequencer's (the drum styles').
  platform::TimerService& timers() { return *layers_.timers; }

  // Start-up, settings and common services
  ConstLang& lang() { return *lang_; }
  const std::string& LangText(int n) const;
  ParametriOpzioni& options() { return *options_; }
  Settings& settings();
  Utility& utility() { return *utility_; }
  Mod_mergeSort& mergeSort() { return *mergeSort_; }
  SpecialFolders& specialFolders() { return *specialFolders_; }
  ModuleFilesUtils& filesUtils() { return *filesUtils_; }

  // MIDI sequencer
  MidiEngine& midi() { return *midi_; }
  newMIDI& newMidi() { return *newMidi_; }
  modMultimediaTimer& timer() { return *timer_; }

  // Song database and per-song settings
  ChannelOverrides& channelOverrides() { return *channelOverrides_; }
  // The two views that keep the working database open: the main window's, on which the song
  // loaders and the sample reset run, and the database window's, on which its grid, the
  // statistics and the list operations run. They live as long as the program, window or not.
  platform::DataControl& mainwData1() { return *mainwData1_; }
  platform::DataControl& dataBaseWData1() { return *dataBaseWData1_; }

  // Audio, video and cross-fading
  CrossfadeState& crossfade() { return *crossfade_; }
  AudioEngine& audioEngine() { return *audioEngine_; }
  Video_Files& videoFiles() { return *videoFiles_; }

  // Channel strip, MIDI input, drum styles and tuner
  Midi_Input& midiInput() { return *midiInput_; }
  // The sequencer's shared state, owned by the MidiEngine.
  SongClock& songClock();
  PlayState& playState();

  // Karaoke lyrics (what the MIDI loader fills)
  LyricModel& lyricModel() { return *lyricModel_; }
  ViewFlags& viewFlags() { return *viewFlags_; }
  KarEngine& karEngine() { return *karEngine_; }
  M_liveTESTOMp3& liveMp3() { return *liveMp3_; }
  SyncroKaraoke& syncro() { return *syncro_; }
  ChordTable& chordTable() { return *chordTable_; }
  mCDGFile& cdg() { return *cdg_; }
  // What the melody and chord bar shows of the lyrics.
  MelodyBarState& melodyBar() { return *melodyBar_; }
  // The melody and chord bar, the chord-bar cells and the chord names.
  MelodyBarE_accordi& melodyChordBar() { return *melodyChordBar_; }
  // The song list along the karaoke monitor's bottom edge, kept whether the monitor is shown
  // or not.
  MonitorSongGrid& monitorSongGrid() { return *monitorSongGrid_; }
  MonitorLook& monitorLook() { return *monitorLook_; }

  // The current song's stored settings and locators
  SongSettings& songSettings() { return *songSettings_; }
  SongLocators& songLocators() { return *songLocators_; }

  // Program start and single-instance hand-off
  const ProgramFolders& folders() const { return *folders_; }
  StartupFlags& startupFlags() { return *startupFlags_; }
  FeatureSwitches& featureSwitches() { return *featureSwitches_; }
  ReceiveMessage& receiveMessage() { return *receiveMessage_; }
  SongLoaders& songLoaders() { return *songLoaders_; }
  // The command line after the program's own options, taken whole as one text.
  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string text) { commandText_ = std::move(text); }
  // Created and loaded on first use: its load handler runs the start-up. Code that only
  // announces a step on it asks FormLoadingLoaded() first, so as not to start up again.
  FormLoading& formLoading();
  bool FormLoadingLoaded() const { return formLoading_ != nullptr; }
  void UnloadFormLoading();

  // Main window shell and menus (windows are created on first use)
  Mainw& mainw();  // its load handler runs to its end inside the first call
  bool MainwLoaded() const { return mainw_ != nullptr; }
  BrowseW& browseW();
  bool BrowseWLoaded() const { return browseW_ != nullptr; }
  SkinPictures& skin() { return *skin_; }
  DrumGroupEnable& drumGroupEnable() { return *drumGroupEnable_; }
  // The locked set-up, kept for the whole run (the lock files restore it).
  LockFlags& lockFlags() { return *lockFlags_; }
  // The please-wait window, loaded on first use and by Utility.ShowWaitingWindow.
  WaitingW& waitingW();
  bool WaitingWLoaded() const { return waitingW_ != nullptr; }
  void UnloadWaitingW();
  // The exit unloads every window but the main window.
  void UnloadWindowsExceptMain();

  // Database window (created hidden on first use; its load runs inside the first call) and its
  // options, kept for the whole run
  DataBaseW& dataBaseW();
  bool DataBaseWLoaded() const { return dataBaseW_ != nullptr; }
  // The import window, built and loaded at its first use.
  DataBaseF& dataBaseF();
  bool DataBaseFLoaded() const { return dataBaseF_ != nullptr; }
  // Lets the closed import window go once its close has run.
  void ReleaseDataBaseF();
  // The closed database window lets go of itself; it goes once the event loop runs, as its
  // own handlers may still be on the stack.
  void ReleaseDataBaseW();
  DbWindowOptions& dbWindowOptions() { return *dbWindowOptions_; }
  // The song-list manager (created hidden on first use)
  SongListManager& songListManager();
  bool SongListManagerLoaded() const { return songListManager_ != nullptr; }
  void UnloadSongListManager();
  // The quick edit window of one song, over the main window (created hidden on first use; its
  // load runs inside the first call). It closes itself: ReleaseQEdit lets it go once the event
  // loop runs, as its own handlers may still be on the stack; UnloadQEdit closes it.
  QEdit& qEdit();
  bool QEditLoaded() const { return qEdit_ != nullptr; }
  void ReleaseQEdit();
  void UnloadQEdit();
  // The options window, built and loaded at each opening. Its close unloads it and lets it go
  // once the event loop runs, as its own handlers may still be on the stack.
  OpzioniW& opzioniW();
  bool OpzioniWLoaded() const { return opzioniW_ != nullptr; }
  void ReleaseOpzioniW();
  // The played-songs list window, built and loaded at its first opening. Its Close button
  // lets it go once the event loop runs, as its own handler is still on the stack;
  // UnloadSiaeList closes it at once.
  SiaeList& siaeList();
  bool SiaeListLoaded() const { return siaeList_ != nullptr; }
  void ReleaseSiaeList();
  void UnloadSiaeList();
  // The karaoke monitor, made hidden and loaded at its first touch; it lives for the run.
  KarMonitor& karMonitor();
  bool KarMonitorLoaded() const { return karMonitor_ != nullptr; }
  // The debug console, loaded at its first showing (Shift+Ctrl+D) and shown modeless. Its
  // "Close" lets it go once the event loop runs, as its own handler is still on the stack.
  FormDebug& formDebug();
  bool FormDebugLoaded() const { return formDebug_ != nullptr; }
  void ShowFormDebug();
  void ReleaseFormDebug();
  // The switches the debug console edits, kept for the whole run.
  VideoDebugSwitches& videoDebug() { return *videoDebug_; }

  // State of subsystems that the start-up and the hand-off touch
  PlaylistState& playlist() { return *playlist_; }
  AudioSongState& audioState() { return *audioState_; }
  DrumPartMap& drumParts() { return *drumParts_; }
  BankSelectTable& bankSelect() { return *bankSelect_; }
  SiaeLog& siaeLog() { return *siaeLog_; }
  ImportState& import() { return *import_; }
  // Audio component
  audio::AudioComponent& audioComponent() { return *audioComponent_; }
  audio::DX_effect& dxEffect() { return *dxEffect_; }

  // Synth engine and sound banks
  SoundFontseVSTi& synthEngine() { return *synthEngine_; }
  UserSoundBank& userSounds() { return *userSounds_; }
  SoundNameTables& soundNames() { return *soundNames_; }
  UserSuoni& userSuoni() { return *userSuoni_; }

  // Lyric sync, chord extraction and song export
  // What the song export keeps between its window and the audio component's export events.
  SongExportState& songExport() { return *songExport_; }
  // The chord extraction and the chords it found last.
  Chords& chordExtraction() { return *chordExtraction_; }
  // Online services: online.ini as read at start (the program folder's preparation makes it),
  // the online catalogue
  const OnlineSettings& onlineSettings() const { return *onlineSettings_; }
  CatalogueStore& catalogue() { return *catalogue_; }
  // The catalogue panel's members for the main window's callers; null until the main window
  // has made the panel.
  CataloguePanel* cataloguePanel() { return cataloguePanel_; }
  void SetCataloguePanel(CataloguePanel* panel) { cataloguePanel_ = panel; }
  const std::string& WebCaFile() const { return layers_.webCaFile; }
  QDate Today() const { return layers_.today ? layers_.today() : QDate::currentDate(); }

 private:
  std::string programFolder_;
  PlatformLayers layers_;
  std::unique_ptr<ConstLang> lang_;
  std::unique_ptr<ParametriOpzioni> options_;
  std::unique_ptr<Utility> utility_;
  std::unique_ptr<Mod_mergeSort> mergeSort_;
  std::unique_ptr<LyricModel> lyricModel_;
  std::unique_ptr<ViewFlags> viewFlags_;
  std::unique_ptr<ChordTable> chordTable_;
  std::unique_ptr<KarEngine> karEngine_;
  std::unique_ptr<M_liveTESTOMp3> liveMp3_;
  std::unique_ptr<SyncroKaraoke> syncro_;
  std::unique_ptr<SongSettings> songSettings_;
  std::unique_ptr<SongLocators> songLocators_;
  std::unique_ptr<SpecialFolders> specialFolders_;
  std::unique_ptr<ModuleFilesUtils> filesUtils_;
  std::unique_ptr<ChannelOverrides> channelOverrides_;
  std::unique_ptr<platform::DataControl> mainwData1_;
  std::unique_ptr<platform::DataControl> dataBaseWData1_;
  std::unique_ptr<CrossfadeState> crossfade_;
  std::unique_ptr<AudioEngine> audioEngine_;
  std::unique_ptr<mCDGFile> cdg_;
  std::unique_ptr<MelodyBarState> melodyBar_;
  std::unique_ptr<MelodyBarE_accordi> melodyChordBar_;
  std::unique_ptr<MonitorSongGrid> monitorSongGrid_;
  std::unique_ptr<MonitorLook> monitorLook_;
  std::unique_ptr<Midi_Input> midiInput_;
  std::unique_ptr<SoundFontseVSTi> synthEngine_;  // before MIDI output, which sends to it
  std::unique_ptr<UserSoundBank> userSounds_;
  std::unique_ptr<SoundNameTables> soundNames_;
  std::unique_ptr<UserSuoni> userSuoni_;
  std::unique_ptr<SongExportState> songExport_;
  std::unique_ptr<Chords> chordExtraction_;
  std::unique_ptr<OnlineSettings> onlineSettings_;
  std::unique_ptr<CatalogueStore> catalogue_;
  CataloguePanel* cataloguePanel_ = nullptr;
  SynthOut* synthOut_ = nullptr;
  std::unique_ptr<newMIDI> newMidi_;
  std::unique_ptr<MidiEngine> midi_;

  std::unique_ptr<ProgramFolders> folders_;
  std::unique_ptr<StartupFlags> startupFlags_;
  std::unique_ptr<FeatureSwitches> featureSwitches_;
  std::unique_ptr<ReceiveMessage> receiveMessage_;
  std::unique_ptr<SongLoaders> songLoaders_;
  std::string commandText_;
  std::unique_ptr<SkinPictures> skin_;
  std::unique_ptr<PlaylistState> playlist_;
  std::unique_ptr<AudioSongState> audioState_;
  std::unique_ptr<DrumPartMap> drumParts_;
  std::unique_ptr<BankSelectTable> bankSelect_;
  std::unique_ptr<SiaeLog> siaeLog_;
  std::unique_ptr<ImportState> import_;
  std::unique_ptr<FormLoading> formLoading_;
  std::unique_ptr<Mainw> mainw_;
  std::unique_ptr<BrowseW> browseW_;
  std::unique_ptr<WaitingW> waitingW_;
  std::unique_ptr<DataBaseW> dataBaseW_;
  std::unique_ptr<DataBaseF> dataBaseF_;  // a window beside the database window: it goes first
  std::unique_ptr<SongListManager> songListManager_;
  std::unique_ptr<QEdit> qEdit_;  // a child window of the main window: it goes before it
  std::unique_ptr<OpzioniW> opzioniW_;
  std::unique_ptr<SiaeList> siaeList_;
  std::unique_ptr<KarMonitor> karMonitor_;  // its timer reads the modules: it goes before them
  std::unique_ptr<FormDebug> formDebug_;    // the same
  std::unique_ptr<VideoDebugSwitches> videoDebug_;
  std::unique_ptr<DbWindowOptions> dbWindowOptions_;
  std::unique_ptr<DrumGroupEnable> drumGroupEnable_;
  std::unique_ptr<LockFlags> lockFlags_;
  std::unique_ptr<audio::AudioComponent> audioComponent_;
  std::unique_ptr<audio::DX_effect> dxEffect_;
  bool runEnded_ = false;
  // After the component and the video layer, so that its players go before either.
  std::unique_ptr<Video_Files> videoFiles_;
  // Last, so that it is destroyed first after the windows: no tick runs while the modules go.
  std::unique_ptr<modMultimediaTimer> timer_;
};
