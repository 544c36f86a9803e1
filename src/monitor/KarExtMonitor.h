// What the karaoke monitor's lyric layouts share: their drawing state, the rows' geometry,
// measuring and fitting lines, erasing the lyric area, the opening steps of every layout, a
// row drawn in its colours and style, the sung overlay, the ball and the monitor's background
// picture. The layouts draw into the monitor's back buffer; the window shows what changed.
// User-interface thread.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <string>

#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricLayout.h"

class App;
class KarMonitor;

struct MonitorRenderState {
  std::array<RowRect, 6> RowBoxes{};  // 1..5; element 0 unused
  std::array<RowRect, 5> RowPositions{};  // left, top: where display row 0..4 was drawn
  std::array<int32_t, 5> RowWidths{};
  std::array<std::string, 5> DisplayRows;
  int32_t CurrentLine = 0;
  int32_t LastLine = 0;
  int32_t MaxLineWidth = 0;
  int32_t BaseFontSize = 0;
  int16_t LogoAllowed = 0;
  std::string ZoomText;
  int32_t BannerHeight = 0;
};

// The back buffer's font as a layout found it — size, fitting and slant — put back however the
// layout's call ends; in between the layout may draw smaller or italic.
class MonitorFontKept {
 public:
  explicit MonitorFontKept(LyricCanvas& canvas);
  ~MonitorFontKept();
  MonitorFontKept(const MonitorFontKept&) = delete;
  MonitorFontKept& operator=(const MonitorFontKept&) = delete;

  // The saved size times `factor`, italic or upright.
  void Scale(double factor, bool italic = false);

 private:
  void SetItalic(bool italic);
  LyricCanvas& canvas_;
  double points_;
  bool italic_;
};

class KarExtMonitor {
 public:
  KarExtMonitor(App& app, KarMonitor& window);

  MonitorRenderState& state() { return state_; }
  // The line at which the next full redraw is due. The lyric model keeps it, so that a song's
  // start sets it back to 0 with the other page marks.
  int32_t& NextRedrawLine();
  // The back buffer, as large as the window's inner area.
  LyricCanvas& canvas() { return canvas_; }

  void LayoutMonitorRows(uint8_t bands);
  void LayoutMonitorLyricBox();
  void RedrawMonitorArea(const RowRect& rect);
  // Characters, not bytes, count towards the 80 that are not measured.
  int32_t MonitorTextWidth(const std::string& text) const;
  float AverageCharWidth() const;
  void CreateMonitorFont(int32_t width, int32_t maxWidth, uint8_t row);
  void DeleteMonitorFont();
  void LoadMonitorBackground();
  // Empties the back buffer and shows the window without what the layouts drew.
  void ClearLyrics();

  // The layout of "KaraokeMonitorMode" at a display tick: 1 classic, 2 modern, 3 reading,
  // 4 zoom; 5 and any other mode draw nothing.
  void RenderMonitor(uint8_t mode);
  void RenderMonitorClassic();  // KarExtMonitorClassic.cpp
  void RenderMonitorModern();   // KarExtMonitorClassic.cpp
  void RenderMonitorReading();  // KarExtMonitorReading.cpp
  void RenderMonitorZoom();     // KarExtMonitorZoom.cpp
  // The zoom layout's line with a carriage return where it must break to fit `width`.
  std::string WrapZoomLine(const std::string& line, int32_t width) const;

  // The opening steps of every layout; false when the layout stops there.
  bool OpenLayout();
  // One row at a full redraw into display row `row`, centred in `box`, `offset` below its top.
  // `unsung` is the colour of set 0 (set 1 takes the alternate colour unless `fixedColour`).
  void DrawRow(uint8_t row, const RowRect& box, int32_t offset, const std::string& stored, bool fixedColour,
               int32_t unsung);
  // The sung part of display row `row` over it.
  void DrawSungOverlay(uint8_t row, int32_t sungLength);
  // The ball over display row `row`, after its sung text.
  void MoveBall(uint8_t row, const std::string& sungText);

 private:
  class FittedRow;
  int32_t InnerWidth() const;
  int32_t InnerHeight() const;
  bool SongHasCdg() const;
  // Asks the window to show what was drawn into the back buffer since the last call.
  void ShowDrawn();

  App& app_;
  KarMonitor& window_;
  MonitorRenderState state_;
  LyricCanvas canvas_;
  // The "ImageKar" picture as last loaded, held until the next load.
  QImage background_;
};
