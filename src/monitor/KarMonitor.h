// The karaoke monitor: a second window, meant for a second screen, on which the singers read
// the lyrics. It draws nothing itself: the monitor layouts draw into its back buffer, other
// code fills its pictures, text stand, song list and bars; it places every area by the settings
// and composes background, CD+G picture, back buffer and ball when it paints. Made hidden on
// first touch, it lives until the program ends. User-interface thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "monitor/MelodyBar.h"
#include "monitor/MidiSheetCtl.h"

class App;
class KarExtMonitor;
class LyricCanvas;
struct MonitorSongGrid;
class LyricStripPicture;
class QLabel;
class QTableWidget;
class QTextBrowser;
class QTimer;

// A picture or shape the window paints itself, below or above its back buffer.
struct MonitorPaintItem {
  bool visible = false;
  QRect rect;
};

class KarMonitor : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 877;
  static constexpr int kDesignHeight = 503;

  explicit KarMonitor(App& app);
  ~KarMonitor() override;

  // Load, layout, timer, close
  void Form_Load();
  void Form_Resize();
  void LayoutChordGrid();
  // The layout's step for the melody bar, the staff view, the chord grid and the next-song
  // label, for a bar whose height changed.
  void PlaceBars();
  void RSTimer1_Tick();
  // Sizable ↔ borderless and maximised; the double-click of the window and its pictures.
  void ToggleBorderless();
  // The border state the toggle starts from, for a window placed borderless before it shows.
  void SetBorderless(bool borderless) { borderless_ = borderless; }
  void Form_Unload();
  void Form_Activate();

  // The drawing of the monitor layouts
  KarExtMonitor& renderer() { return *renderer_; }
  // The window's background: the picture the renderer set, else the colour.
  QImage Picture;
  QColor BackColor = Qt::black;
  // Painted by the window itself: the CD+G frame below the lyrics, the ball above them.
  MonitorPaintItem ImageCDG;
  QImage CdgFrame;
  MonitorPaintItem circleText;
  QColor BallColor = Qt::red;
  // Shows what changed of the back buffer and the painted items in the rectangle at once.
  void RepaintArea(const QRect& rect);
  // Shows what the layouts drew into the back buffer since the last call.
  void ShowChanges();
  // A text's width in the lyric strip's font.
  int32_t StripTextWidth(const std::string& text) const;

  // The song list along the bottom edge
  // The height the grid takes for `rows` rows of `rowHeight` pixels.
  int32_t SongListHeight(int32_t rows, int32_t rowHeight) const;
  // Shows the grid as the song-list copy left it: place, font, cells and current cell.
  void ShowSongList(const MonitorSongGrid& list);

  // Controls
  QTableWidget* ChordFlex;
  QTableWidget* MSfilesGrid;
  MelodyBarPicture* MelodyBarPICALL;
  QWidget* FrameBanner;
  QLabel* ImageBANNER;
  LyricStripPicture* PictureLogVid;  // one lyric line over a background video
  QTimer* RSTimer1;
  QLabel* PictureVideo;
  QTextBrowser* LeggioRTF;
  MidiSheetCtl* MidiSheetCtl1;
  QLabel* labelTitleNext;
  QLabel* Logo2;
  QLabel* ImageLogo;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  App& app_;
  std::unique_ptr<KarExtMonitor> renderer_;
  std::unique_ptr<LyricCanvas> stripCanvas_;  // the lyric strip's picture
  QImage cdgScaled_;  // CdgFrame at the size of ImageCDG.rect
  qint64 cdgScaledKey_ = 0;
  bool borderless_ = false;
  void BuildControls();
  void BuildSongList();
};

// Hands the monitor to the hooks and seams through which the rest of the program reaches it,
// once the main window and the menu window exist; Unwire takes them back before they go.
void WireKarMonitor(App& app);
void UnwireKarMonitor(App& app);
