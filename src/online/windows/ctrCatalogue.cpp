// The catalogue panel: its controls, lifecycle, two heights and bar buttons, and the keys and
// wheel the main window hands it. User-interface thread.
#include "online/windows/ctrCatalogue.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ShortcutSeams.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/windows/CatalogueGridModel.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr int kTextAll = 164;
constexpr int kTextOpeningDatabase = 263;
// One tick is half a blink, so the buy button's full cycle lasts 500 ms.
constexpr int kStateTickMs = 250;
// Grid in the design: left 2, top 24; the resize keeps 10 pixels right and 57 below it.
constexpr int kGridLeft = 2, kGridTop = 24, kGridRightGap = 10, kGridBottomGap = 57;
constexpr int kExitFromRight = 32;
constexpr int kSpace = 32, kEsc = 27, kMinus = 189, kPadMinus = 109, kPlus = 187, kPadPlus = 107;

QFont Calibri(double points, bool bold) {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// The pictures of the bar's buttons, drawn in light grey on the panel's colour.
QPixmap Glyph(char kind, QSize size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(224, 224, 224), 2));
  // A box 14 pixels wide, centred, with 4 pixels free above and below. For a 26 by 23 button the
  // side inset is 13 - 7 = 6, which gives a box 14 by 15 at (6, 4).
  const QRectF box = QRectF(picture.rect()).adjusted(size.width() / 2.0 - 7, 4, -(size.width() / 2.0 - 7), -4);
  switch (kind) {
    case 'L':  // a padlock
      p.drawRect(QRectF(box.left() + 2, box.center().y(), box.width() - 4, box.height() / 2));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 180 * 16
      // is the upper half circle, the padlock's shackle.
      p.drawArc(QRectF(box.left() + 4, box.top(), box.width() - 8, box.height() * 0.9), 0, 180 * 16);
      break;
    case 'H':  // up and down
      p.drawLine(QPointF(box.left(), box.center().y() - 2), QPointF(box.center().x(), box.top()));
      p.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y() - 2));
      p.drawLine(QPointF(box.left(), box.center().y() + 2), QPointF(box.center().x(), box.bottom()));
      p.drawLine(QPointF(box.center().x(), box.bottom()), QPointF(box.right(), box.center().y() + 2));
      break;
    case 'X':  // a cross
      p.drawLine(box.topLeft(), box.bottomRight());
      p.drawLine(box.topRight(), box.bottomLeft());
      break;
    case 'R':  // a round arrow
      // Starts at 45 degrees and runs 270 anticlockwise, leaving the gap on the right; the short
      // line after it marks the arrow's end.
      p.drawArc(box, 45 * 16, 270 * 16);
      p.drawLine(QPointF(box.right() - 1, box.top() + 1), QPointF(box.right() - 1, box.top() + 5));
      break;
    default: break;
  }
  return picture;
}

// Builds a flat bar button. A glyph of 0 leaves it without a picture and a null tip without a
// tooltip. It takes no focus, so a click leaves the keyboard with the grid or the filter box that
// had it.
QPushButton* PictureButton(QWidget* parent, const char* name, QRect place, char glyph, const char* tip) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(place);
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);
  if (glyph) {
    b->setIcon(QIcon(Glyph(glyph, place.size())));
    b->setIconSize(place.size());
  }
  if (tip) b->setToolTip(QString::fromLatin1(tip));
  return b;
}

QLabel* BarLabel(QWidget* parent, QRect place, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setGeometry(place);
  l->setFont(Calibri(9.75, true));
  l->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224); background: transparent;"));
  return l;
}

QLineEdit* FilterBox(QWidget* parent, const char* name, QRect place) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(place);
  box->setMaxLength(20);
  box->setFont(Calibri(9.75, true));
  // The same look that KeysAndFocus sets when a box loses the focus; change both together.
  box->setStyleSheet(QStringLiteral("color: white; background: rgb(128, 128, 128); border: none;"));
  return box;
}

}  // namespace

// The order matters: BuildGrid needs store_ for its model, and UserControl_Initialize writes to
// the ButtonType label that BuildBar makes.
ctrCatalogue::ctrCatalogue(App& app, Mainw& mainw, QWidget* parent)
    : QWidget(parent), app_(app), mainw_(mainw), store_(app.catalogue()) {
  setObjectName(QStringLiteral("ctrCatalogue"));
  // The panel is not shown yet, so Qt holds the resize event back until it is. By then the grid
  // and the exit button exist, which UserControl_Resize needs.
  resize(kDesignWidth, kDesignHeight);
  // Without this a child widget does not paint its palette's window colour, and the parent would
  // show through.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(57, 72, 77));
  setPalette(palette);
  BuildBar();
  BuildGrid();
  // Only made here; UserControl_Show starts it and UserControl_Hide stops it.
  TimerState = new QTimer(this);
  TimerState->setInterval(kStateTickMs);
  connect(TimerState, &QTimer::timeout, this, [this] { TimerState_Tick(); });
  UserControl_Initialize();
}

// Places the controls at fixed pixel positions; afterwards only the exit button follows the
// panel's width.
void ctrCatalogue::BuildBar() {
  LockScroll = PictureButton(this, "LockScroll", QRect(2, 1, 26, 23), 'L', "Lock/Unlock Status bars");
  // A toggle: cmdPreview reads its checked state to decide whether the panel collapses after a
  // preview.
  LockScroll->setCheckable(true);
  CmdHide = PictureButton(this, "CmdHide", QRect(28, 1, 51, 23), 'H', nullptr);
  // This label spans 85 to 135 and the box after it starts at 113. Later siblings lie on top in
  // Qt, so the box must be made after its label.
  LabelTitle = BarLabel(this, QRect(85, 4, 50, 13), "Title");
  TextSong = FilterBox(this, "TextSong", QRect(113, 1, 125, 23));
  LabelArtist = BarLabel(this, QRect(254, 4, 43, 13), "Artist");
  TextArtist = FilterBox(this, "TextArtist", QRect(288, 1, 120, 23));
  CmdFiltRemove = PictureButton(this, "CmdFiltRemove", QRect(408, 0, 30, 23), 'X', "Show all");
  cmd_Download = PictureButton(this, "cmd_Download", QRect(444, 0, 328, 23), 0, "Download on line");
  cmd_Download->setCursor(Qt::PointingHandCursor);
  cmd_Download->setStyleSheet(QStringLiteral("color: white;"));
  // A label has no clicked signal, so its click is picked out of the mouse release in
  // KeysAndFocus.
  ButtonType = new QLabel(this);
  ButtonType->setObjectName(QStringLiteral("ButtonType"));
  ButtonType->setGeometry(778, 3, 50, 17);
  ButtonType->setAlignment(Qt::AlignCenter);
  ButtonType->setFont(Calibri(9.75, true));
  ButtonType->setCursor(Qt::PointingHandCursor);
  cmd_Font[0] = PictureButton(this, "cmd_Font(0)", QRect(833, 0, 30, 23), 0, nullptr);
  cmd_Font[0]->setText(QStringLiteral("A/a"));
  cmd_Font[1] = PictureButton(this, "cmd_Font(1)", QRect(861, 0, 30, 23), 0, nullptr);
  cmd_Font[1]->setText(QStringLiteral("a/A"));
  for (QPushButton* b : cmd_Font) b->setStyleSheet(QStringLiteral("color: white;"));
  CmdRefresh = PictureButton(this, "CmdRefresh", QRect(894, 0, 32, 23), 'R', "Dowload song list");
  ButtonExit = PictureButton(this, "ButtonExit", QRect(1001, 2, 15, 17), 'X', "Close");
  ButtonExit->setCursor(Qt::PointingHandCursor);

  connect(CmdHide, &QPushButton::clicked, this, [this] { CmdHide_Click(); });
  connect(CmdFiltRemove, &QPushButton::clicked, this, [this] { CmdFiltRemove_Click(); });
  connect(cmd_Download, &QPushButton::clicked, this, [this] { cmd_Download_Click(); });
  connect(CmdRefresh, &QPushButton::clicked, this, [this] { CmdRefresh_Click(); });
  connect(ButtonExit, &QPushButton::clicked, this, [this] { ButtonExit_Click(); });
  // textChanged also fires when code sets the text, not just when the user types.
  connect(TextSong, &QLineEdit::textChanged, this, [this] { TextSong_Change(); });
  for (int i = 0; i < 2; ++i) connect(cmd_Font[size_t(i)], &QPushButton::clicked, this, [this, i] { cmd_Font_Click(i); });
  for (QObject* control : {static_cast<QObject*>(TextSong), static_cast<QObject*>(TextArtist), static_cast<QObject*>(ButtonType)})
    control->installEventFilter(this);
  connect(TextArtist, &QLineEdit::textChanged, this, [this] { TextArtist_Change(); });
}

// Builds the grid over the store's rows and the menu for a song. The menu's empty captions are
// placeholders; UserControl_Show fills the one for showing all songs.
void ctrCatalogue::BuildGrid() {
  GridCat = new QTableView(this);
  GridCat->setObjectName(QStringLiteral("GridCat"));
  GridCat->setGeometry(kGridLeft, kGridTop, 1025, 241);
  // The model keeps a reference to these rows, not a copy, so the store must outlive the grid, and
  // the model must be reset when the rows change.
  model_ = new CatalogueGridModel(store_.Rows(), GridCat);
  GridCat->setModel(model_);
  GridCat->setFont(Calibri(9.75, false));
  GridCat->verticalHeader()->hide();
  GridCat->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridCat->setSelectionMode(QAbstractItemView::SingleSelection);
  GridCat->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridCat->setWordWrap(false);
  // Lets a column get as narrow as a quarter of a small grid, without the style's minimum width
  // getting in the way.
  GridCat->horizontalHeader()->setMinimumSectionSize(0);
  // The four shown columns share the width: there is nothing to scroll sideways to.
  GridCat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridCat->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // cmd_Font_Click uses the same rule, font height plus 6, when the font changes.
  GridCat->verticalHeader()->setDefaultSectionSize(GridCat->fontMetrics().height() + 6);
  // In a Qt item view the viewport receives the mouse events and the view itself the keys and
  // focus, so both need the filter.
  GridCat->viewport()->installEventFilter(this);
  GridCat->installEventFilter(this);
  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would not be to this one.
  connect(GridCat->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { GridCat_SelChange(); });
  connect(GridCat, &QTableView::doubleClicked, this, [this] { GridCat_DblClick(); });

  PopOnClickMenu = new QMenu(this);
  PopOnClickMenu->setObjectName(QStringLiteral("PopOnClickMenu"));
  PopOrderAsc = PopOnClickMenu->addAction(QStringLiteral("A->Z"), this, [this] { PopOrderAsc_Click(); });
  PopOrderDesc = PopOnClickMenu->addAction(QStringLiteral("Z->A"), this, [this] { PopOrderDesc_Click(); });
  popFilterArtist = PopOnClickMenu->addAction(QStringLiteral("Filter Artist : "), this, [this] { popFilterArtist_Click(); });
  popBuyThisSong = PopOnClickMenu->addAction(QString(), this, [this] { popBuyThisSong_Click(); });
  popShowAllSongs = PopOnClickMenu->addAction(QString(), this, [this] { popShowAllSongs_Click(); });
}

// ---- Lifecycle ----

void ctrCatalogue::UserControl_Initialize() {
  PreviewVideo = true;
  SetPreviewKindLook();
}

// The preview kind's caption on its song-list colour: video songs' for VIDEO, audio songs'
// for MP3.
void ctrCatalogue::SetPreviewKindLook() {
  const Settings& s = app_.settings();
  // The setting holds red in the lowest byte, then green, then blue: 255 becomes rgb(255, 0, 0)
  // and 16711680 becomes rgb(0, 0, 255).
  const int32_t bgr = PreviewVideo ? s.Videocol : s.Audiocol;
  ButtonType->setText(PreviewVideo ? QStringLiteral("VIDEO") : QStringLiteral("MP3"));
  ButtonType->setStyleSheet(QStringLiteral("color: white; border: 1px solid black; background: rgb(%1, %2, %3);")
                                .arg(bgr & 0xFF)
                                .arg((bgr >> 8) & 0xFF)
                                .arg((bgr >> 16) & 0xFF));
}

// The ToParent events follow the panel's own show and hide. Plain Show and Hide events also come
// when the main window is minimised or restored, which would refill the grid and switch the timer
// needlessly.
bool ctrCatalogue::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ShowToParent: UserControl_Show(); break;
    case QEvent::HideToParent: UserControl_Hide(); break;
    case QEvent::Resize: UserControl_Resize(); break;
    default: break;
  }
  return QWidget::event(e);
}

void ctrCatalogue::UserControl_Show() {
  app_.viewFlags().catalogueShown = true;
  mainw_.LabelTitle->setText(QStringLiteral("No song Loaded"));
  mainw_.ShowNothingBooked();
  popShowAllSongs->setText(QString::fromStdString(app_.LangText(kTextAll)));
  // Uses the filters and order held in the members, so coming back to the panel brings back the
  // same list.
  RefreshCatalogueGrid(TitleFilter, ArtistFilter, SortOrder, "");
  GridCat->show();
  FocusGridIfShown();
  TimerState->start();
  SetOnlineButton(true);
}

// The main window's online-songs button shows the view; the panel is made (and hidden) before it.
void ctrCatalogue::SetOnlineButton(bool pressed) {
  if (QPushButton* button = mainw_.ButtonSongOnline) button->setChecked(pressed);
}

// Undoes the lasting parts of UserControl_Show: button, flag and timer. Filters and order stay for
// the next show.
void ctrCatalogue::UserControl_Hide() {
  SetOnlineButton(false);
  app_.viewFlags().catalogueShown = false;
  TimerState->stop();
}

void ctrCatalogue::UserControl_Resize() {
  // Each step on its own: a size too small for one leaves the others to do.
  const int gridWidth = width() - kGridLeft - kGridRightGap;
  // At height 100 the grid gets 100 - 24 - 57 = 19 pixels; at 80 the result is -1 and the grid
  // keeps its old height.
  const int gridHeight = height() - kGridTop - kGridBottomGap;
  if (gridWidth >= 0) GridCat->resize(gridWidth, GridCat->height());
  if (gridHeight >= 0) GridCat->resize(GridCat->width(), gridHeight);
  GridCat->setColumnHidden(0, true);  // the song id is never seen
  // Whole-number division can leave up to 3 pixels unused: a grid 1014 wide gives four columns of
  // 253 and 2 over.
  for (int column = 1; column < CatalogueGridModel::kColumns; ++column)
    GridCat->setColumnWidth(column, GridCat->width() / 4);
  // At a panel width of 1033 this gives 1001, the place BuildBar chose.
  ButtonExit->move(width() - kExitFromRight, ButtonExit->y());
}

void ctrCatalogue::FocusGridIfShown() {
  // A hidden grid is left alone, so in the collapsed panel the focus stays where it is.
  if (GridCat->isVisible()) GridCat->setFocus();
}

// ---- Heights ----

void ctrCatalogue::Control_restore() {
  resize(width(), kRestoredHeight);
  app_.browseW().Catalog_RESIZE();
  GridCat->show();
  FocusGridIfShown();
}

// Collapses the panel to its bar. The panel itself stays shown, so its timer keeps running and the
// buy button can still blink.
void ctrCatalogue::Control_Hide() {
  resize(width(), kCollapsedHeight);
  app_.browseW().Catalog_RESIZE();
  GridCat->hide();
}

void ctrCatalogue::CmdHide_Click() {
  // The height decides, not the grid's state: anything above 100 counts as open.
  if (height() > 100) Control_Hide();
  else Control_restore();
}

// Tells whether the grid itself was hidden, as Control_Hide does. isVisible would not do: it is
// also false when just the panel or the window around it is hidden.
bool ctrCatalogue::IS_HIDDEN() { return GridCat->isHidden(); }

// Backspace in the grid comes here; the title box takes the focus only if it can be seen.
void ctrCatalogue::Control_search() {
  if (TextSong->isVisible()) TextSong->setFocus();
}

void ctrCatalogue::Leggi_catalogo() { store_.Leggi_catalogo(); }

// ---- Bar buttons ----

void ctrCatalogue::ButtonExit_Click() { app_.browseW().RunCommand(QStringLiteral("PopPerformanceView"), -1); }

void ctrCatalogue::CmdRefresh_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  if (dialogs.Message("Question", "Do you want upgrade Song catalogue?", platform::MsgIcon::None,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  Utility& utility = app_.utility();
  // Closed again right after the read, before the result is tested, so it goes away on failure
  // too.
  utility.ShowWaitingWindow("Download online catalogue", app_.LangText(kTextOpeningDatabase), 0);
  Control_restore();
  const bool rebuilt = store_.Leggi_catalogo();
  utility.ShowWaitingWindow("", "", -1);
  // Its message said why; the grid stays as it was.
  if (!rebuilt) return;
  // Empty filters and the default order show the new catalogue whole, whatever was filtered
  // before.
  RefreshCatalogueGrid("", "", CatalogueOrder{}, "");
  dialogs.Message("Info", "CATALOGUE UPDATED", platform::MsgIcon::Information, platform::MsgButtons::Ok);
}

// ---- The main window's keys and wheel ----

void ctrCatalogue::SCROLL_FLEX(int32_t& rotation) {
  constexpr int32_t kLineUp = 0, kLineDown = 1;
  if (rotation == 0) return;
  // Only the sign of the rotation counts: 120 and 240 make the same call upwards, and -120 goes
  // down.
  Utility::ScrollControlLines(GridCat, rotation > 0 ? kLineUp : kLineDown, 5);
}

// Takes keys from the main window through the hook set in WireCatalogue. Space and Esc act whether
// or not the grid is shown; the transpose keys have a narrower rule below.
void ctrCatalogue::SIM_KEY(int16_t& KeyCode, int16_t& Shift) {
  if (KeyCode == kSpace) mainw_.pause_resume();
  if (KeyCode == kEsc) {
    int16_t& armed = mainw_.AutoLock.EscArmed;
    // With DBEsc off, each Esc is armed here and stops playback at once. With it on, starting from
    // 0, the first Esc only arms (-1) and the second stops everything and returns to 0. The state
    // belongs to the main window, so other code there can share it.
    if (!app_.settings().DBEsc) armed = -1;
    if (armed) {
      app_.midi().StopAll();
      armed = 0;
    } else {
      armed = -1;
    }
  }
  // While the grid is shown, GridCat_KeyDown transposes on these same keys; acting here as well
  // could move the pitch twice for one press.
  if (!IS_HIDDEN() || Shift != 0) return;
  if (KeyCode == kMinus || KeyCode == kPadMinus) app_.midi().TransposeDown();
  if (KeyCode == kPlus || KeyCode == kPadPlus) app_.midi().TransposeUp();
}

// ---- Wiring ----

void WireCatalogue(App& app) {
  app.SetCataloguePanel(app.mainw().ctrCatalogue);
  app.browseW().CatalogueRestore = [&app] {
    if (CataloguePanel* panel = app.cataloguePanel()) panel->Control_restore();
  };
  ShortcutSeams& seams = app.utility().shortcutSeams();
  seams.CatalogueKey = [&app](int16_t keyCode, int16_t shift) {
    if (CataloguePanel* panel = app.cataloguePanel()) panel->SIM_KEY(keyCode, shift);
  };
  seams.CatalogueWheel = [&app](int32_t rotation) {
    if (CataloguePanel* panel = app.cataloguePanel()) panel->SCROLL_FLEX(rotation);
  };
}

void UnwireCatalogue(App& app) {
  // Cleared first: from here on a callback that still runs finds no panel.
  app.SetCataloguePanel(nullptr);
  // The browse window may already be gone at shutdown, so it is touched only while loaded.
  if (app.BrowseWLoaded()) app.browseW().CatalogueRestore = nullptr;
  app.utility().shortcutSeams().CatalogueKey = nullptr;
  app.utility().shortcutSeams().CatalogueWheel = nullptr;
}
