// The music stand's RTF reader. Any thread.
#include "mainwindow/RtfReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/Cp1252.h"

namespace rtf {
namespace {

// What a group carries and restores at its end.
struct GroupState {
  bool bold = false;
  bool italic = false;
  // Stays 0 until \fs sets a size; \fs without a number gives 24, which is twelve points.
  int halfPoints = 0;
  int colourIndex = 0;  // 0: the default colour
  Align align = Align::Left;
  int unicodeSkip = 1;  // characters that stand in for each \uN
  bool skip = false;    // inside a destination whose text is not part of the document
  // Inside \colortbl. Like skip, it ends when the closing brace restores the outer state.
  bool colourTable = false;
};

// Destinations whose text is not shown.
bool HiddenDestination(std::string_view word) {
  // Whole words are compared, case and all, so variants such as headerl need entries of their own.
  static constexpr std::string_view kHidden[] = {
      "fonttbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
      "footerl", "footerr", "footerf", "object", "fldinst", "themedata", "colorschememapping",
      "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator",
      "filetbl", "revtbl", "footnote", "annotation", "private"};
  for (std::string_view hidden : kHidden)
    if (word == hidden) return true;
  return false;
}

// The value of a hex digit in either case, or -1, by which Symbol knows a damaged escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the input once from front to back. Step sends braces to the state stack, backslashes to
// Control and the rest to Character; what is shown ends up in Text, which builds the runs of the
// open paragraph. The input is only viewed, so its bytes must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  std::vector<rtf::Paragraph> Parse() {
    while (at_ < in_.size()) Step();
    // Text after the last \par still makes a paragraph, but an empty remainder does not. The
    // result is moved out, so a parser serves one call.
    EndParagraph(false);
    return std::move(paragraphs_);
  }

 private:
  void Step() {
    // Moves on before deciding anything, so each step uses up at least one byte and the loop in
    // Parse must end.
    const char c = in_[at_++];
    if (c == '{') {
      // Saves a copy, so whatever the group changes is undone at its closing brace.
      groups_.push_back(state_);
      return;
    }
    if (c == '}') {
      // A last entry without its ';'.
      if (state_.colourTable && colourSeen_) EndColour();
      // A closing brace too many leaves the state unchanged.
      if (!groups_.empty()) {
        state_ = groups_.back();
        groups_.pop_back();
      }
      return;
    }
    if (c == '\\') return Control();
    // Bare line ends only lay out the file; breaks in the text come from control words or an
    // escaped line end.
    if (c == '\r' || c == '\n') return;
    if (state_.colourTable) {
      if (c == ';') EndColour();
      return;
    }
    Character(static_cast<unsigned char>(c));
  }

  // A character of the document; bytes above 127 are Windows-1252.
  void Character(unsigned char byte) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (state_.skip) return;
    if (byte < 0x80) Text(std::string(1, char(byte)));
    else Text(cp1252::ToUtf8(std::string(1, char(byte))));
  }

  void Text(const std::string& utf8) {
    if (state_.skip) return;
    // A lone first half must become its replacement before the new text, or it would appear after
    // it.
    FlushHighSurrogate();
    const rtf::Run format{{}, Colour(), state_.bold, state_.italic, state_.halfPoints};
    std::vector<rtf::Run>& runs = paragraph_.runs;
    // A new run starts only when the format differs from the last one: a{\b b}c gives three runs,
    // while neighbouring characters of one format share a run.
    if (runs.empty() || !SameFormat(runs.back(), format)) runs.push_back(format);
    runs.back().text += utf8;
  }

  static bool SameFormat(const rtf::Run& a, const rtf::Run& b) {
    return a.colour == b.colour && a.bold == b.bold && a.italic == b.italic && a.halfPoints == b.halfPoints;
  }

  std::optional<uint32_t> Colour() const {
    const size_t i = size_t(state_.colourIndex);
    // Index 0 and numbers beyond the table mean the default colour, and so does an entry that was
    // left empty in the table.
    if (i == 0 || i >= colours_.size()) return std::nullopt;
    return colours_[i];
  }

  // With always set, an empty paragraph is kept too, so that \par twice in a row shows a blank
  // line.
  void EndParagraph(bool always) {
    FlushHighSurrogate();
    if (!always && paragraph_.runs.empty()) return;
    // The alignment in force at the end counts for the whole paragraph, even if it changed
    // halfway.
    paragraph_.align = state_.align;
    paragraphs_.push_back(std::move(paragraph_));
    paragraph_ = {};
  }

  // Entries are stored in file order, as \cf counts them: \colortbl;\red255\green0\blue0; gives an
  // empty entry 0 and 0xFF0000 as entry 1.
  void EndColour() {
    if (colourSeen_) colours_.push_back(colour_);
    else colours_.push_back(std::nullopt);
    colour_ = 0;
    colourSeen_ = false;
  }

  void Control() {
    if (at_ >= in_.size()) return;
    const char c = in_[at_];
    if (!std::isalpha(static_cast<unsigned char>(c))) return Symbol();
    size_t end = at_;
    while (end < in_.size() && std::isalpha(static_cast<unsigned char>(in_[end]))) ++end;
    const std::string_view word = in_.substr(at_, end - at_);
    // Absent is kept apart from zero: \b switches bold on and \b0 switches it off.
    std::optional<int> value;
    size_t digits = end;
    if (digits < in_.size() && (in_[digits] == '-' || std::isdigit(static_cast<unsigned char>(in_[digits])))) {
      ++digits;
      while (digits < in_.size() && std::isdigit(static_cast<unsigned char>(in_[digits]))) ++digits;
      value = std::atoi(std::string(in_.substr(end, digits - end)).c_str());
    }
    at_ = digits;
    // One space belongs to the control word as its end; a second one would be text.
    if (at_ < in_.size() && in_[at_] == ' ') ++at_;
    Word(word, value);
  }

  void Symbol() {
    const char c = in_[at_++];
    switch (c) {
      case '\\':
      case '{':
      case '}':
        return Character(static_cast<unsigned char>(c));
      case '~':
        return Skippable("\xC2\xA0");
      case '_':
        return Skippable("-");
      case '*':
        // Marks a destination that a reader may ignore; everything to the end of the group stays
        // hidden.
        state_.skip = true;
        return;
      case '\r':
      // A backslash before a line end works like \par. With CR LF the CR makes the break and Step
      // drops the LF.
      case '\n':
        return Break();
      case '\'': {
        const int hi = at_ < in_.size() ? HexDigit(in_[at_]) : -1;
        const int lo = hi >= 0 && at_ + 1 < in_.size() ? HexDigit(in_[at_ + 1]) : -1;
        // Both places are passed over even when they hold no hex digits. A good escape such as
        // \'e9 gives 14 * 16 + 9 = 233, an e with an acute accent.
        at_ = std::min(at_ + 2, in_.size());
        // A cut or damaged escape stands for nothing.
        if (lo < 0) return;
        return Character(static_cast<unsigned char>(hi * 16 + lo));
      }
      default:
        return;  // \- optional hyphen, \: index entries and the like
    }
  }

  // Text that counts as one of the characters a \uN is followed by.
  void Skippable(const char* utf8) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    Text(utf8);
  }

  void Break() {
    if (state_.skip) return;
    EndParagraph(true);
  }

  void Word(std::string_view word, std::optional<int> value) {
    // A control word stands in for one character after \uN too.
    if (pendingSkip_ > 0 && word != "u") {
      --pendingSkip_;
      return;
    }
    const bool on = !value || *value != 0;
    // Inside the table words only describe colours and must not change the text's format.
    if (state_.colourTable) return ColourWord(word, value.value_or(0));
    // Hidden destinations and \bin are handled before the skip test: raw picture bytes may contain
    // braces, which would upset the group stack if they were read as RTF. A \bin count beyond the
    // input simply ends the parse.
    if (HiddenDestination(word)) state_.skip = true;
    else if (word == "colortbl") state_.colourTable = true;
    else if (word == "bin") at_ += size_t(std::max(0, value.value_or(0)));
    else if (state_.skip) return;
    else if (word == "par" || word == "row") Break();
    else if (word == "line") Text("\xE2\x80\xA8");
    else if (word == "tab" || word == "cell") Text("\t");
    else if (word == "b") state_.bold = on;
    else if (word == "i") state_.italic = on;
    else if (word == "fs") state_.halfPoints = std::max(0, value.value_or(24));
    else if (word == "cf") state_.colourIndex = std::max(0, value.value_or(0));
    else if (word == "plain") Plain();
    else if (word == "pard") state_.align = Align::Left;
    else if (word == "ql") state_.align = Align::Left;
    else if (word == "qc") state_.align = Align::Centre;
    else if (word == "qr") state_.align = Align::Right;
    else if (word == "qj") state_.align = Align::Justify;
    else if (word == "uc") state_.unicodeSkip = std::max(0, value.value_or(1));
    else if (word == "u") Unicode(value.value_or(0));
    else Special(word);
  }

  void Plain() {
    state_.bold = false;
    state_.italic = false;
    state_.halfPoints = 0;
    state_.colourIndex = 0;
  }

  // \uN, a negative N standing for a code unit above 32767. Writers put a character above
  // U+FFFF as a surrogate pair, which becomes that character; a half without its other half
  // and a value that is no character become U+FFFD, so that the text stays UTF-8.
  void Unicode(int value) {
    pendingSkip_ = 0;
    if (!state_.skip) {
      const int64_t unit = value < 0 ? int64_t{value} + 65536 : value;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        FlushHighSurrogate();
        highSurrogate_ = char32_t(unit);
      } else if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_ != 0) {
        const char32_t high = highSurrogate_;
        highSurrogate_ = 0;
        Character32(0x10000 + ((high - 0xD800) << 10) + (char32_t(unit) - 0xDC00));
      } else {
        const bool character = unit >= 0 && unit <= 0x10FFFF && !(unit >= 0xD800 && unit <= 0xDFFF);
        Character32(character ? char32_t(unit) : kReplacement);
      }
    }
    pendingSkip_ = state_.unicodeSkip;
  }

  void Character32(char32_t codePoint) {
    std::string utf8;
    cp1252::AppendUtf8(utf8, codePoint);
    Text(utf8);
  }

  void FlushHighSurrogate() {
    if (highSurrogate_ == 0) return;
    // Must come before the write: Character32 leads to Text, which calls this again and would
    // never finish.
    highSurrogate_ = 0;
    Character32(kReplacement);
  }

  // Typographic characters written as words.
  void Special(std::string_view word) {
    if (word == "emdash") Text("\xE2\x80\x94");
    else if (word == "endash") Text("\xE2\x80\x93");
    else if (word == "bullet") Text("\xE2\x80\xA2");
    else if (word == "lquote") Text("\xE2\x80\x98");
    else if (word == "rquote") Text("\xE2\x80\x99");
    else if (word == "ldblquote") Text("\xE2\x80\x9C");
    else if (word == "rdblquote") Text("\xE2\x80\x9D");
  }

  void ColourWord(std::string_view word, int value) {
    // Keeps the part within its eight bits, so that it cannot spill into its neighbours; the masks
    // below let the three words come in any order.
    const uint32_t part = uint32_t(std::clamp(value, 0, 255));
    if (word == "red") colour_ = (colour_ & 0x00FFFF) | (part << 16);
    else if (word == "green") colour_ = (colour_ & 0xFF00FF) | (part << 8);
    else if (word == "blue") colour_ = (colour_ & 0xFFFF00) | part;
    else return;
    // Tells an entry written as black, with all parts 0, from an empty one that means the default
    // colour.
    colourSeen_ = true;
  }

  std::string_view in_;
  size_t at_ = 0;
  GroupState state_;
  std::vector<GroupState> groups_;
  int pendingSkip_ = 0;
  static constexpr char32_t kReplacement = 0xFFFD;
  char32_t highSurrogate_ = 0;  // the first half of a pair, until its second comes
  std::vector<std::optional<uint32_t>> colours_;
  uint32_t colour_ = 0;
  bool colourSeen_ = false;
  rtf::Paragraph paragraph_;
  std::vector<rtf::Paragraph> paragraphs_;
};

}  // namespace

// White space before the opening is allowed. A document without text gives an empty list, which is
// different from no result.
std::optional<std::vector<Paragraph>> Read(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start]))) ++start;
  if (bytes.substr(start, 5) != "{\\rtf") return std::nullopt;
  return Parser(bytes.substr(start)).Parse();
}

}  // namespace rtf
