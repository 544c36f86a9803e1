// The karaoke page's label area: one widget that draws the row of lyric (or chord) labels, the
// melody marks and, as its child, the play line; it keeps every place in twips (15 to the
// pixel) and hands its mouse on in its own coordinates, in twips. User-interface thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

// The labels' back colours, by kind.
inline constexpr QRgb kKarGreen = qRgb(0, 255, 0);       // a syllable of a normal line
inline constexpr QRgb kKarYellow = qRgb(255, 255, 0);    // of a line whose first syllable has "&"
inline constexpr QRgb kKarRed = qRgb(255, 0, 0);         // a line break
inline constexpr QRgb kKarWhite = qRgb(255, 255, 255);   // a chord
inline constexpr QRgb kKarInserted = qRgb(150, 150, 255);  // inserted since the last build

// One label: an auto-sized caption on its back colour, without border unless selected.
struct KarLabel {
  QString caption;
  QRgb back = qRgb(0, 0, 0);
  int32_t left = -2000;  // twips
  int32_t top = 0;       // twips
  bool bordered = false;
};

class KarLabelArea : public QWidget {
 public:
  // Labels 0 to 2048; one more index is the prototype that only carries the font.
  static constexpr int32_t kMaxLabels = 2049;
  // Marks 0 to 4096.
  static constexpr int32_t kMaxMarks = 4097;
  static constexpr int32_t kParkedLeft = -12000;
  static constexpr int32_t kMarkParked = -2000;

  explicit KarLabelArea(QWidget* parent);

  // Labels in use, by index.
  int32_t Count() const { return int32_t(labels_.size()); }
  KarLabel& Label(int32_t i) { return labels_[size_t(i)]; }
  const KarLabel& Label(int32_t i) const { return labels_[size_t(i)]; }
  void Add(const KarLabel& label) { labels_.push_back(label); }
  void RemoveAll();
  // The label drawn over all others (the one selected last), or -1.
  void BringToFront(int32_t i) { front_ = i; }
  int32_t Front() const { return front_; }
  // A label's width and height, twips, as its caption needs them in the page's font.
  int32_t WidthOf(int32_t i) const;
  int32_t LabelHeight() const { return height_; }
  // The topmost label under a point (twips), or -1.
  int32_t LabelAt(double x, double y) const;
  void SetPageFont(const QString& family);
  const QFont& PageFont() const { return font_; }

  // Melody marks: their lefts in twips and whether they show.
  std::vector<int32_t> MarkLeft = std::vector<int32_t>(kMaxMarks, kMarkParked);
  bool MarksShown = false;

  // The pointer, in twips inside the area: on label i (x inside the label for a press, inside
  // the area for a move), and on the area itself.
  std::function<void(int32_t i, int button, double xInLabel)> LabelDown;
  std::function<void(int32_t i, int buttons, double x)> LabelMove;
  std::function<void(int32_t i, int button)> LabelUp;
  std::function<void(int32_t i)> LabelClick;
  std::function<void(int button, double x)> AreaDown;
  std::function<void(int button, double x)> AreaUp;

 protected:
  // It covers its frame, whatever the frame's size.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DrawLabel(class QPainter& p, int32_t i, int areaWidth) const;

  std::vector<KarLabel> labels_;
  // Widths in twips, measured once per caption.
  // Each caption laid out once: its width in twips and its text ready to draw.
  void Measure(int32_t i) const;
  mutable std::vector<int32_t> widths_;
  mutable std::vector<QString> measured_;
  mutable std::vector<QStaticText> texts_;
  QFont font_;
  int32_t height_ = 0;  // twips, of every label in the page's font
  int32_t front_ = -1;
  // The label that took the press: it gets the moves and the release until then.
  int32_t captured_ = -1;
};
