// The MIDI remote-control grid: reached by its command only, its header texts, its columns'
// shares of the table's width and their alignment, and its font.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <string>

#include "WindowSong.h"
#include "instruments/windows/FormMidiControl.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"

namespace {

class MidiControlGrid : public WindowSong {};

TEST_F(MidiControlGrid, ItsCommandShowsTheHeaderOverAnEmptyTable) {
  app().browseW().Form_Load();
  W().LabelSave->hide();
  app().browseW().RunCommand(QStringLiteral("popMidiInControl"), -1);
  EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << W().LabelSave->text().toStdString();
  auto* w = W().findChild<FormMidiControl*>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->windowTitle().toStdString(), "Midi In- Control");
  const char* headers[] = {"Key or Function", "Message Number", "Data 1", "Data 2"};
  const double shares[] = {0.4, 0.2, 0.2, 0.2};
  ASSERT_EQ(w->MSflexCaption->rowCount(), 1);
  EXPECT_EQ(w->MSFlexMidiIn->rowCount(), 0);
  const int width = w->MSFlexMidiIn->width();
  for (QTableWidget* grid : {w->MSflexCaption, w->MSFlexMidiIn}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    ASSERT_EQ(grid->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(grid->columnWidth(c), int(std::lround(shares[c] * width))) << c;
      EXPECT_EQ(grid->itemPrototype()->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    }
  }
  for (int c = 0; c < 4; ++c) {
    const QTableWidgetItem* cell = w->MSflexCaption->item(0, c);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text().toStdString(), headers[c]);
    EXPECT_EQ(cell->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
  }
  // The face asked for, or the one the machine gives in its place, bold.
  EXPECT_EQ(w->font().family().toStdString(), "Calibri");
  EXPECT_TRUE(QFontInfo(w->font()).bold());
  EXPECT_FALSE(QFontInfo(w->font()).family().isEmpty());
}

// No menu shows an item that reaches the window, however the menus are opened.
TEST_F(MidiControlGrid, NoVisibleItemReachesIt) {
  BrowseW& menus = app().browseW();
  menus.Form_Load();
  for (const QString& name : menus.MenuNames()) {
    QMenu* menu = menus.Menu(name);
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
      if (!item->isVisible()) continue;
      EXPECT_NE(item->objectName().toStdString(), "popMidiInControl") << name.toStdString();
    }
  }
  EXPECT_FALSE(menus.Item(QStringLiteral("popMidiInControl"))->isVisible());
  EXPECT_EQ(W().findChild<FormMidiControl*>(), nullptr);
}

}  // namespace
