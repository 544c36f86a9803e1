// The main window shell: creation, load and activation. User-interface thread.
#include "mainwindow/Mainw.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/StartupFlags.h"
#include "mainwindow/SkinPictures.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"

namespace {

// Colours in the settings are stored as 0x00BBGGRR.
QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QLabel* NamedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

Mainw::Mainw(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("Mainw"));
  setWindowTitle(QStringLiteral("Lyravox Vido 7.0"));
  // By design the window is maximized; the start-up sizes it by the window mode.
  setWindowState(Qt::WindowMaximized);
  setAutoFillBackground(true);

  ImageLogo = NamedLabel(this, "ImageLogo");
  ImageLogo->setAlignment(Qt::AlignCenter);
  LabelMaximize = NamedLabel(this, "LabelMaximize");
  labelTitleNext = NamedLabel(this, "labelTitleNext");
  LabelInterpreter2 = NamedLabel(this, "LabelInterpreter2");
  LabelAuthor2 = NamedLabel(this, "LabelAuthor2");
  for (QLabel* label : {labelTitleNext, LabelInterpreter2, LabelAuthor2})
    label->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));

  auto* top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(LabelMaximize);
  auto* booked = new QHBoxLayout;
  booked->addWidget(labelTitleNext);
  booked->addWidget(LabelInterpreter2);
  booked->addWidget(LabelAuthor2);
  booked->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(ImageLogo, 1);
  column->addLayout(booked);
  BuildPerformerPanel(*column);
}

// A window that is gone can no longer take hand-offs.
Mainw::~Mainw() { app_.receiveMessage().UnhookMainWindow(); }

void Mainw::Form_Load() {
  app_.receiveMessage().HookMainWindow(*this);
  app_.startupFlags().MainWindowLoaded = -1;

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColourOf(app_.settings().BGcl));
  setPalette(palette);
  ImageLogo->setPixmap(QPixmap::fromImage(app_.skin().LogoPicture));
  app_.midi().FillCoverCombo();

  // MIDI output: the ports are counted and listed, then every one is opened.
  app_.newMidi().CountMidiOutputs();
  app_.midi().ListMidiOutputs();
  app_.midi().OpenMidiOutputs();
  if (app_.settings().MTTaskMidiEngine == 4) app_.timer().CheckThreadTimer();
}

void Mainw::Form_Activate() {
  if (!activatedOnce_) LoadCommandLineSong();
  activatedOnce_ = -1;
}

void Mainw::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Unlike a hand-off, the command-line song leaves the booking as it is.
void Mainw::LoadCommandLineSong() {
  const std::string& line = app_.CommandText();
  if (line.empty() || line == "p") return;
  const std::string path = SongLoaders::WithoutQuotes(line);
  app_.songLoaders().Load(SongLoaders::KindOf(path), path);
}
