// The timing tag blocks inside audio song files: building, writing, removing and reading
// them. A file is changed only by putting a whole new copy in its place. User-interface thread.
#include "karaoke/LyricTags.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "app/App.h"
#include "app/ModuleFilesUtils.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyricsFiles.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kErrorTitle = 112;  // "Error!"
constexpr const char* kWorkingCopy = "/temp.mp3";
// Line starts the chord reader looks at: the syllables 0 to 1,024, at most 1,024 of them.
constexpr int32_t kLineStartSyllables = 1024;
constexpr int32_t kMaxLineStarts = 1024;
constexpr int32_t kMaxChordPairs = 4095;

// The decimal number a text begins with (spaces, a sign, digits and a fraction), rounded to
// a whole number, halves to even; 0 when it begins with none.
int32_t LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool dot = false, digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      number += c;
    } else if (c == '.' && !dot) {
      dot = true;
      number += c;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

std::string Without(std::string text, const std::string& drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string::npos) out += c;
  return out;
}

bool EndsWithMp3(const std::string& path) {
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
  return tail == "MP3";
}

// Whether the file's last bytes are one of `closers`; its tail is read once.
bool EndsWithOneOf(const std::string& path, std::uintmax_t size, std::initializer_list<std::string_view> closers) {
  size_t longest = 0;
  for (std::string_view c : closers) longest = std::max(longest, c.size());
  const size_t count = size_t(std::min<std::uintmax_t>(size, longest));
  std::ifstream in(path, std::ios::binary);
  in.seekg(std::streamoff(size - count));
  std::string last(count, '\0');
  if (!in.read(last.data(), std::streamsize(count))) return false;
  for (std::string_view c : closers)
    if (std::string_view(last).ends_with(c)) return true;
  return false;
}

}  // namespace

void SyncroKaraoke::Failed(const std::string& what) { app_.dialogs().Error(app_.LangText(kErrorTitle), what); }

std::string SyncroKaraoke::BuildBlock() const {
  const bool chords = Table.ChordMode != 0;
  std::string block(chords ? kChordOpen : kSyncOpen);
  if (chords) block += "0||";
  for (int32_t i = 0; i <= Table.Count && i < kSyncTableSlots; ++i) {
    const std::string& text = Table.Texts[size_t(i)];
    if (chords && text.empty()) continue;
    block += std::to_string(Table.Times[size_t(i)]) + "|" + Without(text, "|") + "|";
  }
  block += chords ? kChordClose : kSyncClose;
  return block;
}

// The edit runs on a working copy of the current song in the program folder; the result
// replaces `target` by one rename, so the song file is either the old one or the new one.
bool SyncroKaraoke::ThroughWorkingCopy(const std::string& target,
                                       const std::function<bool(const std::string&)>& edit) {
  const std::string song = app_.audioState().Path;
  const std::string working = app_.ProgramFolder() + kWorkingCopy;
  std::remove(working.c_str());
  std::string bytes, error;
  bool ok = platform::ReadWholeFile(song, bytes) && platform::WriteFileAtomic(working, bytes, &error) &&
            edit(working) && platform::ReadWholeFile(working, bytes) &&
            platform::WriteFileAtomic(target, bytes, &error);
  std::remove(working.c_str());
  if (!ok) {
    Failed(target + "\n" + error);
    return false;
  }
  app_.audioEngine().LoadAudioSong(song);
  return true;
}

bool SyncroKaraoke::WriteSyncTag(const std::string& target, int32_t count) {
  if (count > 0) Table.Count = std::min(count, kSyncTableSlots - 1);
  const std::string block = BuildBlock();
  // A block the removers could not take out again would stay for good, and the next write
  // would add a second one that no reader sees.
  if (int64_t(cp1252::EncodeFileText(block).size()) > kMaxBlockSpan) {
    Failed("The timing block is too large (" + std::to_string(block.size()) + " bytes): nothing was written.");
    return false;
  }
  const bool chords = Table.ChordMode != 0;
  return ThroughWorkingCopy(target, [&](const std::string& working) {
    const bool removed = chords ? RemoveChordBlock(working) : RemoveSyncBlock(working);
    return removed && AppendTagBlock(working, block);
  });
}

bool SyncroKaraoke::RemoveSyncTags() {
  return ThroughWorkingCopy(app_.audioState().Path, [&](const std::string& working) {
    return RemoveSyncBlock(working) && RemoveChordBlock(working);
  });
}

bool SyncroKaraoke::RemoveSyncBlock(const std::string& path) {
  app_.audioComponent().Close(app_.audioState().ActiveDeck);
  return RemoveBlock(path, kSyncOpen, kSyncClose);
}

bool SyncroKaraoke::RemoveChordBlock(const std::string& path) { return RemoveBlock(path, kChordOpen, kChordClose); }

// True when the file is as it should be: without the block, or unchanged where there is no
// whole block to take out.
bool SyncroKaraoke::RemoveBlock(const std::string& path, std::string_view open, std::string_view close) {
  M_liveTESTOMp3& files = app_.liveMp3();
  const int64_t a = files.FindInFile(path, std::string(open));
  const int64_t p = files.FindInFile(path, std::string(close));
  const int64_t b = p + int64_t(close.size());
  if (a <= 0 || p <= 0 || b - a < 20 || b - a > kMaxBlockSpan) return true;
  return app_.filesUtils().RemoveBytesFromFile(path, a, b - a);
}

bool SyncroKaraoke::AppendTagBlock(const std::string& path, const std::string& block) {
  if (!EndsWithMp3(path)) return true;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return false;
  // The block goes in front of the file's last byte, the audio's. A file whose blocks were
  // put at its very end (by another program) ends in a closing marker instead: in front of
  // its ">" the new block would cut that block open, so it follows it.
  const bool endsInBlock = EndsWithOneOf(path, size, {kSyncClose, kChordClose});
  const int64_t position = int64_t(size) + (endsInBlock ? 1 : 0);
  return app_.filesUtils().InsertBytesInFile(path, cp1252::EncodeFileText(block), position);
}

bool SyncroKaraoke::ReadBlock(const std::string& path, std::string_view open, std::string_view close,
                              std::string& content) {
  M_liveTESTOMp3& files = app_.liveMp3();
  const int64_t a = files.FindInFileChecked(path, std::string(open), 0);
  if (a <= 0) return false;
  const int64_t s = a + int64_t(open.size());  // 1-based, the first byte inside
  const int64_t e = files.FindInFileChecked(path, std::string(close), s) - 1;  // the last byte inside
  if (e - s < kMinContent - 1 || e - s > kMaxContent - 1) return false;
  // The last byte (normally the final "|") is left out, so the split gives no empty tail.
  content = files.ReadFileRange(path, s - 1, e - 1, -1);
  return true;
}

bool SyncroKaraoke::ReadSyncTag(const std::string& path) {
  std::string content;
  if (!ReadBlock(path, kSyncOpen, kSyncClose, content)) return false;
  const std::vector<std::string> parts = lyrictext::Split(content, "|");
  AudioSyllableTable& t = app_.karEngine().AudioSyllables;
  t.Erase();
  int32_t pairs = 0;
  for (size_t i = 0; i < parts.size() && pairs < kMaxAudioSyllables; i += 2) {
    ++pairs;
    t.Times[size_t(pairs)] = LeadingNumber(parts[i]);
    t.Texts[size_t(pairs)] = i + 1 < parts.size() ? parts[i + 1] : std::string();
  }
  t.Count = pairs;
  app_.lyricModel().AudioLyricsPresent = true;
  return true;
}

bool SyncroKaraoke::ReadChordTag(const std::string& path) {
  std::string content;
  const bool found = ReadBlock(path, kChordOpen, kChordClose, content);
  if (found) {
    const std::vector<std::string> parts = lyrictext::Split(content, "|");
    ChordTable& c = app_.chordTable();
    c.Erase();
    const AudioSyllableTable& t = app_.karEngine().AudioSyllables;
    std::vector<int32_t> lineStarts;
    for (int32_t i = 0; i <= kLineStartSyllables && int32_t(lineStarts.size()) < kMaxLineStarts; ++i)
      if (t.Texts[size_t(i)].find('\n') != std::string::npos) lineStarts.push_back(t.Times[size_t(i)]);
    // Chord 1 is an empty chord at the start on line 0.
    int32_t pairs = 0;
    size_t line = 0;
    for (size_t i = 0; i < parts.size() && pairs < kMaxChordPairs; i += 2) {
      ++pairs;
      const auto n = size_t(pairs + 1);
      const int32_t time = LeadingNumber(parts[i]);
      while (line < lineStarts.size() && lineStarts[line] < time) ++line;
      c.Times[n] = time;
      c.Names[n + 1] = i + 1 < parts.size() ? Without(parts[i + 1], "%\n") : std::string();
      c.Lines[n] = int32_t(line);
    }
    c.Count = pairs + 1;
    app_.lyricModel().AudioLyricsPresent = true;
  }
  app_.utility().ShowWaitingWindow("", "", -1);
  return found;
}
