// The database window over an installed program, with songs written into its working database,
// for the tools that delete, remove and repoint songs: rows, clicks and the tables' contents.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseWindowFixture.h"
#include "platform/Dialogs.h"
#include "support/SongRows.h"

// Gives tests of the song tools a database window they can drive like a user and a direct line
// into its tables. A test writes songs through Rows, calls Open, then picks rows and runs menu
// commands, and afterwards compares the grid's IDs, the stored values and the scripted dialogs'
// messages. Rows and the query helpers share one SongRows object.
class SongTools : public DatabaseWindow {
 protected:
  SongTools() { InstallProgramFolders(); }

  // Created at first use, after the constructor has installed the program folders, and kept until
  // the fixture ends.
  SongRows& Rows() {
    if (!rows_) rows_ = std::make_unique<SongRows>(app());
    return *rows_;
  }
  void Open() {
    Main().show();
    OpenFromMenu();
  }
  void Menu(const char* command) { app().browseW().RunCommand(QString::fromLatin1(command), -1); }
  // Control is sent as key events around all the clicks, so the window sees it held throughout.
  // The events go to the focused widget if it is in the database window, otherwise to the window
  // itself.
  void CtrlClick(std::initializer_list<int> gridRows) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* to = focus && focus->window() == &Db() ? focus : &Db();
    Key(to, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    for (int row : gridRows) Click(row);
    Key(to, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  }
  std::vector<int64_t> ShownIds() { return Db().ShownIds(); }
  // A query without a result gives a null value, so a missing row and a stored null look alike
  // here.
  platform::DbValue Value(const std::string& sql, const std::vector<platform::DbValue>& values = {}) {
    return Rows().Db().Scalar(sql, values).value_or(platform::DbValue{});
  }
  int64_t Count(const std::string& table) { return platform::DbInt(Value("SELECT count(*) FROM " + table)); }
  // A failed query gives an empty list, the same as one that finds nothing.
  std::vector<int64_t> IdsOf(const std::string& sql, const std::vector<platform::DbValue>& values = {}) {
    std::vector<int64_t> ids;
    if (auto rows = Rows().Db().Query(sql, values))
      for (const auto& row : rows->Rows()) ids.push_back(platform::DbInt(row[0]));
    return ids;
  }
  std::string FileOf(int64_t id) { return platform::DbText(Value("SELECT File FROM Songs WHERE ID = ?", {id})); }
  // The grid shows the songs of one list (1..40).
  void FilterList(int list) { Db().cmbFilterList->setCurrentIndex(list); }
  // Null when no dialog has been shown, so check it before reading the text.
  const platform::ScriptedDialogs::Shown* LastMessage() {
    return dialogs().shown().empty() ? nullptr : &dialogs().shown().back();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs().shown()) texts.push_back(shown.text);
    return texts;
  }

 private:
  std::unique_ptr<SongRows> rows_;
};
