// The database window's set-up dialog, and the window's command that opens it.
// User-interface thread.
#include "dbwindow/DBSetupW.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <cmath>

#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "monitor/KarMonitor.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"
#include "platform/Dialogs.h"

namespace {

// Design sizes in twips.
constexpr int kWidth = 9240;
constexpr int kHeight = 7545;
constexpr int kDividerX = 4950;
constexpr int kFieldBoxX = 105;
constexpr int kFieldBoxWidth = 2655;
constexpr int kFieldBoxHeight = 210;
// Tops of the field boxes, one entry for each box in grid column order. An entry too many does not
// compile, but a missing one becomes 0 and puts its box at the top of the dialog. The steps are
// 225 or 240 twips.
constexpr std::array<int, DBSetupW::kFieldBoxes> kFieldBoxY = {3435, 3660, 3885, 4110, 4350, 4590, 4815, 5040, 5280,
                                                               5520, 5760, 6000, 6240, 6465, 6690, 6915, 7140};
constexpr int kShownColumnWidth = 1050;

// Colours are 0x00BBGGRR, blue first: 0x4D4839 is red 0x39, green 0x48, blue 0x4D.
constexpr int32_t kBackColour = 0x4D4839;
constexpr int32_t kSortBoxColour = 0x999999;
constexpr int32_t kFieldTextColour = 0xE0E0E0;
constexpr int32_t kShapeBorderColour = 0xC0C0C0;
// The usual limit of the name box in characters. Form_Load raises it when the stored name is
// longer.
constexpr int kNameLength = 48;
constexpr double kLargestFontSize = 28;
// The last grid column the list can be sorted by, the same column the last field box stands for. A
// stored column above it makes Form_Load fall back to Reset.
constexpr int32_t kLastSortColumn = 17;

QFont Calibri(double points) {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// A size of zero or less leaves the font at its default size, since Qt takes only positive point
// sizes. A font set in pixels reports its point size as -1 and so ends up here too.
QFont FontOf(const std::string& name, double size, bool bold, bool italic) {
  QFont font(QString::fromStdString(name));
  if (size > 0) font.setPointSizeF(size);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// A whole number of points; a size exactly halfway goes to the even number (10.5 gives 10,
// 11.5 gives 12).
int32_t WholePoints(double size) {
  const double lower = std::floor(size);
  // A half is exact in binary, so the comparison can be exact. For 10.5 `lower` is 10, which is
  // even and is returned; for 11.5 it is 11, which is odd, so 12 is returned.
  if (size - lower == 0.5) return int32_t(std::fmod(lower, 2) == 0 ? lower : lower + 1);
  // Exact halves never get here, where lround would send 10.5 up to 11. The rest go to the nearest
  // number: 8.25 gives 8 and 9.75 gives 10.
  return int32_t(std::lround(size));
}

// Changes the given roles in a copy of the control's palette and sets it back. The other roles
// stay as they were, so several calls on one control add up.
void Colour(QWidget* control, std::initializer_list<QPalette::ColorRole> roles, int32_t bgr) {
  QPalette palette = control->palette();
  for (QPalette::ColorRole role : roles) palette.setColor(role, ColourOf(bgr));
  control->setPalette(palette);
}

// At the design's place; with no size given the control takes the size its text needs.
template <typename T>
T* Placed(T* control, const char* name, int left, int top, int width = 0, int height = 0) {
  control->setObjectName(QString::fromLatin1(name));
  // Set before adjustSize, which measures the text in this font. A caller that wants another font
  // sets it on the returned control, and an automatic size is not measured again then.
  control->setFont(Calibri(9));
  if (width > 0) control->setGeometry(PixelsX(*control, left), PixelsY(*control, top), PixelsX(*control, width),
                                      PixelsY(*control, height));
  else {
    // `height` is not used on this branch: a control without a width gets both measures from its
    // text.
    control->adjustSize();
    control->move(PixelsX(*control, left), PixelsY(*control, top));
  }
  return control;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption, int left, int top) {
  return Placed(new QLabel(QString::fromLatin1(caption), parent), name, left, top);
}

QPushButton* ChooserButton(QWidget* parent, const char* name, int left, int top) {
  auto* button = Placed(new QPushButton(QStringLiteral("..."), parent), name, left, top, 495, 285);
  button->setToolTip(QStringLiteral("Load resource"));
  return button;
}

// The sample is more than a picture: its font is the choice itself. PickFont changes it and
// CmdOk_Click reads name, size and style back from it.
QLabel* FontSample(QWidget* parent, const char* name, int left, int top, int width) {
  auto* sample = Placed(new QLabel(QStringLiteral("AaBbCc"), parent), name, left, top, width, 420);
  sample->setFrameShape(QFrame::Box);
  sample->setAlignment(Qt::AlignCenter);
  // A label does not paint its own background by default; without this the black set below would
  // not show.
  sample->setAutoFillBackground(true);
  Colour(sample, {QPalette::Window}, 0);
  Colour(sample, {QPalette::WindowText}, 0xFFFFFF);
  // Replaces the 9 points that Placed gave. The size of the sample is fixed, so a larger font does
  // not make it grow and may be cut off.
  sample->setFont(Calibri(12));
  return sample;
}

ColourShape* Shape(QWidget* parent, const char* name, int left, int top) {
  return Placed(new ColourShape(parent), name, left, top, 600, 300);
}

}  // namespace

// ---- The two controls of their own ----

void MouseUpCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first because it toggles the box; the callback then reads the new value
  // from isChecked().
  QCheckBox::mouseReleaseEvent(event);
  // Dragging off the box before the release neither toggles nor reports. A right-button release
  // over it toggles nothing but still reports, so a handler must read the box and not flip a value
  // of its own. An unset callback is allowed.
  if (rect().contains(event->position().toPoint()) && onMouseUp) onMouseUp();
}

void ColourShape::SetFillColor(int32_t bgr) {
  fill_ = bgr;
  update();
}

void ColourShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColourOf(fill_));
  painter.setPen(QPen(ColourOf(kShapeBorderColour), 2));
  painter.setBrush(Qt::NoBrush);
  // The two-pixel pen is centred on its path, so the path runs one pixel inside the edge. In a 40
  // by 20 widget it goes from (1,1) to (39,19) and the border covers the outer two pixels on each
  // side.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// ---- The dialog ----

DBSetupW::DBSetupW(App& app, DataBaseW& db)
    : QDialog(&db, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app),
      db_(db) {
  setObjectName(QStringLiteral("DBSetupW"));
  // Every way out goes through close(), which with this attribute also deletes the dialog. It must
  // therefore be made with `new`, and nobody may keep its pointer past the close. The deletion
  // waits for the event loop, so a handler that calls close() can still return normally.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Database setup"));
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSizeF(8.25);
  arial.setBold(true);
  setFont(arial);
  setAutoFillBackground(true);
  Colour(this, {QPalette::Window}, kBackColour);
  Colour(this, {QPalette::WindowText}, 0xFFFFFF);
  setFixedSize(PixelsX(*this, kWidth), PixelsY(*this, kHeight));
  auto* divider = new QFrame(this);
  divider->setAutoFillBackground(true);
  Colour(divider, {QPalette::Window}, 0xFFFFFF);
  // One pixel wide and as high as the dialog. height() is right only because setFixedSize has
  // already run.
  divider->setGeometry(PixelsX(*this, kDividerX), 0, 1, height());
  // The buttons come last: BuildButtons goes through all push buttons of the dialog to take the
  // Enter key from them, and must find the chooser buttons of both halves already there.
  BuildGridHalf();
  BuildExplorerHalf();
  BuildButtons();
}

void DBSetupW::BuildGridHalf() {
  Label(this, "LabelDatabaseHalf", "DATABASE", 120, 0);
  Label4 = Label(this, "Label4", "Name", 120, 465);
  TextName = Placed(new QLineEdit(this), "TextName", 720, 420, 4065, 315);
  TextName->setMaxLength(kNameLength);
  Colour(TextName, {QPalette::Base}, 0);
  Colour(TextName, {QPalette::Text}, 0xFFFFFF);
  Label3 = Label(this, "Label3", "Font", 135, 810);
  CmdFont = ChooserButton(this, "CmdFont", 90, 1035);
  LabelFont = FontSample(this, "LabelFont", 705, 930, 1875);
  Label1 = Label(this, "Label1", "Font Color", 135, 1560);
  Command2 = ChooserButton(this, "Command2", 90, 1845);
  ShapeForeColor = Shape(this, "ShapeForeColor", 720, 1845);
  Label2 = Label(this, "Label2", "BackGround Color", 2940, 1590);
  Command4 = ChooserButton(this, "Command4", 2955, 1860);
  ShapeBackColor = Shape(this, "ShapeBackColor", 3510, 1860);
  // Still without text here. Form_Load sets the caption and fits the size again.
  LabelOrder = Placed(new QLabel(this), "LabelOrder", 135, 2280);
  ComboOrder = Placed(new QComboBox(this), "ComboOrder", 90, 2520, 2970, 330);
  Colour(ComboOrder, {QPalette::Base, QPalette::Button}, kSortBoxColour);
  CheckDec = Placed(new MouseUpCheckBox(this), "CheckDec", 3225, 2550, 1590, 255);
  LabelFields = Placed(new QLabel(this), "LabelFields", 135, 3120, 4560, 315);
  for (int i = 0; i < kFieldBoxes; ++i) {
    const QByteArray name = "CheckFields" + QByteArray::number(i);
    MouseUpCheckBox* box = Placed(new MouseUpCheckBox(this), name.constData(), kFieldBoxX, kFieldBoxY[size_t(i)],
                                  kFieldBoxWidth, kFieldBoxHeight);
    Colour(box, {QPalette::WindowText}, kFieldTextColour);
    // `i` is captured by value, so each box keeps its own index. The callback lives in a child of
    // the dialog and cannot outlast the `this` it holds.
    box->onMouseUp = [this, i] { CheckFields_MouseUp(i); };
    CheckFields[size_t(i)] = box;
  }
  // The boxes report through the mouse release and not through a toggled signal, so the setChecked
  // calls in Form_Load do not run the handlers. Otherwise filling the dialog would set every shown
  // column back to 1050 twips.
  CheckDec->onMouseUp = [this] { CheckDec_MouseUp(); };
  connect(CmdFont, &QPushButton::clicked, this, &DBSetupW::CmdFont_Click);
  connect(Command2, &QPushButton::clicked, this, &DBSetupW::Command2_Click);
  connect(Command4, &QPushButton::clicked, this, &DBSetupW::Command4_Click);
}

void DBSetupW::BuildExplorerHalf() {
  Label(this, "LabelExplorerHalf", "EXPLORER", 5175, 15);
  Label8 = Label(this, "Label8", "Font", 5265, 585);
  Command5 = ChooserButton(this, "Command5", 5205, 840);
  ExpFont = FontSample(this, "ExpFont", 5760, 720, 1755);
  Label7 = Label(this, "Label7", "Font Color", 5175, 1545);
  Command3 = ChooserButton(this, "Command3", 5205, 1845);
  ShapeExpForeCol = Shape(this, "ShapeExpForeCol", 5745, 1845);
  Label6 = Label(this, "Label6", "BackGround Color", 7515, 1530);
  Command1 = ChooserButton(this, "Command1", 7590, 1860);
  ShapeExpBackCol = Shape(this, "ShapeExpBackCol", 8145, 1845);
  connect(Command5, &QPushButton::clicked, this, &DBSetupW::Command5_Click);
  connect(Command3, &QPushButton::clicked, this, &DBSetupW::Command3_Click);
  connect(Command1, &QPushButton::clicked, this, &DBSetupW::Command1_Click);
}

void DBSetupW::BuildButtons() {
  CmdReset = Placed(new QPushButton(QStringLiteral("Reset"), this), "CmdReset", 7305, 6270, 1665, 540);
  CmdOk = Placed(new QPushButton(QStringLiteral("OK"), this), "CmdOk", 7305, 6840, 1020, 540);
  CmdAnnulla = Placed(new QPushButton(this), "CmdAnnulla", 8325, 6840, 645, 540);
  // The cancel button has no text, only the style's own cancel icon.
  CmdAnnulla->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  for (QPushButton* button : {CmdReset, CmdOk}) button->setFont(Calibri(9.75));
  // Enter presses no button: the dialog's buttons act only when clicked.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  connect(CmdReset, &QPushButton::clicked, this, &DBSetupW::CmdReset_Click);
  connect(CmdOk, &QPushButton::clicked, this, &DBSetupW::CmdOk_Click);
  connect(CmdAnnulla, &QPushButton::clicked, this, &DBSetupW::CmdAnnulla_Click);
}

int32_t DBSetupW::GridWidth(int column) const {
  const QTableView* grid = db_.DataGrid;
  // Pixels become twips with the database window's scale, so a stored width does not depend on the
  // screen's resolution. At 96 dpi a pixel is 15 twips: a column 70 pixels wide gives 1050.
  return grid->isColumnHidden(column) ? 0 : int32_t(std::lround(grid->columnWidth(column) * TwipsPerPixelX(db_)));
}

bool DBSetupW::Form_Load() {
  LabelOrder->setText(QStringLiteral("Sort A->Z"));
  LabelOrder->adjustSize();
  LabelFields->setText(QStringLiteral("Show / Hide field"));
  CheckDec->setText(QStringLiteral("Decreasing"));
  ComboOrder->clear();
  // Column 0 is offered neither as a box nor as a sort entry. Column n has box n - 1 and sort
  // entry n - 1; the other methods count on this shift.
  for (int column = 1; column <= kFieldBoxes; ++column) {
    const QString header = db_.GridModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    ComboOrder->addItem(header);
    CheckFields[size_t(column - 1)]->setText(header);
    // The tick comes from the grid as it stands, not from the stored widths: a hidden column
    // counts as 0 and stays unticked.
    CheckFields[size_t(column - 1)]->setChecked(GridWidth(column) >= 1);
  }
  const DbWindowOptions& o = app_.dbWindowOptions();
  // A stored name longer than the box allows is shown whole, so that OK keeps it.
  TextName->setMaxLength(std::max(kNameLength, int(QString::fromStdString(o.displayName).size())));
  TextName->setText(QString::fromStdString(o.displayName));
  // Zero passes, as "no sort column chosen"; -1 or 18 does not. Reset then writes and applies the
  // defaults and closes the dialog, and the false result keeps CmdSetup_Click from opening it.
  if (o.sortColumn < 0 || o.sortColumn > kLastSortColumn) {
    CmdReset_Click();
    return false;
  }
  ComboOrder->setCurrentIndex(o.sortColumn - 1);  // 0 selects no entry
  ShapeBackColor->SetFillColor(o.gridBackColor);
  ShapeForeColor->SetFillColor(o.gridForeColor);
  ShapeExpBackCol->SetFillColor(o.explorerBackColor);
  ShapeExpForeCol->SetFillColor(o.explorerForeColor);
  // The grid's font is read from the grid itself, while the explorer's font comes from the
  // options.
  const QFont grid = db_.DataGrid->font();
  LabelFont->setFont(FontOf(grid.family().toStdString(), grid.pointSizeF(), grid.bold(), grid.italic()));
  ExpFont->setFont(FontOf(o.explorerFontName, o.explorerFontSize, o.explorerFontBold != 0, o.explorerFontItalic != 0));
  // Flags are stored as -1 for yes and 0 for no; on reading, anything but 0 counts as yes.
  CheckDec->setChecked(o.sortDescending != 0);
  return true;
}

// Works directly on the grid and stores nothing. The width reaches the options when OK reads the
// grid, or when the database window unloads, so cancelling the dialog does not bring the old state
// back.
void DBSetupW::CheckFields_MouseUp(int index) {
  QTableView* grid = db_.DataGrid;
  const int column = index + 1;
  const bool shown = CheckFields[size_t(index)]->isChecked();
  grid->setColumnHidden(column, !shown);
  // The width the column had before it was hidden is not restored: one widened to 3000 twips comes
  // back at 1050.
  if (shown) grid->setColumnWidth(column, PixelsX(db_, kShownColumnWidth));
}

// Changes the options in memory only; the file gets the value with the next DBSalvaOpzioni, from
// OK or from the unload of the window.
void DBSetupW::CheckDec_MouseUp() { app_.dbWindowOptions().sortDescending = CheckDec->isChecked() ? -1 : 0; }

// The sample's font is both the dialog's starting value and the place for the answer, so a second
// call starts from the last choice even before OK.
void DBSetupW::PickFont(QLabel* sample) {
  const QFont current = sample->font();
  const auto chosen = app_.dialogs().PickFont(
      "Font", {current.family().toStdString(), current.pointSizeF(), current.bold(), current.italic()});
  // A cancelled choice or one without a font name leaves the sample as it was.
  if (!chosen || chosen->name.empty()) return;
  // Sizes above 28 points are cut to 28, so a choice of 36 gives 28. There is no lower limit here.
  sample->setFont(FontOf(chosen->name, std::min(chosen->size, kLargestFontSize), chosen->bold, chosen->italic));
}

void DBSetupW::PickColour(ColourShape* shape) {
  // The picker starts at the present fill. An empty answer means no choice was made, and the shape
  // keeps its colour.
  if (const auto colour = app_.dialogs().PickColour(shape->FillColor())) shape->SetFillColor(*colour);
}

void DBSetupW::CmdFont_Click() { PickFont(LabelFont); }
void DBSetupW::Command5_Click() { PickFont(ExpFont); }
void DBSetupW::Command2_Click() { PickColour(ShapeForeColor); }
void DBSetupW::Command4_Click() { PickColour(ShapeBackColor); }
void DBSetupW::Command3_Click() { PickColour(ShapeExpForeCol); }
void DBSetupW::Command1_Click() { PickColour(ShapeExpBackCol); }

// The sort direction is not taken here: "Decreasing" set it when it was clicked.
void DBSetupW::CmdOk_Click() {
  // A reference to the live options: each assignment below takes effect in them at once. The save
  // and the apply at the end work from them, so a new setting has to be stored before those two
  // calls.
  DbWindowOptions& o = app_.dbWindowOptions();
  o.displayName = TextName->text().toStdString();
  // With no entry chosen the stored column stays: the query cannot be ordered by column 0.
  if (ComboOrder->currentIndex() >= 0) o.sortColumn = ComboOrder->currentIndex() + 1;
  else if (o.sortColumn < 1 || o.sortColumn > kLastSortColumn) o.sortColumn = 1;
  o.gridBackColor = ShapeBackColor->FillColor();
  o.gridForeColor = ShapeForeColor->FillColor();
  const QFont grid = LabelFont->font();
  // The options hold whole points, so a size with a fraction may differ from the sample after OK:
  // 9.75 is stored as 10.
  o.gridFontSize = WholePoints(grid.pointSizeF());
  o.gridFontName = grid.family().toStdString();
  o.gridFontBold = grid.bold() ? -1 : 0;
  o.gridFontItalic = grid.italic() ? -1 : 0;
  o.explorerBackColor = ShapeExpBackCol->FillColor();
  o.explorerForeColor = ShapeExpForeCol->FillColor();
  const QFont explorer = ExpFont->font();
  o.explorerFontSize = WholePoints(explorer.pointSizeF());
  o.explorerFontName = explorer.family().toStdString();
  o.explorerFontBold = explorer.bold() ? -1 : 0;
  o.explorerFontItalic = explorer.italic() ? -1 : 0;
  // The boxes have already changed the grid, so the grid is the source here. This also takes in
  // widths the user dragged. Column 0 has no box, and its stored width is left alone.
  for (int column = 1; column <= kFieldBoxes; ++column) o.columnWidths[size_t(column)] = GridWidth(column);
  DataBaseW::DBSalvaOpzioni(app_);
  db_.ApplyDBOpzioni();
  close();
}

void DBSetupW::CmdReset_Click() {
  // A copy, not a reference: the next call overwrites the options that hold the name, and the name
  // is what Reset must keep.
  std::string name = app_.dbWindowOptions().displayName;
  DataBaseW::DBOpzioniDefault(app_, name);
  DataBaseW::DBSalvaOpzioni(app_);
  db_.ApplyDBOpzioni();
  close();
}

// The name, sort column, fonts and colours lived only in the controls and vanish with them. Shown
// columns and the sort direction were changed at once and stay.
void DBSetupW::CmdAnnulla_Click() { close(); }

// ---- The window's command ----

void DataBaseW::CmdSetup_Click() {
  // The monitor stays on top: it goes before the dialog opens.
  if (app_.KarMonitorLoaded() && app_.karMonitor().isVisible()) app_.browseW().KaraMon_Click();
  // Owned by this window but made to delete itself on closing, so no pointer to it is kept.
  auto* dialog = new DBSetupW(app_, *this);
  // open() returns at once and blocks only the window below, which is why the dialog cannot be a
  // local object. After a false result it is already closed and due for deletion, and must not be
  // touched.
  if (dialog->Form_Load()) dialog->open();
}
