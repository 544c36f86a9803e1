// The database window's preview pane: the current row's song, five of its values stored as
// each box is left, its picture, and playing it through the main players. The song's ID, type
// and path come from its grid row, never from the boxes. User-interface thread.
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <set>

#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/Mainw.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr int kTextWarning = 115;
constexpr int kTextImageDeleted = 139;

// Grid columns of the fields the pane shows.
enum Column { kId = 1, kTitle = 3, kFile = 6, kType = 7, kTempo = 9, kMuted = 10, kTempoP = 11, kTranspose = 12,
              kVolume = 13, kMedia = 14 };

constexpr int kLowestTranspose = -6;
constexpr int kHighestTranspose = 5;
constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 16;
constexpr qsizetype kShortestPath = 5;

bool IsMidiType(const std::string& type) { return type == "MID" || type == "KAR"; }

// The number as the box then shows it.
QString Shown(double n) { return QString::number(n, 'g', 15); }

// The stored form of a number: whole numbers as integers.
platform::DbValue Stored(double n) {
  if (n == std::floor(n)) return int64_t(n);
  return n;
}

// Sends a box's focus changes to its handlers. A focus that leaves with the window (another
// program activated, a menu opened) is no move to another control: nothing is stored then, and
// the text it had is kept as the focus value when it comes back.
class PreviewBoxHook final : public QObject {
 public:
  PreviewBoxHook(QLineEdit* box, std::function<void()> gotFocus, std::function<void()> validate)
      : QObject(box), gotFocus_(std::move(gotFocus)), validate_(std::move(validate)) {
    box->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    if (event->type() == QEvent::FocusIn) gotFocus_();
    else validate_();
    return false;
  }

  std::function<void()> gotFocus_;
  std::function<void()> validate_;
};

// The path as the row holds it: a file name that is not UTF-8 keeps its bytes, which the text
// of its cell does not.
std::string StoredPath(platform::SqlDatabase* db, int64_t id, const QString& shown) {
  if (!db) return shown.toStdString();
  const std::optional<platform::DbValue> file = db->Scalar("SELECT File FROM Songs WHERE ID = ?", {id});
  return file ? platform::DbText(*file) : shown.toStdString();
}

}  // namespace

void DataBaseW::BuildPreview() {
  Frame2 = new QGroupBox(QStringLiteral("Preview"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  const auto box = [this](const char* name, const char* text, bool editable) {
    auto* edit = new QLineEdit(QString::fromLatin1(text), Frame2);
    edit->setObjectName(QString::fromLatin1(name));
    // What is typed into a box that is only shown would never be stored; it cannot be typed.
    edit->setReadOnly(!editable);
    return edit;
  };
  LabelID = box("LabelID", "0", false);
  LabelTitle = box("LabelTitle", "No song", true);
  LabelINFO = box("LabelINFO", "?", false);
  LabelTone = box("LabelTone", "+0", true);
  LabelTempo = box("LabelTempo", "120", true);
  LabelTempoOr = box("LabelTempoOr", "120", false);
  LabelCH = box("LabelCH", "", true);
  LabelVol = box("LabelVol", "100", true);
  LabelPerc = box("LabelPerc", "", false);
  ImageInfo = new QLabel(Frame2);
  ImageInfo->setObjectName(QStringLiteral("ImageInfo"));
  ImageInfo->setAlignment(Qt::AlignCenter);
  const auto button = [this](const char* name, const char* caption, void (DataBaseW::*handler)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Frame2);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  vbkRw = button("vbkRw", "<<", &DataBaseW::vbkRw_Click);
  vbkPlay = button("vbkPlay", "Play", &DataBaseW::vbkPlay_Click);
  vbkPause = button("vbkPause", "||", &DataBaseW::vbkPause_Click);
  vbkSTOP = button("vbkSTOP", "Stop", &DataBaseW::vbkSTOP_Click);
  vbkFF = button("vbkFF", ">>", &DataBaseW::vbkFF_Click);
  const auto caption = [this](const char* text) { return new QLabel(QString::fromLatin1(text), Frame2); };
  for (QLineEdit* number : {LabelID, LabelINFO, LabelTone, LabelTempo, LabelTempoOr, LabelVol}) number->setMaximumWidth(56);
  ImageInfo->setFixedSize(112, 84);
  auto* grid = new QGridLayout(Frame2);
  grid->addWidget(caption("Title - ID"), 0, 0);
  grid->addWidget(LabelTitle, 0, 1, 1, 4);
  grid->addWidget(LabelID, 0, 5);
  grid->addWidget(caption("File"), 1, 0);
  grid->addWidget(LabelPerc, 1, 1, 1, 3);
  grid->addWidget(caption("INFO"), 1, 4);
  grid->addWidget(LabelINFO, 1, 5);
  grid->addWidget(caption("Vol"), 2, 0);
  grid->addWidget(LabelVol, 2, 1);
  grid->addWidget(caption("Tempo"), 2, 2);
  auto* tempo = new QHBoxLayout;
  tempo->addWidget(LabelTempo);
  tempo->addWidget(caption("/"));
  tempo->addWidget(LabelTempoOr);
  grid->addLayout(tempo, 2, 3);
  grid->addWidget(caption("Key"), 3, 0);
  grid->addWidget(LabelTone, 3, 1);
  grid->addWidget(caption("CH - OFF"), 3, 2);
  grid->addWidget(LabelCH, 3, 3, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {vbkRw, vbkPlay, vbkPause, vbkSTOP, vbkFF}) {
    b->setMinimumWidth(36);
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, 4, 0, 1, 6);
  grid->addWidget(ImageInfo, 0, 6, 5, 1);
  hooks_.push_back(new PreviewBoxHook(LabelTitle, [this] { LabelTitle_GotFocus(); }, [this] { LabelTitle_Validate(); }));
  hooks_.push_back(new PreviewBoxHook(LabelTone, [this] { LabelTone_GotFocus(); }, [this] { LabelTone_Validate(); }));
  hooks_.push_back(new PreviewBoxHook(LabelTempo, [this] { LabelTempo_GotFocus(); }, [this] { LabelTempo_Validate(); }));
  hooks_.push_back(new PreviewBoxHook(LabelVol, [this] { LabelVol_GotFocus(); }, [this] { LabelVol_Validate(); }));
  hooks_.push_back(new PreviewBoxHook(LabelCH, [this] { labelCH_GotFocus(); }, [this] { labelCH_Validate(); }));
}

// ---- Filling ----

void DataBaseW::FillPreview() {
  const int row = DataGrid->currentIndex().row();
  if (row < 0) return;
  const auto text = [&](int column) { return GridModel->Text(row, column); };
  LabelID->setText(text(kId));
  LabelTitle->setText(text(kTitle));
  LabelINFO->setText(text(kType));
  LabelTone->setText(text(kTranspose));
  LabelTempo->setText(text(kTempoP));
  LabelTempoOr->setText(text(kTempo));
  LabelCH->setText(text(kMuted));
  LabelVol->setText(text(kVolume));
  LabelPerc->setText(text(kFile));
  previewId_ = GridModel->IdAt(row);
  previewType_ = text(kType).toUpper().toStdString();
  previewPath_ = StoredPath(app_.dataBaseWData1().Database(), previewId_, text(kFile));
  ShowPreviewPicture(text(kMedia));
}

// A Media naming a video, audio or MIDI file leaves the picture shown before. A picture whose
// file is missing (a drive not mounted now) shows nothing and keeps its path; only a file that
// is there and no picture is taken off the song.
void DataBaseW::ShowPreviewPicture(const QString& media) {
  static const std::set<QString> kNoPicture = {QStringLiteral("MPG"), QStringLiteral("AVI"), QStringLiteral("FLV"),
                                               QStringLiteral("MP4"), QStringLiteral("WMV"), QStringLiteral("MP3"),
                                               QStringLiteral("WAV"), QStringLiteral("MID"), QStringLiteral("KAR")};
  if (kNoPicture.count(media.right(3).toUpper())) return;
  ImageInfo->clear();
  if (media.isEmpty()) return;
  const QImage picture(media);
  if (!picture.isNull()) {
    ImageInfo->setPixmap(QPixmap::fromImage(picture.scaled(ImageInfo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return;
  }
  if (!QFileInfo(media).isFile()) return;
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  if (!db || !db->Execute("UPDATE Songs SET Media = ? WHERE ID = ?", {std::string(), previewId_})) return;
  GridModel->Forget();
  app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextImageDeleted), platform::MsgIcon::Warning,
                         platform::MsgButtons::Ok);
}

// ---- Numbers ----

double DataBaseW::PreviewNumber(const QString& text) {
  std::string digits;
  for (const QChar c : text)
    if (!c.isSpace()) digits += c.unicode() < 0x80 ? char(c.unicode()) : '?';
  size_t end = 0;
  if (end < digits.size() && (digits[end] == '+' || digits[end] == '-')) ++end;
  const size_t firstDigit = end;
  while (end < digits.size() && std::isdigit(static_cast<unsigned char>(digits[end]))) ++end;
  bool any = end > firstDigit;
  if (end < digits.size() && digits[end] == '.') {
    const size_t point = end++;
    while (end < digits.size() && std::isdigit(static_cast<unsigned char>(digits[end]))) ++end;
    if (end == point + 1) end = point;
    any = any || end > point;
  }
  if (!any) return 0;
  return std::strtod(digits.substr(0, end).c_str(), nullptr);
}

std::optional<std::string> DataBaseW::MutedChannels(const QString& text) {
  if (text.isEmpty()) return std::string();
  std::set<int> channels;
  for (const QString& part : text.split(QLatin1Char(','))) {
    if (part.trimmed().isEmpty()) return std::nullopt;
    const double n = PreviewNumber(part);
    if (n != std::floor(n) || n < kLowestChannel || n > kHighestChannel) return std::nullopt;
    channels.insert(int(n));
  }
  std::string stored;
  for (int channel : channels) stored += (stored.empty() ? "" : ",") + std::to_string(channel);
  return stored;
}

// ---- Leaving an edit box ----

void DataBaseW::LeavePreviewBox(QLineEdit* box, const char* column,
                                const std::function<std::optional<platform::DbValue>(QLineEdit*)>& store) {
  if (box->text() == focusValue_) return;
  const std::optional<platform::DbValue> value = store(box);
  if (!value || previewId_ <= 0) {
    box->setText(focusValue_);
    return;
  }
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  if (!db || !db->Execute(std::string("UPDATE Songs SET ") + column + " = ? WHERE ID = ?", {*value, previewId_})) {
    const std::string reason = db ? db->LastError() : app_.dataBaseWData1().LastError();
    box->setText(focusValue_);
    ShowDatabaseError("The change was not stored: " + reason);
    return;
  }
  GridModel->Forget();
}

void DataBaseW::LabelTitle_GotFocus() { focusValue_ = LabelTitle->text(); }
void DataBaseW::LabelTone_GotFocus() { focusValue_ = LabelTone->text(); }
void DataBaseW::LabelTempo_GotFocus() { focusValue_ = LabelTempo->text(); }
void DataBaseW::LabelVol_GotFocus() { focusValue_ = LabelVol->text(); }
void DataBaseW::labelCH_GotFocus() { focusValue_ = LabelCH->text(); }

void DataBaseW::LabelTitle_Validate() {
  LeavePreviewBox(LabelTitle, "Title", [](QLineEdit* box) -> std::optional<platform::DbValue> {
    QString title = box->text();
    title.remove(QLatin1Char('\''));
    box->setText(title);
    return title.toStdString();
  });
}

void DataBaseW::LabelTone_Validate() {
  LeavePreviewBox(LabelTone, "Transpose", [](QLineEdit* box) -> std::optional<platform::DbValue> {
    const double n = PreviewNumber(box->text());
    box->setText(Shown(n));
    if (n < kLowestTranspose || n > kHighestTranspose) return std::nullopt;
    return Stored(n);
  });
}

void DataBaseW::LabelVol_Validate() {
  LeavePreviewBox(LabelVol, "Volume", [](QLineEdit* box) -> std::optional<platform::DbValue> {
    const double n = PreviewNumber(box->text());
    box->setText(Shown(n));
    if (n < 1 || n > 100) return std::nullopt;
    return Stored(n);
  });
}

// The chosen tempo of a MIDI song, from half to twice the file's own.
void DataBaseW::LabelTempo_Validate() {
  LeavePreviewBox(LabelTempo, "TempoP", [this](QLineEdit* box) -> std::optional<platform::DbValue> {
    const double n = PreviewNumber(box->text());
    box->setText(Shown(n));
    const double fileTempo = PreviewNumber(LabelTempoOr->text());
    if (!IsMidiType(previewType_) || n < fileTempo / 2 || n > fileTempo * 2) return std::nullopt;
    return Stored(n);
  });
}

// Stored in the field's own form, so the grid's mute editor ticks the right boxes.
void DataBaseW::labelCH_Validate() {
  LeavePreviewBox(LabelCH, "ChOff", [this](QLineEdit* box) -> std::optional<platform::DbValue> {
    if (!IsMidiType(previewType_)) return std::nullopt;
    const auto channels = MutedChannels(box->text());
    if (!channels) return std::nullopt;
    box->setText(QString::fromStdString(*channels));
    return *channels;
  });
}

// ---- Transport ----

// The song goes to the loader of its kind, as from the main grid; "Autostart" is on only while
// it loads.
void DataBaseW::vbkPlay_Click() {
  if (qsizetype(previewPath_.size()) < kShortestPath) return;
  Settings& settings = app_.settings();
  const auto savedAutostart = settings.Autostart;
  settings.Autostart = 1;
  SongCell song;
  song.title = LabelTitle->text().toStdString();
  song.path = previewPath_;
  song.type = previewType_;
  song.id = int32_t(previewId_);
  // A file its loader refused has been reported by that loader.
  const bool taken = SongLoaders::RouteOf(SongLoaders::Way::List, song.type, song.path).kind != SongLoaders::Kind::None;
  if (taken) app_.songLoaders().LoadListSong(song);
  settings.Autostart = savedAutostart;
  if (!taken)
    app_.dialogs().Message(kAppTitle, "Error during preview for :" + previewPath_, platform::MsgIcon::None,
                           platform::MsgButtons::Ok);
}

void DataBaseW::vbkPause_Click() {
  if (app_.MainwLoaded()) app_.mainw().pause_resume();
}

void DataBaseW::vbkSTOP_Click() { app_.midi().StopAll(); }

void DataBaseW::vbkFF_Click() { app_.utility().FastForwardOrRewindSong(true); }

void DataBaseW::vbkRw_Click() { app_.utility().FastForwardOrRewindSong(false); }
