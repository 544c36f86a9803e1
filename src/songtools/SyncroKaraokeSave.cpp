// The end of a lyric sync recording: the timing saved into the MIDI song or as the audio
// song's block, the song marked as karaoke and reloaded; and the carrying of a MIDI file's
// timing into the loaded audio song. User-interface thread, the song stopped.
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricKind.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MergeSort.h"
#include "sequencer/MidiEngine.h"
#include "songtools/SongExportState.h"
#include "songtools/SyncWindowView.h"

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextExisting = 217;
constexpr int kTextMidiComplete = 225;
constexpr int kTextAudioComplete = 226;
constexpr int kTextErrorSaving = 247;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kLyricEvent = 5;

// Loads after a save leave the song stopped, whatever "Autostart" says: the user is in the
// sync window, not at the show.
class AutostartHeld {
 public:
  explicit AutostartHeld(int16_t& autostart) : autostart_(autostart), kept_(autostart) { autostart_ = 0; }
  ~AutostartHeld() { autostart_ = kept_; }
  AutostartHeld(const AutostartHeld&) = delete;
  AutostartHeld& operator=(const AutostartHeld&) = delete;

 private:
  int16_t& autostart_;
  int16_t kept_;
};

std::string LowerTail(const std::string& path, size_t count) {
  std::string name = std::filesystem::path(path).filename().string();
  std::string tail = name.size() > count ? name.substr(name.size() - count) : name;
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail;
}

}  // namespace

void SyncroKaraoke::FinishSync() {
  SongExportState& carry = app_.songExport();
  const bool carrying = carry.Finishing != 0;
  Table.CharTotal = 0;
  if (!carrying) ResetSyncButtons();
  // Nothing was tapped but the start: there is nothing to save, and the song keeps its own
  // lyrics.
  if (!carrying && recording_ && Table.Count <= 1) {
    CloseRecording();
    return;
  }
  bool done = true;
  {
    AutostartHeld held(app_.settings().Autostart);
    if (IsMidiSong()) done = SaveMidiSong();
    else if (IsAudioSong()) done = SaveAudioSong();
  }
  if (done) CloseRecording();
}

bool SyncroKaraoke::SaveFailed() {
  Table.CharTotal = 0;
  ResetSyncButtons();
  app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextErrorSaving), platform::MsgIcon::Critical,
                         platform::MsgButtons::Ok);
  return false;
}

// True when the recording is done with; false when it stays open (a failed save, or the
// question cancelled), its entries kept.
bool SyncroKaraoke::SaveMidiSong() {
  const std::string song = app_.playlist().CurrentSong.cell.path;
  platform::Dialogs& dialogs = app_.dialogs();
  for (;;) {
    const platform::MsgAnswer answer =
        dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextMidiComplete), platform::MsgIcon::Question,
                        platform::MsgButtons::YesNoCancel);
    if (answer == platform::MsgAnswer::Yes) {
      if (!SaveSyncToMidi(song, 0) || !MarkKaraoke(true, DetectMidiLyricKind(song))) return SaveFailed();
      break;
    }
    if (answer != platform::MsgAnswer::No) return false;
    const std::optional<std::string> target = AskOtherFile("Midi file  (*.mid)|*.mid|", "mid");
    if (!target) continue;
    // One more try at the same file; the writer says why each one failed.
    if (SaveSyncToMidi(*target, 0) || SaveSyncToMidi(*target, 0)) break;
  }
  // Either way the song is its own file again: after a save elsewhere this drops the merged
  // entries.
  app_.midi().OpenSong(song, false, false);
  return true;
}

bool SyncroKaraoke::SaveAudioSong() {
  const std::string song = app_.audioState().Path;
  SongExportState& carry = app_.songExport();
  if (carry.Finishing) {
    Table.Times[0] = 0;
    const bool written = WriteAudioBlock(song);
    carry.Finishing = 0;
    return written || SaveFailed();
  }
  platform::Dialogs& dialogs = app_.dialogs();
  for (;;) {
    const platform::MsgAnswer answer =
        dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextAudioComplete), platform::MsgIcon::Question,
                        platform::MsgButtons::YesNoCancel);
    if (answer == platform::MsgAnswer::Yes) {
      Table.Times[0] = 0;
      if (!WriteAudioBlock(song) || !MarkKaraoke(true, DetectAudioLyricKind(song, app_.folders().Store())))
        return SaveFailed();
      return true;
    }
    if (answer != platform::MsgAnswer::No) return false;
    const std::string ext = LowerTail(song, 3);
    const std::optional<std::string> target = AskOtherFile("File AUDIO  (*." + ext + ")|*." + ext + "|", ext);
    // The copy keeps the start entry's stamped time.
    if (target && WriteAudioBlock(*target)) return true;
  }
}

// The decks let go of the file first; the block writer reloads the song, and a failed write
// reloads it here, so that it stays playable.
bool SyncroKaraoke::WriteAudioBlock(const std::string& target) {
  const std::string song = app_.audioState().Path;
  audio::AudioComponent& decks = app_.audioComponent();
  decks.Close(0);
  decks.Close(1);
  if (WriteSyncTag(target, 0)) return true;
  app_.audioEngine().LoadAudioSong(song);
  return false;
}

std::optional<std::string> SyncroKaraoke::AskOtherFile(const std::string& filter, const std::string& ext) {
  const SongCell& cell = app_.playlist().CurrentSong.cell;
  std::string title = cell.title.empty() || cell.title == "*" ? std::filesystem::path(cell.path).stem().string()
                                                               : cell.title;
  const std::string proposed = app_.folders().ExportedSongs() + "/" + Utility::SafeFileName(title) + "." + ext;
  const std::optional<std::string> path =
      window_ ? window_->AskSavePath(filter, proposed)
              : app_.dialogs().SaveFile("", proposed, platform::ToolkitFilter(filter, true));
  if (!path || path->empty()) return std::nullopt;
  std::error_code error;
  if (std::filesystem::exists(*path, error) &&
      app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextExisting), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return std::nullopt;
  return path;
}

// Only the song's own file, saved with lyrics found in it, and a song of the database.
bool SyncroKaraoke::MarkKaraoke(bool ownFileSaved, uint8_t lyricKind) {
  const int32_t id = app_.playlist().CurrentSong.cell.id;
  if (!ownFileSaved || lyricKind == 0 || id == 0) return true;
  platform::SqlDatabase* db = app_.mainwData1().Database();
  return db && db->Execute("UPDATE Songs SET Karaoke = ? WHERE ID = ?", {std::string("Y"), int64_t{id}});
}

void SyncroKaraoke::CloseRecording() {
  recording_ = false;
  Table.EraseEntries();
  if (window_) window_->HideWindow();
  SyncActive = false;
}

bool SyncroKaraoke::SaveSyncToMidi(const std::string& path, int32_t count) {
  MidiEngine& midi = app_.midi();
  MidiEventList& l = midi.eventList();
  const bool chords = Table.ChordMode != 0;
  const int32_t entries = count > 0 ? count : Table.Count;
  // The start entry and the one after the last stamped join the entries.
  const int64_t room = int64_t{kMaxEvents} - EventsKeptByDrop(chords);
  if (entries >= kSyncTableSlots || int64_t{entries} + 1 > room) {
    app_.dialogs().Warning(app_.LangText(kTextWarning),
                           "The song has no room for " + std::to_string(int64_t{entries} + 1) +
                               " lyric events more (at most " + std::to_string(kMaxEvents) +
                               " events): nothing was changed.");
    return false;
  }
  if (chords) DropChordEvents();
  else DropLyricEvents();
  if (count > 0) Table.Count = count;
  // A controller-31 song's bake may have added events beyond what the count foresaw.
  const int32_t last = std::min(Table.Count, kMaxEvents - l.Count - 1);
  for (int32_t k = 0; k <= last; ++k) {
    const auto slot = size_t(++l.Count);
    l.Status[slot] = kMeta;
    l.Data1[slot] = kLyricEvent;
    l.Data2[slot] = 0;
    l.Text[slot] = Table.Texts[size_t(k)];
    l.Time[slot] = Table.Times[size_t(k)];
    l.Delta[slot] = 0;
  }
  // Stable: a note's end keeps its place before the same key's next start at the same time.
  app_.mergeSort().MergeSortEvents(l, 1, l.Count);
  if (count > 0) return true;
  std::array<uint8_t, 17> sameChannel{};
  for (uint8_t c = 0; c < 17; ++c) sameChannel[c] = c;
  std::array<bool, 17> every{};
  every.fill(true);
  return midi.WriteMidiFile(path, sameChannel, every, true, true, 1.0, 0, false, 0, true, false, false, 0);
}

void SyncroKaraoke::CarryLyricsToAudio(const std::string& midiPath) {
  const int32_t count = Table.ChordMode ? ChordsFromMidiFile(midiPath) : LyricsFromMidiFile(midiPath);
  FinishImport(count > 0, count);
}

void SyncroKaraoke::ImportFromAudioFile(const std::string& path) {
  app_.audioEngine().LoadAudioCompanions(path);
  int32_t count = 0;
  if (Table.ChordMode) {
    // Chord i, counted from 0, at time slot i + 1 and name slot i + 2.
    const ChordTable& c = app_.chordTable();
    count = c.Count;
    for (size_t i = 0; i < size_t(kMaxCollectedEntries); ++i) {
      Table.Texts[i] = i + 2 < c.Names.size() ? c.Names[i + 2] : std::string();
      Table.Times[i] = i + 1 < c.Times.size() ? c.Times[i + 1] : 0;
    }
  } else {
    // The readers keep slot 0 for the song's start and the timed syllables in 1 to Count: they
    // become entries 0 to Count - 1, so that the block written is the one read.
    const AudioSyllableTable& s = app_.karEngine().AudioSyllables;
    count = s.Count;
    for (size_t i = 0; i < size_t(kSyncTableSlots); ++i) {
      Table.Texts[i] = i + 1 < s.Texts.size() ? s.Texts[i + 1] : std::string();
      Table.Times[i] = i + 1 < s.Times.size() ? s.Times[i + 1] : 0;
    }
    FinishImport(count > 0, count - 1);
    return;
  }
  FinishImport(count > 0, count);
}

void SyncroKaraoke::FinishImport(bool found, int32_t count) {
  app_.playlist().CurrentSong.kind = 2;
  recording_ = false;
  Table.Count = std::clamp(count, 0, kSyncTableSlots - 1);
  if (found || app_.songExport().Finishing) {
    FinishSync();
    return;
  }
  // A block of one empty entry would take the song's own timing away.
  app_.dialogs().Warning(app_.LangText(kTextWarning), Table.ChordMode ? "The chosen file holds no chords: nothing was written."
                                                                       : "The chosen file holds no lyrics: nothing was written.");
  AutostartHeld held(app_.settings().Autostart);
  app_.audioEngine().LoadAudioSong(app_.audioState().Path);
}
