// Lyrics3 v2 lyrics and the whole-file searches of the audio lyric sources. Each search reads
// the file once, whole, and scans it once. User-interface thread.
#include "karaoke/AudioLyricsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace {

constexpr std::string_view kBegin = "LYRICSBEGIN";
constexpr std::string_view kEnd = "LYRICS200";
// From the first byte of "LYRICSBEGIN" to the LYR text: the marker, the indication field,
// "LYR" and its five-digit size.
constexpr int64_t kTextAfterBegin = 29;
constexpr int64_t kSizeBeforeEnd = 6;
constexpr int32_t kMinBlockSpan = 36;
constexpr int32_t kMaxLyr3Lines = 4097;  // the start line and 4,096 lyric lines
constexpr const char* kStartLine = "[00:00]Start Karaoke\r\n";
constexpr int32_t kSameTimeStep = 300;

// A file open for reading, closed when it goes.
struct ReadFile {
  int fd = -1;
  explicit ReadFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadFile() {
    if (fd >= 0) ::close(fd);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  int64_t Size() const {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
  }
  // Up to `count` bytes from `offset`; fewer when the file ends or a read fails.
  std::string Read(int64_t offset, int64_t count) const {
    std::string out(size_t(count), '\0');
    int64_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd, out.data() + got, size_t(count - got), off_t(offset + got));
      if (n <= 0) break;
      got += n;
    }
    out.resize(size_t(got));
    return out;
  }
};

int64_t Position(std::string_view bytes, std::string_view text, int64_t from) {
  if (text.empty() || from < 0 || from >= int64_t(bytes.size())) return 0;
  const size_t at = bytes.find(text, size_t(from));
  return at == std::string_view::npos ? 0 : int64_t(at) + 1;
}

// A two-digit field of a time stamp as a whole number; false when it is not one.
bool WholeNumber(const std::string& field, int32_t& value) {
  std::string digits;
  for (char c : field)
    if (c != ' ') digits += c;
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

void M_liveTESTOMp3::ShowError(const std::string& text) { app_.dialogs().Info("", text); }

int64_t M_liveTESTOMp3::FindInFile(const std::string& path, const std::string& text) {
  ReadFile file(path);
  const int64_t size = file.Size();
  if (size <= 0 || size >= kFindLimit) return 0;
  std::string bytes;
  try {
    bytes = file.Read(0, size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (int64_t(bytes.size()) < size) ShowError("A.R.F-Error reading file for text #1");
  return Position(bytes, cp1252::EncodeFileText(text), 0);
}

int64_t M_liveTESTOMp3::FindInFileChecked(const std::string& path, const std::string& text, int64_t start) {
  ReadFile file(path);
  if (file.fd < 0) {
    ShowError("Error #check ");
    return 0;
  }
  const int64_t size = file.Size();
  if (size > kCheckedFindLimit) {
    char gb[32];
    std::snprintf(gb, sizeof gb, "%.3f", double(size) / double(int64_t{1} << 30));
    if (app_.karEngine().Window.showStatus) app_.karEngine().Window.showStatus("FILE TOO BIG!!: " + std::string(gb) + " GB.");
    return 0;
  }
  if (size <= 0) return 0;
  std::string bytes;
  try {
    bytes = file.Read(0, size);
  } catch (const std::bad_alloc&) {
    ShowError("FileERROR #2");
    return 0;
  }
  if (int64_t(bytes.size()) < size) {
    ShowError("Warning FileERROR #1");
    return 0;
  }
  return Position(bytes, cp1252::EncodeFileText(text), start);
}

std::string M_liveTESTOMp3::ReadFileRange(const std::string& path, int64_t from, int64_t to, int16_t noParse) {
  ReadFile file(path);
  const int64_t want = to > from && from >= 0 ? to - from : 0;
  std::string bytes = file.fd >= 0 && want > 0 ? file.Read(from, want) : std::string();
  if (int64_t(bytes.size()) < want) ShowError("Error reading file M-Live text #2");
  std::string text = cp1252::DecodeFileText(bytes);
  if (noParse == 0) ParseLyrLines(text);
  return text;
}

// A file without a Lyrics3 block keeps what the sources before this one found: a few lines of
// synchronised lyrics still show.
void M_liveTESTOMp3::LoadLyrics3Lyrics(const std::string& path) {
  const int64_t a = FindInFile(path, std::string(kBegin));
  if (a <= 0) return;
  const int64_t b = FindInFile(path, std::string(kEnd));
  if (b - a < kMinBlockSpan) return;
  const std::string text = ReadFileRange(path, a - 1 + kTextAfterBegin, b - 1 - kSizeBeforeEnd, -1);
  app_.lyricModel().AudioLyricsPresent = ParseLyrLines(text);
}

bool M_liveTESTOMp3::ParseLyrLines(const std::string& text) {
  KarEngine& kar = app_.karEngine();
  AudioSyllableTable& t = kar.AudioSyllables;
  LyricModel& m = app_.lyricModel();
  // Whatever an earlier source left goes first, so the two sources never mix.
  t.Erase();
  t.Count = 0;
  m.ClearLines();
  std::fill(kar.MelodyBarMarks.begin(), kar.MelodyBarMarks.end(), 0);
  // The scrambled variant is not read.
  if (const size_t paren = text.find('('); paren != std::string::npos && paren < 3) return false;

  std::vector<std::string> kept;
  for (std::string& line : lyrictext::Split(kStartLine + text, "\r\n")) {
    if (lyrictext::CharCount(line) <= 5) continue;
    line = lyrictext::WithoutLineBreaks(line);
    if (line.front() != '[') line = "[" + line;
    kept.push_back(std::move(line));
    if (int32_t(kept.size()) == kMaxLyr3Lines) break;
  }
  const int16_t offset = app_.settings().OFFSETKAR;
  int32_t parsed = 0;
  for (int32_t j = 0; j < int32_t(kept.size()); ++j) {
    const std::string& line = kept[size_t(j)];
    int32_t minutes = 0, seconds = 0;
    if (!WholeNumber(lyrictext::Mid(line, 1, 2), minutes) || !WholeNumber(lyrictext::Mid(line, 4, 2), seconds)) break;
    int32_t time = minutes * 60000 + seconds * 1000;
    if (time > -offset) time += offset;
    if (j > 0 && t.Times[size_t(j - 1)] >= time) time += kSameTimeStep;
    t.Times[size_t(j)] = time;
    if (j > 0) {
      const std::string body = lyrictext::Mid(line, 7, int64_t(line.size()));
      m.Lines[size_t(j)] = body;
      t.Texts[size_t(j)] = "\n" + body;
    }
    if (j < kMelodyBarMarks) kar.MelodyBarMarks[size_t(j)] = time - offset;
    parsed = j + 1;
  }
  t.Count = parsed > 0 ? parsed - 1 : 0;
  return true;
}
