// The options window: its making, the load's steps, the page switching and the close that
// gives the main window and the MIDI devices back. User-interface thread.
#include "options/OpzioniW.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QSlider>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "instruments/Midi_Input.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "options/OptionControls.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

namespace {

// The right-hand column of the window's own buttons, beside the pages.
constexpr int kCommandsLeft = 590;
constexpr int kCommandsWidth = 330;  // the longest caption, in German, fits
constexpr int kWindowWidth = kCommandsLeft + kCommandsWidth + 10;
constexpr int kWindowHeight = 560;
// The height of a sizing frame, which the shown page leaves between the button grid and itself.
constexpr int kSizingFramePixels = 4;

}  // namespace

OpzioniW::OpzioniW(App& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("OpzioniW"));
  setWindowTitle(QStringLiteral("Lyravox  Options"));
  setFixedSize(kWindowWidth, kWindowHeight);
  BuildPageButtons();
  BuildPage0();
  BuildPage1();
  BuildPage2();
  BuildPage3();
  BuildPage4();
  BuildPage5();
  BuildPage6();
  BuildPage7();
  BuildHolder();
  BuildCommands();
  Frame[0]->show();

  for (QCheckBox* box : {Primanota, LightLoad, UltimaNota, CheckOnlySelectedCtr, CheckLocMode, CheckMetric,
                         CheckUseSecondDevice})
    box->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckAsioDriver, SynthEngine, MidiAndSynth, ComboMidiInputs,
                                                    ComboKeySens})
    w->hide();

  int top = 8;
  for (QPushButton* button : {CmdAPPLY, Command1, Command3, CMDAUTO, vbkExport, vbkimport}) {
    button->setGeometry(kCommandsLeft, top, kCommandsWidth, 30);
    top += 38;
  }
  Label4->setGeometry(kCommandsLeft, top + 12, kCommandsWidth, 40);
  Logo2->setGeometry(kCommandsLeft, top + 56, kCommandsWidth, 40);

  ConnectEditors();
  ConnectLoadHandlers();
  ConnectChangeMarks();
  ConnectCommands();
  ConnectPickers();
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

OpzioniW::~OpzioniW() = default;

// ---- Load ----

void OpzioniW::Form_Load() {
  const FeatureSwitches& features = app_.featureSwitches();
  if (features.Asio) CheckAsioDriver->show();
  app_.playlist().OptionsDialogOpen = -1;
  app_.utility().UnloadSideWindows();
  AudioSetupChanged = 0;
  LanguageChanged = 0;
  IsLoading = -1;
  LocalizeOptionsDialog();
  // The input goes first: a note it takes on its own thread must not meet an output closed
  // already.
  if (features.MidiInput) app_.midiInput().CloseMidiInput();
  app_.newMidi().CloseAllMidiOutputs();
  if (features.MidiInput) {
    Midi_Input& input = app_.midiInput();
    {
      const QSignalBlocker quiet(ComboMidiInputs);
      input.FillMidiInputList(*ComboMidiInputs);
      ComboMidiInputs->setCurrentIndex(-1);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{LabelmidiInput[0], LabelmidiInput[2], ComboMidiInputs,
                                                      ComboKeySens})
      w->show();
    const int32_t stored = app_.settings().MidiIn;
    ComboMidiInputs->setCurrentIndex(stored >= 0 && stored < ComboMidiInputs->count() ? stored : 0);
  }
  READ_AUDIO_DEVICE_INFO();
  READ_MIDI_DEVICE_INFO();
  // The window shows the settings in memory, not the file: they hold what the file holds and
  // every change of this run not saved yet (the mixer's volumes), which a fresh read would lose.
  SoundFontFile = app_.settings().CSF2;
  FillChoiceLists();
  ShowSettings();
  ShowFontSample();
  if (app_.MainwLoaded()) move(app_.mainw().x(), 0);
  ShowOptionsPage(0);
  if (app_.MainwLoaded()) app_.mainw().hide();
  IsLoading = 0;
}

// ---- Pages ----

void OpzioniW::ShowOptionsPage(int16_t page) {
  const PageButton* grid = Option1[5];
  for (int i = 0; i < 8; ++i) {
    QGroupBox* frame = Frame[size_t(i)];
    if (i != page) {
      frame->hide();
      Option1[size_t(i)]->SetValue(0);
      continue;
    }
    frame->setGeometry(0, grid->y() + kSizingFramePixels + grid->height(), grid->x() + grid->width(),
                       frameGeometry().height());
    frame->show();
  }
}

void OpzioniW::ShowFontSample() {
  const Settings& s = app_.settings();
  QFont font = LabelFont->font();
  font.setFamily(QString::fromStdString(s.KaraokeFont));
  font.setBold(s.Mbld);
  font.setItalic(s.Mitlc);
  LabelFont->setFont(font);
}

// ---- Close ----

void OpzioniW::Command1_Click() { close(); }

void OpzioniW::CloseAtExit() {
  closingAtExit_ = true;
  close();
}

// The controls leave Esc to their window, so it closes the window from any of them.
void OpzioniW::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
  event->accept();
  close();
}

void OpzioniW::closeEvent(QCloseEvent* event) {
  event->accept();
  if (unloaded_) return;
  unloaded_ = true;
  Form_Unload();
  app_.ReleaseOpzioniW();
}

void OpzioniW::ClearNowPlaying() {
  // A song handed over by a later start while the window was open is still ticking: it stops
  // before its event list goes.
  app_.midi().StopAll();
  if (app_.MainwLoaded()) {
    Mainw& w = app_.mainw();
    w.LabelTitle->setText(QStringLiteral("No song Loaded"));
    w.ShowNothingBooked();
  } else {
    booking::ClearBooking(app_.playlist());
  }
  SongCell& next = app_.playlist().NextSong.cell;
  next.title.clear();
  next.type = "   ";
  next.path.clear();
  app_.midi().ClearEventList();
  app_.karEngine().ResetLyrics();
  if (app_.MainwLoaded()) app_.mainw().LabelCurrent->clear();
  app_.audioComponent().Close(0);
  app_.audioComponent().Close(1);
}

void OpzioniW::Form_Unload() {
  ClearNowPlaying();
  if (app_.MainwLoaded()) app_.mainw().show();
  // The exit closed the devices before it unloads the windows: they stay closed.
  if (!closingAtExit_) {
    app_.midi().OpenMidiOutputs();
    if (app_.featureSwitches().MidiInput) app_.midiInput().OpenMidiInput();
    app_.newMidi().SendSynthDeviceInit();
  }
  if (app_.MainwLoaded()) app_.mainw().SliderCHGain->setVisible(app_.settings().CanGain);
  app_.playlist().OptionsDialogOpen = 0;
}
