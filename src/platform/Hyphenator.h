// A hyphenation dictionary of the system (libhyphen's pattern files under /usr/share/hyphen):
// where a word may be broken into syllables. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Hyphenator {
 public:
  Hyphenator();
  ~Hyphenator();
  Hyphenator(const Hyphenator&) = delete;
  Hyphenator& operator=(const Hyphenator&) = delete;

  // The dictionary file of a language ("it_IT"), or empty when the system has none.
  static std::string DictionaryPath(const std::string& locale);
  // Opens the pattern file in place of the one open; false when it cannot be read.
  bool Load(const std::string& path);
  bool Loaded() const;
  const std::string& Path() const { return path_; }

  // The break points of one word given as characters (code points): n in the result means a
  // break between characters n - 1 and n. The word is lower-cased and put in the dictionary's
  // encoding first; a word that encoding cannot hold has none.
  std::vector<size_t> Breaks(const std::u32string& word) const;

 private:
  struct Dictionary;
  std::unique_ptr<Dictionary> dict_;
  std::string path_;
};

}  // namespace platform
