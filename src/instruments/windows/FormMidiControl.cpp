// The remote-control grid's window. User-interface thread.
#include "instruments/windows/FormMidiControl.h"

#include <QHeaderView>
#include <QTableWidget>
#include <cmath>

#include "audio/windows/SettingsWindow.h"

namespace {

// Builds a fixed-size window of two tables, a one-row grid that serves as the title row and, right
// below it, a grid that starts with no rows. The constructor creates and places both; Form_Load
// then sizes the columns and writes the titles, so it needs the constructed grids. Both take their
// widths from the same shares, which keeps the titles over their columns.
constexpr const char* kHeaders[FormMidiControl::kColumns] = {"Key or Function", "Message Number", "Data 1", "Data 2"};
// The shares add up to 1: a 520-pixel table gets columns of 208, 104, 104 and 104 pixels.
constexpr double kShares[FormMidiControl::kColumns] = {0.4, 0.2, 0.2, 0.2};
constexpr int kWidth = 520;
constexpr int kHeaderHeight = 24;
constexpr int kTableHeight = 320;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The built-in headers are hidden because the titles are ordinary cells of a second grid. The
// parent owns the returned table.
QTableWidget* Grid(QWidget* parent, const char* name, int rows) {
  auto* grid = new QTableWidget(rows, FormMidiControl::kColumns, parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setFrameShape(QFrame::NoFrame);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

}  // namespace

FormMidiControl::FormMidiControl(App&, QWidget& owner)
    : QWidget(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("FormMidiControl"));
  setWindowTitle(QStringLiteral("Midi In- Control"));
  // A family the machine lacks falls back as the other windows' Calibri does.
  QFont face(QStringLiteral("Calibri"));
  face.setPointSizeF(9.75);
  face.setBold(true);
  setFont(face);
  MSflexCaption = Grid(this, "MSflexCaption", 1);
  MSflexCaption->setGeometry(8, 8, kWidth, kHeaderHeight);
  MSflexCaption->verticalHeader()->setDefaultSectionSize(kHeaderHeight);
  MSflexCaption->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MSFlexMidiIn = Grid(this, "MSFlexMidiIn", 0);
  MSFlexMidiIn->setGeometry(8, 8 + kHeaderHeight, kWidth, kTableHeight);
  // An 8-pixel margin on every side: 536 by 360 pixels.
  setFixedSize(kWidth + 16, kHeaderHeight + kTableHeight + 16);
}

FormMidiControl& FormMidiControl::Open(App& app, QWidget& owner) {
  return SettingsWindow::Open<FormMidiControl>(app, owner);
}

void FormMidiControl::Form_Load() {
  const int w = MSFlexMidiIn->width();
  for (QTableWidget* grid : {MSflexCaption, MSFlexMidiIn}) {
    for (int c = 0; c < kColumns; ++c) grid->setColumnWidth(c, int(std::lround(kShares[c] * w)));
    // Cells made later take the columns' alignment from the prototype.
    auto* prototype = new QTableWidgetItem;
    prototype->setTextAlignment(kLeft);
    grid->setItemPrototype(prototype);
  }
  for (int c = 0; c < kColumns; ++c) {
    auto* cell = new QTableWidgetItem(QString::fromLatin1(kHeaders[c]));
    cell->setTextAlignment(kLeft);
    // The table owns its cells and deletes the one it replaces, so loading again leaves no old
    // titles behind.
    MSflexCaption->setItem(0, c, cell);
  }
}
