// The reports of the database window's table: the HTML page from its template and the tab- or
// comma-separated export, from the save dialog to the desktop showing the file; and the
// window's hidden report buttons. User-interface thread.
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <array>
#include <optional>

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
constexpr char kTemplateFile[] = "report.dat";
constexpr char kHtmlFileName[] = "Lyravox_DB_Report.html";
constexpr char kHtmlFilter[] = "Html page(*.html)|*.html";
constexpr char kHtmlClosingLine[] = "  </table></div></b></body>";

// One reported field: the grid column it comes from and the characters kept (0: all) in the
// HTML page and in the text export, where the separator is also taken out of some. Transpose
// comes before type, unlike the grid.
struct ReportField {
  const char* header;
  int column;
  int htmlKeep;
  int textKeep;
  bool dropSeparator;
};
constexpr std::array<ReportField, 8> kFields{{
    {"*ID", 1, 0, 0, false},
    {"SONGLIST", 2, 0, 0, false},
    {"TITLE", 3, 32, 64, true},
    {"INTERPRETER", 4, 24, 64, true},
    {"AUTHOR", 5, 24, 64, true},
    {"TRANSPOSE", 12, 15, 15, false},
    {"TYPE", 7, 15, 15, false},
    {"KARAOKE", 8, 15, 15, false},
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

// The first `keep` characters (0: all), counted so that no character is cut in half.
QString Cut(const QString& text, int keep) {
  if (keep <= 0) return text;
  const std::u32string characters = text.toStdU32String();
  if (characters.size() <= size_t(keep)) return text;
  return QString::fromStdU32String(characters.substr(0, size_t(keep)));
}

// Mark-up characters as entities, so that a tag in a title shows as typed; a character the
// page's code page lacks as its number, so that the page stays in one code page.
std::string HtmlEscaped(const QString& cell) {
  std::string out;
  for (const char32_t c : cell.toStdU32String()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: {
        std::string utf8;
        cp1252::AppendUtf8(utf8, c);
        out += cp1252::Representable(utf8) ? utf8 : "&#" + std::to_string(uint32_t(c)) + ";";
      }
    }
  }
  return out;
}

// A cell of the text export stays on its line and stays text: a line break becomes a blank,
// and a cell a spreadsheet would take as a formula gets a leading apostrophe. A plain signed
// number (a transposition of -2) is no formula and stays as it is.
QString SpreadsheetSafe(QString cell) {
  cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
  cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
  if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()) && !number.match(cell).hasMatch())
    cell.prepend(QLatin1Char('\''));
  return cell;
}

// The template's delimited items joined: an item ends at a comma or a line end, blanks and
// line ends before it are skipped, and an item that begins with a double quote runs to the
// next one, both quotes dropped (and what follows the closing quote up to the item's end).
std::string TemplateText(const std::string& text) {
  std::string out;
  size_t at = 0;
  const size_t size = text.size();
  const auto itemEnd = [&](size_t from) {
    const size_t end = text.find_first_of(",\r\n", from);
    return end == std::string::npos ? size : end;
  };
  while (at < size) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos) break;
    size_t end;
    if (text[at] == '"') {
      const size_t close = text.find('"', at + 1);
      const size_t stop = close == std::string::npos ? size : close;
      out += text.substr(at + 1, stop - at - 1);
      end = stop == size ? size : itemEnd(stop + 1);
    } else {
      end = itemEnd(at);
      out += text.substr(at, end - at);
    }
    at = end < size && text[end] == ',' ? end + 1 : end;
  }
  return out;
}

// The save dialog for a report in the Documents folder, with the overwrite question; nothing
// when the user cancels or answers No.
std::optional<std::string> AskReportPath(App& app, const char* fileName, const char* filter) {
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  auto chosen = app.dialogs().SaveFile(std::string(), documents + "/" + fileName, platform::ToolkitFilter(filter));
  if (!chosen || chosen->empty()) return std::nullopt;
  // The old file stays until the new one is complete, so a failed write does not lose it.
  if (app.utility().FileExists(*chosen) &&
      app.dialogs().Message(app.LangText(kWarningTitle), app.LangText(kOverwrite), platform::MsgIcon::None,
                            platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return std::nullopt;
  return chosen;
}

// Written beside the old file and renamed over it: a failure midway leaves the old report.
bool WriteReport(App& app, const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomic(path, cp1252::EncodeFileText(text))) return true;
  app.dialogs().Error(app.LangText(kErrorTitle), "File access error.\r\nCannot save : " + path);
  return false;
}

// The main window steps aside so that the desktop's window with the report is seen. The
// desktop gives no error number, so the box names the file it could not open.
void ShowReport(App& app, const std::string& path) {
  if (app.MainwLoaded()) app.mainw().setWindowState(Qt::WindowMinimized);
  if (!app.fileManager().OpenFile(path))
    app.dialogs().Error(app.LangText(kErrorTitle),
                        app.LangText(kErrorTitle) + "\r\nThe desktop could not open " + path + ".");
}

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
        const ReportField& field = kFields[i];
        QString cell = Cut(grid.Text(row, field.column), field.textKeep);
        // Cut first, then cleaned, so a cut title may be shorter than the limit.
        if (field.dropSeparator && !sep.isEmpty()) cell.remove(sep, Qt::CaseSensitive);
        if (i) line += sep;
        line += SpreadsheetSafe(cell);
      }
      text += line.toStdString() + "\r\n";
    }
  }
  if (!WriteReport(app_, path, text)) return false;
  ShowReport(app_, path);
  return true;
}

bool Utility::WriteHtmlReport(const std::string& path) {
  const std::string templatePath = app_.InProgramFolder(kTemplateFile);
  std::string templateBytes;
  if (!platform::ReadWholeFile(templatePath, templateBytes)) {
    app_.dialogs().Error(app_.LangText(kErrorTitle), "File access error.\r\nCannot load : " + templatePath);
    return false;
  }
  // The template stands in front of the first row, on its line.
  std::string text = TemplateText(cp1252::DecodeFileText(templateBytes));
  int rows = 0;
  if (app_.DataBaseWLoaded()) {
    const SongTableModel& grid = *app_.dataBaseW().GridModel;
    rows = grid.rowCount();
    for (int row = 0; row < rows; ++row) {
      text += "<tr><td>";
      for (size_t i = 0; i < kFields.size(); ++i) {
        // Escaped after the cut, so that no entity is cut in half.
        if (i) text += "</td><td>";
        text += HtmlEscaped(Cut(grid.Text(row, kFields[i].column), kFields[i].htmlKeep));
      }
      text += "</td></tr>\r\n";
    }
  }
  if (rows == 0) text += "\r\n";
  text += std::string(kHtmlClosingLine) + "\r\n";
  if (!WriteReport(app_, path, text)) return false;
  ShowReport(app_, path);
  return true;
}

void BrowseW::PopExcel_Click(int index) {
  if (index < 0 || index >= int(kKinds.size())) return;
  const ExportKind& kind = kKinds[size_t(index)];
  if (const auto chosen = AskReportPath(app_, kind.fileName, kind.filter))
    app_.utility().ExportGridToText(kind.separator, kind.kind, *chosen);
}

// ---- The database window's report buttons ----

void DataBaseW::BuildReportButtons() {
  CmdReportHTML = new QPushButton(QStringLiteral("HTML"), FrameStatusDB);
  CmdReportHTML->setObjectName(QStringLiteral("CmdReportHTML"));
  CmdReportHTML->setToolTip(QStringLiteral("Report Html"));
  CmdReportXLS = new QPushButton(QStringLiteral("XLS"), FrameStatusDB);
  CmdReportXLS->setObjectName(QStringLiteral("CmdReportXLS"));
  CmdReportXLS->setToolTip(QStringLiteral("Report XLS"));
  for (QPushButton* button : {CmdReportHTML, CmdReportXLS}) button->hide();
  connect(CmdReportHTML, &QPushButton::clicked, this, &DataBaseW::CmdReportHTML_Click);
  connect(CmdReportXLS, &QPushButton::clicked, this, &DataBaseW::CmdReportXLS_Click);
}

void DataBaseW::CmdReportHTML_Click() {
  if (const auto chosen = AskReportPath(app_, kHtmlFileName, kHtmlFilter)) app_.utility().WriteHtmlReport(*chosen);
}

void DataBaseW::CmdReportXLS_Click() {
  BrowseW& menus = app_.browseW();
  menus.PopupMenu(menus.Menu(QStringLiteral("PopEXPORTxls")), this);
}
