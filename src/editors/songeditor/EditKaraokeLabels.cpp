// The karaoke page's single labels: a click shows a label's time, a press selects it into the
// text box, a drag moves it in time between its neighbours, the box retypes it, and a label is
// inserted at the song's position or emptied. User-interface thread.
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "app/App.h"
#include "app/Utility.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/Twips.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextInfo = 117;
constexpr int kTextLineBreak = 242;
constexpr int kTextNoInsertBeyond = 374;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int32_t kInsertedTop = 200;
// Recolouring in TextKarPart_Change stops before this index, even on a line that runs on past it.
constexpr int32_t kLastColouredIndex = 2048;

constexpr QRgb kBoxGrey = qRgb(64, 64, 64);

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// The text box's focus and its Enter and Esc, handed to the page.
class KaraokeBoxEvents : public QObject {
 public:
  KaraokeBoxEvents(Edit& edit, QObject* parent) : QObject(parent), edit_(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn: edit_.TextKarPart_GotFocus(); break;
      case QEvent::FocusOut:
        // Validate comes first because it strips the marks through the box's change signal while
        // the box is still enabled; it then disables the box, and LostFocus only has to turn the
        // colours back.
        edit_.TextKarPart_Validate();
        edit_.TextKarPart_LostFocus();
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) edit_.TextKarPart_KeyDown(kEnter);
        else if (key == Qt::Key_Escape) edit_.TextKarPart_KeyDown(kEsc);
        break;
      }
      default: break;
    }
    // The event goes on to the box through the base filter, so typing, focus and the caret work as
    // usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  Edit& edit_;
};

// setText runs only for a mark that is present, as each real change of text fires textChanged and
// so TextKarPart_Change. A pasted "la$la" ends as "lala" in the box and, while the box is enabled,
// in the label too.
void StripLineMarks(QLineEdit& box) {
  for (const QString mark : {QStringLiteral("$"), QStringLiteral("\n"), QStringLiteral("\r")}) {
    const QString text = box.text();
    if (text.contains(mark)) box.setText(QString(text).remove(mark));
  }
}

}  // namespace

void Edit::WireKaraokeBox() {
  // The filter is a child of the box it watches, so Qt deletes it together with the box.
  TextKarPart->installEventFilter(new KaraokeBoxEvents(*this, TextKarPart));
  connect(TextKarPart, &QLineEdit::textChanged, this, [this] { TextKarPart_Change(); });
}

void Edit::ShowKaraokeBoxColours(bool focused) {
  const QColor back(focused ? qRgb(0, 0, 0) : kBoxGrey);
  // With no valid selection there is no label to take a colour from, so the text falls back to
  // green.
  const QColor text(KarSelected >= 0 && KarSelected < KarLabelCount ? KarTXT(KarSelected).back : kKarGreen);
  TextKarPart->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; }").arg(back.name(), text.name()));
}

// ---- Click, press, drag ----

void Edit::KarTXT_Click(int32_t index) {
  if (index < 0 || index >= KarLabelCount) return;
  // The stored times include the scroll offset, so it is taken off for display; NEW_INSERT adds it
  // for the same reason.
  HoverText = KarEngine::FormatTime(KarTimes[size_t(index)] - KarScrollOffset, -1);
  LabelKarPos->setText(QString::fromStdString(HoverText));
}

// Starts a drag. TimerNotify stays stopped until KarTXT_MouseUp, and the song position and pointer
// offset kept here are what KarTXT_MouseMove measures from.
void Edit::KarTXT_MouseDown(int32_t index, int, double x) {
  if (index < 0 || index >= KarLabelCount) return;
  TimerNotify->stop();
  if (KarSelected >= 0 && KarSelected < KarLabelCount) KarTXT(KarSelected).bordered = false;
  KarSelected = index;
  KarLabel& label = KarTXT(index);
  if (label.caption == QStringLiteral("$")) {
    // Disabled before the text is set: TextKarPart_Change ignores a disabled box, otherwise the
    // line-break notice would be written into the label in place of its "$".
    TextKarPart->setEnabled(false);
    TextKarPart->setText(QString::fromStdString(app_.LangText(kTextLineBreak)));
  } else {
    TextKarPart->setEnabled(true);
    TextKarPart->setText(label.caption);
  }
  TextKarPart->show();
  ShowKaraokeBoxColours(TextKarPart->hasFocus());
  KarArea->BringToFront(index);
  label.bordered = true;
  KarArea->update();
  KarGrabPosition = KarSongPosition();
  KarGrabX = Round(x);
}

// Turns the label's place into a time and then holds that time between its neighbours. The
// neighbour rules move only the time; the label itself is drawn where the pointer puts it.
void Edit::KarTXT_MouseMove(int32_t index, int buttons, double x) {
  KarPageStart = -1;
  if (!(buttons & Qt::LeftButton) || index < 0 || index >= KarLabelCount) return;
  const int32_t left = Round(x - KarGrabX);
  const int32_t x0 = KarScrollMode ? 0 : LinePointX();
  int32_t& t = KarTimes[size_t(index)];
  // With KarZoom at 400, a label 40 pixels right of x0 gets the grab position plus 80.
  t = Round(KarGrabPosition + KarZoom / 200 * (left - x0));
  // The later neighbour wins where the two rules meet.
  if (index > 0 && KarTimes[size_t(index - 1)] >= t) t = KarTimes[size_t(index - 1)] + 1;
  // With neighbours at 1000 and 1001, a time of 900 is first raised to 1001 and then lowered here
  // to 1000.
  if (index < KarLabelCount - 1 && t >= KarTimes[size_t(index + 1)]) t = KarTimes[size_t(index + 1)] - 1;
  // Applied last, so a time is at least 1 whatever the neighbour rules gave.
  if (t <= 0) t = 1;
  KarTXT(index).left = left;
  KarArea->update();
}

void Edit::KarTXT_MouseUp(int32_t) {
  KarGrabX = 0;
  KarGrabPosition = 0;
  TimerNotify->start();
}

// ---- Retyping ----

void Edit::TextKarPart_GotFocus() {
  if (TextKarPart->text().contains(QLatin1Char('$'))) {
    FocusMainPicture();
    return;
  }
  app_.syncro().SyncActive = true;
  ShowKaraokeBoxColours(true);
  app_.utility().PauseCurrentSong();
}

// Runs on each change of the box's text, typed or set by code, and copies it into the selected
// label at once.
void Edit::TextKarPart_Change() {
  if (!TextKarPart->isEnabled() || KarSelected < 0 || KarSelected >= KarLabelCount) return;
  KarLabel& selected = KarTXT(KarSelected);
  selected.caption = TextKarPart->text();
  // Only the first label after a line mark decides its line's colour. In "$", "&Oh", "yes", "$",
  // "no", retyping index 1 turns 1 and 2 yellow and stops at the mark in 3.
  if (KarSelected > 0 && KarTXT(KarSelected - 1).caption.contains(QLatin1Char('$'))) {
    const QRgb colour = selected.caption.startsWith(QLatin1Char('&')) ? kKarYellow : kKarGreen;
    for (int32_t i = KarSelected; i < KarLabelCount && i < kLastColouredIndex; ++i) {
      KarLabel& l = KarTXT(i);
      if (l.caption.contains(QLatin1Char('$'))) break;
      l.back = colour;
    }
    ShowKaraokeBoxColours(TextKarPart->hasFocus());
  }
  KarArea->update();
}

// Enter and Esc do the same: Esc takes nothing back, since each change has already reached the
// label.
void Edit::TextKarPart_KeyDown(int keyCode) {
  if (keyCode != kEnter && keyCode != kEsc) return;
  StripLineMarks(*TextKarPart);
  FocusMainPicture();
  app_.syncro().SyncActive = false;
}

// Leaves the box disabled; pressing a label other than a line break enables it again, as does
// DEL_KAR.
void Edit::TextKarPart_Validate() {
  StripLineMarks(*TextKarPart);
  app_.syncro().SyncActive = false;
  FocusMainPicture();
  TextKarPart->setEnabled(false);
}

void Edit::TextKarPart_LostFocus() {
  app_.syncro().SyncActive = false;
  ShowKaraokeBoxColours(false);
}

// ---- Inserting and emptying ----

void Edit::NEW_INSERT(const std::string& text) {
  const int32_t t = KarSongPosition() + KarScrollOffset;
  // The new label always needs one at or after it, so an empty page or a time beyond the last
  // label is refused.
  if (KarLabelCount < 1 || t > KarTimes[size_t(KarLabelCount - 1)]) {
    app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextNoInsertBeyond));
    return;
  }
  if (KarPageFull()) return;
  const int32_t old = KarLabelCount;
  int32_t at = 0;
  while (at < old && KarTimes[size_t(at)] < t) ++at;
  // The labels from there on move up one index with their times, colours and rows.
  AddKaraokeLabel(text, kInsertedTop, old);
  // Runs from the top down so that nothing is overwritten before it is copied: with five labels
  // and at = 2, 4 goes to 5, 3 to 4 and 2 to 3.
  for (int32_t i = old; i > at; --i) {
    KarTXT(i) = KarTXT(i - 1);
    KarTimes[size_t(i)] = KarTimes[size_t(i - 1)];
  }
  KarLabel& inserted = KarTXT(at);
  // The slot still holds a copy of the label that moved up, so it is reset before the new values
  // go in, or a border would stay behind.
  inserted = KarLabel{};
  inserted.caption = QString::fromStdString(text);
  inserted.back = text == "$" ? kKarRed : kKarInserted;
  inserted.top = kInsertedTop;
  inserted.left = LinePointX();
  KarTimes[size_t(at)] = t;
  // Selection and front label are indices, so both step up with the label they point to.
  if (KarSelected >= at) ++KarSelected;
  if (KarArea->Front() >= at) KarArea->BringToFront(KarArea->Front() + 1);
  KarLabelCount = old + 1;
  KarArea->update();
  FocusMainPicture();
}

// Empties the label but keeps its slot and time, so the other indices stay as they are.
void Edit::DEL_KAR() {
  if (KarSelected < 0 || KarSelected >= KarLabelCount) return;
  TextKarPart->setEnabled(true);
  TextKarPart->clear();
  // Clearing a box that is already empty sends no change signal, so the caption is cleared here as
  // well.
  KarTXT(KarSelected).caption.clear();
  KarArea->update();
}
