// The database window over an installed program with the main window loaded: opening it as
// the user does, keys, the grid's rows, a song playing, and letting the closed window go.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

class DatabaseWindow : public SongFixture {
 protected:
  explicit DatabaseWindow(LayerChange change = nullptr) : SongFixture(std::move(change)) {
    S().Autostart = 0;
    app().mainw();
    dialogs().clearShown();
  }

  DataBaseW& Db() { return app().dataBaseW(); }
  QTableView* Grid() { return Db().DataGrid; }
  // A click on a grid row's cell (rows from 1), as the user gives it: press, release.
  void Click(int gridRow, int column = 3) {
    const QPoint at = Grid()->visualRect(Db().GridModel->index(gridRow - 1, column)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, Grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Grid()->viewport(), &event);
    }
  }
  Mainw& Main() { return app().mainw(); }
  void OpenFromMenu() { app().browseW().RunCommand(QStringLiteral("ApriDB"), -1); }
  std::string OptionsFile() { return home() + "/dbopt.ini"; }

  // The types the grid shows, in its order.
  std::vector<std::string> ShownTypes() {
    std::vector<std::string> types;
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      types.push_back(Db().GridModel->Text(row, 7).toStdString());
    return types;
  }
  std::set<std::string> ShownTypeSet() {
    const auto types = ShownTypes();
    return {types.begin(), types.end()};
  }

  // A song playing through the sequencer.
  void PlayASong() {
    M().OpenSong(Song("play.mid", SmfBuilder(0, 500).NoteOn(100, 1, 60, 90).NoteOff(5000, 1, 60).Bytes()), false, false);
    M().PlaySong();
    ASSERT_TRUE(Playing());
  }
  bool Playing() { return bool(app().timer().state().Running); }

  void Key(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(to, &event);
  }
  // The window is gone once the event loop has run.
  bool WindowGone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !app().DataBaseWLoaded();
  }
};

