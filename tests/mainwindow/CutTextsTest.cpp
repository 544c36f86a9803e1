// No caption is cut anywhere: every window the program shows, opened through its own commands
// in each of the five languages, and every visible label's and button's text within the room
// its control leaves it: inside the control, inside every frame around it, and clear of the
// controls stacked above it.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ConstLang.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/LocImageW.h"
#include "audio/EffettiGrafici.h"
#include "audio/windows/FormMixing.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/FrameOrfani.h"
#include "editors/djview/LyravoxDJctl.h"
#include "editors/pads/SamplePadsHost.h"
#include "editors/pads/SamplePlayer.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "editors/prelisten/PreAscolto.h"
#include "editors/prelisten/PreListenHost.h"
#include "editors/transpose/ExtendedIntf.h"
#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "import/windows/DataBaseF.h"
#include "import/windows/SiaeList.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/FormKeyboard.h"
#include "instruments/windows/FormMidiControl.h"
#include "instruments/windows/TunerW.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/FormDebug.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/WrapCaption.h"
#include "monitor/KarMonitor.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "songtools/windows/AutoChords.h"
#include "playlist/SongCell.h"
#include "songtools/windows/SaveForm.h"
#include "songtools/windows/SyncroText.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"
#include "synth/windows/SynthEngineW.h"
#include "synth/windows/BankW.h"
#include "synth/windows/ExtraSoundW.h"
#include "synth/windows/FormUserDrums.h"

namespace {

// A text drawn where it does not fit.
struct Cut {
  // Window is the row title from the test's table, control comes from NameOf and language is the
  // two-letter code, so a failure message points at one widget in one run.
  std::string window, control, language, text;
  const char* measure;  // "wide" or "high"
  // Both are in pixels, along the direction that measure names. FindCutTexts clamps room at 0,
  // because a caption that is covered completely leaves a rectangle of negative width.
  int size = 0, room = 0;
};

// Controls whose text is covered on purpose, by window and by the start of their names.
struct Elision {
  // Compared for equality with the row title in the test's table. Renaming the row without
  // changing this entry brings its cuts back as failures.
  const char* window;
  const char* controls;
  const char* why;
};
const Elision kElisions[] = {
    {"Mixing editor", "S1(", "the two curves' points share their columns: where the curves meet, the incoming "
                             "curve's point lies over the outgoing one's"},
};

bool Elided(const std::string& window, const std::string& control) {
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: "S1(" accepts "S1(4)" but not "FS1(4)".
  return std::any_of(std::begin(kElisions), std::end(kElisions), [&](const Elision& e) {
    return window == e.window && control.rfind(e.controls, 0) == 0;
  });
}

// Where a control draws its text, in its own pixels, and how wide the text is.
struct TextPlace {
  // The text as the user reads it: mnemonic marks are gone from a button's caption and rich text
  // is reduced to plain. It is used for the failure message, not measured again.
  QString text;
  // This box is aligned but not clipped, so it may stick out of room on either side. That overhang
  // is what FindCutTexts looks for.
  QRect drawn;  // the text's box, aligned in the room
  QRect room;
  int width = 0;
};

QString WithoutMnemonics(QString text) {
  // A doubled ampersand stands for one that is drawn, a single one only underlines a letter. The
  // doubled ones are parked as a control character first, or the removal below would take them
  // too: "Save && &Exit" becomes "Save & Exit".
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The widest line, less the blanks that end it: they draw nothing.
int LinesWidth(const QFontMetrics& fm, const QStringList& lines) {
  int width = 0;
  for (QString line : lines) {
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    // Each line is measured alone and the widest wins. Blanks inside or before the text still
    // count, and a list of empty lines gives 0.
    width = std::max(width, fm.horizontalAdvance(line));
  }
  return width;
}

// Works out the box in the same way as QLabel: margin and indent narrow the room, then the text is
// measured as rich, wrapped or plain lines, and the result is aligned in that room. Labels with a
// picture or no text give nothing to check.
std::optional<TextPlace> LabelText(const QLabel& label) {
  if (label.text().isEmpty() || !label.pixmap().isNull()) return std::nullopt;
  const QFontMetrics fm(label.font());
  QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  int indent = label.indent();
  // QLabel's own rule for a negative indent: a framed label gets half the width of an "x", one
  // without a frame gets none. In the second case indent stays negative and both tests below skip
  // it.
  if (indent < 0 && label.frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
  // Resolves leading and trailing alignment into real left and right for the layout direction, so
  // that the indent is taken off the side where the text starts. Centred text gets no horizontal
  // indent.
  const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  if (indent > 0 && (align & Qt::AlignLeft)) room.setLeft(room.left() + indent);
  if (indent > 0 && (align & Qt::AlignRight)) room.setRight(room.right() - indent);
  TextPlace place{label.text(), {}, room, 0};
  // For AutoText the label decides by the same Qt guess whether the text is HTML. Measuring markup
  // as plain text would count the tags as letters.
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  QSize size;
  if (rich) {
    QTextDocument doc;
    doc.setDefaultFont(label.font());
    // A text document has a margin of its own by default, which would make each rich caption look
    // larger than the label needs for it.
    doc.setDocumentMargin(0);
    doc.setHtml(label.text());
    // The width has to be set before the size is read, since it decides where lines break and so
    // the height. Without wrapping no width is set and idealWidth is that of the longest line.
    if (label.wordWrap()) doc.setTextWidth(room.width());
    place.text = doc.toPlainText();
    // Rounded up, so that a part of a pixel counts as a whole one: a width of 80.2 becomes 81.
    size = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
  } else if (label.wordWrap()) {
    // Wrapped text grows downwards: the rectangle gives the line breaks their width, and the
    // height that comes back may exceed it. Too long a caption therefore shows up mainly as
    // "high".
    size = fm.boundingRect(room, int(align) | Qt::TextWordWrap, label.text()).size();
  } else {
    // Windows line ends are reduced to one character first, or the carriage return would stay at
    // the end of each line and be measured with it. "A\r\nB" gives two lines, "A" and "B".
    const QStringList lines = QString(label.text()).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    size = QSize(LinesWidth(fm, lines), int(lines.size()) * fm.height());
  }
  place.width = size.width();
  // The size is kept even when it exceeds the room. A centred text 120 px wide in a room of 100
  // starts 10 px left of the room and ends 10 px right of it.
  place.drawn = QStyle::alignedRect(label.layoutDirection(), align, size, room);
  if (label.wordWrap()) place.drawn.setWidth(std::min(size.width(), room.width()));
  return place;
}

// The counterpart of LabelText for buttons. The room isn't computed here but asked of the widget's
// style, which knows how much the border or the tick mark takes away.
std::optional<TextPlace> ButtonText(const QAbstractButton& button) {
  const QString text = WithoutMnemonics(button.text());
  if (text.isEmpty()) return std::nullopt;
  const QFontMetrics fm(button.font());
  QStyleOptionButton option;
  // Copies the button's rectangle, state, direction and font metrics into the option. The style
  // computes the contents rectangle from these, so this must come before subElementRect, and the
  // fields set below it complete the picture.
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QStyle::SubElement contents;
  // Holds for check boxes and radio buttons, whose caption starts beside the indicator. Push
  // buttons replace it with centring, so a caption that is too long sticks out on both sides
  // there.
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  if (qobject_cast<const QPushButton*>(&button)) {
    contents = QStyle::SE_PushButtonContents;
    align = Qt::AlignCenter;
    if (static_cast<const QPushButton&>(button).isFlat()) option.features |= QStyleOptionButton::Flat;
  } else if (qobject_cast<const QCheckBox*>(&button)) {
    contents = QStyle::SE_CheckBoxContents;
  } else if (qobject_cast<const QRadioButton*>(&button)) {
    contents = QStyle::SE_RadioButtonContents;
  } else {
    return std::nullopt;  // the program's own buttons draw their caption with a label of theirs
  }
  // In the button's own coordinates, like the label's room, so that FindCutTexts can move either
  // kind to the window with the same offset.
  const QRect room = button.style()->subElementRect(contents, &option, &button);
  // These break their caption between words inside the same room.
  if (qobject_cast<const WrapButton*>(&button) || qobject_cast<const WrapCheckBox*>(&button)) {
    // The caption is measured with word wrap against the style's room, so the question becomes
    // whether the lines fit in height. Measured as one line, a caption that is drawn correctly on
    // two would be reported as too wide.
    const QSize size = fm.boundingRect(room, int(align) | Qt::TextWordWrap, text).size();
    return TextPlace{text, QStyle::alignedRect(button.layoutDirection(), align, size, room), room, size.width()};
  }
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = LinesWidth(fm, lines);
  // The icon stands in the same row as the caption, so both share the room: a text of 60 px with a
  // 16 px icon and the gap of 4 needs 80.
  if (!button.icon().isNull()) width += button.iconSize().width() + 4;
  const QSize size(width, int(lines.size()) * fm.height());
  return TextPlace{text, QStyle::alignedRect(button.layoutDirection(), align, size, room), room, width};
}

// The widgets that paint over what lies under them.
bool Covers(const QWidget& w) {
  // A plain container without this flag lets what is under it show through and doesn't count as a
  // cover. The same goes for a label that has neither text nor picture.
  if (w.autoFillBackground()) return true;
  if (const auto* label = qobject_cast<const QLabel*>(&w)) return !label->text().isEmpty() || !label->pixmap().isNull();
  return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
         qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
         qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QAbstractScrollArea*>(&w) ||
         qobject_cast<const QProgressBar*>(&w);
}

// The chain from the window down to `w`.
std::vector<const QWidget*> Chain(const QWidget* w) {
  std::vector<const QWidget*> chain;
  // Climbing stops at the first window, even if that window has a parent, because a separate
  // window isn't painted into its parent's surface. Inserting at the front puts the window at
  // index 0 and w last.
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.insert(chain.begin(), w);
  return chain;
}

// True when `over` is painted after `under`: a later sibling of one of its parents, or its child.
bool PaintedAfter(const QWidget* over, const QWidget* under) {
  // Walks both chains down from the window to the point where they part, then compares the two
  // branches there. Both widgets must belong to the same window: the chains then agree at index 0
  // at least, and a[i - 1] is their last common parent.
  const auto a = Chain(over), b = Chain(under);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size()) return false;  // `over` holds `under`
  if (i == b.size()) return true;   // `under` holds `over`
  // Qt paints children in the order of this list, and raising a widget moves it to the end. For
  // two labels in one frame, the one with the higher index lies on top.
  const QObjectList& siblings = a[i - 1]->children();
  return siblings.indexOf(const_cast<QWidget*>(a[i])) > siblings.indexOf(const_cast<QWidget*>(b[i]));
}

// The part of the window's surface a control shows: clipped by every parent.
QRect ShownPart(const QWidget& w) {
  const QWidget* window = w.window();
  // All rectangles are brought into the window's coordinates, since widgets with different parents
  // can be compared only there. A control that lies wholly outside one of its parents ends up
  // empty, and FindCutTexts leaves it out.
  QRect shown(w.mapTo(window, QPoint(0, 0)), w.size());
  for (const QWidget* p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  return shown & window->rect();
}

std::string NameOf(const QWidget& w) {
  // Widgets without an object name get their class and the nearest named ancestor, for example
  // "QLabel in FrameStatus", or "?" if no ancestor has a name. The prefixes in kElisions are
  // compared with this result.
  if (!w.objectName().isEmpty()) return w.objectName().toStdString();
  const QWidget* named = w.parentWidget();
  while (named && named->objectName().isEmpty()) named = named->parentWidget();
  return std::string(w.metaObject()->className()) + " in " + (named ? named->objectName().toStdString() : "?");
}

// The room left to the text: the shown part of its control, less whatever lies above it on
// the side away from where the text starts. Only what covers the letters counts, not the
// blank band of a line's box below and above them.
QRect RoomOf(const QWidget& control, const QRect& drawn, const QList<QWidget*>& everything) {
  const QWidget* window = control.window();
  // The font's descent is taken off the top and the bottom of the text box, so a neighbour that
  // only touches the blank edge of the line doesn't count as a cover.
  const int band = QFontMetrics(control.font()).descent();
  const QRect letters = drawn.adjusted(0, band, 0, -band);
  QRect room = ShownPart(control);
  for (const QWidget* other : everything) {
    // The cheap tests come first. A cover must be another widget, shown, opaque by Covers and
    // painted later; one that lies under the control takes nothing from it.
    if (other == &control || !other->isVisibleTo(window) || !Covers(*other) || !PaintedAfter(other, &control)) continue;
    const QRect over = ShownPart(*other);
    if (!over.intersects(letters) || !over.intersects(room)) continue;
    // A cover starting right of the text's left edge ends the room just before itself: text from
    // 10 and a cover from 80 leave a right edge of 79. One starting at or before that edge pushes
    // the room's left side past its own right edge. The room never grows again, so several covers
    // add up.
    if (over.left() > drawn.left()) room.setRight(std::min(room.right(), over.left() - 1));
    else room.setLeft(std::max(room.left(), over.right() + 1));
  }
  return room;
}

// Every cut text of the visible labels and buttons under `root`.
std::vector<Cut> FindCutTexts(const std::string& windowName, QWidget& root, const std::string& language) {
  QWidget* window = root.window();
  // Taken from the whole window, not from root: when root is only a pane, a widget outside it may
  // still lie over its captions.
  const QList<QWidget*> everything = window->findChildren<QWidget*>();
  std::vector<Cut> cuts;
  QList<QWidget*> controls = root.findChildren<QWidget*>();
  // findChildren gives descendants only, so root is added by hand in case it is itself a label or
  // button.
  controls.push_back(&root);
  for (QWidget* w : controls) {
    if (!w->isVisibleTo(window)) continue;
    std::optional<TextPlace> place;
    if (const auto* label = qobject_cast<QLabel*>(w)) place = LabelText(*label);
    else if (const auto* button = qobject_cast<QAbstractButton*>(w)) place = ButtonText(*button);
    if (!place || ShownPart(*w).isEmpty()) continue;
    const QRect drawn = place->drawn.translated(w->mapTo(window, QPoint(0, 0)));
    // The text has to fit both: what parents and covers leave of the control, and the part of the
    // control its margins, indent or style give to text. Both are in window coordinates before
    // they are intersected.
    const QRect room = RoomOf(*w, drawn, everything) & place->room.translated(w->mapTo(window, QPoint(0, 0)));
    // A line's box holds its descent below the glyphs most letters draw: only more is cut.
    const int slack = QFontMetrics(w->font()).descent();
    // There is no tolerance sideways, one pixel is a cut. Vertically the descent is allowed at
    // each end: with a descent of 4, a 20 px line centred in 14 px overhangs by 3 and passes,
    // while in 10 px it overhangs by 5 and is reported.
    const bool wide = drawn.left() < room.left() || drawn.right() > room.right();
    const bool high = drawn.top() < room.top() - slack || drawn.bottom() > room.bottom() + slack;
    if ((!wide && !high) || Elided(windowName, NameOf(*w))) continue;
    // A control gives one entry at most. If it is both too wide and too high, the width is
    // reported.
    if (wide)
      cuts.push_back({windowName, NameOf(*w), language, place->text.toStdString(), "wide", place->width,
                      std::max(0, room.width())});
    else
      cuts.push_back({windowName, NameOf(*w), language, place->text.toStdString(), "high", drawn.height(),
                      std::max(0, room.height())});
  }
  return cuts;
}

class CutTexts : public AppFixture {
 protected:
  // The program started as its user's last choice of language left it.
  void StartIn(const std::string& code) {
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    // The language file and the settings are written before Restart, so that the start that
    // follows finds them.
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    app().utility().SaveTextFile(app().InProgramFolder("lang.def"), code);
    SaveSettings([](Settings& s) {
      s.WindowMode = 1;
      s.Autostart = 0;
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    ASSERT_EQ(app().lang().CurrentCode(), code);
    Settle();
  }
  Mainw& Main() { return app().mainw(); }
  BrowseW& Menus() { return app().browseW(); }
  // Keeps the user's bank setting between the open and close steps of the "Voice list editor" row.
  // The two lambdas share nothing but the fixture, so the value has to live here.
  std::string CSF2WhileEditing;
  static void Settle() { ProcessEventsUntil([] { return false; }, 0); }
  void ShiftCtrlD() {
    const auto modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, modifiers);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, modifiers);
    // The keys go where a real press would go, to the widget with the focus, or to the main window
    // if there is none. sendEvent delivers at once, so the shortcut has been handled when this
    // function returns.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Main();
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
};

// A window or pane as the user opens and closes it; `open` gives the part of the screen it is.
struct Shown {
  // Also the key for kElisions and the name in failure messages, so it should be unique in the
  // table.
  const char* window;
  std::function<QWidget*()> open;
  std::function<void()> close;
};

}  // namespace

TEST_F(CutTexts, NoCaptionIsCutInAnyWindowOrLanguage) {
  const auto mainAt = [this](int width, int height) {
    // Width and height are copied into the inner lambda, which runs long after mainAt has
    // returned. optionsPage does the same with its page number.
    return [=, this]() -> QWidget* {
      Main().resize(width, height);
      Main().Form_Resize();
      return &Main();
    };
  };
  // For rows that leave their window open, because it is the main window or because a later row
  // goes on with it.
  const auto nothing = [] {};
  const auto optionsPage = [this](int page) {
    return [=, this]() -> QWidget* {
      // The options rows share one window: the first opens it, the next ones only switch the page,
      // and the row for page 4 closes it. A new page row belongs before that last one.
      if (!app().OpzioniWLoaded()) Menus().RunCommand(QStringLiteral("PopOpzioni"), -1);
      app().opzioniW().Option1[size_t(page)]->click();
      return &app().opzioniW();
    };
  };
  // The rows run in this order in each language and build on each other, so each close step must
  // bring back the state the next row expects. The lambdas look their windows up at each call and
  // hold no pointers, so the table stays usable after StartIn has restarted the program.
  const Shown windows[] = {
      {"Main window 1024x600", mainAt(1024, 600), nothing},
      {"Main window 1280x800", mainAt(1280, 800), nothing},
      {"Main window 1600x1000", mainAt(1600, 1000), nothing},
      {"DJ panel", [this]() -> QWidget* {
         // The same command shows and hides the panel, so open and close must run in pairs; an
         // extra call would turn the following state round.
         Menus().RunCommand(QStringLiteral("popWdjCtrl"), -1);
         return Main().DJControl1;
       },
       [this]() { Menus().RunCommand(QStringLiteral("popWdjCtrl"), -1); }},
      {"Master transpose strip", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopMasterTone"), -1);
         return Main().findChild<ExtendedIntf*>();
       },
       [this]() { Main().findChild<ExtendedIntf*>()->hide(); }},
      {"DJ deck view", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopDjDeckView"), -1);
         return Main().findChild<LyravoxDJctl*>();
       },
       [this]() { Menus().RunCommand(QStringLiteral("PopPerformanceView"), -1); }},
      {"Media explorer", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopExplorer"), -1);
         return Main().MediaExplorer;
       },
       [this]() { Menus().RunCommand(QStringLiteral("PopPerformanceView"), -1); }},
      {"Media explorer's shortcuts", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopExplorer"), -1);
         Main().MediaExplorer->CmdFixedPerc_OnClick();
         return Main().MediaExplorer;
       },
       [this]() { Menus().RunCommand(QStringLiteral("PopPerformanceView"), -1); }},
      {"Drum-style panel", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popZodadedudido"), -1);
         return Main().ctrZodadEdudido1;
       },
       [this]() { Menus().RunCommand(QStringLiteral("popZodadedudido"), -1); }},
      {"Digital piano", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popLyravoxDP"), -1);
         return Main().LyravoxDigitalPiano1;
       },
       [this]() { Menus().RunCommand(QStringLiteral("popLyravoxDP"), -1); }},
      {"Mixer and channel panel", [this]() -> QWidget* {
         // A click toggles the mixer. The channel strip rows below open it in the same way and
         // have to click once more when they close.
         Main().CheckMixer->click();
         return Main().FrameMixer;
       },
       [this]() { Main().CheckMixer->click(); }},
      {"Channel strip on the drum channel", [this]() -> QWidget* {
         Main().CheckMixer->click();  // the strip stands beside the mixer
         app().viewFlags().SelectedChannel = 10;
         Main().ChannelDetailInterface->show();
         // The timer's handler is called directly, so the strip is brought up to date for the
         // selected channel without waiting for the timer to fire. CheckTimer2_Timer is used in
         // the same way for the drum page.
         Main().ChannelDetailInterface->CheckTimer_Timer();
         return Main().ChannelDetailInterface;
       },
       [this]() {
         Main().ChannelDetailInterface->hide();
         Main().CheckMixer->click();
       }},
      {"Channel strip's bank frame", [this]() -> QWidget* {
         Main().CheckMixer->click();  // the strip stands beside the mixer
         app().viewFlags().SelectedChannel = 3;
         Main().ChannelDetailInterface->show();
         Main().ChannelDetailInterface->EditPc->click();
         return Main().ChannelDetailInterface;
       },
       [this]() {
         Main().ChannelDetailInterface->hide();
         Main().CheckMixer->click();
       }},
      {"Channel strip's drum page", [this]() -> QWidget* {
         Main().CheckMixer->click();  // the strip stands beside the mixer
         app().viewFlags().SelectedChannel = 10;
         Menus().RunCommand(QStringLiteral("PopDrmEdit"), -1);
         Main().ChannelDetailInterface->CheckTimer2_Timer();
         return Main().ChannelDetailInterface;
       },
       [this]() {
         Main().ChannelDetailInterface->hide();
         Main().CheckMixer->click();
       }},
      {"Channel strip's sound editor", [this]() -> QWidget* {
         Main().CheckMixer->click();  // the strip stands beside the mixer
         app().viewFlags().SelectedChannel = 3;
         Menus().RunCommand(QStringLiteral("popSuondEdit"), -1);
         return Main().ChannelDetailInterface;
       },
       [this]() {
         Main().ChannelDetailInterface->hide();
         Main().CheckMixer->click();
       }},
      {"Song editor", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopEditView"), -1);
         return Main().SongEditor;
       },
       [this]() { Menus().RunCommand(QStringLiteral("PopPerformanceView"), -1); }},
      {"Song editor's karaoke page", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopEditView"), -1);
         Main().SongEditor->IN_EDIT_KAR();
         return Main().SongEditor;
       },
       [this]() {
         // The karaoke page is left before the editor itself, so that the editor's state doesn't
         // carry over to its next opening.
         Main().SongEditor->CmdMScore_Click();
         Menus().RunCommand(QStringLiteral("PopPerformanceView"), -1);
       }},
      {"Sample pads", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popSamplePads"), -1);
         return samplepads::Shown(app());
       },
       [this]() { Menus().RunCommand(QStringLiteral("popSamplePads"), -1); }},
      {"Pre-listening panel", [this]() -> QWidget* {
         // An audio song booked as the booking leaves it: the panel opens only for one.
         app().playlist().NextSong = {SongCell{"Booked", app().InProgramFolder("booked.mp3"), "MP3", 0, 0, ""}, 2};
         Menus().RunCommand(QStringLiteral("popPreListen"), -1);
         return &prelisten::Panel(app());
       },
       [this]() { prelisten::Panel(app()).CmdClose->click(); }},
      {"Locator pictures", [this]() -> QWidget* {
         auto* pictures = new LocImageW(app(), &Main());
         // Closing deletes the window. The close step finds it again by its type under the main
         // window, so no pointer has to be kept.
         pictures->setAttribute(Qt::WA_DeleteOnClose);
         pictures->show();
         return pictures;
       },
       [this]() { Main().findChild<LocImageW*>()->close(); }},
      {"Options page 0", optionsPage(0), nothing},
      {"Options page 1", optionsPage(1), nothing},
      {"Options page 2", optionsPage(2), nothing},
      {"Options page 4", optionsPage(4), [this]() { app().opzioniW().Command1->click(); }},
      {"Database window", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("ApriDB"), -1);
         return &app().dataBaseW();
       },
       nothing},
      {"Import window", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popDB7"), -1);
         return &app().dataBaseF();
       },
       [this]() { app().dataBaseF().CommandClose->click(); }},
      {"Orphan frame", [this]() -> QWidget* {
         // Needs the database window, which the "Database window" row has left open for it.
         app().dataBaseW().CommandOrph->click();
         return app().dataBaseF().findChild<FrameOrfani*>();
       },
       [this]() { app().dataBaseF().findChild<FrameOrfani*>()->Command1->click(); }},
      {"Karaoke monitor", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("KaraMon"), -1);
         return &app().karMonitor();
       },
       [this]() { Menus().RunCommand(QStringLiteral("KaraMon"), -1); }},
      {"Karaoke monitor with its song list", [this]() -> QWidget* {
         // Set before the monitor is opened and taken back in the close step, so that the plain
         // monitor row has no list when the next language comes round.
         S().SongListInKarmon = true;
         Menus().RunCommand(QStringLiteral("popSongDemo"), -1);
         Menus().RunCommand(QStringLiteral("KaraMon"), -1);
         KarMonitor& monitor = app().karMonitor();
         // Without its list this would be the row above again.
         return monitor.MSfilesGrid->isVisibleTo(&monitor) ? &monitor : nullptr;
       },
       [this]() {
         Menus().RunCommand(QStringLiteral("KaraMon"), -1);
         S().SongListInKarmon = false;
       }},
      {"Mixing editor", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("MixingEditor"), -1);
         return Main().findChild<FormMixing*>();
       },
       [this]() { Main().findChild<FormMixing*>()->close(); }},
      {"Synthesizer settings", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popSynthLSE"), -1);
         return Main().findChild<SynthEngineW*>();
       },
       [this]() { Main().findChild<SynthEngineW*>()->close(); }},
      {"Sound bank editor", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("SoundBankEditor"), -1);
         return Main().findChild<BankW*>();
       },
       [this]() { Main().findChild<BankW*>()->close(); }},
      {"User drum-kit editor", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popUserDrums"), -1);
         return Main().findChild<FormUserDrums*>();
       },
       [this]() { Main().findChild<FormUserDrums*>()->close(); }},
      {"Guitar tuner", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("PopTuner"), -1);
         return Main().findChild<TunerW*>();
       },
       [this]() { Main().findChild<TunerW*>()->close(); }},
      {"Keyboard view", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popKeyboard"), -1);
         return Main().findChild<FormKeyboard*>();
       },
       [this]() { Main().findChild<FormKeyboard*>()->close(); }},
      {"Remote-control grid", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popMidiInControl"), -1);
         return Main().findChild<FormMidiControl*>();
       },
       [this]() { Main().findChild<FormMidiControl*>()->close(); }},
      {"Voice list editor", [this]() -> QWidget* {
         // With the synthesizer's built-in bank the editor is refused.
         CSF2WhileEditing = S().CSF2;
         // The setting is replaced only while the editor is open; the close step puts the saved
         // value back after closing it.
         S().CSF2 = "/banks/Mine.sf2";
         Menus().RunCommand(QStringLiteral("ExtraSoundEditor"), -1);
         return Main().findChild<ExtraSoundW*>();
       },
       [this]() {
         Main().findChild<ExtraSoundW*>()->close();
         S().CSF2 = CSF2WhileEditing;
       }},
      {"Song export", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("SalvataggioFisicoSong"), -1);
         return Main().findChild<SaveForm*>();
       },
       [this]() {
         Main().findChild<SaveForm*>()->close();
         // Ordinary event processing may leave deferred deletions waiting. Carrying them out here
         // makes sure that a later findChild for this type can't return the window just closed.
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       }},
      {"Auto Chords", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("popAutoChords"), -1);
         return Main().findChild<AutoChords*>();
       },
       [this]() {
         Main().findChild<AutoChords*>()->close();
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       }},
      {"Lyric sync", [this]() -> QWidget* {
         // On an audio song, which the window can time.
         app().playlist().CurrentSong.kind = 2;
         Menus().RunCommand(QStringLiteral("PopSyncrotext"), -1);
         return Main().findChild<SyncroText*>();
       },
       [this]() {
         Main().findChild<SyncroText*>()->close();
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         // Set back so that the rows after this one don't see an audio song as the current one.
         app().playlist().CurrentSong.kind = 0;
       }},
      {"Played songs", [this]() -> QWidget* {
         Menus().RunCommand(QStringLiteral("SiaeListMen"), -1);
         return &app().siaeList();
       },
       [this]() { app().siaeList().close(); }},
      {"Debug window", [this]() -> QWidget* {
         // As on a machine whose sound output does not open: the window shows the error.
         audio().disconnect();
         EffettiGrafici(app()).RestartAudioPlayers();
         ShiftCtrlD();
         app().formDebug().RSTimer1_Timer();  // its first refresh shows the values
         return &app().formDebug();
       },
       [this]() {
         app().formDebug().Command1->click();
         audio().reconnect();
       }},
  };
  // Cuts are gathered over all windows and languages and reported at the end, so one run lists
  // them all instead of stopping at the first.
  std::vector<Cut> cuts;
  for (const char* code : {"IT", "EN", "DE", "FR", "ES"}) {
    StartIn(code);
    for (const Shown& shown : windows) {
      QWidget* root = shown.open();
      ASSERT_NE(root, nullptr) << shown.window << " in " << code;
      // Lets pending layout and show events run before anything is measured; geometry read earlier
      // could still be the old one.
      Settle();
      // FindCutTexts judges visibility only relative to the window, so a window that never
      // appeared could pass as having no cuts. This check rules that out.
      ASSERT_TRUE(root->isVisible()) << shown.window << " in " << code;
      const std::vector<Cut> found = FindCutTexts(shown.window, *root, code);
      cuts.insert(cuts.end(), found.begin(), found.end());
      shown.close();
      Settle();
    }
  }
  for (const Cut& c : cuts)
    ADD_FAILURE() << c.window << ", " << c.control << ", " << c.language << ": \"" << c.text << "\" is " << c.size
                  << " px " << c.measure << " in " << c.room << " px";
}

// Where a caption is longer than its label's design, the labels after it move right: each
// caption stands apart from the next, a click on it reaches its own label, and the row still
// ends before the time controls begin.
TEST_F(CutTexts, LongerMenuCaptionsMoveTheLabelsAfterThemRight) {
  constexpr int kTimeControlsLeft = 620;
  for (const char* code : {"IT", "ES"}) {
    SCOPED_TRACE(code);
    StartIn(code);
    Mainw& m = Main();
    // Listed from left to right as they stand on screen; the loop compares each label with the one
    // before it, so the order matters.
    const QLabel* row[] = {m.Label5, m.Label11, m.Label7, m.LabelDatabase, m.LabelExtra, m.LabelSongs, m.LabelHelp};
    for (size_t i = 1; i < std::size(row); ++i) {
      const QLabel& before = *row[i - 1];
      // The end of the text is computed from the font, not taken from the label's width, since a
      // label may be narrower or wider than its caption. With x at 100 and a text of 55 px, the
      // next label must start at 167 or later.
      const int textEnd = before.x() + before.fontMetrics().horizontalAdvance(before.text());
      EXPECT_GE(row[i]->x() - textEnd, 12) << before.objectName().toStdString() << " runs into the next caption";
      // right() is the last pixel inside the label, so two labels may touch but not share a pixel
      // column.
      EXPECT_LE(before.geometry().right(), row[i]->x() - 1) << before.objectName().toStdString();
      // childAt gives the topmost child at a point. Two pixels inside the label's left edge, a
      // neighbour reaching over it would be returned instead and would take the click.
      EXPECT_EQ(m.FrameStatus->childAt(QPoint(before.x() + 2, before.geometry().center().y())), &before);
    }
    EXPECT_LT(m.LabelHelp->geometry().right(), kTimeControlsLeft);
  }
}
