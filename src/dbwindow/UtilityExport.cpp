// The report menu's export of the database window's table to a tab- or comma-separated file,
// from the save dialog to the desktop showing the file. User-interface thread.
#include <QStandardPaths>
#include <QString>

#include <array>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"

namespace {

constexpr int kErrorTitle = 112;    // "Error!"
constexpr int kWarningTitle = 115;  // "Warning!"
constexpr int kOverwrite = 217;     // "Existing file, overwrite?"

// One exported field: the grid column it comes from, the characters kept (0: all), and whether
// the separator is taken out of it. Transpose comes before type, unlike the grid.
struct ExportField {
  const char* header;
  int column;
  int keep;
  bool dropSeparator;
};
constexpr std::array<ExportField, 8> kFields{{
    {"*ID", 1, 0, false},
    {"SONGLIST", 2, 0, false},
    {"TITLE", 3, 64, true},
    {"INTERPRETER", 4, 64, true},
    {"AUTHOR", 5, 64, true},
    {"TRANSPOSE", 12, 15, false},
    {"TYPE", 7, 15, false},
    {"KARAOKE", 8, 15, false},
}};

// The spreadsheet kinds of the report menu, by item index.
struct ExportKind {
  const char* separator;
  const char* kind;
  const char* fileName;
  const char* filter;
};
constexpr std::array<ExportKind, 2> kKinds{{
    {"\t", "xls", "Lyravox_XLS_Report.xls", "Excel (*.xls)|*.xls"},
    {",", "csv", "Lyravox_CSV_Report.csv", "Comma separated value (*.csv)|*.csv"},
}};

}  // namespace

bool Utility::ExportGridToText(const std::string& separator, const std::string& /*kind*/, const std::string& path) {
  const QString sep = QString::fromStdString(separator);
  std::string text;
  for (size_t i = 0; i < kFields.size(); ++i) text += (i ? separator : std::string()) + kFields[i].header;
  text += "\r\n";
  if (app_.DataBaseWLoaded()) {
    const SongTableModel& grid = *app_.dataBaseW().GridModel;
    for (int row = 0; row < grid.rowCount(); ++row) {
      QString line;
      for (size_t i = 0; i < kFields.size(); ++i) {
        const ExportField& field = kFields[i];
        QString cell = grid.Text(row, field.column);
        if (field.keep > 0) cell.truncate(field.keep);
        // Cut first, then cleaned, so a cut title may be shorter than the limit.
        if (field.dropSeparator && !sep.isEmpty()) cell.remove(sep, Qt::CaseSensitive);
        if (i) line += sep;
        line += cell;
      }
      text += line.toStdString() + "\r\n";
    }
  }

  // Written beside the old file and renamed over it: a failure midway leaves the old report.
  if (!platform::WriteFileAtomic(path, cp1252::EncodeFileText(text))) {
    app_.dialogs().Error(app_.LangText(kErrorTitle), "File access error.\r\nCannot save : " + path);
    return false;
  }
  // Out of the way, so the desktop's window with the file is seen.
  if (app_.MainwLoaded()) app_.mainw().setWindowState(Qt::WindowMinimized);
  app_.fileManager().OpenFile(path);
  return true;
}

void BrowseW::PopExcel_Click(int index) {
  if (index < 0 || index >= int(kKinds.size())) return;
  const ExportKind& kind = kKinds[size_t(index)];
  const std::string documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  const auto chosen = app_.dialogs().SaveFile(std::string(), documents + "/" + kind.fileName,
                                              platform::ToolkitFilter(kind.filter));
  if (!chosen || chosen->empty()) return;
  // The old file stays until the new one is complete, so a failed write does not lose it.
  if (app_.utility().FileExists(*chosen) &&
      app_.dialogs().Message(app_.LangText(kWarningTitle), app_.LangText(kOverwrite), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  app_.utility().ExportGridToText(kind.separator, kind.kind, *chosen);
}
