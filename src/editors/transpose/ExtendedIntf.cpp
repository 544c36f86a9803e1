// The master transpose strip's controls and handlers. User-interface thread.
#include "editors/transpose/ExtendedIntf.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/App.h"
#include "editors/LightField.h"
#include "mainwindow/Mainw.h"
#include "songdb/SongSettings.h"

namespace {

// Keeps one number, MasterTranspose in the song settings, and shows it in labelTonalita. Both
// arrow buttons go through Step, which limits and stores the offset; CmdClose_Click sets it to 0
// and hides the strip. The label is only a copy, so the handlers here write both, and event()
// refreshes it when the strip is shown again.
constexpr int kLowest = -6;
constexpr int kHighest = 5;  // twelve keys: a whole octave up is the same key as none
constexpr char kRemoved[] = "MasterTranspose Removed";

// The buttons' pictures, drawn here: a triangle pointing down or up.
QPixmap Arrow(bool up) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40));
  const QPolygon down({QPoint(2, 4), QPoint(14, 4), QPoint(8, 12)});
  const QPolygon rising({QPoint(2, 12), QPoint(14, 12), QPoint(8, 4)});
  p.drawPolygon(up ? rising : down);
  return picture;
}

}  // namespace

ExtendedIntf::ExtendedIntf(App& app, QWidget* parent) : QGroupBox(QStringLiteral("Master Transpose"), parent), app_(app) {
  setObjectName(QStringLiteral("ExtendedIntf"));
  setFlat(true);
  resize(290, 56);
  LightField(*this);
  LabelKey1 = new QLabel(QStringLiteral("Master Key"), this);
  LabelKey1->setObjectName(QStringLiteral("LabelKey1"));
  LabelKey1->setGeometry(6, 26, 84, 20);
  // Builds one arrow button, owned by the strip as its parent. The clicks are connected further
  // down, once the members hold the buttons.
  const auto key = [this](const char* name, bool up, const char* tip, int x) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(Arrow(up));
    button->setToolTip(QString::fromLatin1(tip));
    button->setGeometry(x, 24, 24, 24);
    return button;
  };
  ButtonToneM = key("ButtonToneM", false, "Key -", 92);
  labelTonalita = new QLabel(QStringLiteral("0"), this);
  labelTonalita->setObjectName(QStringLiteral("labelTonalita"));
  labelTonalita->setAlignment(Qt::AlignCenter);
  labelTonalita->setFrameShape(QFrame::Box);
  labelTonalita->setGeometry(118, 24, 30, 24);
  ButtonToneP = key("ButtonToneP", true, "Key +", 150);
  CmdClose = new QPushButton(QStringLiteral("Reset/Close"), this);
  CmdClose->setObjectName(QStringLiteral("CmdClose"));
  CmdClose->setGeometry(182, 24, 102, 24);
  connect(ButtonToneM, &QToolButton::clicked, this, [this] { ButtonToneM_Click(); });
  connect(ButtonToneP, &QToolButton::clicked, this, [this] { ButtonToneP_Click(); });
  connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

bool ExtendedIntf::event(QEvent* event) {
  // Qt sends ShowToParent when this widget itself is made visible. The label is read again then,
  // because the setting may have changed while the strip was hidden; the event still goes on to
  // QGroupBox for its own handling.
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  return QGroupBox::event(event);
}

void ExtendedIntf::UserControl_Show() { labelTonalita->setText(QString::number(app_.songSettings().MasterTranspose)); }

void ExtendedIntf::ButtonToneM_Click() { Step(-1); }

void ExtendedIntf::ButtonToneP_Click() { Step(+1); }

// The playing song keeps its key: the offset counts from the next load of a song's settings.
void ExtendedIntf::Step(int semitones) {
  // A reference, so the assignment below changes the setting itself. At 5, one step up gives 6 and
  // is limited to 5; at -6, one step down stays at -6. The ends do not wrap round.
  int32_t& offset = app_.songSettings().MasterTranspose;
  offset = std::clamp(offset + semitones, kLowest, kHighest);
  labelTonalita->setText(QString::number(offset));
  FocusBack();
}

void ExtendedIntf::CmdClose_Click() {
  FocusBack();
  app_.songSettings().MasterTranspose = 0;
  labelTonalita->setText(QStringLiteral("0"));
  // The main window may not be loaded; the reset and the hiding go ahead without it.
  if (app_.MainwLoaded()) app_.mainw().ShowStatus(kRemoved);
  hide();
}

// The main window's shortcut keys keep working after every click here.
void ExtendedIntf::FocusBack() {
  if (app_.MainwLoaded()) app_.mainw().GiveFocusBack();
}
