// The MIDI file writer: the song in memory written out as a Standard MIDI File, and the save
// that replaces the target only with a whole new file. User-interface thread, sequencer
// stopped.
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songtools/ExportChannelRules.h"
#include "songtools/MidiExportFile.h"
#include "songtools/MidiExportLoss.h"

namespace {

constexpr int kTextOk = 92;
constexpr int kTextError = 112;
constexpr int kTextSavedCorrectly = 219;
constexpr int kTextErrorSaving = 247;  // five lines: the error and its possible causes
constexpr int kMaxBackupNames = 100;

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// "Song.kar" -> "Song.orig.kar", then "Song.orig2.kar" ...: a backup never replaces an older one.
std::string FreeBackupPath(const std::string& target) {
  const std::filesystem::path p(target);
  const std::string stem = p.stem().string();
  const std::string ext = p.extension().string();
  for (int n = 1; n <= kMaxBackupNames; ++n) {
    const std::string name = stem + ".orig" + (n == 1 ? "" : std::to_string(n)) + ext;
    const std::filesystem::path candidate = p.parent_path() / name;
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate.string();
  }
  return {};
}

}  // namespace

bool MidiEngine::WriteMidiFile(const std::string& targetPath, const std::array<uint8_t, 17>& outputChannel,
                               const std::array<bool, 17>& channelSelected, bool withChords, bool withLyrics,
                               double tempoRatio, int32_t transpose, bool fromFirstNote, uint8_t secondsAtEnd,
                               bool asRecorded, bool silent, bool fixedTempo, uint8_t drumEffectsMode) {
  AssertUiThread();
  StopAll();
  MidiExportChoices choices;
  choices.channels = {outputChannel, channelSelected, transpose, asRecorded, drumEffectsMode};
  choices.withChords = withChords;
  choices.withLyrics = withLyrics;
  choices.tempoRatio = tempoRatio;
  choices.fromFirstNote = fromFirstNote;
  choices.secondsAtEnd = secondsAtEnd;
  choices.fixedTempo = fixedTempo;
  std::string backup;
  bool ok = false;
  try {
    LyricModel& lyrics = app_.lyricModel();
    lyrics.BakedEventCount = 0;
    // A song timed by controller 31 holds its lyrics and chords only in the lyric state: they
    // become events after the list's last one, in time order among themselves, and the walk
    // merges them in.
    if (lyrics.Cc31TimingMode) app_.karEngine().BakeLyricsIntoEvents();
    const MidiExportSong song{*eventList_, *tempoMap_, lyrics.BakedEventCount, songClock_.BeatsPerBar.load(),
                              songClock_.MeterDenominatorCode.load()};
    std::string bytes;
    ok = BuildMidiExportFile(song, choices, SnapshotExportChannelState(app_), bytes) &&
         SaveExportedFile(targetPath, bytes, backup);
  } catch (const std::exception&) {
    ok = false;  // any failure of the run gives the error box
  }
  platform::Dialogs& dialogs = app_.dialogs();
  if (!ok) {
    dialogs.Error(app_.LangText(kTextError), app_.LangText(kTextErrorSaving));
    return false;
  }
  const std::string kept = backup.empty() ? std::string()
                                          : "The original file is kept as " +
                                                std::filesystem::path(backup).filename().string();
  if (!silent) {
    dialogs.Message(app_.LangText(kTextOk),
                    app_.LangText(kTextSavedCorrectly) + (kept.empty() ? "" : "\r\n" + kept),
                    platform::MsgIcon::Information, platform::MsgButtons::Ok);
  } else if (!kept.empty()) {
    dialogs.Info(app_.LangText(kTextOk), kept);
  }
  return true;
}

// The target is replaced by one rename once the new file is whole, so a failure leaves it as
// it was. Over the loaded song's own file, what the one-track export cannot hold is kept in a
// copy of the original beside it.
bool MidiEngine::SaveExportedFile(const std::string& target, const std::string& bytes, std::string& backup) {
  backup.clear();
  if (SameFile(target, songPath_)) {
    std::string original;
    platform::MidiFile file;
    if (platform::ReadWholeFile(target, original) && file.Parse(original) && MidiExportLosesFromFile(file)) {
      backup = FreeBackupPath(target);
      if (backup.empty() || !platform::WriteFileAtomic(backup, original)) {
        backup.clear();
        return false;
      }
    }
  }
  return platform::WriteFileAtomic(target, bytes);
}
