// The database window opened from its menu, with the import window's helpers: its opening,
// a run over chosen files to its end, the rows written and the boxes shown.
#pragma once

#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

#include "dbwindow/DatabaseWindowFixture.h"
#include "import/windows/DataBaseF.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "support/EventLoop.h"

class ImportWindowFixture : public DatabaseWindow {
 protected:
  ImportWindowFixture() { OpenFromMenu(); }

  DataBaseF& F() { return app().dataBaseF(); }
  // "Import songs" of the database menu.
  void OpenImport() { app().browseW().RunCommand(QStringLiteral("popDB7"), -1); }
  // The files chosen in the window's dialog, then Import; returns when the run has ended.
  void Import(const std::vector<std::string>& paths) {
    dialogs().AnswerOpenFiles(paths);
    F().ADD->click();
    F().CmdImport->click();
    Finish();
  }
  void Finish() {
    ASSERT_TRUE(ProcessEventsUntil([&] { return !app().DataBaseFLoaded() || !app().dataBaseF().Running(); }, 60000));
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(songs.file(name), bytes);
    return songs.file(name);
  }
  platform::SqlDatabase& Sql() { return *app().dataBaseWData1().Database(); }
  std::vector<std::vector<std::string>> Rows(const std::string& columns) {
    std::vector<std::vector<std::string>> rows;
    const auto set = Sql().Query("SELECT " + columns + " FROM Songs ORDER BY ID");
    for (const auto& row : set->Rows()) {
      std::vector<std::string> texts;
      for (const auto& value : row) texts.push_back(platform::DbIsNull(value) ? "<null>" : platform::DbText(value));
      rows.push_back(texts);
    }
    return rows;
  }
  // The boxes shown since the last call: their titles and texts.
  std::vector<std::pair<std::string, std::string>> Boxes() {
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const auto& shown : dialogs().shown())
      if (shown.kind == platform::DialogKind::Message) boxes.emplace_back(shown.title, shown.text);
    dialogs().clearShown();
    return boxes;
  }
};
