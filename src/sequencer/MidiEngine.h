// The MIDI sequencer: song loading, the event list, the tick and its timers, transport and
// MIDI output. One class; its members live in topic files (MidiEngineLoad.cpp, ...), each of
// which says which thread its code runs on.
#pragma once

#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/ThreadRole.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

class App;
class TickNotices;
struct BeatGrid;
struct ChaseTable;
struct SongHooks;
struct MelodyNoteTable;
struct MidiEventList;
struct TempoMap;
struct TickInputs;
namespace platform {
class MidiFile;
}

class MidiEngine {
 public:
  explicit MidiEngine(App& app);
  ~MidiEngine();
  MidiEngine(const MidiEngine&) = delete;
  MidiEngine& operator=(const MidiEngine&) = delete;

  // Sequencer state
  SongClock& songClock() { return songClock_; }
  PlayState& playState() { return playState_; }

  // Timer back-ends

  // Sequencer tick. The tick's thread: the user-interface thread in timer mode 0, a timer
  // thread in modes 1 to 4; whatever thread, every mode plays the song alike.
  // One period: the clock steps on, the end of the song is decided, the due events go out in
  // list order, and the beat grid steps with its bar line, metronome click and queued jump.
  void SequencerTick();
  // One click for the beat in BeatInBar, while the metronome is on and the timer runs.
  void MetronomeClick();

  // MIDI output ports and messages (user-interface thread)
  // Fills the device table from the platform's port names, ports 0..count-1.
  void ListMidiOutputs();
  // Opens every port that is not open, port 0 first even when none is counted.
  void OpenMidiOutputs();
  // Closes the ports, the synthesizer's stream and MIDI input.
  void CloseMidiOutputs();
  // Every note off, then every output closed and opened again, with what was open of MIDI
  // input and the synthesizer's stream.
  void MidiPanic();

  // Event list, tempo map and the builder
  // Reads the song open in midiFile() into the event list, the tempo map, the meter, the
  // melody notes, M-Live lyric lines and chords and marker locators. The loader has emptied the
  // list, reset the lyrics with their CC31 timing mode on, and set the ms per tick (current and
  // initial), tempo entry 0 and the song BPM. User-interface thread, sequencer timer stopped.
  void BuildEventList();
  // Turns the tick times of a multi-track song into milliseconds, once the list is sorted.
  void ConvertTickTimes();
  // The MIDI-file component the loader opens songs in.
  platform::MidiFile& midiFile() { return *midiFile_; }
  MidiEventList& eventList() { return *eventList_; }
  TempoMap& tempoMap() { return *tempoMap_; }
  MelodyNoteTable& melodyNotes() { return *melodyNotes_; }
  // What the last build had to leave out of a song too large for the list, for the status
  // label; empty when the whole song fit.
  const std::string& BuildNotice() const { return buildNotice_; }
  // A tempo change of a multi-track song at the tick it falls on.
  struct TickTempo {
    int32_t tick;
    double msPerTick;
  };

  // Notes-off, resets and channel overrides
  // The notes-off routines run on the user-interface thread, and on the tick's thread at the
  // end of a song and in the seeks the tick makes; they touch only the notes the table marks
  // and clear every mark they handle, whatever the output did with the messages.
  NoteOnTable& noteOnTable() { return noteOnTable_; }
  ChannelRuntimeState& channelRuntime() { return channelRuntime_; }
  // Channel 1..16: marks cleared, with a note-off each when "Modalita noteOff" is 0, or one
  // all-sound-off afterwards when it is 1.
  void ChannelNotesOff(int channel);
  // Channel 1..16: a note-off for each marked note.
  void ReleaseChannelNotes(int channel);
  // Note-off for every marked note, notes ascending and channels ascending within a note.
  void ReleaseAllNotes();
  // ReleaseAllNotes, then all-sound-off on every channel when "Modalita noteOff" is 1.
  void AllNotesOff();
  void SoundOffChannel(int channel);
  void SoundOffAllChannels();
  // Sustain off and reset-all-controllers on every channel, then the device reset between
  // two "SysExSleep" pauses. User-interface thread, when a song is loaded.
  void ResetControllers();
  // The reset of the output engine in use, when "resetGS prima della song" is on.
  void SendDeviceReset();
  // Sends the song's stored pan, reverb, chorus, program and sound controllers of the 16
  // channels, then applies its drum parts. User-interface thread, after ResetControllers.
  void ApplyChannelOverrides();
  // The volume of every channel the song has given one, scaled by the channel's level and
  // the song volume. User-interface thread, when a level changes.
  void ApplyChannelVolumes();
  // The banks the bank window forces, to every channel that has one. Tick or chase.
  void ResendBankOverrides();
  // Channel 10 gets the base drum kit of `program`. Tick or chase.
  void SelectDrumKit(int32_t program);
  // True when the SysEx bytes are, whole, one of the five reset messages. Any thread.
  static bool IsResetSysEx(std::string_view text);
  // Every channel light off, both level meters shown at 0. User-interface thread.
  void ResetChannelMeters();
  // A SysEx of the song as played or chased: sent (a reset only while "ignorereset" is off);
  // a GS rhythm-part message makes its part the second drum channel. Tick or chase.
  void PlaySongSysEx(std::string_view text);

  // Due-event step (the tick's thread), and what it leaves for the displays
  // 9 or 11 once a GS message of the song made that channel a drum channel; 0 otherwise.
  std::atomic<uint8_t>& SecondDrumChannel() { return secondDrumChannel_; }
  // The MIDI output level; the display tick lowers it.
  std::atomic<uint8_t>& MidiLevelPeak() { return midiLevelPeak_; }
  // 0xFF for each drum note (as the song has it) hit since the drum view last looked.
  std::array<std::atomic<uint8_t>, 128>& DrumHitFlags() { return drumHitFlags_; }

  // MIDI song loading (user-interface thread)
  // Makes the file the current song: stops what plays, builds the event list and tempo map,
  // chooses the start, fills the now-playing labels and, by "Autostart", starts it. With
  // keepOptions the song's stored settings are not loaded and the load ends after the cover
  // preset; with eventsOnly it ends once the event list is built. A missing or unreadable
  // file is said on the status label and the playing song plays on; a failure later in the
  // load leaves the old song stopped, without a message. False when the file was refused (the
  // playing song untouched); true once the load has begun replacing it.
  bool OpenSong(const std::string& path, bool keepOptions, bool eventsOnly);
  // Sorts slots 0 to the count by time, stably. Of a song read beyond the list's size, the
  // earliest kMaxEvents events stay.
  void SortEventList();
  void ClearEventList();
  // The time of the first note among slots 1 to 1,000; 0 when there is none.
  int32_t FirstNoteTime() const;
  // The slot of the last note, looked for among the last 1,001 slots; the count when none.
  int32_t LastNoteIndex() const;
  // A fresh MIDI-file component in place of one that may be in a bad state, and the ports
  // counted again.
  void ReloadMidiFileForm();
  // Before a build: the event list, lyrics and chords emptied, the beat counters at 0, the
  // lyrics asked for in their CC31 timing mode.
  void ResetForBuild();
  // The open file's tempo and division, 500000 us and 480 ticks where it gives none, into the
  // song clock and tempo entry 0.
  void TakeFileTiming();
  // Set while a load runs; a load that finds it set reloads the component instead.
  bool SongLoading() const { return songLoading_; }
  void ClearSongLoading() { songLoading_ = false; }
  // The CD+G file found beside the song at load, whatever the case of its extension; empty
  // when there is none.
  const std::string& CdgPath() const { return cdgPath_; }
  SongHooks& hooks() { return *hooks_; }
  // Whoever shows the song; nullptr gives the notices to nobody. User-interface thread.
  SongDisplay& display() { return *display_; }
  void SetDisplay(SongDisplay* display) { display_ = display ? display : &noDisplay_; }

  // Play, stop and pause (user-interface thread)
  // Starts the loaded song: song SysEx, the wait after loading (Esc gives it up), the chase to
  // the start, the count-in, then the timer. Nothing for fewer than 2 events.
  void PlaySong();
  // The metronome count-in before the timer starts; returns early so that the start falls on
  // its beat grid when "METCHCK" is on.
  void CountIn(uint8_t& bars, float& bpm);
  // Stops whatever plays; during a cross-fade only the guard is set.
  void StopAll();
  // Stops the tick and silences the channels; always clears Busy.
  void StopSequencer();
  void StopAudioPlayers();
  void ClearLyricLines();
  // Hides the text stands of the main window and the monitor, unless a sample pad holds them.
  void HideTextStands();

  // Seek, fast-forward, rewind and controller chase. They run on the thread of their caller:
  // the user-interface thread, or the tick's for locator jumps and the restart of MGV songs.
  // They hold the tick off with the busy flag and clear it on every way out.
  // Moves to the position (a negative one becomes 0 in the caller's variable), sending the
  // channel state that the skipped events would have set, the chased set once at the end.
  // `quiet`: other controllers met on the way are dropped rather than sent.
  void SeekTo(int32_t& position, bool quiet);
  // Moves forward, sending what changes the channels as it is passed; past the last event the
  // sequencer stops.
  void FastForwardTo(int32_t position);
  // Moves from the start to the position without sending anything.
  void RewindTo(int32_t& position);
  void ChaseEventForSeek(bool quiet);
  void ChaseEventForFastForward();
  void ResendChasedState();
  ChaseTable& chaseTable() { return *chaseTable_; }
  // What a seek or jump inside the tick leaves for the user-interface thread.
  TickNotices& tickNotices() { return *tickNotices_; }
  // The lyric display after a seek: emptied and shown from the current line. User-interface
  // thread (a seek inside the tick leaves it to the notices).
  void ResetLyricDisplayAfterSeek();
  // True when the caller runs inside the tick, or on any thread but the user-interface thread:
  // what such a caller posts to the notices waits for the user-interface thread.
  bool InsideTick() const;

  // Tempo, transposition and beat grid (user-interface thread)
  // Plays the song at the wanted BPM by scaling the clock step; the tempo label shows it.
  void SetTempoFromBpm(int32_t wantedBpm, bool updateLabel);
  // The same for a song that follows a drum style: the ratio comes from the song's exact
  // starting tempo, not its whole BPM, so that the two never drift apart; the label shows the
  // style's tempo, rounded.
  void FollowStyleTempo(double styleBpm);
  // One semitone up or down for the current song, whatever its kind; nothing at +12 / -12.
  void TransposeUp();
  void TransposeDown();
  void BuildBeatGrid();
  // The beat-grid entry (time + 1) of the bar start at or before the first note; 0 for none.
  int32_t BarStartOfFirstNote();
  // "bar:beat +Nms" for the position, N being how far it lies into the beat.
  std::string PositionToBarBeat(int32_t position) const;
  BeatGrid& beatGrid() { return *beatGrid_; }

  // Channel muting and cover presets (user-interface thread)
  // The channel (1..16) stops or starts sounding new notes; its panel labels show it.
  void MuteChannel(int channel);
  void UnmuteChannel(int channel);
  void UnmuteAllChannels();
  void CoverBassAndDrums();
  void CoverDrumsOnly();
  void CoverMelodyOnly();
  // Mutes exactly the channels of a list such as "1,4,10", releasing their notes.
  void MuteChannelList(const std::string& list);
  // The booked song's list sets the next-song melody-off flag when it names channel 4.
  void SetMelodyFlagFromList(const std::string& list);
  // Shows the names of cover presets 0 to 10, in the interface language.
  void FillCoverCombo();

  // MIDI file export (user-interface thread)
  // Writes the song in memory as a one-track Standard MIDI File at 480 ticks per quarter:
  // the channels chosen, moved and transposed, with the mixer's settings unless `asRecorded`,
  // lyrics and chords as asked, the tempo divided by `tempoRatio` (or one fixed tempo), from
  // the first note on and with seconds of silence after the last event when asked. Channel
  // arrays are indexed 1..16. The target is replaced only by a whole new file; a save over the
  // loaded song's own file that would lose what the file holds keeps the original beside it.
  // Says "saved" unless `silent`, and shows the error box on failure; true when written.
  bool WriteMidiFile(const std::string& targetPath, const std::array<uint8_t, 17>& outputChannel,
                     const std::array<bool, 17>& channelSelected, bool withChords, bool withLyrics,
                     double tempoRatio, int32_t transpose, bool fromFirstNote, uint8_t secondsAtEnd,
                     bool asRecorded, bool silent, bool fixedTempo, uint8_t drumEffectsMode);
  // The file the loaded MIDI song was built from; empty before the first.
  const std::string& SongPath() const { return songPath_; }

  // Tick inputs and thread roles
  // What the tick reads and writes outside the engine, in one view. App sets it once every
  // module exists, before any tick can run; user-interface thread.
  void SetTickInputs(const TickInputs& inputs);
  const TickInputs& tickInputs() const { return *tickInputs_; }
  // Which thread may run which member; debug builds check it at the entry points.
  ThreadRoles& threadRoles() { return threadRoles_; }

 private:
  // The tick's steps (MidiEngineTick.cpp) and the due-event step (MidiEngineEvents.cpp).
  bool PlayOnOrEnd();
  void SendDueEvents();
  void PlayDueEvent(int32_t index);
  void StepBeat();
  double PeriodMs() const;

  void TransposeStep(int step);
  void StepTempo();
  // Counts every beat whose time lies before `time`.
  void StepBeatsBefore(double time);
  void ResetCountersForScan();
  struct ChasedMessage;
  bool ChannelMessageToChase(ChasedMessage& message);
  uint8_t ScaledVolume(int channel, int value) const;
  void MuteAndRelease(int channel);
  void AfterSeek();

  App& app_;
  SongClock songClock_;
  PlayState playState_;
  NoteOnTable noteOnTable_;
  ChannelRuntimeState channelRuntime_;

  // Sequencer tick and due-event step
  std::atomic<uint8_t> secondDrumChannel_{0};
  std::atomic<uint8_t> midiLevelPeak_{0};
  std::array<std::atomic<uint8_t>, 128> drumHitFlags_{};

  // Event list, tempo map and the builder
  std::unique_ptr<platform::MidiFile> midiFile_;
  // The last song's component, emptied: the next load reads into it and reuses its storage.
  std::unique_ptr<platform::MidiFile> spareMidiFile_;
  std::unique_ptr<MidiEventList> eventList_;
  std::unique_ptr<TempoMap> tempoMap_;
  std::unique_ptr<MelodyNoteTable> melodyNotes_;
  std::string buildNotice_;
  // Every tempo change of a multi-track song, in the order the sort gives their events: the
  // conversion follows them all, also those the tempo map had no room for.
  std::vector<TickTempo> tickTempo_;
  // Locator slots 1 to this hold marker positions in ticks until the times are converted.
  int markerLocatorsInTicks_ = 0;

  // MIDI file export
  bool SaveExportedFile(const std::string& target, const std::string& bytes, std::string& backup);

  // MIDI song loading
  void TakeListFlags();
  void ClearSongFlags();
  bool LoadSteps(const std::string& path, std::unique_ptr<platform::MidiFile> file, bool keepOptions, bool eventsOnly);
  void ChooseStartAndEnd();
  void FindCdgCompanion(const std::string& path);
  void ShowNowPlaying(const std::string& path);
  void ApplyLockedCover();
  void FinishFullLoad();
  void StartDisplayTick();
  std::unique_ptr<SongHooks> hooks_;
  SongDisplay noDisplay_;
  SongDisplay* display_ = &noDisplay_;
  bool songLoading_ = false;
  double loadTimeStamp_ = 0;  // the App clock when the song was opened; 0 = no wait due
  std::string cdgPath_;
  std::string songPath_;

  // Play, stop and pause
  void ShowPlayingLogo();
  void ResetDisplayForPlay();
  void SendSongSysExList();
  bool WaitAfterLoading();
  void ShowCdg();
  void ShowSongPicture();
  void OpenSongTextFile();
  void Pause(double ms);
  void ClickCountInBeat(bool firstBeat);
  bool starting_ = false;  // PlaySong is inside its waits
  // Seek, tempo and beat grid
  std::unique_ptr<ChaseTable> chaseTable_;
  std::unique_ptr<BeatGrid> beatGrid_;
  std::unique_ptr<TickNotices> tickNotices_;

  // Tick inputs and thread roles
  void AssertTickThread() const;
  void AssertUiThread() const { threadRoles_.AssertUiThread(); }
  void AssertUiThreadOrTick() const { threadRoles_.AssertUiThreadOrTick(playState_.Gate); }
  std::unique_ptr<TickInputs> tickInputs_;
  ThreadRoles threadRoles_;  // made on the user-interface thread, with the engine
};
