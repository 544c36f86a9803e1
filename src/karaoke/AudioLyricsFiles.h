// The Lyrics3 lyrics of MP3 songs, and the whole-file byte searches and range reads that the
// lyric sources of audio songs are built on. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

class App;

class M_liveTESTOMp3 {
 public:
  explicit M_liveTESTOMp3(App& app) : app_(app) {}

  // Searches read a file once, whole, and only up to these sizes.
  static constexpr int64_t kFindLimit = 100001000;          // this size and above: not searched
  static constexpr int64_t kCheckedFindLimit = 99999999;    // above this: "FILE TOO BIG!!"

  // The Lyrics3 v2 lyrics of the file into the audio syllable table and the lyric lines,
  // one line per syllable; the audio lyrics flag says whether any were found.
  void LoadLyrics3Lyrics(const std::string& path);
  // A LYR text (UTF-8) into syllables and lines; what was there before is emptied first.
  // False for a text this reader does not take (the scrambled variant).
  bool ParseLyrLines(const std::string& text);
  // The file's bytes from offset `from` (included) to `to` (excluded) as UTF-8 text of the
  // 8-bit code page; parsed as a LYR text when `noParse` is 0.
  std::string ReadFileRange(const std::string& path, int64_t from, int64_t to, int16_t noParse);
  // The 1-based position of the first occurrence of `text` (8-bit code page) in the file, 0
  // when absent, when the file is empty, unreadable or of kFindLimit bytes or more.
  int64_t FindInFile(const std::string& path, const std::string& text);
  // The same from byte `start` + 1 on; a file above kCheckedFindLimit bytes is not searched
  // and says so on the status label.
  int64_t FindInFileChecked(const std::string& path, const std::string& text, int64_t start);

 private:
  void ShowError(const std::string& text);

  App& app_;
};
