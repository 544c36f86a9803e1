// The main window's text stand, as the locators and the song's media show it. User-interface thread.
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QTextBrowser>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "platform/Cp1252.h"
#include "songdb/SongSettings.h"

namespace {

bool EndsWithNoCase(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<long>(end.size()),
                    [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// Groups whose text is not part of the document.
bool SkippedDestination(std::string_view word) {
  return word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict" ||
         word == "header" || word == "footer";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The plain text of an RTF document, UTF-8: paragraphs and tabs kept, formatting dropped.
std::string RtfText(std::string_view rtf) {
  std::string text;
  int depth = 0;
  int skipFrom = -1;  // depth of a group being skipped, -1 for none
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') { ++depth; continue; }
    if (c == '}') { if (depth-- == skipFrom) skipFrom = -1; continue; }
    const bool skipping = skipFrom >= 0;
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') { if (!skipping) text += c; continue; }
    if (++i >= rtf.size()) break;
    const char n = rtf[i];
    if (n == '\\' || n == '{' || n == '}') { if (!skipping) text += n; continue; }
    if (n == '*') { if (!skipping) skipFrom = depth; continue; }
    if (n == '\'') {
      const int hi = i + 2 < rtf.size() ? HexDigit(rtf[i + 1]) : -1;
      const int lo = hi >= 0 ? HexDigit(rtf[i + 2]) : -1;
      if (lo >= 0 && !skipping) text += cp1252::ToUtf8(std::string(1, static_cast<char>(hi * 16 + lo)));
      if (lo >= 0) i += 2;
      continue;
    }
    size_t end = i;
    while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
    const std::string_view word = rtf.substr(i, end - i);
    if (end < rtf.size() && (rtf[end] == '-' || std::isdigit(static_cast<unsigned char>(rtf[end])))) ++end;
    while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
    if (end < rtf.size() && rtf[end] == ' ') ++end;
    i = end - 1;
    if (skipping) continue;
    if (SkippedDestination(word)) skipFrom = depth;
    else if (word == "par" || word == "line") text += '\n';
    else if (word == "tab") text += '\t';
  }
  return text;
}

}  // namespace

void Utility::ShowOnTextStand(const std::string& path) {
  std::string bytes;
  if (!app_.MainwLoaded() || !ReadWholeFileQuiet(path, bytes)) return;
  const Settings& s = app_.settings();
  QTextBrowser* stand = app_.mainw().LeggioRTF;
  QFont font(QString::fromStdString(s.TxtFont));
  if (s.Txts > 0) font.setPointSize(s.Txts);
  font.setBold(s.Txtbd);
  font.setItalic(s.Txti);
  stand->setFont(font);
  const std::string text = EndsWithNoCase(path, "RTF") ? RtfText(bytes) : cp1252::DecodeFileText(bytes);
  stand->setPlainText(QString::fromStdString(text));
  stand->show();
}
