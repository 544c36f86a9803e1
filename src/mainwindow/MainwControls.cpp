// The main window's controls that its layout places: title-bar elements, quick buttons,
// separator lines, the chord grid, the panes other parts of the program fill and the holders
// that are never on screen. User-interface thread.
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/Twips.h"

namespace {

template <typename Widget>
Widget* Named(QWidget* parent, const char* name, QRect geometry, bool shown) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  widget->setVisible(shown);
  return widget;
}

// The quick buttons' design places in the bottom bar, twips.
constexpr int kQuickLeftTwips[6] = {15480, 16050, 16635, 17220, 17805, 18390};
constexpr int kQuickWidthTwips = 570;
constexpr int kQuickTopTwips = 90;
constexpr int kQuickHeightTwips = 645;

const QColor kEdgeColour(96, 112, 128);

}  // namespace

void Mainw::BuildLayoutControls() {
  // Status bar: the background picture lies under everything else of the bar.
  BarPic = Named<QLabel>(FrameStatus, "BarPic", QRect(0, 0, FrameStatus->width(), FrameStatus->height()), true);
  BarPic->lower();
  LbList = Named<QLabel>(FrameStatus, "LbList", LabelCurrent->geometry(), true);
  LbList->stackUnder(LabelCurrent);
  Labelminimize = Named<QLabel>(FrameStatus, "Labelminimize", QRect(0, 0, 20, 24), true);
  Labelminimize->setText(QStringLiteral("-"));
  Labelminimize->setAlignment(Qt::AlignCenter);
  Labelminimize->setStyleSheet(LabelClose->styleSheet());
  ImageStdNotify = Named<QLabel>(FrameStatus, "ImageStdNotify", QRect(0, 3, 24, 20), true);
  LabelTimeLine = Named<QLabel>(FrameStatus, "LabelTimeLine", QRect(620, 3, 60, 20), false);
  labelTime = Named<QLabel>(FrameStatus, "labelTime", QRect(684, 3, 60, 20), false);
  LabelCountDown = Named<QLabel>(FrameStatus, "LabelCountDown", QRect(748, 3, 60, 20), false);
  SliderTime = Named<QSlider>(FrameStatus, "SliderTime", QRect(812, 3, 160, 20), false);
  SliderTime->setOrientation(Qt::Horizontal);
  Line8 = new LineControl(FrameStatus, "Line8", kEdgeColour, 0, (FrameStatus->height() - 1) * kTwipsPerPixel,
                          FrameStatus->width() * kTwipsPerPixel, (FrameStatus->height() - 1) * kTwipsPerPixel);

  // Bottom bar.
  for (size_t i = 0; i < quickIco.size(); ++i) {
    const QRect place(PixelsX(*FrameBottom, kQuickLeftTwips[i]), PixelsY(*FrameBottom, kQuickTopTwips),
                      PixelsX(*FrameBottom, kQuickWidthTwips), PixelsY(*FrameBottom, kQuickHeightTwips));
    quickIco[i] = Named<QPushButton>(FrameBottom, "quickIco", place, false);
    quickIco[i]->setProperty("index", int(i));
    quickIco[i]->setText(QString::number(i + 1));
    quickIco[i]->setFocusPolicy(Qt::NoFocus);
    // Their commands come with the tools they start.
    quickIco[i]->setEnabled(false);
  }
  Line1 = new LineControl(FrameBottom, "Line1", kEdgeColour, 0, 0, FrameBottom->width() * kTwipsPerPixel, 0);
  Line2 = new LineControl(FrameMixer, "Line2", kEdgeColour, (FrameMixer->width() - 1) * kTwipsPerPixel, 0,
                          (FrameMixer->width() - 1) * kTwipsPerPixel, FrameMixer->height() * kTwipsPerPixel);

  // Panes at their design sizes, hidden until their owners show them.
  SearchCtl = Named<QWidget>(this, "SearchCtl", QRect(0, 0, 289, 69), false);
  ImageNotify = Named<QLabel>(this, "ImageNotify", QRect(0, 53, 50, 40), false);
  FrameNotifications = Named<QFrame>(this, "FrameNotifications", QRect(0, 53, 232, 164), false);
  FrameNotifications->setFrameShape(QFrame::Box);
  ImageIndicator = Named<QLabel>(this, "ImageIndicator", QRect(1, 0, 19, 12), false);
  MelodyBarPICALL = Named<QWidget>(this, "MelodyBarPICALL", QRect(0, 0, 16383, 29), false);
  LineMelody = new LineControl(MelodyBarPICALL, "LineMelody", Qt::red, 0, 0, 0, 29 * kTwipsPerPixel);
  MelodyBarPICALL->installEventFilter(this);
  ctrCatalogue = Named<QWidget>(this, "ctrCatalogue", QRect(0, 0, 612, 226), false);
  ctrZodadEdudido1 = Named<QWidget>(this, "ctrZodadEdudido1", QRect(0, 0, 540, 293), false);
  DJControl1 = Named<QWidget>(this, "DJControl1", QRect(0, 0, 870, 218), false);
  ChannelDetailInterface = Named<QWidget>(this, "ChannelDetailInterface", QRect(251, 0, 144, 363), false);
  EasyInstrument = Named<QWidget>(this, "EasyInstrument", QRect(0, 0, 119, 212), false);
  antvideo = Named<QWidget>(this, "antvideo", QRect(0, 0, 180, 270), false);
  picCDG = Named<QWidget>(this, "picCDG", QRect(0, 0, 300, 248), false);

  // Never on screen: their frame stays hidden.
  ChordFlex = Named<QTableWidget>(FrameUnused, "ChordFlex", QRect(0, 0, 573, 24), true);
  ChordFlex->setRowCount(1);
  ChordFlex->horizontalHeader()->hide();
  ChordFlex->verticalHeader()->hide();
  ChordFlex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LabelKey1 = Named<QLabel>(FrameUnused, "LabelKey1", QRect(320, 0, 60, 20), true);
  LabelKey2 = Named<QLabel>(FrameUnused, "LabelKey2", QRect(320, 20, 60, 20), true);
  LblTempo = Named<QLabel>(FrameUnused, "LblTempo", QRect(380, 0, 60, 20), true);
  LblTempo_2 = Named<QLabel>(FrameUnused, "LblTempo_2", QRect(380, 20, 60, 20), true);
  LblTempo2_2 = Named<QLabel>(FrameUnused, "LblTempo2_2", QRect(440, 20, 60, 20), true);
  Labeltonalita2 = Named<QLabel>(FrameUnused, "Labeltonalita2", QRect(500, 20, 60, 20), true);
}
