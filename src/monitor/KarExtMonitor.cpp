// What the karaoke monitor's layouts share: row geometry, measuring and fitting lines, erasing
// the lyric area, the opening steps, a row in its colours and style, the sung overlay, the
// ball and the background picture. User-interface thread, inside the display tick or the
// monitor window's events.
#include "monitor/KarExtMonitor.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/App.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "monitor/KarMonitor.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

// Lines this long are not measured: they count as wide as the window.
constexpr size_t kLongLine = 80;
constexpr const char* kAverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";
constexpr float kMinCharWidth = 8.0f;
// Neighbouring row boxes overlap by this much, so tall glyphs of a row are not cut.
constexpr int32_t kRowOverlap = 40;
constexpr int32_t kBallAbove = 20;
// The ball's size when the window has not given it one.
constexpr int32_t kBallSize = 20;
constexpr int32_t kLyricMargin = 10;

// Halves go to the even neighbour, as every other measure of the lyric displays does.
int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

QRect ToQRect(const RowRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Only these three endings are taken as a song picture for the monitor.
bool MonitorPictureEnding(const std::string& path) {
  if (path.size() < 3) return false;
  std::string ending = path.substr(path.size() - 3);
  for (char& c : ending) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ending == "GIF" || ending == "BMP" || ending == "JPG";
}

}  // namespace

// A row fitted for as long as it is drawn, even when the drawing fails half-way.
class KarExtMonitor::FittedRow {
 public:
  FittedRow(KarExtMonitor& monitor, int32_t width, uint8_t row) : monitor_(monitor) {
    const int32_t maxWidth = monitor.state_.MaxLineWidth;
    if (width <= maxWidth) return;
    fitted_ = true;
    monitor.CreateMonitorFont(width, maxWidth, row);
  }
  ~FittedRow() {
    if (fitted_) monitor_.DeleteMonitorFont();
  }
  FittedRow(const FittedRow&) = delete;
  FittedRow& operator=(const FittedRow&) = delete;

 private:
  KarExtMonitor& monitor_;
  bool fitted_ = false;
};

KarExtMonitor::KarExtMonitor(App& app, KarMonitor& window) : app_(app), window_(window) {}

int32_t KarExtMonitor::InnerWidth() const { return window_.width(); }
int32_t KarExtMonitor::InnerHeight() const { return window_.height(); }

bool KarExtMonitor::SongHasCdg() const {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  return (kind == 1 && app_.cdg().SongHasCdg) || (kind == 2 && app_.audioState().HasCdg);
}

// ---- Geometry and erasing ----

void KarExtMonitor::LayoutMonitorRows(uint8_t bands) {
  const int32_t k = bands == 11 ? 4 : bands == 9 ? 3 : bands == 7 ? 2 : bands == 5 ? 1 : 0;
  const double u = bands == 0 ? 0.0 : double(InnerHeight()) / bands;
  std::array<int32_t, 5> line{};
  for (int32_t j = 0; j < 5; ++j) line[size_t(j)] = Nearest(u * (bands - k - 3 + j));
  for (size_t i = 1; i <= 5; ++i) {
    RowRect& box = state_.RowBoxes[i];
    box.left = 0;
    box.right = InnerWidth();
    box.top = line[i - 1] - kRowOverlap;
    if (i < 5) box.bottom = line[i];
  }
}

void KarExtMonitor::LayoutMonitorLyricBox() {
  if (app_.playlist().CurrentSong.kind == 4 || SongHasCdg()) return;
  const bool banner = !window_.ImageBANNER->pixmap().isNull();
  state_.BannerHeight = banner ? window_.FrameBanner->height() : kLyricMargin;
  RedrawMonitorArea({0, state_.BannerHeight + kLyricMargin, InnerWidth(), InnerHeight() - kLyricMargin});
}

// The window shows its background there before this returns: what was drawn in the rectangle
// is gone from the screen too.
void KarExtMonitor::RedrawMonitorArea(const RowRect& rect) {
  canvas_.Clear(rect);
  const QRect area = ToQRect(rect);
  const QRegion drawnElsewhere = canvas_.TakeChanged().subtracted(QRegion(area));
  window_.RepaintArea(area);
  if (!drawnElsewhere.isEmpty()) window_.update(drawnElsewhere);
}

void KarExtMonitor::ShowDrawn() {
  const QRegion changed = canvas_.TakeChanged();
  if (!changed.isEmpty()) window_.update(changed);
}

// ---- Measuring and fitting ----

int32_t KarExtMonitor::MonitorTextWidth(const std::string& text) const {
  try {
    if (lyrictext::CharCount(text) >= kLongLine) return InnerWidth();
    return canvas_.TextWidth(text);
  } catch (...) {
    return 0;
  }
}

float KarExtMonitor::AverageCharWidth() const { return float(canvas_.TextWidth(kAverageSample)) / 53.0f; }

void KarExtMonitor::CreateMonitorFont(int32_t width, int32_t maxWidth, uint8_t row) {
  const Settings& s = app_.settings();
  if (row < state_.RowPositions.size()) state_.RowPositions[row].left = 0;
  if (width <= 0) return;
  if (s.Modestfont == 1) {
    canvas_.SetPointSize(std::floor(double(state_.BaseFontSize) / (double(width) / double(maxWidth))));
  } else if (s.Modestfont == 2) {
    const float c = std::max(kMinCharWidth, float(maxWidth) / float(width) * AverageCharWidth());
    // The fitted font takes the karaoke face whatever the monitor's own font is; the
    // monitor's face comes back at once, the fitted font keeps its own until Unfit.
    const QFont own = canvas_.Font();
    canvas_.SetFace(s.KaraokeFont, s.Mbld, s.Mitlc);
    canvas_.Fit(Nearest(double(state_.BaseFontSize) * 1.5), Nearest(c / 1.25));
    canvas_.SetFace(own.family().toStdString(), own.bold(), own.italic());
  }
}

void KarExtMonitor::DeleteMonitorFont() {
  const Settings& s = app_.settings();
  if (s.Modestfont == 2) canvas_.Unfit();
  if (s.Modestfont == 1 || s.Modestfont == 2) canvas_.SetPointSize(state_.BaseFontSize);
}

// ---- Background picture ----

// A new background, and the idle look after a song, start from the bare window: what the
// layouts drew goes from the back buffer and from the screen.
void KarExtMonitor::ClearLyrics() {
  canvas_.Clear({0, 0, canvas_.Width(), canvas_.Height()});
  canvas_.TakeChanged();
  window_.update();
}

void KarExtMonitor::LoadMonitorBackground() {
  if (!app_.MainwLoaded()) return;
  Mainw& main = app_.mainw();
  const SongSettings& song = app_.songSettings();
  if (!main.Logo2->isVisibleTo(&main) || song.BackgroundVideo) return;
  const Settings& s = app_.settings();
  const bool songPicture = app_.utility().FileExists(song.MediaPath) && (s.MediaImgMode == 0 || s.MediaImgMode == 1);
  if (!songPicture) {
    // An unreadable picture leaves an empty one: the window shows its colour.
    background_ = Utility::PictureFrom(s.ImageKar);
    ResizeSTDPIC::ResizePicture(background_, InnerWidth(), InnerHeight());
    window_.Picture = background_;
    ClearLyrics();
  } else if (MonitorPictureEnding(song.MediaPath)) {
    QImage picture = Utility::PictureFrom(song.MediaPath);
    ResizeSTDPIC::ResizePicture(picture, InnerWidth(), InnerHeight());
    window_.Picture = picture;
    ClearLyrics();
  }
  app_.lyricModel().RowRedraw.fill(-1);
}

// ---- Opening steps ----

bool KarExtMonitor::OpenLayout() {
  if (app_.playlist().CurrentSong.kind == 0) return false;
  const bool mainLoaded = app_.MainwLoaded();
  if (mainLoaded) {
    Mainw& main = app_.mainw();
    const bool idle = main.ImageLogo->isVisibleTo(&main);
    window_.ImageLogo->setVisible(idle);
    if (idle) return false;
    if (window_.Logo2->isHidden() && main.Logo2->isVisibleTo(&main) && state_.LogoAllowed == -1) window_.Logo2->show();
  }
  const bool cdg = SongHasCdg();
  if (!window_.PictureVideo->isHidden()) window_.PictureVideo->hide();
  if (window_.ImageCDG.visible != cdg) {
    window_.ImageCDG.visible = cdg;
    window_.RepaintArea(window_.ImageCDG.rect);
  }
  if (cdg) return false;
  return !bool(app_.playState().Busy);
}

// ---- Drawing ----

void KarExtMonitor::DrawRow(uint8_t row, const RowRect& box, int32_t offset, const std::string& stored,
                            bool fixedColour, int32_t unsung) {
  const Settings& s = app_.settings();
  const int32_t w = MonitorTextWidth(stored);
  RowRect& at = state_.RowPositions[row];
  at.left = Nearest((box.left + box.right) / 2.0 - w / 2.0);
  at.top = box.top + offset;
  state_.RowWidths[row] = w;
  state_.DisplayRows[row] = stored;
  const std::string text = app_.karEngine().StripAltColourMark(stored);
  const bool alt = app_.lyricModel().AltColour == 1;
  {
    // Fitting moves the row to the left edge: the position is read after it.
    FittedRow font(*this, w, row);
    const int32_t x = at.left, y = at.top;
    if (s.KStyle == 1) canvas_.TextOut(x - 2, y, text, s.OutColorShadow);
    if (s.KStyle == 2) app_.karEngine().TextOutOutlined(canvas_, text, float(x), float(y), s.OutColorShadow);
    canvas_.TextOut(x, y, text, alt && !fixedColour ? s.BackText[1] : unsung);
  }
  ShowDrawn();
}

void KarExtMonitor::DrawSungOverlay(uint8_t row, int32_t sungLength) {
  const Settings& s = app_.settings();
  const std::string text = app_.karEngine().StripAltColourMark(state_.DisplayRows[row]);
  const int32_t colour = s.ColoreKaraoke[app_.lyricModel().AltColour == 1 ? 1 : 0];
  {
    FittedRow font(*this, state_.RowWidths[row], row);
    const int64_t n = std::min<int64_t>(std::max(sungLength, 0), int64_t(lyrictext::CharCount(text)));
    const RowRect& at = state_.RowPositions[row];
    canvas_.TextOut(at.left, at.top, lyrictext::Left(text, n), colour);
  }
  ShowDrawn();
}

void KarExtMonitor::MoveBall(uint8_t row, const std::string& sungText) {
  const Settings& s = app_.settings();
  if (s.Modestfont != 0 || !s.BallBnc || app_.lyricModel().BallSuppressed || SongHasCdg()) return;
  MonitorPaintItem& ball = window_.circleText;
  const QRect before = ball.rect;
  const bool wasShown = ball.visible;
  window_.BallColor = ColourOf(bool(app_.playState().BeatToggle) ? s.BackText[0] : s.ColoreKaraoke[0]);
  const RowRect& at = state_.RowPositions[row];
  ball.visible = false;
  if (ball.rect.isEmpty()) ball.rect.setSize(QSize(kBallSize, kBallSize));
  ball.rect.moveTo(at.left + MonitorTextWidth(sungText), at.top - kBallAbove);
  ball.visible = true;
  if (wasShown && before != ball.rect) window_.RepaintArea(before);
  window_.RepaintArea(ball.rect);
}

int32_t& KarExtMonitor::NextRedrawLine() { return app_.lyricModel().MonitorPageMarks[0]; }

void KarExtMonitor::RenderMonitor(uint8_t mode) {
  switch (mode) {
    case 1: RenderMonitorClassic(); break;
    case 2: RenderMonitorModern(); break;
    case 3: RenderMonitorReading(); break;
    case 4: RenderMonitorZoom(); break;
    default: break;
  }
}

MonitorFontKept::MonitorFontKept(LyricCanvas& canvas)
    : canvas_(canvas), points_(canvas.PointSize()), italic_(canvas.Font().italic()) {}

MonitorFontKept::~MonitorFontKept() {
  if (canvas_.Fitted()) canvas_.Unfit();
  canvas_.SetPointSize(points_);
  SetItalic(italic_);
}

void MonitorFontKept::Scale(double factor, bool italic) {
  canvas_.SetPointSize(points_ * factor);
  SetItalic(italic);
}

void MonitorFontKept::SetItalic(bool italic) {
  const QFont font = canvas_.Font();
  if (font.italic() != italic) canvas_.SetFace(font.family().toStdString(), font.bold(), italic);
}
