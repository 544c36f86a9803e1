// The renderers of the main window's lyric area that show the current line with its sung part
// coloured over it: the classic one (the next line smaller below) and the compact one (two
// lines, for when a pane covers part of the area), and the chord grid row they keep in step.
// User-interface thread, inside the display tick.
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/FittedRow.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "karaoke/mCDGFile.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kNoOrigin = 255;  // a fitted row whose origin stays where it is
constexpr int32_t kBallAbove = 20;

// The sung part as drawn: without the alternate-colour mark, which is never shown.
std::string SungWithoutMark(const std::string& sung) {
  return !sung.empty() && sung.front() == '&' ? sung.substr(1) : sung;
}

}  // namespace

// Nothing is drawn while the song is being moved; a song shown on the text stand only keeps
// the area clear and the chord row in step.
bool KarEngine::PassAllowed() {
  LyricModel& m = lyrics();
  if (bool(app_.playState().Busy)) return false;
  if (app_.songSettings().TextFilePath.empty()) return true;
  if (m.RowRedraw[0] != 0 || m.CurrentLine >= m.PageMark) {
    ClearLyricArea();
    m.RowRedraw[0] = 0;
    m.PageMark = m.CurrentLine + 1;
  }
  FillChordGridRow();
  return false;
}

// Steps every pass takes before its drawing; false when nothing is to be drawn.
bool KarEngine::BeginPass(Pass& pass) {
  LyricModel& m = lyrics();
  if (!PassAllowed()) return false;
  pass.kind = app_.playlist().CurrentSong.kind;
  pass.available = Layout.rows[1].right - Layout.rows[1].left;
  if (pass.kind == 1) {
    pass.line = m.CurrentLine;
  } else if (pass.kind == 2) {
    app_.playState().BeatToggle.Toggle();
    pass.line = m.AudioLyricPosition;
    if (!m.AudioLyricsPresent && Window.nowPlaying) m.RowText[0][kRowWhole] = Window.nowPlaying();
  } else {
    pass.line = 0;
    return true;
  }
  pass.redraw = m.RowRedraw[0] != 0 || pass.line >= m.PageMark;
  return true;
}

bool KarEngine::SongShowsCdg() const {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  return (kind == 1 && app_.cdg().SongHasCdg) || (kind == 2 && app_.audioState().HasCdg);
}

// One row of lyric text at one origin: the style pass, then the text in the unsung colour.
void KarEngine::DrawLine(const std::string& line, int32_t width, int32_t available, uint8_t origin) {
  const Settings& s = app_.settings();
  const std::string text = StripAltColourMark(line);
  const uint8_t alt = lyrics().AltColour;
  FittedRow font(*this, width, available, origin, 1.0f);
  const TextOrigin& o = Layout.origins[origin];
  if (s.KStyle == 1) canvas_->TextOut(o.x - 2, o.y, text, s.OutColorShadow);
  if (s.KStyle == 2) TextOutOutlined(*canvas_, text, float(o.x), float(o.y), s.OutColorShadow);
  canvas_->TextOut(o.x, o.y, text, s.BackText[alt]);
}

// The sung characters drawn again in the sung colour over the line at the same origin.
void KarEngine::DrawSungPart(const Pass& pass, int32_t width, uint8_t origin) {
  const Settings& s = app_.settings();
  LyricModel& m = lyrics();
  const std::string text = StripAltColourMark(m.Line(pass.line));
  const uint8_t alt = m.AltColour;
  FittedRow font(*this, width, pass.available, origin, 1.0f);
  const std::string& sung = m.RowText.at(size_t(m.RowOf(pass.line)))[kRowSung];
  const TextOrigin& o = Layout.origins[origin];
  canvas_->TextOut(o.x, o.y, lyrictext::Left(text, int64_t(lyrictext::CharCount(SungWithoutMark(sung)))),
                   s.ColoreKaraoke[alt]);
}

void KarEngine::PlaceBall(const Pass& pass, int32_t x, int32_t y) {
  const Settings& s = app_.settings();
  if (s.Modestfont != 0 || !s.BallBnc || lyrics().BallSuppressed || SongShowsCdg()) return;
  const std::string& sung = lyrics().RowText.at(size_t(lyrics().RowOf(pass.line)))[kRowSung];
  Ball.fill = bool(app_.playState().BeatToggle) ? s.BackText[0] : s.ColoreKaraoke[0];
  Ball.x = x + LyricTextWidth(SungWithoutMark(sung));
  Ball.y = y - kBallAbove;
  Ball.visible = true;
  if (Window.ballChanged) Window.ballChanged();
}

// Both two-line renderers: the page when it is due, then the sung part of the line at `slot`,
// the ball and the chord row.
void KarEngine::RenderTwoLines(void (KarEngine::*drawPage)(const Pass&), int slot) {
  if (Window.logoShown && Window.logoShown()) return;
  if (SongShowsCdg()) {
    FillChordGridRow();
    return;
  }
  if (app_.viewFlags().twinDeckShown) return;
  try {
    Pass pass;
    if (!BeginPass(pass)) return;
    if (pass.redraw) (this->*drawPage)(pass);
    DrawSungPart(pass, Layout.widths[size_t(slot)], slot);
    PlaceBall(pass, Layout.origins[size_t(slot)].x, Layout.origins[size_t(slot)].y);
    FillChordGridRow();
  } catch (...) {
    // The next tick draws again.
  }
}

void KarEngine::RenderClassic() { RenderTwoLines(&KarEngine::DrawClassicPage, 1); }

// The current line large in row rectangle 2, the next one smaller in row rectangle 3.
void KarEngine::DrawClassicPage(const Pass& pass) {
  const Settings& s = app_.settings();
  LyricModel& m = lyrics();
  ClearLyricArea();
  m.RowRedraw[0] = 0;
  m.PageMark = pass.line + 1;
  const std::string& line = m.Line(pass.line);
  const int32_t w = LyricTextWidth(line);
  Layout.widths[1] = w;
  Layout.origins[1].x = CentredIn(Layout.rows[2], w);
  Layout.origins[1].y = Layout.rows[2].top;
  DrawLine(line, w, pass.available, 1);

  const double points = std::clamp(std::nearbyint(canvas_->PointSize()), 0.0, 255.0);
  canvas_->SetPointSize(points * s.ScLine);
  const std::string& next = m.Line(pass.line + 1);
  const int32_t w2 = LyricTextWidth(next);
  Layout.widths[2] = w2;
  {
    // The next line is centred in its rectangle: fitting it moves no origin.
    FittedRow font(*this, w2, pass.available, kNoOrigin, s.ScLine);
    const std::string text = StripAltColourMark(next);
    const bool wrap = pass.kind == 2;
    canvas_->DrawTextInRect(Layout.Shadow(3), text, s.OutColorShadow, wrap);
    canvas_->DrawTextInRect(Layout.rows[3], text, s.ScLineCol, wrap);
  }
  canvas_->SetPointSize(points);
}

void KarEngine::RenderCompact() { RenderTwoLines(&KarEngine::DrawCompactPage, 0); }

// Line L on row rectangle 0 and line L + 1 on row rectangle 1, both centred on the area.
void KarEngine::DrawCompactPage(const Pass& pass) {
  LyricModel& m = lyrics();
  ClearLyricArea();
  m.RowRedraw[0] = 0;
  m.PageMark = pass.line + 1;
  const std::string& line = m.Line(pass.line);
  const std::string& next = m.Line(pass.line + 1);
  const int32_t w0 = LyricTextWidth(line), w1 = LyricTextWidth(next);
  Layout.widths[0] = w0;
  Layout.widths[1] = w1;
  Layout.origins[0].x = CentredIn(Layout.rows[0], w0);
  Layout.origins[0].y = Layout.rows[0].top;
  Layout.origins[1].x = CentredIn(Layout.rows[0], w1);
  Layout.origins[1].y = Layout.rows[1].top;
  DrawLine(line, w0, pass.available, 0);
  DrawLine(next, w1, pass.available, 1);
}

// No handler of its own: a failure ends the caller's pass.
void KarEngine::FillChordGridRow() {
  const Settings& s = app_.settings();
  if (!lyrics().HasChords || s.Chordbarcells < 1) return;
  const ChordTable& c = chords();
  const int32_t cells = std::min<int32_t>(s.Chordbarcells, int32_t(c.BarCells.size()));
  if (Window.chordCellText && Window.setChordCell) {
    for (int32_t i = 0; i < cells; ++i) {
      const std::string& text = c.BarCells[size_t(i)];
      if (Window.chordCellText(i) != text) Window.setChordCell(i, text);
    }
  }
  if (s.ChbScrll) return;
  const int32_t column = lyrics().ChordPosition % s.Chordbarcells;
  if (Window.chordColumn && Window.selectChordColumn && Window.chordColumn() != column)
    Window.selectChordColumn(column);
}
