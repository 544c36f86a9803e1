// The database window shell: the working database's path and replacement, and the options
// file dbopt.ini. User-interface thread.
#include "dbwindow/DataBaseW.h"

#include <QDate>
#include <QLocale>
#include <QPushButton>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DbWindowOptions.h"
#include "mainwindow/SongListManager.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr char kWorkingDatabase[] = "RO6.ro6pro";
constexpr std::array<int32_t, 18> kDefaultColumnWidths = {300,  750,  1800, 1800, 1020, 1020, 3000, 1020, 1020,
                                                          1020, 1020, 1020, 1020, 1020, 3000, 3000, 0,    0};

std::string Quoted(const std::string& text) { return '"' + cp1252::EncodeFileText(text) + '"'; }
std::string Flag(int16_t value) { return value ? "#TRUE#" : "#FALSE#"; }

}  // namespace

DataBaseW::DataBaseW(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("DataBaseW"));
  setWindowTitle(QStringLiteral("Lyravox Database"));
}

DataBaseW::~DataBaseW() = default;

std::string DataBaseW::percDATABASE(App& app) {
  const std::string path = JoinPath(app.folders().Database(), kWorkingDatabase);
  if (!app.utility().FileExists(path))
    app.dialogs().Message(kAppTitle, "Database not found please resinstall lyravox.", platform::MsgIcon::None,
                          platform::MsgButtons::Ok);
  return path;
}

// The chosen file replaces the working one whole; the working file stays as it was when the
// copy cannot be made.
void DataBaseW::cambiaDB() {
  const std::string working = JoinPath(app_.folders().Database(), kWorkingDatabase);
  const auto chosen = app_.dialogs().OpenFile("Open database", working, "Lyravox database (*.ro6pro)");
  if (!chosen || *chosen == working || !app_.utility().FileExists(*chosen)) return;
  std::string bytes;
  if (!platform::ReadWholeFile(*chosen, bytes) || !platform::WriteFileAtomic(working, bytes)) return;
  app_.dbWindowOptions().displayName = Utility::FileNameFromPath(*chosen, true);
}

std::string DataBaseW::DatedDisplayName(const std::string& shortDate) {
  std::string name = shortDate;
  for (char& c : name)
    if (c == '/') c = '_';
  return name + "Ro6Database.ro6pro";
}

void DataBaseW::DBOpzioniDefault(App& app, std::string& name) {
  if (name.empty())
    name = DatedDisplayName(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  DbWindowOptions& o = app.dbWindowOptions();
  o = DbWindowOptions{};
  o.displayName = name;
  o.gridFontName = "Calibri";
  o.gridFontSize = 9;
  o.explorerFontName = "Calibri";
  o.explorerFontSize = 9;
  o.gridBackColor = 0xFFFFFF;
  o.explorerForeColor = 0xFFFFFF;
  o.sortColumn = 1;
  o.columnWidths = kDefaultColumnWidths;
}

// 34 lines in a fixed order that differs from the record's: the grid font size is written a
// second time on line 11.
std::string DataBaseW::FormatOptionsFile(const DbWindowOptions& o) {
  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  line(Quoted(o.displayName));
  line(Quoted(o.gridFontName));
  line(std::to_string(o.gridFontSize));
  line(Flag(o.gridFontBold));
  line(Flag(o.gridFontItalic));
  line(std::to_string(o.gridBackColor));
  line(std::to_string(o.gridForeColor));
  line(std::to_string(o.explorerBackColor));
  line(std::to_string(o.explorerForeColor));
  line(std::to_string(o.sortColumn));
  line(std::to_string(o.gridFontSize));
  line(Flag(o.sortDescending));
  line(Quoted(o.explorerFontName));
  line(std::to_string(o.explorerFontSize));
  line(Flag(o.explorerFontBold));
  line(Flag(o.explorerFontItalic));
  for (int32_t width : o.columnWidths) line(std::to_string(width));
  return text;
}

void DataBaseW::DBSalvaOpzioni(App& app) {
  platform::WriteFileAtomic(app.InProgramFolder("dbopt.ini"), FormatOptionsFile(app.dbWindowOptions()));
}

// Made while the window is built, after app_, so the constructor needs no line for it.
QPushButton* DataBaseW::SongListButton() {
  auto* button = new QPushButton(QStringLiteral("Song lists"), this);
  button->setObjectName(QStringLiteral("CmdSongList"));
  connect(button, &QPushButton::clicked, this, &DataBaseW::CmdSongList_Click);
  return button;
}

void DataBaseW::CmdSongList_Click() { app_.songListManager().Open(Qt::NonModal); }
