// Text measuring and the small conversions. User-interface thread.
#include "app/Utility.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <charconv>

#include "app/App.h"
#include "platform/Dialogs.h"

namespace {

constexpr const char* kProgramTitle = "Lyravox";

// Lines this long are not measured: they fill the window in any font.
constexpr int kLongLine = 80;

// Counts code points, so a two-byte accented letter is one.
size_t CharacterCount(std::string_view utf8) {
  // Every byte but a UTF-8 continuation byte starts a character.
  return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// With null, measuring falls back to the application's font.
void Utility::SetMeasureWindow(QWidget* window) { measureWindow_ = window; }

int32_t Utility::TextWidthPixels(const std::string& text) const {
  // The limit is in characters, not bytes, so accented text is not taken for a long line too
  // early.
  if (CharacterCount(text) >= size_t(kLongLine)) return measureWindow_ ? measureWindow_->width() : 0;
  const QFont font = measureWindow_ ? measureWindow_->font() : QApplication::font();
  return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

// Reads bytes first to last, both included, lowest byte first: 0x34, 0x12 gives 52 + 18 * 256 =
// 4660. Signed, 0xFF, 0xFF gives 255 + (255 - 256) * 256 = -1. A single byte is returned as it is,
// 0 to 255.
double Utility::BytesToNumber(std::span<const uint8_t> bytes, int64_t first, int64_t last, bool isUnsigned) {
  // A last below 1 means up to the end of the data. Empty data then gives last = -1 and ends in
  // the error message.
  if (last < 1) last = int64_t(bytes.size()) - 1;
  if (first < 0 || first > last) {
    app_.dialogs().Info(kProgramTitle, "Byte conversion Error!");
    return -1;
  }
  if (last >= int64_t(bytes.size())) return 0;
  double value = bytes[size_t(first)];
  double factor = 1;
  for (int64_t i = first + 1; i <= last; ++i) {
    factor *= 256;
    const int byte = bytes[size_t(i)];
    // The top byte carries the sign.
    value += (i == last && byte > 127 && !isUnsigned ? byte - 256 : byte) * factor;
  }
  return value;
}

// Bit 0 is channel 1, and the highest channel comes first: mask 5 gives "3,1". No channel gives an
// empty text.
std::string Utility::MaskToChannelList(int32_t mask) {
  std::string list;
  // Bits 16 and above are not channels.
  for (int bit = 15; bit >= 0; --bit) {
    if (!(mask & (1 << bit))) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(bit + 1);
  }
  return list;
}

// Reads the number at the start and ignores the rest: " 12.5 bpm" gives 12.5, "1.2.3" gives 1.2.
// Exponents are not read, so "1e5" gives 1.
double Utility::LeadingNumber(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  size_t end = start;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  bool point = false;
  bool digits = false;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point alone is no number. Past this line text[start] is sure to exist.
  if (!digits) return 0;
  // from_chars reads "." whatever the locale; it takes no "+".
  if (text[start] == '+') ++start;
  double value = 0;
  std::from_chars(text.data() + start, text.data() + end, value);
  return value;
}

// Strips both ends up to the first and last kept character and leaves what lies between: "-
// Volare! (live)" becomes "Volare! (live". Case is ignored in the test but kept in the result.
std::string Utility::TrimNonAlphanumeric(const std::string& text) {
  static const std::u32string kKept = U"abcdefghilmnsopqrstuvzwyjxk0123456789\u00F2\u00E8\u00F9\u00E0\u00EC";
  const QString whole = QString::fromStdString(text);
  const QList<uint> characters = whole.toUcs4();
  const auto kept = [](uint c) { return kKept.find(char32_t(QChar::toLower(c))) != std::u32string::npos; };
  const auto first = std::find_if(characters.begin(), characters.end(), kept);
  // Returning here also ensures that the search from the end finds a character.
  if (first == characters.end()) return {};
  const auto last = std::find_if(characters.rbegin(), characters.rend(), kept).base();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(&*first), last - first).toStdString();
}

// Accepts pairs of upper-case hex digits parted by one blank or "|", such as "0A 1F|FF";
// lower-case digits are bad. Empty text is not bad, and a separator may end the text.
bool Utility::IsBadHexText(std::string_view text) {
  int column = 0;  // place of the character in its group: two digits, then a separator
  for (const char c : text) {
    ++column;
    if (column <= 2 && !IsUpperHexDigit(c)) return true;
    if (c == ' ' || c == '|') {
      if (column != 3) return true;
      column = 0;
    } else if (column == 3) {
      return true;
    }
  }
  return false;
}
