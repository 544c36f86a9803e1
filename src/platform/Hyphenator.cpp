// The syllable break points of words through libhyphen, opened with the first dictionary.
// One thread at a time.
#include "platform/Hyphenator.h"

#include <hyphen.h>

#include <QString>
#include <cstdlib>
#include <filesystem>

#include "platform/SharedLibrary.h"

namespace platform {

namespace {

constexpr const char* kFolder = "/usr/share/hyphen/hyph_";
// libhyphen wants room for the word and a few more bytes in its answer.
constexpr size_t kAnswerSlack = 5;

struct HyphenCalls {
  decltype(&hnj_hyphen_load) load = nullptr;
  decltype(&hnj_hyphen_free) free = nullptr;
  decltype(&hnj_hyphen_hyphenate2) hyphenate2 = nullptr;
};

// Null when libhyphen is missing: then no dictionary loads, as when none is installed.
const HyphenCalls* Hyphen() {
  return CallsOnce<HyphenCalls>([](HyphenCalls& c) {
    void* lib = OpenSharedLibrary({"libhyphen.so.0", "libhyphen.so"});
    return lib && ResolveEach(lib, "hnj_hyphen_load", c.load, "hnj_hyphen_free", c.free, "hnj_hyphen_hyphenate2",
                              c.hyphenate2);
  });
}

}  // namespace

struct Hyphenator::Dictionary {
  HyphenDict* dict = nullptr;
  ~Dictionary() {
    if (dict) Hyphen()->free(dict);
  }
};

Hyphenator::Hyphenator() = default;
Hyphenator::~Hyphenator() = default;

std::string Hyphenator::DictionaryPath(const std::string& locale) {
  const std::string path = kFolder + locale + ".dic";
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

bool Hyphenator::Load(const std::string& path) {
  dict_.reset();
  path_.clear();
  HyphenDict* dict = path.empty() || !Hyphen() ? nullptr : Hyphen()->load(path.c_str());
  if (!dict) return false;
  dict_ = std::make_unique<Dictionary>();
  dict_->dict = dict;
  path_ = path;
  return true;
}

bool Hyphenator::Loaded() const { return dict_ != nullptr; }

std::vector<size_t> Hyphenator::Breaks(const std::u32string& word) const {
  std::vector<size_t> breaks;
  if (!dict_ || word.empty()) return breaks;
  const QString lower = QString::fromUcs4(word.data(), qsizetype(word.size())).toLower();
  // A letter whose lower case is longer would shift every mark after it.
  if (size_t(lower.toUcs4().size()) != word.size()) return breaks;
  QByteArray bytes;
  if (dict_->dict->utf8) {
    bytes = lower.toUtf8();
  } else {
    // The 8-bit dictionaries here are Latin-1.
    for (QChar c : lower)
      if (c.unicode() > 0xFF) return breaks;
    bytes = lower.toLatin1();
  }
  std::vector<char> answer(size_t(bytes.size()) + kAnswerSlack, '\0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int failed =
      Hyphen()->hyphenate2(dict_->dict, bytes.constData(), int(bytes.size()), answer.data(), nullptr, &rep, &pos, &cut);
  // The answer has one mark per character, an odd one where a break may follow.
  const size_t characters = word.size();
  if (!failed)
    for (size_t i = 0; i + 1 < characters; ++i)
      if ((answer[i] - '0') % 2 == 1) breaks.push_back(i + 1);
  if (rep) {
    // Of a UTF-8 word the marks were moved down to one per character; entries past them may
    // repeat earlier ones, so only those are released.
    for (size_t i = 0; i < characters; ++i) std::free(rep[i]);
    std::free(rep);
  }
  std::free(pos);
  std::free(cut);
  return breaks;
}

}  // namespace platform
