// The played-songs log for the collecting society: its header and one line per song start,
// kept in memory only. User-interface thread (the song starts of the loaders).
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QString>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "import/SiaeLog.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"

namespace {

constexpr char kNoAuthor[] = "No auth.";
constexpr int kAuthorMinCharacters = 3;
constexpr int kTitleCharacters = 32;
constexpr uint8_t kSaveEachSong = 1;

std::string TimeText(const QDateTime& now) { return now.time().toString(QStringLiteral("HH:mm:ss")).toStdString(); }

// Counted in characters, not bytes or UTF-16 units, so that an accented or wide character is
// one and is never cut in half.
std::u32string Characters(const std::string& text) { return QString::fromStdString(text).toStdU32String(); }

std::string FirstCharacters(const std::string& text, size_t count) {
  const std::u32string characters = Characters(text);
  if (characters.size() <= count) return text;
  return QString::fromStdU32String(characters.substr(0, count)).toStdString();
}

}  // namespace

void Utility::ResetSiaeLog() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  app_.siaeLog().text = "------------SIAE LIST  (Date)" + locale.toString(now.date(), QLocale::ShortFormat).toStdString() +
                        " (Time)" + TimeText(now) + "----------------\r\n\r\n";
}

void Utility::AppendSiaeLine() {
  const KindedSong& song = app_.playlist().CurrentSong;
  std::string author = app_.songSettings().Author;
  std::string title;
  if (song.cell.id > 0) {
    title = song.cell.title;
  } else {
    // A song from a file: the now-playing label has its name.
    author.clear();
    if (app_.MainwLoaded()) title = app_.mainw().LabelTitle->text().toStdString();
  }
  if (Characters(author).size() < size_t(kAuthorMinCharacters)) author = kNoAuthor;
  app_.siaeLog().text += TimeText(QDateTime::currentDateTime()) + "\t - " + author + "\t\t\t" +
                         FirstCharacters(title, kTitleCharacters) + "\r\n";
  if (app_.settings().Siaesavetipo == kSaveEachSong) SaveSiaeLogFile();
}

bool Utility::SaveSiaeLogFile() { return true; }
