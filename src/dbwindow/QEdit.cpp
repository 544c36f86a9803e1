// The quick edit window: its controls and lists, the reading of the song, storing, deleting
// and locating its file, and the keys it takes. User-interface thread.
#include "dbwindow/QEdit.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SongGridView.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/KeyNameTable.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongRowText.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

using platform::DbValue;

// Edits or deletes one row of Songs. Open puts the song's ID into the playlist state and shows the
// window; Form_Activate copies the ID to shownId_ and LoadSong fills the controls from the
// database. Storing and deleting act on shownId_ in one transaction, then have the main window's
// list read again and close the window; when they fail, the window stays open after an error
// message. Each way of closing runs Form_Unload, which clears the open mark once, and then
// releases the window through the application.
constexpr int kTextError = 112;
constexpr int kTextInfo = 117;
constexpr int kTextListReserved = 168;
constexpr int kTextDeleteSong = 171;
constexpr int kTextYes = 172;
constexpr int kTextNo = 173;

constexpr int16_t kKeyReturn = 13;
constexpr int16_t kKeyEscape = 27;
constexpr int kKeyLength = 4;

// One prefix for each group of ten lists, indexed by FillLists. Four entries cover 40 lists, so
// raising kLists above that needs another entry here.
constexpr const char* kGroupKeys[] = {"", "Shift+", "Ctrl+", "Shift+Ctrl+"};

// The key lives in column Extra1: LoadSong reads it under the alias Key, while StoreSong has to
// write it under the column's own name.
const char kSongQuery[] =
    "SELECT Title, Author, Interpreter, File, SongList, Karaoke, Extra1 AS Key FROM Songs WHERE ID = ?";

QLabel* Caption(QWidget* parent, const char* text, const QRect& place) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(place);
  return label;
}

// The working database through the main window's view, which keeps it open.
platform::SqlDatabase* WorkingDatabase(App& app) {
  platform::DataControl& view = app.mainwData1();
  // The file name is set only while the view has none, so a database already in use is left alone.
  // The result can be null, and each caller tests for it.
  if (view.DatabaseName().empty())
    view.SetDatabaseName(JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName));
  return view.Database();
}

// The reason a write failed: the database's, or the view's when it could not be opened.
std::string FailureReason(App& app, const platform::SqlDatabase* db) {
  const std::string& reason = db ? db->LastError() : app.mainwData1().LastError();
  // The fixed text keeps the error message from ending right after its colon when no reason was
  // recorded.
  return reason.empty() ? std::string("the database cannot be written") : reason;
}

// Column `left` becomes the grid's leftmost visible column.
void SetLeftColumn(SongGridView& grid, int left) {
  // A column's viewport position is measured from the visible edge, so the bar's present value is
  // added to get its full offset: a column seen at 40 while the bar stands at 100 needs the value
  // 140.
  QScrollBar* across = grid.horizontalScrollBar();
  // Per item the bar counts columns; per pixel it counts their offsets.
  across->setValue(grid.horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                       ? left
                       : grid.columnViewportPosition(left) + across->value());
}

}  // namespace

// The main window is the parent, so this tool window stays above it. The window hints ask for a
// title without a close button; closeEvent still handles a close that arrives some other way.
QEdit::QEdit(App& app)
    : QWidget(&app.mainw(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app) {
  setObjectName(QStringLiteral("QEdit"));
  setWindowTitle(QStringLiteral("Quick Edit"));
  setFixedSize(kWidth, kHeight);
  BuildControls();
  BuildDeleteFrame();
  // The window sees Esc and Enter before the control with the focus.
  installEventFilter(this);
  // Has to follow both build steps, since findChildren returns the widgets that exist at this
  // moment. It searches all levels, so the delete frame's buttons and the editable box's inner
  // line edit are included; a child created later would need its own filter.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // The signal reports focus changes for the whole application, so FocusWindowChanged has to pick
  // out those that reach this window.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &QEdit::FocusWindowChanged);
}

QEdit::~QEdit() = default;

void QEdit::BuildControls() {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(57, 72, 77));
  setPalette(colours);
  setStyleSheet(QStringLiteral(
      "QLabel { color: white; }"
      "QLineEdit, QComboBox { background-color: black; color: white; font-weight: bold; }"
      "QLabel#LabelMsg { color: red; font-weight: bold; }"));

  Caption(this, "Title", {6, 6, 72, 22});
  TextTitle = Named(new QLineEdit(this), "TextTitle");
  TextTitle->setGeometry(80, 6, 274, 22);
  TextTitle->setMaxLength(128);
  TextTitle->setText(QStringLiteral("No song"));
  Caption(this, "Key", {362, 6, 32, 22});
  KeyCombo = Named(new QComboBox(this), "KeyCombo");
  KeyCombo->setGeometry(396, 6, 74, 22);
  KeyCombo->setEditable(true);
  // Typed text stays in the edit line and is not added to the list of keys.
  KeyCombo->setInsertPolicy(QComboBox::NoInsert);
  KeyCombo->setEditText(QStringLiteral("-"));
  Imagekar = Named(new QLabel(this), "Imagekar");
  Imagekar->setGeometry(478, 6, 60, 22);
  Imagekar->setAlignment(Qt::AlignCenter);
  Imagekar->setToolTip(QStringLiteral("karaoke"));

  Caption(this, "Interpreter", {6, 32, 72, 22});
  TextInterpreter = Named(new QLineEdit(this), "TextInterpreter");
  TextInterpreter->setGeometry(80, 32, 172, 22);
  TextInterpreter->setMaxLength(64);
  Caption(this, "Author", {260, 32, 50, 22});
  TextAuthor = Named(new QLineEdit(this), "TextAuthor");
  TextAuthor->setGeometry(314, 32, 156, 22);
  TextAuthor->setMaxLength(64);

  Caption(this, "Song list", {6, 58, 72, 22});
  ComboSongList = Named(new QComboBox(this), "ComboSongList");
  ComboSongList->setGeometry(80, 58, 226, 22);
  Caption(this, "ID:", {314, 58, 22, 22});
  LabelID = Named(new QLabel(this), "LabelID");
  LabelID->setGeometry(338, 58, 66, 22);
  Caption(this, "File:", {6, 84, 72, 22});
  LabelFile = Named(new QLabel(this), "LabelFile");
  LabelFile->setGeometry(80, 84, 324, 32);
  LabelFile->setWordWrap(true);
  LabelFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const auto button = [this](const char* name, const QString& tip, const QRect& place) {
    auto* b = Named(new QPushButton(this), name);
    b->setGeometry(place);
    b->setToolTip(tip);
    return b;
  };
  CmdOk = button("CmdOk", QStringLiteral("Ok"), {412, 58, 60, 26});
  CmdOk->setText(QStringLiteral("OK"));
  CMDspostaEsc = button("CMDspostaEsc", QStringLiteral("Cancel"), {478, 58, 60, 26});
  CMDspostaEsc->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  Command2 = button("Command2", QStringLiteral("Delete item"), {412, 88, 60, 26});
  Command2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  CmdShell = button("CmdShell", QStringLiteral("Locate file on disk"), {478, 88, 60, 26});
  CmdShell->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

  connect(CmdOk, &QPushButton::clicked, this, &QEdit::CmdOk_Click);
  connect(CMDspostaEsc, &QPushButton::clicked, this, &QEdit::CMDspostaEsc_Click);
  connect(Command2, &QPushButton::clicked, this, &QEdit::Command2_Click);
  connect(CmdShell, &QPushButton::clicked, this, &QEdit::CmdShell_Click);
  connect(KeyCombo, &QComboBox::editTextChanged, this, &QEdit::KeyCombo_Change);
}

// The delete question is a child frame laid over the lower part of the window, not a dialog of its
// own. It starts at y 56, just below the rows at 6 and 32, so title and names stay readable while
// the OK, cancel, delete and locate buttons are covered. It starts hidden and Command2_Click shows
// it.
void QEdit::BuildDeleteFrame() {
  FrameDel = Named(new QFrame(this), "FrameDel");
  FrameDel->setGeometry(0, 56, kWidth, kHeight - 56);
  FrameDel->setAutoFillBackground(true);
  QPalette colours = FrameDel->palette();
  colours.setColor(QPalette::Window, QColor(101, 113, 116));
  FrameDel->setPalette(colours);
  auto* sign = new QLabel(FrameDel);
  sign->setGeometry(12, 14, 32, 32);
  sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  LabelMsg = Named(new QLabel(FrameDel), "LabelMsg");
  LabelMsg->setGeometry(54, 14, 290, 32);
  LabelMsg->setWordWrap(true);
  BtYes = Named(new QPushButton(FrameDel), "BtYes");
  BtYes->setGeometry(356, 16, 84, 28);
  BtNo = Named(new QPushButton(FrameDel), "BtNo");
  BtNo->setGeometry(450, 16, 84, 28);
  connect(BtYes, &QPushButton::clicked, this, &QEdit::BtYes_Click);
  connect(BtNo, &QPushButton::clicked, this, &QEdit::BtNo_Click);
  FrameDel->hide();
}

// ---- Opening, load, activation, close ----

void QEdit::Open(App& app, int32_t songId) {
  // An ID of zero or below opens nothing and leaves the previously stored ID in place.
  if (songId <= 0) return;
  // Stored before the window is shown, because an activation triggered by the show already reads
  // the ID from here.
  app.playlist().QuickEditSongID = songId;
  QEdit& window = app.qEdit();
  window.show();
  window.raise();
  window.activateWindow();
  // The window system activates the window later, or not at all while another program has
  // the focus: the song is read now.
  window.Form_Activate();
}

void QEdit::Form_Load() {
  // The lists must be filled before a song is loaded: LoadSong checks the song's list number
  // against the number of items in the box.
  FillLists();
  LabelMsg->setText(Text(app_.LangText(kTextDeleteSong)));
  BtYes->setText(Text(app_.LangText(kTextYes)));
  BtNo->setText(Text(app_.LangText(kTextNo)));
  FrameDel->hide();
  PlaceBesideSongList();
}

void QEdit::FillLists() {
  const auto& lists = app_.playlist().SongListTable;
  ComboSongList->clear();
  // Lists count from 1 and box items from 0, so list n is item n - 1. The reserved list still gets
  // an item, as leaving it out would shift all later ones.
  for (int n = 1; n <= kLists; ++n) {
    if (n - 1 == kReservedItem) {
      ComboSongList->addItem(QStringLiteral("F10 - 10 (reserved)"));
      continue;
    }
    // Ten lists share a modifier. List 23 gives group 2 and key 3, shown as "Ctrl+F3 - 23 : " and
    // the name; list 20 gives (20 - 1) / 10 = 1 and so "Shift+F10 - 20 : ". Without the - 1, list
    // 20 would fall into the next group.
    const int group = (n - 1) / 10;
    const QString prefix = QStringLiteral("%1F%2 - %3 : ").arg(QString::fromLatin1(kGroupKeys[group])).arg(n - group * 10).arg(n);
    ComboSongList->addItem(prefix + Text(lists[size_t(n)].name));
  }
  ComboSongList->setCurrentIndex(-1);
  const KeyNameTable& keys = app_.utility().keyNames();
  // Refilling the box changes its edit text, which would run KeyCombo_Change; the signals stay
  // blocked until the method ends.
  const QSignalBlocker quiet(KeyCombo);
  // Clearing the box also empties its edit line, so the text is kept here and put back after the
  // refill.
  const QString typed = KeyCombo->currentText();
  KeyCombo->clear();
  for (const auto& [sharpsFlats, mode] : kKeyListOrder)
    KeyCombo->addItem(Text(keys.Name(sharpsFlats, mode)).leftJustified(kKeyLength, QLatin1Char(' ')));
  KeyCombo->setCurrentIndex(-1);
  KeyCombo->setEditText(typed);
}

// Sizes in pixels from the main window's top left corner, as the song list lies: at the
// bottom (1) the window sits above the list, at the left (0) or the right (2) beside it above
// the bottom bar.
void QEdit::PlaceBesideSongList() {
  const Mainw& main = app_.mainw();
  const QRect outer = main.frameGeometry();
  const int ownHeight = frameGeometry().height();
  int left = 0;
  int top = 0;
  switch (app_.settings().PosSlist) {
    case 1:
      // With a main window 800 high, a list frame of 200 and an own height of 150, the top is at
      // 450 and the window's lower edge meets the list at 600.
      top = outer.height() - main.FrameList->height() - ownHeight;
      break;
    case 0:
      left = main.FrameList->width();
      top = outer.height() - main.FrameBottom->height() - ownHeight;
      break;
    case 2:
      left = outer.width() - main.FrameList->width();
      top = outer.height() - main.FrameBottom->height() - ownHeight;
      break;
    default:
      return;  // where the window system puts it
  }
  // The offsets so far are relative to the main window; adding its outer corner makes them screen
  // coordinates.
  move(outer.topLeft() + QPoint(left, top));
}

void QEdit::Form_Activate() {
  app_.playlist().SideWindowOpen = -1;
  FrameDel->hide();
  // Storing and deleting use this copy, so a later change of QuickEditSongID does not redirect
  // them until the window is activated again.
  shownId_ = app_.playlist().QuickEditSongID;
  LabelID->setText(QString::number(shownId_));
  LoadSong(shownId_);
}

// Coming back from another window of the program reads the song again; coming back from one
// of its message boxes, a menu or another program does not, so what was typed stays.
void QEdit::FocusWindowChanged(QWindow* now) {
  // The window that had the focus may have been destroyed since; the QPointer then reads as null
  // instead of dangling.
  const QPointer<QWindow> before = lastFocus_;
  lastFocus_ = now;
  // Dialogs and popups carry window types of their own, and after another program had the focus
  // the earlier window is null, so neither passes this test.
  if (now && now == windowHandle() && isVisible() && before && before->type() == Qt::Window) Form_Activate();
}

void QEdit::ClearSong() {
  TextTitle->clear();
  TextInterpreter->clear();
  TextAuthor->clear();
  KeyCombo->setCurrentIndex(-1);
  KeyCombo->clearEditText();
  ComboSongList->setCurrentIndex(-1);
  LabelFile->clear();
  ShowKaraoke(KarPicture::None);
}

void QEdit::LoadSong(int32_t songId) {
  // Nothing of the song shown before may be stored onto this one.
  ClearSong();
  platform::SqlDatabase* db = WorkingDatabase(app_);
  if (!db) return;
  const std::optional<platform::RecordSet> rows = db->Query(kSongQuery, {int64_t{songId}});
  if (!rows || rows->Eof()) return;
  const platform::RecordSet& row = *rows;
  // A field that yields no text leaves its control as ClearSong left it, here and for the three
  // below.
  if (auto text = songrow::Text(row.Field("Title"))) TextTitle->setText(Text(*text));
  if (auto text = songrow::Text(row.Field("Author"))) TextAuthor->setText(Text(*text));
  if (auto text = songrow::Text(row.Field("Interpreter"))) TextInterpreter->setText(Text(*text));
  if (auto text = songrow::Text(row.Field("File"))) LabelFile->setText(Text(*text));
  const int64_t list = platform::DbInt(row.Field("SongList"));
  // Song list 12 selects item 11. A number of 0 or past the last item leaves nothing selected,
  // which StoreSong writes back as 0.
  if (list > 0 && list <= ComboSongList->count()) ComboSongList->setCurrentIndex(int(list - 1));
  // Anything but "Y", an empty field included, counts as no karaoke.
  ShowKaraoke(platform::DbText(row.Field("Karaoke")) == "Y" ? KarPicture::Karaoke : KarPicture::NoKaraoke);
  // An imported song whose file names no key holds the unset bytes: it shows as the other
  // readers show it.
  if (auto key = songrow::Text(row.Field("Key")))
    KeyCombo->setEditText(songrow::IsUnsetKeyName(*key) ? QStringLiteral("-") : Text(*key));
}

void QEdit::ShowKaraoke(KarPicture picture) {
  picture_ = picture;
  const SkinPictures& skin = app_.skin();
  // The QImage() branch makes the whole expression a temporary instead of a reference into the
  // skin; binding it to a const reference keeps it alive until the method ends.
  const QImage& image = picture == KarPicture::Karaoke     ? skin.KaraokeIcon
                        : picture == KarPicture::NoKaraoke ? skin.NoKaraokeIcon
                                                           : QImage();
  Imagekar->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void QEdit::Form_Unload() {
  // CloseWindow and closeEvent both come here, and the flag lets the first call alone reset the
  // playlist state.
  if (unloaded_) return;
  unloaded_ = true;
  app_.playlist().SideWindowOpen = 0;
}

void QEdit::CloseWindow() {
  Form_Unload();
  // Hiding sends no close event, so closeEvent does not run and release the window a second time.
  hide();
  app_.ReleaseQEdit();
}

void QEdit::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
  app_.ReleaseQEdit();
}

// ---- Editing ----

void QEdit::Imagekar_DblClick() { ShowKaraoke(KaraokeShown() ? KarPicture::NoKaraoke : KarPicture::Karaoke); }

void QEdit::KeyCombo_Change() {
  const QString text = KeyCombo->currentText();
  // Setting the text fires this slot again, but the second pass finds four characters and stops:
  // "Bbmin" becomes "Bbmi".
  if (text.size() > kKeyLength) KeyCombo->setEditText(text.left(kKeyLength));
}

void QEdit::Form_KeyDown(int16_t keyCode, int16_t) {
  if (keyCode == kKeyEscape) CMDspostaEsc_Click();
  else if (keyCode == kKeyReturn) CmdOk_Click();
}

bool QEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == Imagekar) {
    Imagekar_DblClick();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  int16_t code = 0;
  if (key.key() == Qt::Key_Escape) code = kKeyEscape;
  else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) code = kKeyReturn;
  // Other keys go on to the control with the focus.
  if (code == 0) return false;
  const Qt::KeyboardModifiers mods = key.modifiers();
  // The modifiers add up as Shift 1, Ctrl 2 and Alt 4, so Shift+Ctrl is 3. Form_KeyDown does not
  // read the value: Enter and Esc act the same with any modifier held.
  const int16_t shift = int16_t((mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                                (mods & Qt::AltModifier ? 4 : 0));
  Form_KeyDown(code, shift);
  // The key is consumed, so Enter does not also reach the focused button or box.
  return true;
}

// ---- Storing ----

void QEdit::CmdOk_Click() {
  // Tested before anything is written: a song cannot be put into the reserved list, and the window
  // stays open for another choice.
  if (ComboSongList->currentIndex() == kReservedItem) {
    app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextListReserved));
    return;
  }
  if (!StoreSong()) return;
  ReopenMainList(true);
  CloseWindow();
}

void QEdit::CMDspostaEsc_Click() { CloseWindow(); }

// The six fields land together or not at all.
bool QEdit::StoreSong() {
  QString key = KeyCombo->currentText();
  // Apostrophes are removed from the key alone. The other texts keep theirs, which is possible
  // because the values are bound and not written into the SQL.
  key.remove(QLatin1Char('\''));
  const std::vector<std::pair<const char*, DbValue>> updates = {
      {"Title", TextTitle->text().toStdString()},
      {"Interpreter", TextInterpreter->text().toStdString()},
      {"Author", TextAuthor->text().toStdString()},
      {"Songlist", int64_t{ComboSongList->currentIndex() + 1}},
      {"Karaoke", std::string(KaraokeShown() ? "Y" : "N")},
      {"Extra1", key.toStdString()},
  };
  platform::SqlDatabase* db = WorkingDatabase(app_);
  bool saved = false;
  if (db) {
    platform::SqlDatabase::Transaction transaction(*db);
    saved = transaction.Started();
    for (const auto& [column, value] : updates) {
      // The first failed update ends the loop, and since saved is then false the commit below is
      // not reached.
      if (!saved) break;
      // The column name can be joined into the statement because it comes from the fixed table
      // above; what the user typed goes in as a bound value.
      saved = db->Execute(std::string("UPDATE Songs SET ") + column + " = ? WHERE ID = ?", {value, int64_t{shownId_}});
    }
    saved = saved && transaction.Commit();
  }
  if (!saved)
    app_.dialogs().Error(app_.LangText(kTextError), "The song could not be saved: " + FailureReason(app_, db));
  return saved;
}

void QEdit::ReopenMainList(bool keepCell) {
  app_.mainwData1().Refresh();
  if (!app_.MainwLoaded()) return;
  Mainw& main = app_.mainw();
  SongGridView& grid = *main.MSfilesGrid;
  const QModelIndex at = grid.currentIndex();
  // Row and column are kept as plain numbers because a model index does not survive the rebuilding
  // of the grid by OpenSongList.
  const int row = at.row();
  const int column = at.column();
  PlaylistState& lists = app_.playlist();
  // The list shown is read again only when it counts as not shown.
  const uint8_t shown = lists.SongListNumber;
  lists.SongListNumber = 0;
  main.OpenSongList(shown);
  // After a delete the old row number no longer points to the same song, so the cell is not
  // restored.
  if (!keepCell) return;
  const QAbstractItemModel* model = grid.model();
  if (!model) return;
  // The list may have lost its last column.
  const QModelIndex cell = model->index(row, column < model->columnCount() ? column : column - 1);
  // The index is invalid when the row no longer exists or no cell was current before; the grid
  // then keeps the position the reopening gave it.
  if (cell.isValid()) grid.setCurrentIndex(cell);
  // One column stays visible to the left of the restored cell: for column 5, column 4 moves to the
  // left edge. Columns 0 and 1 need no scrolling.
  if (column > 1) SetLeftColumn(grid, column - 1);
}

// ---- Deleting ----

void QEdit::Command2_Click() {
  // Only asks the question; the deletion itself waits for BtYes_Click.
  FrameDel->show();
  FrameDel->raise();
}

void QEdit::BtNo_Click() { FrameDel->hide(); }

void QEdit::BtYes_Click() {
  if (!DeleteSong()) return;
  ReopenMainList(false);
  CloseWindow();
}

// The song's row and its locators go together or not at all. Its files stay on disk.
bool QEdit::DeleteSong() {
  platform::SqlDatabase* db = WorkingDatabase(app_);
  bool deleted = false;
  if (db) {
    platform::SqlDatabase::Transaction transaction(*db);
    const DbValue id = int64_t{shownId_};
    // Each step runs only if the one before it succeeded, so the commit is reached only after both
    // deletes went through.
    deleted = transaction.Started() && db->Execute("DELETE FROM Songs WHERE ID = ?", {id}) &&
              db->Execute("DELETE FROM Locatori WHERE ID_Song = ?", {id}) && transaction.Commit();
  }
  if (!deleted)
    app_.dialogs().Error(app_.LangText(kTextError), "The song could not be deleted: " + FailureReason(app_, db));
  return deleted;
}

// ---- Locating the file ----

void QEdit::CmdShell_Click() {
  // The path is taken from the label, so it is the one read when the song was last loaded.
  app_.fileManager().ShowFile(LabelFile->text().toStdString());
  if (!app_.MainwLoaded()) return;
  // Restored later, the main window comes back maximised or full screen as it was.
  Mainw& main = app_.mainw();
  main.setWindowState(main.windowState() | Qt::WindowMinimized);
}
