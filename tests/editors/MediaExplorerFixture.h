// The media explorer in the shown main window of an installed program, opened by its view
// command as the user would; folders of files made by the test, listed as the user lists them.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <string>
#include <vector>

#include "app/Utility.h"
#include "dbwindow/DatabaseWindowFixture.h"
#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "editors/mediaexplorer/MediaRows.h"
#include "support/EventLoop.h"
#include "support/TempFolder.h"

class MediaExplorer : public DatabaseWindow {
 protected:
  MediaExplorer() {
    app().utility().LoadSkinPictures();
    Main().resize(1280, 800);
    Main().show();
    QApplication::setActiveWindow(&Main());
  }

  // The view command, hidden from the menus, as the menu window runs it.
  void Open() { app().browseW().RunCommand(QStringLiteral("PopExplorer"), -1); }
  MediaExplorerCtl& E() { return *Main().MediaExplorer; }

  // A file under the test's folder (folders made on the way); its whole path.
  std::string Make(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = files.file(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, bytes);
    return path;
  }
  // The folder chosen in the folder list, which lists it without its subfolders; returns once
  // the listing has ended.
  void List(const std::string& folder) {
    ASSERT_TRUE(E().SetDir1Path(folder)) << folder;
    Listed();
  }
  // The listing under way ended.
  void Listed() { ASSERT_TRUE(ProcessEventsUntil([&] { return !E().Listing(); }, 20000)); }
  // Then the scan toggle, which lists the whole tree; returns once the listing has ended.
  void ListAll(const std::string& folder) {
    List(folder);
    E().Check_ScanSubDir->click();
    Listed();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < E().Rows().Count(); ++row) names.push_back(E().Rows().At(row).shownName.toStdString());
    return names;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (int row = 0; row < E().Rows().Count(); ++row) paths.push_back(E().Rows().At(row).path);
    return paths;
  }
  std::string Total() { return E().LabelTotal->text().toStdString(); }
  // The row of the file of that name becomes the current one.
  void Select(const std::string& name) {
    for (int row = 0; row < E().Rows().Count(); ++row) {
      if (E().Rows().At(row).shownName.toStdString() != name) continue;
      E().Flex_Media->setCurrentIndex(E().Rows().index(row, 0));
      return;
    }
    ADD_FAILURE() << "no row " << name;
  }
  int CurrentRow() { return E().Flex_Media->currentIndex().row(); }

  TempFolder files;
};
