// The chord extraction's call of the recogniser and the reading of its reply.
// User-interface thread.
#include "songtools/Chords.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "platform/Dialogs.h"

namespace {

// Runs one chord extraction and turns its text answer into records. ExtractChords clears the
// earlier result, tidies the path, calls the recogniser and copies the reply into a blank-padded
// buffer; ParseReply then cuts that buffer at semicolons and bars with Split and reads the figures
// with LeadingNumber. The results stay in the object's public fields until the next extraction
// clears them.
constexpr char kMode[] = "midichord";

// The parts are views into the text, so they hold only while it lives unchanged. There is one part
// more than there are separators: "a;b;" gives "a", "b" and an empty part.
std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(at, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A number from the start of the field, as far as it reads as one (0 when it does not),
// rounded to the nearest whole number with halves to even.
int32_t LeadingNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  size_t end = i;
  if (end < field.size() && (field[end] == '-' || field[end] == '+')) ++end;
  bool digits = false, point = false;
  while (end < field.size()) {
    const char c = field[end];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else break;
    ++end;
  }
  // A lone sign or point is no number. With digits, "12.5x" stops at the x and gives 12, while
  // "13.5" gives 14.
  if (!digits) return 0;
  const std::string number(field.substr(i, end - i));
  const double value = std::strtod(number.c_str(), nullptr);
  return int32_t(std::nearbyint(value));  // the default rounding mode: halves to even
}

}  // namespace

Chords::Chords(App& app, Recogniser recognise) : app_(app), recognise_(std::move(recognise)) {}

int32_t Chords::ExtractChords(std::string& path, int32_t& perMeasure, int32_t& second, std::string& trackList) {
  ChordHits.fill(ChordHit{});
  ChordReplyBuffer.assign(size_t(kReplyLength), ' ');
  ChordHitCount = 0;
  // The search resumes one past the kept backslash, so a run of four shrinks to two, not to one.
  // The caller's string changes even when the file is not found.
  for (size_t at = path.find("\\\\"); at != std::string::npos; at = path.find("\\\\", at + 1)) path.erase(at, 1);
  if (!Utility::NormalFileExists(path)) return 0;
  const chords::RecogniserAnswer answer = recognise_({path, kMode, perMeasure, second, trackList, kReplyLength});
  ChordHitCount = answer.count;
  ChordReplyBuffer.replace(0, std::min(answer.reply.size(), ChordReplyBuffer.size()), answer.reply, 0,
                           std::min(answer.reply.size(), ChordReplyBuffer.size()));
  std::string why;
  if (!ParseReply(why)) {
    app_.dialogs().Message("Lyravox", why, platform::MsgIcon::None, platform::MsgButtons::Ok);
    app_.lyricModel().HasChords = false;
    return 0;
  }
  return ChordHitCount;
}

bool Chords::ParseReply(std::string& why) {
  const std::vector<std::string_view> entries = Split(ChordReplyBuffer, ';');
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    // The reply length alone does not keep the index in range: the shortest entry with four
    // fields, "|||;", takes four characters, so 18000 could hold 4500 of them against 4097
    // records.
    if (i >= ChordHits.size()) {
      why = "More than " + std::to_string(ChordHits.size()) + " chords in the reply.";
      return false;
    }
    const std::vector<std::string_view> fields = Split(entries[i], '|');
    if (fields.size() < 4) {
      why = "Chord " + std::to_string(i + 1) + " of the reply has fewer than four fields.";
      return false;
    }
    ChordHit& hit = ChordHits[i];
    hit.PositionMs = LeadingNumber(fields[0]);
    hit.Measure = LeadingNumber(fields[1]);
    hit.MeasurePart = LeadingNumber(fields[2]);
    hit.Name = fields[3].empty() ? "?" : std::string(fields[3]);
  }
  return true;
}
