// Loading a MIDI song (OpenSong) and the operations around it: the event-list sort, the
// first and last note, a fresh MIDI-file component. User-interface thread; the sequencer is
// stopped before the event list is emptied and rebuilt.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/App.h"
#include "app/LockFlags.h"
#include "sequencer/MergeSort.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "instruments/Midi_Input.h"
#include "karaoke/CdgCompanion.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "platform/Clock.h"
#include "platform/MidiFile.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int32_t kNoteScanSlots = 1000;
constexpr int kFileNotFound = 135;
constexpr int kCannotPlayMidi = 478;
constexpr uint32_t kDefaultTempo = 500000;  // us per quarter: 120 BPM
constexpr int kDefaultTicksPerQuarter = 480;
constexpr int32_t kDefaultBpm = 120;

bool IsNote(uint8_t status) { return status >= 0x80 && status <= 0x9F; }

}  // namespace

bool MidiEngine::OpenSong(const std::string& path, bool keepOptions, bool eventsOnly) {
  AssertUiThread();
  // While the digital piano plays the keyboard through its layers, a song would fight it for
  // the channels its layers set up.
  if (app_.midiInput().keyboardLayers().LayeredMode.load(std::memory_order_relaxed) == -1) {
    display_->StatusShown(app_.LangText(kCannotPlayMidi));
    return false;
  }
  if (!app_.utility().FileExists(path)) {
    display_->StatusShown(app_.LangText(kFileNotFound) + " -" + path);
    return false;
  }
  // A file that cannot be loaded is found out before anything of the playing song is touched,
  // so that song plays on and the notice says which file failed and why.
  // The file read here is the one the load builds from: it is read once.
  auto file = spareMidiFile_ ? std::move(spareMidiFile_) : std::make_unique<platform::MidiFile>();
  if (!file->Open(path)) {
    display_->StatusShown(path + " - " + file->Error());
    spareMidiFile_ = std::move(file);
    return false;
  }
  TakeListFlags();
  display_->LoadStarted();
  ClearSongFlags();
  if (songLoading_) {
    // The last load never finished: its component is taken to be stuck.
    ReloadMidiFileForm();
    StartDisplayTick();
    songLoading_ = false;
    return false;
  }
  // The playing song stops before the new song's settings are loaded: its tick reads the
  // locator record they rewrite and the event list the load rebuilds. A cross-fade plays an old
  // song out, but a MIDI song's tick cannot outlive the one event list, so its timer stops too.
  if (app_.crossfade().MixingActive) StopSequencer();
  else StopAll();
  // A song that reached its end stopped its timer from inside its last tick, which may still
  // be sending the notes-off; the load waits for it to leave before it rewrites anything.
  playState_.Gate.WaitForTick();
  // The clock's start may read 0 on a hand-moved clock; 0 would mean "no wait due".
  loadTimeStamp_ = std::max(app_.clock().NowMs(), 1.0);
  cdgPath_.clear();
  app_.cdg().SongHasCdg = false;
  display_->CdgHidden();
  if (!keepOptions) app_.options().LoadMidiSongSettings();
  app_.lyricModel().HasChords = false;
  HideTextStands();

  bool loaded = false;
  try {
    loaded = LoadSteps(path, std::move(file), keepOptions, eventsOnly);
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) {
    ReloadMidiFileForm();
    StartDisplayTick();
    songLoading_ = false;
  } else if (!eventsOnly) {
    CallHook(hooks_->SongLoaded);
  }
  return true;
}

// Steps whose failure takes the error path; false for a failure.
bool MidiEngine::LoadSteps(const std::string& path, std::unique_ptr<platform::MidiFile> file, bool keepOptions,
                           bool eventsOnly) {
  if (path.size() < 3) return true;
  songLoading_ = true;
  playState_.Paused.Clear();
  if (!eventsOnly && app_.audioState().SecondAudioTrack) CallHook(hooks_->LoadSecondAudioTrack, true);
  ResetForBuild();
  midiFile_.swap(file);
  songPath_ = path;
  if (file) {
    file->Clear();
    spareMidiFile_ = std::move(file);
  }
  TakeFileTiming();
  if (app_.crossfade().MixCase == Mixing::kMidiToMidi) display_->CrossfadeStepStopped();
  BuildEventList();
  SortEventList();
  if (eventList_->MultiTrack) ConvertTickTimes();
  if (eventsOnly) {
    songLoading_ = false;
    return true;
  }
  ChooseStartAndEnd();
  CallHook(hooks_->BuildLyricsFromMidi);
  app_.lyricModel().FirstLineMark = false;
  CallHook(hooks_->ConvertChordNotation, true);
  FindCdgCompanion(path);
  songClock_.Clock = 0;
  KindedSong& current = app_.playlist().CurrentSong;
  current.kind = 1;
  if (current.cell.type == "MGV") {
    playState_.MgvSong.Set();
    playState_.MgvLoop.Set();
  }
  ShowNowPlaying(path);
  if (!buildNotice_.empty()) display_->StatusShown(buildNotice_);
  songLoading_ = false;
  ApplyLockedCover();
  if (keepOptions) return true;
  FinishFullLoad();
  return true;
}

// The shown list's flags go with the song; a song opened from a file counts as a melody song.
void MidiEngine::TakeListFlags() {
  PlaylistState& lists = app_.playlist();
  const SongListEntry& shown = lists.SongListTable[std::min<size_t>(lists.SongListNumber, lists.SongListTable.size() - 1)];
  lists.CurrentListStopAtEnd = shown.stopAtEnd;
  lists.CurrentListMelody = shown.melody;
  if (lists.OpenedFromFile) {
    lists.CurrentListMelody = true;
    lists.OpenedFromFile = false;
  }
}

// The loader does not look for GS drum-part messages; the tick sets the second drum channel
// again when it plays one.
void MidiEngine::ClearSongFlags() {
  playState_.PendingJump.Clear();
  playState_.MgvSong.Clear();
  app_.songSettings().BackgroundVideoOn = false;
  app_.audioState().AudioGrooveLoop = false;
  secondDrumChannel_ = 0;
}

void MidiEngine::ResetForBuild() {
  songClock_.Bar = 0;
  songClock_.BeatInBar = 0;
  ClearEventList();
  LyricModel& lyrics = app_.lyricModel();
  app_.karEngine().ClearLyricRows();
  app_.karEngine().ResetLyrics();
  songClock_.NextBeatTime = 0;
  songClock_.MsPerBeat = 0;
  lyrics.HasChords = false;
  lyrics.Cc31TimingMode = true;
  lyrics.LyricsFromTextEvents = true;
}

void MidiEngine::TakeFileTiming() {
  platform::MidiFile& file = *midiFile_;
  if (file.Tempo() == 0) file.SetTempo(kDefaultTempo);
  if (file.TicksPerQuarter() == 0) file.SetTicksPerQuarter(kDefaultTicksPerQuarter);
  const double msPerTick = file.Tempo() / 1000.0 / file.TicksPerQuarter();
  songClock_.SongBpm = kDefaultBpm;
  songClock_.MsPerTick = msPerTick;
  tempoMap_->InitialMsPerTick = msPerTick;
  tempoMap_->Bpm[0] = kDefaultBpm;
  tempoMap_->MsPerQuarter[0] = msPerTick * file.TicksPerQuarter();
}

// The start: the start locator, else the first note by "StartPrimaNota", else 0. With
// "LastNote" the song ends at its last note.
void MidiEngine::ChooseStartAndEnd() {
  const SongLocators& locators = app_.songLocators();
  const Settings& s = app_.settings();
  if (locators.StartSlot >= 1 && locators.StartSlot <= 11)
    songClock_.StartPosition = locators.Slots[locators.StartSlot].Position;
  else
    songClock_.StartPosition = s.StartPrimaNota == 1 ? FirstNoteTime() : 0;
  if (s.LastNote) eventList_->Count = LastNoteIndex();
}

// The CD+G graphics beside the song, found whatever the case of the extensions.
void MidiEngine::FindCdgCompanion(const std::string& path) {
  cdgPath_ = ::FindCdgCompanion(path);
  app_.cdg().SongHasCdg = !cdgPath_.empty();
}

void MidiEngine::ShowNowPlaying(const std::string& path) {
  SongCell& current = app_.playlist().CurrentSong.cell;
  std::string title = current.title;
  if (current.id == 0) {
    title = Utility::FileNameFromPath(path, false);
    current.path = path;
  }
  const SongSettings& song = app_.songSettings();
  const int64_t seconds = static_cast<int64_t>(std::nearbyint(eventList_->Time[eventList_->Count] / 1000.0));
  songClock_.SongBpm = tempoMap_->Bpm[0];
  display_->NowPlayingShown({title, song.Author, song.Interpreter, seconds});
}

// With the lock on every song gets the locked preset; otherwise the song plays as written.
// The cover lock is on after every start. Its preset 0 is the song's own style, which the
// song's stored settings already hold: applying it would clear the programs the song keeps.
void MidiEngine::ApplyLockedCover() {
  LockFlags& locks = app_.lockFlags();
  if (!locks.coverLock)
    locks.coverPreset = 0;
  else if (locks.coverPreset != 0)
    app_.utility().ApplyCoverPreset(locks.coverPreset);
  display_->CoverShown(locks.coverPreset);
}

// The device reset comes before the song's stored channel settings, so that it never undoes
// them or the cover preset.
void MidiEngine::FinishFullLoad() {
  ResetControllers();
  const SongLocators& locators = app_.songLocators();
  playState_.HasLocators.Set(locators.StoredLocators || locators.Slots[1].Position > 0);
  ApplyChannelOverrides();
  if (app_.settings().Autostart == 1) PlaySong();
  display_->LocatorsChanged();
  CallHook(hooks_->HideChannelStrip);
  display_->SavableShown(app_.playlist().CurrentSong.cell.id != 0);
  CallHook(hooks_->ClearChordGrid);
  StartDisplayTick();
}

void MidiEngine::StartDisplayTick() { display_->DisplayTickStarted(); }

void MidiEngine::SortEventList() {
  app_.mergeSort().MergeSortEvents(*eventList_, 0, eventList_->Count);
  eventList_->KeepListSize();
}

void MidiEngine::ClearEventList() { eventList_->Clear(); }

int32_t MidiEngine::FirstNoteTime() const {
  const MidiEventList& l = *eventList_;
  const int32_t last = std::min(l.Count, kNoteScanSlots);
  for (int32_t i = 1; i <= last; ++i)
    if (IsNote(l.Status[i])) return l.Time[i];
  return 0;
}

int32_t MidiEngine::LastNoteIndex() const {
  const MidiEventList& l = *eventList_;
  const int32_t lowest = std::max(1, l.Count - kNoteScanSlots);
  for (int32_t i = l.Count; i >= lowest; --i)
    if (IsNote(l.Status[i])) return i;
  return l.Count;
}

void MidiEngine::ReloadMidiFileForm() {
  midiFile_ = std::make_unique<platform::MidiFile>();
  app_.newMidi().CountMidiOutputs();
}
