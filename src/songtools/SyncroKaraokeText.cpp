// The sync window's text helpers: lines cut to a width, long lines broken at a space or a
// comma. User-interface thread (the long-line question is a dialog).
#include "app/App.h"
#include "karaoke/LyricTags.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextLongLines = 232;
constexpr int32_t kLongLine = 35;

// The length of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The first `width` characters of a UTF-8 text.
std::string Cut(const std::string& text, size_t width) {
  size_t at = 0;
  for (size_t n = 0; at < text.size() && n < width; ++n) at += SequenceLength(static_cast<unsigned char>(text[at]));
  return text.substr(0, std::min(at, text.size()));
}

}  // namespace

std::string SyncroKaraoke::CutLines(const std::string& text, uint8_t width) {
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t lf = text.find('\n', from);
    const std::string line = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
    // A text that ends its last line gets no empty line after it.
    if (lf != std::string::npos || !line.empty()) out += Cut(line, width) + "\n";
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
  return out;
}

std::string SyncroKaraoke::WrapLongLines(const std::string& text, bool askOnly) {
  std::string out;
  out.reserve(text.size());
  int32_t counter = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const char c = text[i] == '\r' ? '\n' : text[i];
    if (c == '\n') {
      out += '\n';
      counter = 0;
    } else if ((c == ' ' || c == ',') && counter >= kLongLine) {
      if (askOnly) {
        const platform::MsgAnswer answer =
            app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextLongLines),
                                   platform::MsgIcon::Question, platform::MsgButtons::YesNo);
        return answer == platform::MsgAnswer::Yes ? "6" : "7";
      }
      out += '\n';
      counter = 0;
    } else {
      out.append(text, i, length);
      ++counter;
    }
    i += length;
  }
  return askOnly ? std::string() : out;
}
