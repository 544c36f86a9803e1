// The locator pictures window's rows, its reading and writing of the song's side file, and its
// dialogs (through the program's dialogs layer). User-interface thread.
#include "editors/songeditor/LocImageW.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "mainwindow/vbkFlat.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "songdb/LocatorStore.h"

namespace {

// Edits ten rows whose labels are their only store: labelPerc holds a row's path and labelTonalita
// its tone, so a save writes what the labels read at that moment. The constructor builds the
// widgets, then Form_Load takes the song ID and fills the rows through ReadLocatorFile. Picking a
// file, clearing a row and stepping a tone touch the labels alone; the side file changes only in
// CommandSAVE_Click and CmdDeleteAll_Click. Row i belongs to locator i + 1, and that shift is made
// where the rows meet the arrays exchanged with LocatorStore.
constexpr int kMinTone = -6, kMaxTone = 6;
constexpr int kRowHeight = 40;
constexpr int kTextOpenFilter = 447;
constexpr int kTextImagesSupported = 110;
constexpr int kTextTextFile = 109;
constexpr int kTextError = 112;
constexpr int kTextPictureTooBig = 114;
constexpr int kTextWarning = 115;
constexpr int kTextSongLocPoints = 198;
constexpr int kTextSavedIntoDatabase = 204;
constexpr int kTextErrorSaving = 247;
constexpr int kTextDetails = 443;
constexpr int kTextSaveDetails = 444;
constexpr int kTextRemoveDetails = 445;
constexpr int kTextRemoveRow = 446;
constexpr int kTextDetailsSaved = 448;

// The last three characters in capitals, used as the file's type: "song.jpg" gives "JPG", while
// "song.jpeg" gives "PEG", which neither test below accepts. A path shorter than three characters
// is taken whole, so an empty row has an empty type. The cast keeps bytes above 127, as in UTF-8
// names, from reaching toupper as negative values, which would be undefined.
std::string Upper3(const std::string& path) {
  std::string type = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : type) c = char(std::toupper(static_cast<unsigned char>(c)));
  return type;
}

bool IsPicture(const std::string& type) { return type == "BMP" || type == "JPG" || type == "GIF"; }
bool IsText(const std::string& type) { return type == "TXT" || type == "RTF"; }

// The open dialog's filter in the toolkit's form: each pair's description with its patterns.
QString FileFilter(const std::string& images, const std::string& supported, const std::string& text) {
  const std::pair<std::string, std::string> pairs[] = {
      {images + " (*.bmp;*.jpg;*.gif;*.txt;*.rtf)", "*.bmp;*.jpg;*.gif;*.txt;*.rtf"},
      {supported + " (*.bmp;*.jpg;*.gif)", "*.bmp;*.jpg;*.gif"},
      {text + "(*.txt;*.rtf)", "*.txt;*.rtf"},
      {"File BITMAP(*.bmp)", "*.bmp"},
      {"File JOINT PHOTOGRAPHIC EXPERTS GROUP (*.jpg)", "*.jpg"},
      {"File GRAPHIC INTERCHANGE FORMAT (*.gif)", "*.gif"},
      {"File TEXT(*.txt)", "*.txt"},
      {"File RICH TEXT FORMAT (*.rtf)", "*.rtf"},
  };
  QStringList filters;
  for (const auto& [description, patterns] : pairs) {
    QString name = QString::fromStdString(description);
    // Cuts the description at its first bracket; the patterns are then added again with spaces
    // between them, as Qt expects. "File TEXT(*.txt)" becomes "File TEXT (*.txt)", and
    // "*.bmp;*.jpg;*.gif" becomes "*.bmp *.jpg *.gif".
    name = name.left(name.indexOf(QLatin1Char('('))).trimmed();
    filters << name + QStringLiteral(" (") + QString::fromStdString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QStringLiteral(")");
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

LocImageW::LocImageW(App& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("LocImageW"));
  setModal(true);
  BuildControls();
  Form_Load();
}

std::string LocImageW::Text(int n) const { return app_.LangText(n); }

// Needs songId_, which is 0 until Form_Load has run; ID 57 gives 57.locimg in the store folder.
std::string LocImageW::FilePath() const {
  return JoinPath(app_.folders().Store(), std::to_string(songId_) + ".locimg");
}

void LocImageW::BuildControls() {
  // Ten rows of 40 make the window 470 high: the last row starts at 390, and the buttons at 436
  // end at 462.
  resize(620, 70 + kRows * kRowHeight);
  for (int i = 0; i < kRows; ++i) {
    const int y = 30 + i * kRowHeight;
    auto* caption = new QLabel(QString::number(i + 1) + QLatin1Char('.'), this);
    caption->setGeometry(6, y + 10, 28, 18);
    ImageLocImg[i] = new QLabel(this);
    ImageLocImg[i]->setGeometry(36, y, 48, 36);
    ImageLocImg[i]->setFrameShape(QFrame::Box);
    ImageLocImg[i]->setAlignment(Qt::AlignCenter);
    labelPerc[i] = new QLabel(this);
    labelPerc[i]->setGeometry(90, y + 10, 300, 18);
    LabelTC[i] = new QLabel(QStringLiteral("Tone"), this);
    LabelTC[i]->setGeometry(396, y + 10, 40, 18);
    ButtonToneM[i] = new vbkFlat(this);
    ButtonToneM[i]->SetCaption(QStringLiteral("-"));
    ButtonToneM[i]->setGeometry(438, y + 8, 22, 22);
    labelTonalita[i] = new QLabel(QStringLiteral("0"), this);
    labelTonalita[i]->setAlignment(Qt::AlignCenter);
    labelTonalita[i]->setGeometry(462, y + 10, 26, 18);
    ButtonToneP[i] = new vbkFlat(this);
    ButtonToneP[i]->SetCaption(QStringLiteral("+"));
    ButtonToneP[i]->setGeometry(490, y + 8, 22, 22);
    CmdLoadImg[i] = new QPushButton(QStringLiteral("..."), this);
    CmdLoadImg[i]->setGeometry(520, y + 8, 34, 24);
    CmdDeleteImg[i] = new QPushButton(this);
    CmdDeleteImg[i]->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    CmdDeleteImg[i]->setGeometry(558, y + 8, 34, 24);
    // The index is captured by value, so each row's buttons keep their own number after the loop
    // has moved on.
    connect(ButtonToneM[i], &vbkFlat::OnClick, this, [this, i] { ButtonToneM_OnClick(i); });
    connect(ButtonToneP[i], &vbkFlat::OnClick, this, [this, i] { ButtonToneP_OnClick(i); });
    connect(CmdLoadImg[i], &QPushButton::clicked, this, [this, i] { PickLocatorFile(i); });
    connect(CmdDeleteImg[i], &QPushButton::clicked, this, [this, i] { CmdDeleteImg_Click(i); });
  }
  lblfile = new QLabel(this);
  lblfile->setGeometry(6, 6, 400, 18);
  const int bottom = 36 + kRows * kRowHeight;
  CommandSAVE = new QPushButton(QStringLiteral("Save"), this);
  CommandSAVE->setGeometry(300, bottom, 100, 26);
  CMDAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
  CMDAnnulla->setGeometry(406, bottom, 100, 26);
  CmdDeleteAll = new QPushButton(QStringLiteral("Delete"), this);
  CmdDeleteAll->setGeometry(512, bottom, 100, 26);
  connect(CommandSAVE, &QPushButton::clicked, this, [this] { CommandSAVE_Click(); });
  connect(CMDAnnulla, &QPushButton::clicked, this, [this] { CmdAnnulla_Click(); });
  connect(CmdDeleteAll, &QPushButton::clicked, this, [this] { CmdDeleteAll_Click(); });
}

void LocImageW::Form_Load() {
  // Taken here and not asked for again by reading, saving or deleting, so these keep to one file
  // even if the current song changes while the window is open.
  songId_ = app_.playlist().CurrentSong.cell.id;
  setWindowTitle(QString::fromStdString(Text(kTextDetails)));
  CommandSAVE->setToolTip(QString::fromStdString(Text(kTextSaveDetails)));
  CmdDeleteAll->setToolTip(QString::fromStdString(Text(kTextRemoveDetails)));
  lblfile->setText(QStringLiteral("File : ../STORE/") + QString::number(songId_) + QStringLiteral(".locimg"));
  ReadLocatorFile();
}

// ---- 1. Reading ----

void LocImageW::ReadLocatorFile() {
  std::array<std::string, 12> media{};
  // Twelve entries let a locator's number index the arrays directly; entries 0 and 11 have no row.
  // Tones start as "0", so an entry the reader leaves alone shows no offset.
  std::array<std::string, 12> keys{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  // The song loader's reader: what it reads back is what the song will show.
  LocatorStore::ReadLocatorImages(FilePath(), media, keys);
  for (int i = 0; i < kRows; ++i) {
    ShowRow(i, media[size_t(i + 1)]);
    // Text that is not a number gives 0 from atoi, and a tone outside the buttons' range is pulled
    // in: "9" shows as 6, and a save then writes 6.
    SetTone(i, std::clamp(std::atoi(keys[size_t(i + 1)].c_str()), kMinTone, kMaxTone));
  }
}

// The path is shown whether or not its picture loads, and since a save reads that label, a file
// that is missing at the moment keeps its place in the song. An empty path has no type and leaves
// the picture blank.
void LocImageW::ShowRow(int row, const std::string& path) {
  labelPerc[row]->setText(QString::fromStdString(path));
  const std::string type = Upper3(path);
  QImage picture;
  if (IsPicture(type)) picture.load(QString::fromStdString(path));
  else if (IsText(type)) picture.load(QString::fromStdString(JoinPath(app_.folders().Res(), "text.gif")));
  // Two pixels less each way leave room for the box frame. In the 46 by 34 that remain, a picture
  // of 460 by 100 is drawn 46 by 10.
  ImageLocImg[row]->setPixmap(picture.isNull() ? QPixmap()
                                               : QPixmap::fromImage(picture.scaled(ImageLocImg[row]->size() - QSize(2, 2),
                                                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Path and picture go but the tone stays, so a later save writes an empty path with the tone still
// shown.
void LocImageW::ClearRow(int row) {
  labelPerc[row]->clear();
  ImageLocImg[row]->setPixmap(QPixmap());
}

// ---- Tones ----

int LocImageW::Tone(int row) const { return labelTonalita[row]->text().toInt(); }

void LocImageW::SetTone(int row, int tone) { labelTonalita[row]->setText(QString::number(tone)); }

void LocImageW::ButtonToneM_OnClick(int row) { SetTone(row, std::max(Tone(row) - 1, kMinTone)); }

void LocImageW::ButtonToneP_OnClick(int row) { SetTone(row, std::min(Tone(row) + 1, kMaxTone)); }

// ---- 2. Choosing a file ----

void LocImageW::PickLocatorFile(int row) {
  platform::Dialogs& dialogs = app_.dialogs();
  const QString filter = FileFilter(Text(kTextOpenFilter), Text(kTextImagesSupported), Text(kTextTextFile));
  const std::optional<std::string> chosen = dialogs.OpenFile(Text(kTextDetails), "", filter.toStdString());
  if (!chosen || chosen->empty()) return;
  const std::string type = Upper3(*chosen);
  if (!IsPicture(type) && !IsText(type)) return;
  // The file keeps its paths in quotes in Windows-1252: one it cannot hold would come back as
  // another path.
  if (!LocatorStore::Storable(*chosen)) {
    dialogs.Warning(Text(kTextWarning), "This file's name cannot be kept for a locator:\n" + *chosen);
    return;
  }
  std::error_code ec;
  if (IsPicture(type)) {
    // On failure file_size sets ec and returns a huge number, so ec must be tested before the
    // size; the error is then reported by the next check. A picture of exactly kMaxPictureBytes
    // passes, and a larger one is refused before it is decoded.
    const auto size = std::filesystem::file_size(*chosen, ec);
    if (!ec && size > uint64_t(kMaxPictureBytes)) {
      dialogs.Warning(Text(kTextWarning), Text(kTextPictureTooBig));
      return;
    }
    // Testing ec first spares decoding a file whose size could not be read. A picture that fails
    // here empties the row, unlike the refusals above, which leave its former file in place.
    if (ec || QImage(QString::fromStdString(*chosen)).isNull()) {
      dialogs.Error(Text(kTextError), Text(kTextError));
      ClearRow(row);
      return;
    }
  }
  ShowRow(row, *chosen);
}

// ---- 3. and 4. Removing ----

void LocImageW::CmdDeleteImg_Click(int row) {
  if (labelPerc[row]->text().isEmpty()) return;
  const platform::MsgAnswer answer = app_.dialogs().Message(Text(kTextDetails), Text(kTextRemoveRow) + std::to_string(row + 1),
                                                            platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  if (answer == platform::MsgAnswer::Yes) ClearRow(row);
}

void LocImageW::CmdDeleteAll_Click() {
  const platform::MsgAnswer answer = app_.dialogs().Message(Text(kTextSongLocPoints), Text(kTextRemoveDetails),
                                                            platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  if (answer == platform::MsgAnswer::Yes && app_.utility().FileExists(FilePath())) {
    std::error_code ec;
    // remove returns false without an error when the file is already gone, so both results are
    // tested; either one keeps the window open after the warning.
    if (!std::filesystem::remove(FilePath(), ec) || ec) {
      app_.dialogs().Warning(Text(kTextError), "Error while deleting :" + app_.ProgramFolder() + "/STORE/" +
                                                   std::to_string(songId_) + ".locimg\n" + Text(kTextErrorSaving));
      return;
    }
  }
  reject();
}

// ---- 5. Saving ----

void LocImageW::CommandSAVE_Click() {
  std::array<std::string, 12> media{};
  std::array<int, 12> tones{};
  // Row 0 goes to entry 1 and row 9 to entry 10; entries 0 and 11 stay empty with tone 0.
  for (int i = 0; i < kRows; ++i) {
    media[size_t(i + 1)] = labelPerc[i]->text().toStdString();
    tones[size_t(i + 1)] = Tone(i);
  }
  std::error_code ignored;  // a missing folder that cannot be made fails the write below
  std::filesystem::create_directories(app_.folders().Store(), ignored);
  std::string error;
  if (LocatorStore::WriteLocatorImages(FilePath(), media, tones, &error))
    app_.dialogs().Info(Text(kTextSavedIntoDatabase), Text(kTextDetailsSaved));
  else
    app_.dialogs().Warning(Text(kTextError), Text(kTextErrorSaving));
  accept();
}

void LocImageW::CmdAnnulla_Click() { reject(); }
