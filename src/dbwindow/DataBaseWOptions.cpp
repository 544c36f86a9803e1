// The database window's options file dbopt.ini: 34 lines in a fixed order, read at the
// window's load, written at its close, and applied to its controls. User-interface thread.
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

namespace {

constexpr std::array<int32_t, 18> kDefaultColumnWidths = {300,  750,  1800, 1800, 1020, 1020, 3000, 1020, 1020,
                                                          1020, 1020, 1020, 1020, 1020, 3000, 3000, 0,    0};

// The file has no escape for a quote inside a string: one there (a display name taken from a
// file name) would end the string early and the file would not read back.
std::string Quoted(std::string text) {
  std::replace(text.begin(), text.end(), '"', '\'');
  return '"' + cp1252::EncodeFileText(text) + '"';
}
std::string Flag(int16_t value) { return value ? "#TRUE#" : "#FALSE#"; }

constexpr int kLines = 34;
constexpr int32_t kFirstSortColumn = 1;
constexpr int32_t kLastSortColumn = 17;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The file's lines, CR LF or LF; at most the first kLines.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty() && lines.size() < size_t(kLines)) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
  }
  return lines;
}

// A string between double quotes, or the line as it stands without them.
std::string StringValue(std::string_view line) {
  line = Trimmed(line);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    line = line.substr(0, line.find('"'));
  }
  return cp1252::DecodeFileText(line);
}

std::optional<int32_t> IntegerValue(std::string_view line) {
  line = Trimmed(line);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc() || end != line.data() + line.size() || line.empty()) return std::nullopt;
  return value;
}

// #TRUE# and #FALSE# as written; a number counts as true when it is not 0.
std::optional<int16_t> FlagValue(std::string_view line) {
  line = Trimmed(line);
  if (line == "#TRUE#") return int16_t{-1};
  if (line == "#FALSE#") return int16_t{0};
  if (const auto number = IntegerValue(line)) return int16_t(*number != 0 ? -1 : 0);
  return std::nullopt;
}

}  // namespace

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

bool DataBaseW::ParseOptionsFile(const std::string& bytes, DbWindowOptions& options) {
  const std::vector<std::string_view> lines = Lines(bytes);
  if (lines.size() < size_t(kLines)) return false;
  DbWindowOptions o;
  bool ok = true;
  const auto integer = [&](int line, int32_t& field) {
    const auto value = IntegerValue(lines[size_t(line - 1)]);
    ok = ok && value.has_value();
    if (value) field = *value;
  };
  const auto flag = [&](int line, int16_t& field) {
    const auto value = FlagValue(lines[size_t(line - 1)]);
    ok = ok && value.has_value();
    if (value) field = *value;
  };
  o.displayName = StringValue(lines[0]);
  o.gridFontName = StringValue(lines[1]);
  integer(3, o.gridFontSize);
  flag(4, o.gridFontBold);
  flag(5, o.gridFontItalic);
  integer(6, o.gridBackColor);
  integer(7, o.gridForeColor);
  integer(8, o.explorerBackColor);
  integer(9, o.explorerForeColor);
  integer(10, o.sortColumn);
  integer(11, o.gridFontSize);  // the second grid font size is the one that holds
  flag(12, o.sortDescending);
  o.explorerFontName = StringValue(lines[12]);
  integer(14, o.explorerFontSize);
  flag(15, o.explorerFontBold);
  flag(16, o.explorerFontItalic);
  for (int i = 0; i < 18; ++i) integer(17 + i, o.columnWidths[size_t(i)]);
  if (!ok) return false;
  // The column goes into the grid's query: one that names no column would make every query
  // fail.
  if (o.sortColumn < kFirstSortColumn || o.sortColumn > kLastSortColumn) o.sortColumn = kFirstSortColumn;
  options = std::move(o);
  return true;
}

void DataBaseW::ReadDBOpzioni(App& app) {
  std::string bytes;
  if (platform::ReadWholeFile(app.InProgramFolder("dbopt.ini"), bytes) &&
      ParseOptionsFile(bytes, app.dbWindowOptions()))
    return;
  std::string name;
  DBOpzioniDefault(app, name);
  DBSalvaOpzioni(app);
}

void DataBaseW::DBSalvaOpzioni(App& app) {
  platform::WriteFileAtomic(app.InProgramFolder("dbopt.ini"), FormatOptionsFile(app.dbWindowOptions()));
}


namespace {

void Colour(QWidget* control, int32_t back, int32_t fore) {
  QPalette palette = control->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
    palette.setColor(role, ColourOf(back));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    palette.setColor(role, ColourOf(fore));
  control->setPalette(palette);
}

QFont FontOf(const std::string& name, int32_t size, int16_t bold, int16_t italic) {
  QFont font(QString::fromStdString(name));
  if (size > 0) font.setPointSize(size);
  font.setBold(bold != 0);
  font.setItalic(italic != 0);
  return font;
}

}  // namespace

// The sort fields are not applied here: the next query reads them.
void DataBaseW::ApplyDBOpzioni() {
  const DbWindowOptions& o = app_.dbWindowOptions();
  for (int column = 0; column < SongTableModel::kColumns; ++column) {
    const int32_t twips = o.columnWidths[size_t(column)];
    DataGrid->setColumnHidden(column, twips <= 0);
    if (twips > 0) DataGrid->setColumnWidth(column, PixelsX(*this, twips));
  }
  Colour(DataGrid, o.gridBackColor, o.gridForeColor);
  DataGrid->setFont(FontOf(o.gridFontName, o.gridFontSize, o.gridFontBold, o.gridFontItalic));
  ApplyExplorerOptions(FontOf(o.explorerFontName, o.explorerFontSize, o.explorerFontBold, o.explorerFontItalic),
                       [&](QWidget* control) { Colour(control, o.explorerBackColor, o.explorerForeColor); });
  for (QWidget* control : std::initializer_list<QWidget*>{cmbFilterList, CmbFilterType, ComboVisual, LabelTitle, LabelVol,
                                                          LabelTempo, LabelTone, LabelCH, ListCombo2, ListCombo3,
                                                          ListCombo, YNCombo, KeyCombo})
    Colour(control, o.explorerBackColor, o.explorerForeColor);
  LabelDBName->setText(QString::fromStdString(o.displayName));
}
