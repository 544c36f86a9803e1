// The small files' line format. Any thread.
#include "platform/ValueLineFile.h"

#include <algorithm>
#include <charconv>

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

namespace platform {
namespace {

// Splits a loaded file into lines of comma-separated values and builds the same lines for writing.
// NextLine cuts one line out of the bytes, then Value, Number and Flag each take the front value
// off it through Next, so a caller has to ask for the values in the order they were written. On
// the writing side Separate puts the commas between values, and EndLine makes the next value start
// a line again.
void SkipSpaces(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}

}  // namespace

std::optional<ValueLineReader> ValueLineReader::FromFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return ValueLineReader(std::move(bytes));
}

bool ValueLineReader::NextLine() {
  if (next_ >= bytes_.size()) {
    line_ = {};
    return false;
  }
  const size_t end = bytes_.find('\n', next_);
  const size_t stop = end == std::string::npos ? bytes_.size() : end;
  line_ = std::string_view(bytes_).substr(next_, stop - next_);
  if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  // A last line without a line feed is still returned. After a final line feed next_ equals the
  // size, so no extra empty line follows.
  next_ = end == std::string::npos ? bytes_.size() : end + 1;
  return true;
}

// Takes one value and the comma after it off line_. An empty place between two commas gives an
// empty string, not nothing.
std::optional<std::string> ValueLineReader::Next(bool& quoted) {
  SkipSpaces(line_);
  if (line_.empty()) return std::nullopt;
  std::string value;
  quoted = line_.front() == '"';
  if (quoted) {
    const size_t close = line_.find('"', 1);
    // line_ keeps its opening quote here, so further reads of this line fail too, until NextLine.
    if (close == std::string_view::npos) return std::nullopt;
    value = line_.substr(1, close - 1);
    line_.remove_prefix(close + 1);
  } else {
    const size_t comma = line_.find(',');
    value = line_.substr(0, comma);
    line_.remove_prefix(comma == std::string_view::npos ? line_.size() : comma);
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  SkipSpaces(line_);
  if (!line_.empty() && line_.front() == ',') line_.remove_prefix(1);
  return value;
}

std::optional<std::string> ValueLineReader::Value() {
  bool quoted = false;
  return Next(quoted);
}

// The value is used up even when it is refused: "12a", a quoted 12 and a number beyond 64 bits all
// give nothing, and the next call reads the value after it.
std::optional<int64_t> ValueLineReader::Number() {
  bool quoted = false;
  const std::optional<std::string> text = Next(quoted);
  if (!text || quoted || text->empty()) return std::nullopt;
  int64_t n = 0;
  const char* end = text->data() + text->size();
  const auto parsed = std::from_chars(text->data(), end, n);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return n;
}

std::optional<bool> ValueLineReader::Flag() {
  bool quoted = false;
  const std::optional<std::string> text = Next(quoted);
  if (!text || quoted) return std::nullopt;
  if (*text == "#TRUE#") return true;
  if (*text == "#FALSE#") return false;
  return std::nullopt;
}

void ValueLineWriter::Separate() {
  if (lineStarted_) bytes_ += ',';
  lineStarted_ = true;
}

ValueLineWriter& ValueLineWriter::Text(std::string_view utf8) {
  Separate();
  std::string text = cp1252::EncodeFileText(utf8);
  // Next ends a quoted text at the first double quote, so one left inside would cut the value
  // short when read back.
  std::erase_if(text, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
  bytes_ += '"' + text + '"';
  return *this;
}

ValueLineWriter& ValueLineWriter::Number(int64_t value) {
  Separate();
  bytes_ += std::to_string(value);
  return *this;
}

ValueLineWriter& ValueLineWriter::Flag(bool value) {
  Separate();
  bytes_ += value ? "#TRUE#" : "#FALSE#";
  return *this;
}

ValueLineWriter& ValueLineWriter::EndLine() {
  bytes_ += "\r\n";
  lineStarted_ = false;
  return *this;
}

}  // namespace platform
