// The song list on the karaoke monitor: the page of the main grid's columns that holds its
// current cell, copied into the monitor's grid, which shows it. The callers test "SongList in
// karmon". User-interface thread.
#include <QFont>
#include <QHeaderView>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "monitor/KarMonitor.h"
#include "monitor/MonitorSongGrid.h"

namespace {

MainGridSource MainGridOf(Mainw& mainw) {
  const SongGridView& grid = *mainw.MSfilesGrid;
  const QAbstractItemModel* model = grid.model();
  MainGridSource source;
  source.rows = model ? model->rowCount() : 0;
  source.columns = model ? model->columnCount() : 0;
  const QModelIndex current = grid.currentIndex();
  source.currentRow = current.isValid() ? current.row() : 0;
  source.currentColumn = current.isValid() ? current.column() : 0;
  // The grid's own flag: the main window itself may not be on screen.
  source.visible = !grid.isHidden();
  source.fontSize = grid.font().pointSizeF();
  source.rowHeight = grid.verticalHeader()->defaultSectionSize();
  source.text = [model](int32_t row, int32_t column) {
    return model->index(row, column).data().toString().toStdString();
  };
  return source;
}

}  // namespace

void Utility::FillMonitorSongList() {
  const MainGridSource main = MainGridOf(app_.mainw());
  KarMonitor& monitor = app_.karMonitor();
  MonitorSongGrid& list = app_.monitorSongGrid();
  list.WindowOuterWidth = monitor.frameGeometry().width();
  list.WindowInnerHeight = monitor.height();
  list.Height = monitor.SongListHeight(main.rows, main.rowHeight);
  list.Fill(main, app_.settings().KmonCols);
  monitor.ShowSongList(list);
}

void Utility::SyncMonitorSongList() {
  MonitorSongGrid& list = app_.monitorSongGrid();
  list.Sync(MainGridOf(app_.mainw()), app_.settings().KmonCols);
  app_.karMonitor().ShowSongList(list);
}
