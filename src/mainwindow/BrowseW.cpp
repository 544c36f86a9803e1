// The menu window shell. User-interface thread.
#include "mainwindow/BrowseW.h"

#include <QAction>

namespace {

constexpr int kMonitorFontPoints[] = {22, 26, 30, 34, 40, 46, 52, 60, 72};

QAction* CheckItem(QWidget* owner, const char* name, bool checked) {
  auto* item = new QAction(owner);
  item->setObjectName(QString::fromLatin1(name));
  item->setCheckable(true);
  item->setChecked(checked);
  owner->addAction(item);
  return item;
}

}  // namespace

BrowseW::BrowseW() {
  setObjectName(QStringLiteral("BrowseW"));
  setWindowTitle(QStringLiteral("Lyravox"));
  setEnabled(false);
  PopDim600 = CheckItem(this, "PopDim600", false);
  PopDimMax = CheckItem(this, "PopDimMax", true);
  PopDimWin = CheckItem(this, "PopDimWin", false);
  for (size_t i = 0; i < basekmn.size(); ++i) {
    basekmn[i] = CheckItem(this, "basekmn", false);
    basekmn[i]->setText(QString::number(kMonitorFontPoints[i]) + QStringLiteral(" pt."));
  }
}

BrowseW::~BrowseW() = default;

int BrowseW::CaptionPoints(const QAction& item) {
  const QString caption = item.text();
  return caption.left(caption.indexOf(QLatin1Char(' '))).toInt();
}
