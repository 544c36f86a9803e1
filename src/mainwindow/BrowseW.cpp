// The menu window shell. User-interface thread.
#include "mainwindow/BrowseW.h"

#include <QAction>
#include <QMenu>

#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/SongListManager.h"
#include "playlist/SongCell.h"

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

BrowseW::BrowseW(App& app) : app_(app) {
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
  for (size_t group = 0; group < SongListMenu.size(); ++group) {
    SongListMenu[group] = new QMenu(this);
    SongListMenu[group]->setObjectName(QStringLiteral("SongListMenu_") + QString::number(group));
    for (size_t key = 1; key <= 10; ++key) {
      const size_t list = group * 10 + key;
      if (list == 10) continue;
      SongListItem[list] = SongListMenu[group]->addAction(QString());
      SongListItem[list]->setObjectName(QStringLiteral("SongListItem_") + QString::number(list));
    }
  }
  SongListEditor = new QAction(this);
  SongListEditor->setObjectName(QStringLiteral("SongListEditor"));
  SongListEditor->setVisible(false);
  addAction(SongListEditor);
  connect(SongListEditor, &QAction::triggered, this, &BrowseW::SongListEditor_Click);
}

BrowseW::~BrowseW() = default;

int BrowseW::CaptionPoints(const QAction& item) {
  const QString caption = item.text();
  return caption.left(caption.indexOf(QLatin1Char(' '))).toInt();
}

namespace {

// An "&" in a list name shows as typed instead of marking a shortcut letter.
QString MenuCaption(const std::string& name, size_t key) {
  QString caption = QString::fromStdString(name);
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption + QStringLiteral(" - F") + QString::number(key);
}

}  // namespace

void BrowseW::CompletaSongListName() {
  const auto& table = app_.playlist().SongListTable;
  for (size_t list = 1; list < SongListItem.size(); ++list)
    if (QAction* item = SongListItem[list]) item->setText(MenuCaption(table[list].name, (list - 1) % 10 + 1));
  const Settings& s = app_.settings();
  const std::string* groupNames[] = {&s.SNormal, &s.Sshift, &s.SControl, &s.SShCtrl};
  for (size_t group = 0; group < SongListMenu.size(); ++group)
    SongListMenu[group]->setTitle(QString::fromStdString(*groupNames[group]));
}

void BrowseW::SongListEditor_Click() { app_.songListManager().Open(Qt::ApplicationModal); }
