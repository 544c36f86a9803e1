// The one-line status label and the fitting of its text. User-interface thread.
#include "mainwindow/StatusLabel.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <utility>

namespace {

bool StartsWord(const QString& text, int at) {
  if (at == 0) return true;
  const QChar before = text.at(at - 1);
  return before.isSpace() || before == QLatin1Char('-') || before == QLatin1Char('"') || before == QLatin1Char(':');
}

// The first file path of the text, as {start, end}: it begins at a '/' that starts a word and
// ends with the name after its last '/', at the " - " before the reason or at the text's end.
// {-1, -1} when the text holds none.
std::pair<int, int> PathSpan(const QString& text) {
  const auto slashBeforeName = [&](int at) {
    return text.at(at) == QLatin1Char('/') && at + 1 < text.size() && !text.at(at + 1).isSpace();
  };
  int start = -1;
  for (int i = 0; i < text.size() && start < 0; ++i)
    if (slashBeforeName(i) && StartsWord(text, i)) start = i;
  if (start < 0) return {-1, -1};
  int lastSlash = start;
  for (int i = start; i < text.size(); ++i)
    if (slashBeforeName(i)) lastSlash = i;
  const int separator = text.indexOf(QStringLiteral(" - "), lastSlash);
  return {start, separator < 0 ? int(text.size()) : separator};
}

// `text` as it fits in `width` pixels of `metrics`.
QString FitStatusText(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const auto [start, end] = PathSpan(text);
  if (start >= 0) {
    const QString before = text.left(start);
    const QString path = text.mid(start, end - start);
    const QString after = text.mid(end);
    // Letters of a path next to others may take a pixel more or less than alone: the budget
    // shrinks until the whole line fits.
    for (int budget = width - metrics.horizontalAdvance(before + after); budget > 0; --budget) {
      const QString shortPath = metrics.elidedText(path, Qt::ElideMiddle, budget);
      if (shortPath.isEmpty()) break;
      const QString line = before + shortPath + after;
      if (metrics.horizontalAdvance(line) <= width) return line;
    }
  }
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {}

QString StatusLabel::ShownText() const {
  return FitStatusText(text(), fontMetrics(), contentsRect().width() - 2 * kMargin);
}

void StatusLabel::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect().adjusted(kMargin, 0, -kMargin, 0), int(alignment()), palette(),
                        isEnabled(), shown, foregroundRole());
}
