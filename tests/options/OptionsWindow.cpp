/*
 * Brings up a program ready for tests of its options window and works the window's controls for
 * them. Both constructors choose the layers through AppFixture and then run Prepare, which saves
 * the settings before it sets up audio and MIDI and asks for the main window last. A restart in
 * another language has to go through Prepare again. The input helpers send events straight to a
 * control, so its handlers have finished when they return.
 */
#include "OptionsWindow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "platform/NullAudioDevice.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

OptionsWindow::OptionsWindow(std::vector<std::string> audioOutputs)
    : AppFixture([audioOutputs](PlatformLayers& layers) {
        layers.audio =
            std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::Manual, audioOutputs);
      }) {
  Prepare();
}

OptionsWindow::OptionsWindow(LayerChange change) : AppFixture(std::move(change)) { Prepare(); }

void OptionsWindow::Prepare() {
  InstallProgramFolders();
  // The code the start-up reads from lang.def.
  app().startupFlags().LanguageCode = app().lang().CurrentCode();
  app().options().SetDefaultOptions();
  // These two depart from the defaults just set, and must come before SaveOptions to reach the
  // file as well.
  S().SoundFonts = false;
  S().Autostart = 0;
  app().options().SaveOptions();
  EffettiGrafici(app()).SetUpAudioPlayers();
  app().newMidi().CountMidiOutputs();
  app().midi().ListMidiOutputs();
  app().midi().OpenMidiOutputs();
  // Called for its effect alone: asking for the main window loads it.
  app().mainw();
}

void OptionsWindow::StartInLanguage(const std::string& code) {
  RestartInLanguage(code);
  Prepare();
}

OpzioniW& OptionsWindow::Open() {
  W().CmdOpzioni_Click();
  return O();
}

OpzioniW& OptionsWindow::O() { return app().opzioniW(); }

Mainw& OptionsWindow::W() { return app().mainw(); }

QObject* OptionsWindow::FindObject(const char* name) { return O().findChild<QObject*>(QString::fromLatin1(name)); }

QStringList OptionsWindow::Entries(const QComboBox& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.itemText(i);
  return entries;
}

void OptionsWindow::DoubleClick(QWidget* control) {
  const QPointF centre = QRectF(control->rect()).center();
  QMouseEvent press(QEvent::MouseButtonDblClick, centre, control->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &press);
}

// The event is sent by hand, so the control's leave handling runs without the real focus having to
// move.
void OptionsWindow::Leave(QWidget* control) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(control, &out);
}

void OptionsWindow::PressKey(QWidget* control, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(control, &press);
}
