// The menu window shell. User-interface thread.
#include "mainwindow/BrowseW.h"

#include <QAction>

namespace {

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
}

BrowseW::~BrowseW() = default;
