// The song grid's finders: the scan from the cell after the current one and round again, and the
// case-blind comparison of UTF-8 texts. Any thread; what is shared is made once and only read.
#include "playlist/SongFinder.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace songfinder {
namespace {

// glibc's UTF-8 C locale carries the full Unicode case tables whatever locale the program runs
// in. Without it only ASCII changes case.
locale_t UnicodeCase() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return locale;
}

char32_t AsciiFolded(char32_t c) { return c - 'A' < 26u ? c + 0x20 : c; }

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return c - 'a' < 26u ? c - 0x20 : c;
  const locale_t locale = UnicodeCase();
  return locale ? char32_t(towupper_l(wint_t(c), locale)) : c;
}

// One form for every case of a letter: the lower case of its upper case, which also joins the
// letters that upper-case alike (ſ with s, ς with σ).
char32_t FoldedByLocale(char32_t c) {
  const locale_t locale = UnicodeCase();
  return locale ? char32_t(towlower_l(towupper_l(wint_t(c), locale), locale)) : AsciiFolded(c);
}

// What the locale says about case, asked once. Every fold from beyond ASCII into it (İ ı to i,
// ſ to s, the Kelvin sign to k) starts in the first 64K code points.
struct CaseTables {
  // The folds of the two-byte characters (accented Latin, Greek, Cyrillic), which fill many titles.
  std::array<char32_t, 0x800> twoByteFolds{};
  // The ASCII characters that a character beyond ASCII folds to.
  std::array<bool, 0x80> foldedFromBeyondAscii{};

  CaseTables() {
    for (char32_t c = 0; c < twoByteFolds.size(); ++c) twoByteFolds[c] = FoldedByLocale(c);
    for (char32_t c = 0x80; c < 0x10000; ++c)
      if (const char32_t folded = FoldedByLocale(c); folded < 0x80) foldedFromBeyondAscii[folded] = true;
  }
  static const CaseTables& Get() {
    static const CaseTables tables;
    return tables;
  }
};

char32_t Folded(char32_t c) {
  if (c < 0x80) return AsciiFolded(c);
  const auto& folds = CaseTables::Get().twoByteFolds;
  return c < folds.size() ? folds[c] : FoldedByLocale(c);
}

// The code point at p, moving p past it. A byte that starts no well-formed sequence stands for
// the code point of its own value, so a stray Latin-1 letter in a title still compares as one.
char32_t NextCodePoint(const char*& p, const char* end) {
  const auto lead = static_cast<unsigned char>(*p++);
  if (lead < 0x80) return lead;
  struct Sequence {
    int continuations;
    char32_t payload;
    char32_t least;  // below it the sequence is overlong
  };
  Sequence sequence;
  if ((lead & 0xE0) == 0xC0) sequence = {1, char32_t(lead & 0x1F), 0x80};
  else if ((lead & 0xF0) == 0xE0) sequence = {2, char32_t(lead & 0x0F), 0x800};
  else if ((lead & 0xF8) == 0xF0) sequence = {3, char32_t(lead & 0x07), 0x10000};
  else return lead;
  auto [continuations, c, least] = sequence;
  if (end - p < continuations) return lead;
  for (int i = 0; i < continuations; ++i) {
    const auto next = static_cast<unsigned char>(p[i]);
    if ((next & 0xC0) != 0x80) return lead;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return lead;
  p += continuations;
  return c;
}

// A text read as its folded characters with the spaces left out. Titles are folded as they are
// read, and only as far as a comparison needs, so a search costs no copy of any title.
class FoldedText {
 public:
  FoldedText(const char* p, const char* end) : p_(p), end_(end) {}
  explicit FoldedText(const std::string& text) : FoldedText(text.data(), text.data() + text.size()) {}

  // The next character; false at the end of the text.
  bool Next(char32_t& c) {
    while (p_ != end_) {
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte >= 0x80) {
        c = Folded(NextCodePoint(p_, end_));
        return true;
      }
      ++p_;
      if (byte != ' ') {
        c = AsciiFolded(byte);
        return true;
      }
    }
    return false;
  }
  const char* Position() const { return p_; }

 private:
  const char* p_;
  const char* end_;
};

std::u32string FoldedWithoutSpaces(const std::string& text) {
  std::u32string folded;
  FoldedText reader(text);
  for (char32_t c; reader.Next(c);) folded += c;
  return folded;
}

bool BeginsWith(const std::string& title, const std::u32string& typed) {
  FoldedText text(title);
  char32_t c;
  for (char32_t wanted : typed)
    if (!text.Next(c) || c != wanted) return false;
  return true;
}

// The offset of the first nonzero byte of eight bytes read as a number; there must be one.
size_t FirstNonzeroByte(uint64_t bytes) {
  constexpr bool kLittleEndian = std::endian::native == std::endian::little;
  return size_t(kLittleEndian ? std::countr_zero(bytes) : std::countl_zero(bytes)) / 8;
}

uint64_t LoadEight(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

// Sixteen bytes compared at once (one vector register), and a mark for each byte that passed.
class ByteBlock {
 public:
  static constexpr size_t kSize = 16;
  using Bytes = uint8_t __attribute__((vector_size(kSize)));

  class Marks {
   public:
    explicit Marks(Bytes marked) {
      uint64_t halves[2];
      std::memcpy(halves, &marked, sizeof halves);
      first_ = halves[0];
      second_ = halves[1];
    }
    bool Any() const { return (first_ | second_) != 0; }
    // The offset of the first marked byte; there must be one.
    size_t First() const { return first_ ? FirstNonzeroByte(first_) : 8 + FirstNonzeroByte(second_); }
    void DropFirst(size_t count) {
      if (count >= 8) {
        first_ = 0;
        second_ = count >= 16 ? 0 : WithoutFirst(second_, count - 8);
      } else {
        first_ = WithoutFirst(first_, count);
      }
    }

   private:
    static constexpr bool kLittleEndian = std::endian::native == std::endian::little;
    static uint64_t WithoutFirst(uint64_t half, size_t count) {
      return kLittleEndian ? half & (~uint64_t(0) << (8 * count)) : half & (~uint64_t(0) >> (8 * count));
    }
    uint64_t first_;
    uint64_t second_;
  };

  static Bytes Each(uint8_t value) {
    Bytes bytes;
    for (size_t i = 0; i < kSize; ++i) bytes[i] = value;
    return bytes;
  }
  static Bytes Load(const char* p) {
    Bytes bytes;
    std::memcpy(&bytes, p, kSize);
    return bytes;
  }
  // 0xFF where the byte is 0x80 or above, read as a negative number: one signed comparison.
  static Bytes BeyondAscii(Bytes bytes) {
    using Signed = int8_t __attribute__((vector_size(kSize)));
    return Bytes(Signed(bytes) < 0);
  }
};

// The typed text that a title must hold somewhere. A big list's titles are too many to fold
// whole on every key press, so they are skimmed sixteen bytes at a time for where a match could
// start: the typed text's first character in either case, followed by its second or a space.
// Only there are characters compared, the first eight ASCII ones at once.
class TypedAnywhere {
 public:
  explicit TypedAnywhere(const std::string& typed) : chars_(FoldedWithoutSpaces(typed)) {
    if (chars_.empty()) return;
    SkimFor(chars_[0], firstPattern_, firstCase_);
    // A match starts at a byte beyond ASCII only where such a character can fold to the first.
    if (chars_[0] >= 0x80 || CaseTables::Get().foldedFromBeyondAscii[chars_[0]])
      beyondAsciiStarts_ = ByteBlock::Each(0xFF);
    if (chars_.size() > 1) SkimFor(chars_[1], secondPattern_, secondCase_);
    else secondCase_ = secondPattern_ = ByteBlock::Each(0xFF);  // any byte may follow
    KeepAsciiHead();
  }

  bool FoundIn(const std::string& title) const {
    // Nothing to find is found in every song, and the empty cell after the last holds none.
    if (chars_.empty()) return !title.empty();
    // Every typed character takes at least one byte of the title.
    if (title.size() < chars_.size()) return false;
    // A string's characters are followed by a null character, which may be read.
    const char* end = title.data() + title.size();
    if (title.size() >= kBlock) return FoundIn(title.data(), end, end);
    // A short title is skimmed in a copy whose zeros after it mark nothing.
    char padded[kBlock + 1] = {};
    std::memcpy(padded, title.data(), title.size());
    return FoundIn(padded, padded + title.size(), padded + kBlock);
  }

 private:
  using Bytes = ByteBlock::Bytes;
  static constexpr size_t kBlock = ByteBlock::kSize;

  // The pattern a byte is compared with after its case bits are set: 0x20 set turns an upper-case
  // ASCII letter into its lower case. A character beyond ASCII is met only at bytes beyond ASCII,
  // which are then marked anyway, so its pattern matches none.
  static void SkimFor(char32_t c, Bytes& pattern, Bytes& caseBits) {
    pattern = ByteBlock::Each(uint8_t(c < 0x80 ? c : 0x80));
    caseBits = ByteBlock::Each(c - 'a' < 26u ? 0x20 : 0);
  }

  // The typed text's leading ASCII characters, up to eight, as bytes for AsciiHeadMatched.
  void KeepAsciiHead() {
    char head[8] = {}, headCase[8] = {}, headMask[8] = {};
    for (; headLength_ < 8 && headLength_ < chars_.size() && chars_[headLength_] < 0x80; ++headLength_) {
      const char32_t c = chars_[headLength_];
      head[headLength_] = char(c);
      headCase[headLength_] = c - 'a' < 26u ? 0x20 : 0;
      headMask[headLength_] = char(0xFF);
    }
    headBytes_ = LoadEight(head);
    headCase_ = LoadEight(headCase);
    headMask_ = LoadEight(headMask);
  }

  // The bytes of block[0..15] where a match could start; block[16] is read as well.
  ByteBlock::Marks Starts(const char* block) const {
    const Bytes here = ByteBlock::Load(block);
    const Bytes next = ByteBlock::Load(block + 1);
    const Bytes first = Bytes((here | firstCase_) == firstPattern_);
    const Bytes second =
        Bytes((next | secondCase_) == secondPattern_) | Bytes(next == ' ') | ByteBlock::BeyondAscii(next);
    return ByteBlock::Marks((ByteBlock::BeyondAscii(here) & beyondAsciiStarts_) | (first & second));
  }

  // The text [begin, end) skimmed in blocks that reach to blocksEnd, at least a block past begin;
  // the last block overlaps the one before it. The byte at blocksEnd must be readable.
  bool FoundIn(const char* begin, const char* end, const char* blocksEnd) const {
    const char* resume = begin;  // where the next match may start
    for (const char* block = begin;; block += kBlock) {
      const bool last = blocksEnd - block <= std::ptrdiff_t(kBlock);
      if (last) block = blocksEnd - kBlock;
      ByteBlock::Marks marks = Starts(block);
      if (resume > block) marks.DropFirst(size_t(resume - block));
      while (marks.Any()) {
        const char* start = block + marks.First();
        if (start >= end) break;
        switch (MatchAt(start, end, resume)) {
          case Match::kFound: return true;
          case Match::kTooShort: return false;
          case Match::kNot: break;
        }
        marks.DropFirst(size_t(resume - block));
      }
      if (last) return false;
      // The last block shares bytes with this one; they are not tried twice.
      resume = std::max(resume, block + kBlock);
    }
  }

  enum class Match { kFound, kNot, kTooShort };
  // Whether the typed text starts at `start`; `after` is set past the character there.
  Match MatchAt(const char* start, const char* end, const char*& after) const {
    const char32_t* wanted = chars_.data();
    const char* p = start;
    if (static_cast<unsigned char>(*start) >= 0x80) {
      const char32_t first = Folded(NextCodePoint(p, end));
      after = p;
      if (first != *wanted++) return Match::kNot;
    } else {
      // An ASCII byte is marked only where it is the first character.
      after = start + 1;
      const size_t matched = AsciiHeadMatched(start, end);
      p += matched;
      wanted += matched;
    }
    for (const char32_t* const wantedEnd = chars_.data() + chars_.size(); wanted != wantedEnd; ++wanted) {
      char32_t c;
      do {
        // A title that runs out here is too short for any later start as well.
        if (p == end) return Match::kTooShort;
        c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
          ++p;
          c = AsciiFolded(c);
        } else {
          c = Folded(NextCodePoint(p, end));
        }
      } while (c == ' ');
      if (c != *wanted) return Match::kNot;
    }
    return Match::kFound;
  }

  // How many of the typed text's leading ASCII characters (up to eight) the bytes at `start`
  // match one to one, compared at once; at least the first, which the block marked.
  size_t AsciiHeadMatched(const char* start, const char* end) const {
    if (end - start < 8) return 1;
    const uint64_t differ = ((LoadEight(start) | headCase_) ^ headBytes_) & headMask_;
    return differ ? FirstNonzeroByte(differ) : headLength_;
  }

  std::u32string chars_;
  size_t headLength_ = 0;
  uint64_t headBytes_ = 0;
  uint64_t headCase_ = 0;
  uint64_t headMask_ = 0;
  Bytes firstPattern_{};
  Bytes firstCase_{};
  Bytes secondPattern_{};
  Bytes secondCase_{};
  Bytes beyondAsciiStarts_{};
};

struct Cell {
  int64_t column = 0;
  int64_t row = 0;
};

// One pass from `from` up to, not including, `until`: each column top to bottom, stopping after
// the column whose last cell is empty, where the songs placed end.
template <typename Match>
std::optional<Cell> Pass(const SongGridArray& grid, int64_t rows, int64_t lastColumn, Cell from, Cell until,
                         const Match& matches) {
  for (int64_t column = from.column, row = from.row; column <= lastColumn; ++column, row = 0) {
    const bool untilHere = column == until.column;
    const int64_t rowEnd = untilHere ? std::min(rows, until.row) : rows;
    for (; row < rowEnd; ++row)
      if (matches(grid.At(int32_t(row), int32_t(column)))) return Cell{column, row};
    if (untilHere || grid.At(int32_t(rows - 1), int32_t(column)).title.empty()) return std::nullopt;
  }
  return std::nullopt;
}

// From the cell after the current one to the end, then again from the first cell. The second
// pass reaches the current cell last, so a search whose only match is the current song stays.
template <typename Match>
std::string Scan(const SongGridArray& grid, GridShape shape, int32_t column, int32_t row, const Match& matches) {
  const int64_t rows = shape.rowsPerColumn;
  const int64_t lastColumn = shape.lastColumn;
  if (rows <= 0 || lastColumn < 0) return {};
  Cell start{column, int64_t(row) + 1};
  if (row == rows - 1) start = {int64_t(column) + 1, 0};
  // A current cell before the grid (none chosen yet) starts the search at the first cell.
  if (start.column < 0) start = {0, 0};
  start.row = std::max<int64_t>(start.row, 0);
  std::optional<Cell> found = Pass(grid, rows, lastColumn, start, Cell{lastColumn + 1, 0}, matches);
  // The first pass tested every cell from the start to where the songs end, and the second would
  // end there too, so it stops at the start: a search reads each cell once.
  if (!found) found = Pass(grid, rows, lastColumn, Cell{0, 0}, start, matches);
  return found ? std::to_string(found->column) + ',' + std::to_string(found->row) : std::string();
}

}  // namespace

std::string FindFirstLetter(const SongGridArray& grid, GridShape shape, int16_t character, int32_t interprPos,
                            int32_t column, int32_t row) {
  if (interprPos < 0 || interprPos > 11) return {};
  const char32_t key = static_cast<uint16_t>(character);
  const char32_t upperKey = UpperCase(key);
  const bool lowerCaseKey = upperKey != key;
  // The key's case picks the cell's text it looks at; an odd position swaps the two. The second
  // line is read "followed by the title", so where it is empty the title's first letter counts.
  const bool secondLine = lowerCaseKey == (interprPos % 2 == 1);
  return Scan(grid, shape, column, row, [&](const SongCell& cell) {
    const std::string& text = secondLine && !cell.line2.empty() ? cell.line2 : cell.title;
    if (text.empty()) return false;
    const char* p = text.data();
    return UpperCase(NextCodePoint(p, p + text.size())) == upperKey;
  });
}

std::string FindTitlePrefix(const SongGridArray& grid, GridShape shape, const std::string& typed, int32_t column,
                            int32_t row) {
  const std::u32string wanted = FoldedWithoutSpaces(typed);
  return Scan(grid, shape, column, row, [&](const SongCell& cell) { return BeginsWith(cell.title, wanted); });
}

std::string FindTitleAnywhere(const SongGridArray& grid, GridShape shape, const std::string& typed, int32_t column,
                              int32_t row) {
  const TypedAnywhere wanted(typed);
  return Scan(grid, shape, column, row, [&](const SongCell& cell) { return wanted.FoundIn(cell.title); });
}

std::string SearchListTitles(const SongGridArray& grid, GridShape shape, const std::string& text, int32_t column,
                             int32_t row) {
  return FindTitleAnywhere(grid, shape, text, column, row);
}

}  // namespace songfinder
