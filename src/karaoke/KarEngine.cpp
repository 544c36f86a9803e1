// The lyric area, the lyric model's resets and the small text helpers the engine shares.
#include "karaoke/KarEngine.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

#include "app/App.h"
#include "app/Utility.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

namespace {

std::string TwoDigits(int64_t v) { return std::string(v < 10 ? "0" : "").append(std::to_string(v)); }

}  // namespace

LyricModel& KarEngine::lyrics() { return app_.lyricModel(); }
ChordTable& KarEngine::chords() { return app_.chordTable(); }
MidiEventList& KarEngine::events() { return app_.midi().eventList(); }

KarEngine::KarEngine(App& app)
    : app_(app), canvas_(std::make_unique<LyricCanvas>()), stripCanvas_(std::make_unique<LyricCanvas>()) {
  // The main window's strip measures in the lyric font, across the window.
  MainStrip.picture = stripCanvas_.get();
  // The callbacks hold this engine's address and ask for the width at each call, so the engine
  // must stay in place while the strip uses them.
  MainStrip.innerWidth = [this] { return canvas_->Width(); };
  MainStrip.textWidth = [this](const std::string& text) { return LyricTextWidth(text); };
}

// Defined where LyricCanvas is a complete type, which the owning pointers need to delete it.
KarEngine::~KarEngine() = default;

void KarEngine::ClearLyricRows() {
  LyricModel& m = lyrics();
  m.CurrentLine = 0;
  m.ClearRows(m.RowsPerPage);
}

// The chord count goes with the erased chords, so that nothing reads a name of the last song.
void KarEngine::ResetLyrics() {
  ClearLyricRows();
  lyrics().ClearLines();
  chords().Erase();
  chords().Count = 0;
  std::vector<int32_t>& beats = app_.midi().beatGrid().Beat;
  // Zeroed in place, so the beat table keeps its size.
  std::fill(beats.begin(), beats.end(), 0);
  // The monitor pictures can be null, hence the test in the loop.
  for (LyricCanvas* picture : {canvas_.get(), stripCanvas_.get(), MonitorStrip.picture, MonitorPicture})
    if (picture) picture->ForgetTexts();
}

void KarEngine::NextLyricLine() {
  LyricModel& m = lyrics();
  if (!m.FirstLineMark) {
    m.FirstLineMark = true;
    return;
  }
  ++m.CurrentLine;
  m.SungPart.clear();
  FlagRedraw(m.RowOf(m.CurrentLine));
}

void KarEngine::FlagRedraw(int32_t row) {
  // Rows outside the redraw table are ignored, so callers may pass an unchecked row.
  if (row >= 0 && row < kRedrawRows) lyrics().RowRedraw[static_cast<size_t>(row)] = -1;
}

void KarEngine::NormalizeSyllable(int32_t eventIndex) {
  MidiEventList& l = events();
  if (eventIndex < 0 || static_cast<size_t>(eventIndex) >= l.Text.size()) return;
  // A line end in an event of its own (LF, CR or both) ends the line like any other break.
  std::string& text = l.Text[static_cast<size_t>(eventIndex)];
  // Break characters become CR, tabs become spaces and NULs vanish; a CR already there passes
  // through. "/Love\tme" turns into CR and "Love me", while CR LF gives two CRs. The matched
  // characters are all ASCII, so multi-byte UTF-8 letters stay whole.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n':
      case '|':
      case '<':
      case '>':
      case '\\':
      case '/':
        out += '\r';
        break;
      case '\0':
        break;
      case '\t':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  text = std::move(out);
}

std::string KarEngine::StripAltColourMark(const std::string& text) {
  const bool alt = !text.empty() && text.front() == '&';
  // Set on every call, so a text without the mark switches the alternative colour off again. Only
  // one mark is removed: "&&Hi" leaves "&Hi".
  lyrics().AltColour = alt ? 1 : 0;
  return alt ? text.substr(1) : text;
}

int32_t KarEngine::CountChar(const std::string& find, const std::string& text) {
  if (lyrictext::CharCount(find) != 1) throw std::invalid_argument("CountChar needs one character");
  // Letter case is ignored: "a" is found four times in "Banana A".
  return static_cast<int32_t>(QString::fromStdString(text).count(QString::fromStdString(find), Qt::CaseInsensitive));
}

std::string KarEngine::FormatTime(int64_t value, int16_t withMillis) {
  // Here the value is in milliseconds, and minutes wrap at 60 with no hours shown: 3725045 gives
  // "2:05:045".
  if (withMillis == -1) {
    const int64_t seconds = value / 1000;
    return std::to_string((seconds / 60) % 60) + ":" + TwoDigits(seconds % 60) + ":" +
           std::string(value % 1000 < 100 ? (value % 1000 < 10 ? "00" : "0") : "") + std::to_string(value % 1000);
  }
  // Here the value is in whole seconds: 125 gives "2:05". Any other mode returns an empty text.
  if (withMillis == 0) return std::to_string((value / 60) % 60) + ":" + TwoDigits(value % 60);
  return {};
}

float KarEngine::AverageCharWidth() {
  // The sample has 52 letters and a space, hence 53. It is measured in the current lyric font, so
  // the result changes with the font.
  return static_cast<float>(LyricTextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ")) / 53.0f;
}
