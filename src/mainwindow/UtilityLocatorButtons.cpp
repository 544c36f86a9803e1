// The two rows of locator buttons of the main window: the current song's and the booked
// song's. User-interface thread; the engine asks for them through its SongDisplay notices.
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>

#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "songdb/SongSettings.h"

namespace {

// The first colour marks the song's start slot, the second its end slot, the third the remaining
// slots, empty ones included.
const QColor kStartColour(0, 200, 200);
const QColor kEndColour(10, 200, 10);
const QColor kOtherColour(192, 192, 192);

// Changes a copy of the button's own palette and sets it back, so its other colour roles stay as
// they were.
void Paint(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, colour);
  button->setPalette(palette);
}

}  // namespace

void Utility::RefreshLocatorButtons() {
  if (!app_.MainwLoaded()) return;
  const SongLocators& loc = app_.songLocators();
  for (size_t i = 0; i < 10; ++i) {
    QPushButton* button = app_.mainw().CmdLoc1[i];
    // Slots count from 1 and buttons from 0: button 0 shows slot 1 and button 9 shows slot 10.
    const size_t slot = i + 1;
    const LocatorSlot& s = loc.Slots[slot];
    if (s.Position < 1) {
      button->setEnabled(false);
      Paint(button, kOtherColour);
    } else {
      // The start is tested first, so a slot that is both start and end takes the start colour.
      Paint(button, slot == loc.StartSlot ? kStartColour : slot == loc.EndSlot ? kEndColour : kOtherColour);
      button->setEnabled(true);
      button->setToolTip(QString::fromStdString(s.Label));
    }
    button->setVisible(true);
  }
}

void Utility::ShowLocatorButtons() {
  if (!app_.MainwLoaded()) return;
  for (QPushButton* button : app_.mainw().CmdLoc1) button->setVisible(true);
}

void Utility::RefreshNextSongLocatorButtons() {
  if (!app_.MainwLoaded()) return;
  const SongLocators& loc = app_.songLocators();
  Mainw& w = app_.mainw();
  QString marks;
  for (size_t i = 0; i < 10; ++i) {
    QPushButton* button = w.CmdLoc2[i];
    const size_t slot = i + 1;
    const LocatorSlot& s = loc.NextSlots[slot];
    if (s.Position < 1) {
      button->setEnabled(false);
      Paint(button, kOtherColour);
      continue;
    }
    if (slot == loc.NextStartSlot) {
      Paint(button, kStartColour);
      // Marks follow slot order, not start before end: a start in slot 7 and an end in slot 3 give
      // "E3S7". A slot without a position was passed over above and adds no mark.
      marks += QStringLiteral("S%1").arg(slot);
    } else if (slot == loc.NextEndSlot) {
      Paint(button, kEndColour);
      marks += QStringLiteral("E%1").arg(slot);
    } else {
      Paint(button, kOtherColour);
    }
    button->setEnabled(true);
    button->setToolTip(QString::fromStdString(s.Label));
  }
  w.LabelLocators2->setText(marks);
}
