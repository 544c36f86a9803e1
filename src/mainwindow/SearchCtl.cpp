// The search box over the song list. User-interface thread.
#include "mainwindow/SearchCtl.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <limits>

#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"

namespace {

// The kText constants are the numbers by which LangText finds the captions in the user's language.
constexpr int kTextSearch = 134;
constexpr int kTextAllLists = 140;
constexpr int kTextEntireDatabase = 144;
constexpr int kTextTotalInList = 189;
constexpr int kTextNoResults = 190;
constexpr int kTextSearchText = 191;
constexpr int kTextAll = 192;
constexpr int kTextTitle = 193;
constexpr int kTimerMs = 100;
constexpr int kTwipsPerPixel = 15;

// The design measures are multiples of 15, so the whole-number division loses nothing: 7815 twips
// are 521 pixels.
QRect Twips(int left, int top, int width, int height) {
  return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

// The parent owns the new child and deletes it with itself; the object name is how it can be found
// later.
template <typename T>
T* Child(QWidget* parent, const char* name, QRect place) {
  auto* child = new T(parent);
  child->setObjectName(QString::fromLatin1(name));
  child->setGeometry(place);
  return child;
}

QPushButton* Button(QWidget* parent, const char* name, QRect place, const QString& caption) {
  auto* button = Child<QPushButton>(parent, name, place);
  button->setText(caption);
  // A click does not by itself take the keyboard from the text box.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The box is two lines high and narrower than its caption in most fonts: a caption too wide for
// one line breaks at the space nearest its middle.
QString TwoLinesIfWide(const QCheckBox& box, QString caption) {
  // Room set aside for the check mark beside the caption.
  constexpr int kIndicatorPixels = 22;
  if (box.fontMetrics().horizontalAdvance(caption) <= box.width() - kIndicatorPixels) return caption;
  // The space is judged by its distance from the middle character, and the first one wins a tie.
  // "ALL MY SONG LISTS" has 17 characters, middle 8 and spaces at 3, 6 and 11, so it breaks after
  // MY. A caption without a space stays whole.
  int best = -1;
  for (int at = caption.indexOf(QLatin1Char(' ')); at >= 0; at = caption.indexOf(QLatin1Char(' '), at + 1))
    if (best < 0 || std::abs(at - caption.size() / 2) < std::abs(best - caption.size() / 2)) best = at;
  if (best >= 0) caption[best] = QLatin1Char('\n');
  return caption;
}

}  // namespace

SearchCtl::SearchCtl(App& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("SearchCtl"));
  resize(7815 / kTwipsPerPixel, 1035 / kTwipsPerPixel);
  const auto text = [&](int id) { return QString::fromStdString(app_.LangText(id)); };

  FrameSearch = Child<QFrame>(this, "FrameSearch", Twips(0, -15, 7815, 1035));
  FrameSearch->setFrameShape(QFrame::NoFrame);
  FrameSearch->setAutoFillBackground(true);
  labelStitle = Child<QLabel>(FrameSearch, "labelStitle", Twips(60, 15, 1620, 255));
  LabelTotalSong = Child<QLabel>(FrameSearch, "LabelTotalSong", Twips(60, 240, 1620, 255));
  LabelTotalSong->setText(text(kTextTotalInList));
  LabelTot = Child<QLabel>(FrameSearch, "LabelTot", Twips(1665, 240, 1680, 255));
  LabelTot->setText(QStringLiteral("0 / 0"));
  LabelNoMatch = Child<QLabel>(FrameSearch, "LabelNoMatch", Twips(1650, 465, 1710, 225));
  LabelNoMatch->setText(text(kTextNoResults));
  LabelNoMatch->setStyleSheet(QStringLiteral("color: rgb(255, 64, 64); font-weight: bold;"));
  LabelNoMatch->hide();
  LabelText = Child<QLabel>(FrameSearch, "LabelText", Twips(60, 450, 1620, 255));
  LabelText->setText(text(kTextSearchText));
  Text1 = Child<QLineEdit>(FrameSearch, "Text1", Twips(30, 660, 3360, 345));
  Text1->setMaxLength(kTextLength);
  SetTextBoxColour(false);
  // Enter, Escape and the focus changes of the text box are handled in eventFilter.
  Text1->installEventFilter(this);
  // Focus given to the control as a whole goes to the text box.
  setFocusProxy(Text1);
  CmdTitle = Button(FrameSearch, "CmdTitle", Twips(3405, 105, 915, 915), text(kTextTitle));
  Line1 = new LineControl(FrameSearch, "Line1", Qt::gray, 4320, 1020, 4320, 0);
  CheckAllDB = Child<QCheckBox>(FrameSearch, "CheckAllDB", Twips(4350, 135, 1170, 450));
  // Measured against the box's width, so the box must have its place before it gets its caption.
  CheckAllDB->setText(TwoLinesIfWide(*CheckAllDB, text(kTextAllLists)));
  CheckAllDB->setFocusPolicy(Qt::NoFocus);
  vbkID = Button(FrameSearch, "vbkID", Twips(5535, 150, 1125, 435), QStringLiteral("ID"));
  vbkNofilt = Button(FrameSearch, "vbkNofilt", Twips(6660, 150, 1125, 435), text(kTextAll));
  vbkInt = Button(FrameSearch, "vbkInt", Twips(4335, 585, 1200, 435), QStringLiteral("Interpreter"));
  vbkAuth = Button(FrameSearch, "vbkAuth", Twips(5535, 585, 1125, 435), QStringLiteral("Author"));
  VbkTitle = Button(FrameSearch, "VbkTitle", Twips(6660, 585, 1125, 435), QStringLiteral("Title"));
  for (QWidget* child : FrameSearch->findChildren<QWidget*>())
    if (child != Text1 && !qobject_cast<QPushButton*>(child)) child->setStyleSheet(child->styleSheet() + QStringLiteral("color: white;"));
  // The name in the selector keeps the background on this frame; the labels are QFrames too and
  // would otherwise take it.
  FrameSearch->setStyleSheet(QStringLiteral("QFrame#FrameSearch { background: rgb(40, 44, 52); }"));

  // A new search text makes the old "no results" message out of date.
  connect(Text1, &QLineEdit::textChanged, LabelNoMatch, &QWidget::hide);
  connect(CmdTitle, &QPushButton::clicked, this, &SearchCtl::CmdTitle_Click);
  connect(vbkInt, &QPushButton::clicked, this, &SearchCtl::vbkInt_Click);
  connect(vbkAuth, &QPushButton::clicked, this, &SearchCtl::vbkAuth_Click);
  connect(VbkTitle, &QPushButton::clicked, this, &SearchCtl::VbkTitle_Click);
  connect(vbkID, &QPushButton::clicked, this, &SearchCtl::vbkID_Click);
  connect(vbkNofilt, &QPushButton::clicked, this, &SearchCtl::vbkNofilt_Click);
  // Released, not toggled: the check the release leaves is the one that counts.
  connect(CheckAllDB, &QCheckBox::clicked, this, &SearchCtl::CheckAllDB_MouseUp);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kTimerMs);
  connect(Timer1, &QTimer::timeout, this, &SearchCtl::Timer1_Tick);
  // Runs for the control's whole life, also while it is hidden.
  Timer1->start();
}

// Tells the box which list the grid shows. The filter buttons search in this list, so it must be
// called after a list change and before they are used.
void SearchCtl::SetSongList(uint8_t list) {
  const std::string search = app_.LangText(kTextSearch);
  labelStitle->setText(QString::fromStdString(search + " in F" + std::to_string(list)));
  if (list == songgrid::kWholeDatabase)
    FrameSearch->setWindowTitle(QString::fromStdString(search + " in " + app_.LangText(kTextEntireDatabase)));
  if (list != list_) {
    // Counts the grid as it stands, so the new list must already be filled in and unfiltered for
    // the total to be right. Setting the same list again keeps the total, which a filtered grid
    // would otherwise lower.
    total_ = app_.utility().CountSongCells();
    ShowCount();
    LabelNoMatch->hide();
  }
  list_ = list;
  // These lists can be narrowed by interpreter and author; for the others those filters and the
  // one that shows all are switched off.
  const bool databaseList = list <= 40 || list == songgrid::kWholeDatabase;
  for (QPushButton* filter : {vbkInt, vbkAuth, vbkNofilt}) filter->setEnabled(databaseList);
  for (QPushButton* always : {vbkID, VbkTitle, CmdTitle}) always->setEnabled(true);
}

// Lets other code start a search as if by button: 0 removes the filter, 1 searches for the text,
// and other values do nothing.
void SearchCtl::SetSearch(uint8_t method) {
  if (method == 0) vbkNofilt_Click();
  else if (method == 1) CmdTitle_Click();
}

void SearchCtl::NO_RESULT() { LabelNoMatch->show(); }

// The first number is counted afresh from the grid and the second is the remembered total, so a
// filter that leaves 12 of 340 songs shows 12 / 340.
void SearchCtl::ShowCount() {
  LabelTot->setText(QString::number(app_.utility().CountSongCells()) + QStringLiteral(" / ") + QString::number(total_));
}

void SearchCtl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Events from the window system, such as restoring a minimised window, must not reopen the list
  // or move the focus and the selection.
  if (event->spontaneous()) return;
  // Comes before the count, so that the total is taken from the list just opened.
  if (CheckAllDB->isChecked()) app_.mainw().OpenSongList(songgrid::kWholeDatabase);
  total_ = app_.utility().CountSongCells();
  LabelTot->setText(QString::number(total_) + QStringLiteral(" / ") + QString::number(total_));
  Text1->setFocus();
  // The old text is selected, so typing replaces it at once.
  Text1->setSelection(0, kTextLength);
}

// Watches the text box without replacing its own handling: returning true swallows the event,
// false lets the box have it as usual.
bool SearchCtl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Text1) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CmdTitle_Click();
        return true;
      }
      // Escape does nothing here and is kept from travelling on to the parent widgets.
      return key == Qt::Key_Escape;
    }
    case QEvent::FocusIn:
      // Follows the keyboard focus of the text box, and the box's colour shows the same.
      active_ = true;
      SetTextBoxColour(true);
      break;
    case QEvent::FocusOut:
      active_ = false;
      SetTextBoxColour(false);
      break;
    default:
      break;
  }
  return false;
}

void SearchCtl::SetTextBoxColour(bool focused) {
  Text1->setStyleSheet(focused ? QStringLiteral("QLineEdit { color: white; background: black; }")
                               : QStringLiteral("QLineEdit { color: white; background: rgb(128, 128, 128); }"));
}

// Passes the text to the main window's own search and does not go through RunFilter, so neither
// the count nor the grid is refreshed here.
void SearchCtl::CmdTitle_Click() { app_.mainw().ricercaInlista(Text1->text().toStdString()); }

// The four filter buttons put the text into one field each and leave the rest empty; vbkNofilt
// leaves all of them empty, which brings back the full list.
void SearchCtl::vbkInt_Click() { RunFilter({Text1->text().toStdString(), {}, {}, {}}); }
void SearchCtl::vbkAuth_Click() { RunFilter({{}, Text1->text().toStdString(), {}, {}}); }
void SearchCtl::VbkTitle_Click() { RunFilter({{}, {}, Text1->text().toStdString(), {}}); }
void SearchCtl::vbkID_Click() { RunFilter({{}, {}, {}, LeadingId(Text1->text().toStdString())}); }
void SearchCtl::vbkNofilt_Click() { RunFilter({}); }

// Refills the grid with the songs of the current list that match. The order matters: the selection
// is matched to the current cell once the new rows are there, and the result and count are read
// last.
void SearchCtl::RunFilter(const Filter& filter) {
  Mainw& main = app_.mainw();
  SongGridView& grid = *main.MSfilesGrid;
  // Painting is held back so that the grid does not show its rows while they are being replaced;
  // it must be switched on again before leaving.
  grid.setUpdatesEnabled(false);
  app_.browseW().AggiornaFilesDaDB(list_, filter.interpreter, filter.author, filter.title, filter.id);
  main.MatchSelectionToCurrentCell();
  grid.setUpdatesEnabled(true);
  // The keyboard moves to the results, so the songs can be chosen without the mouse.
  grid.setFocus();
  // Read after the refill, which is the search being reported; -1 is taken as an empty result.
  if (app_.playlist().SongListEmpty == -1) LabelNoMatch->show();
  ShowCount();
}

// Only ticking the box acts at once. Clearing it leaves the open list as it is until another one
// is chosen.
void SearchCtl::CheckAllDB_MouseUp() {
  if (CheckAllDB->isChecked()) app_.mainw().OpenSongList(songgrid::kWholeDatabase);
}

// Polls instead of being told: once the song list's frame is hidden, the search box goes too, at
// the latest about a tenth of a second later. The loaded test comes first, so that the main window
// is not asked for before it is there.
void SearchCtl::Timer1_Tick() {
  if (app_.MainwLoaded() && app_.mainw().FrameList->isHidden() && !isHidden()) hide();
}

// Reads the number at the start of the text and ignores what follows it: "42abc" gives 42, "7.9"
// gives 7 and "-3.5" gives -4. Text without a leading number gives 0.
int64_t SearchCtl::LeadingId(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is consumed in the same step, so the digits start right after it; a space between
  // them ends the number at 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t whole = 0;
  bool overflow = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Once the number is too large the other digits are only passed over. The value was at most
    // 2147483647 before the last multiplication, so it cannot overflow the 64-bit integer.
    if (overflow) continue;
    whole = whole * 10 + (text[i] - '0');
    overflow = whole > std::numeric_limits<int32_t>::max();
  }
  // The size is tested without its sign, so -2147483648 counts as too large as well.
  if (overflow) return 0;
  // Rounded down: a negative number with a fraction goes one lower.
  bool fraction = false;
  // Only a digit other than 0 makes a fraction: "-3.0" stays -3.
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) fraction = fraction || text[i] != '0';
  return negative ? -whole - (fraction ? 1 : 0) : whole;
}
