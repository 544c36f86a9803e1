// The digital piano on the main window of an installed program whose MIDI outputs play, shown
// and hidden by its menu command, with its working bank written by the test or by the panel.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "instruments/CombiBank.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "support/SongFixture.h"

class DigitalPiano : public SongFixture {
 protected:
  explicit DigitalPiano(LayerChange change = nullptr) : SongFixture(std::move(change)) {
    S().Autostart = 0;
    app().mainw();
    ClearSent();
  }

  Mainw& W() { return app().mainw(); }
  // The Tools item, hidden in the menu, as its command runs.
  void Toggle() { app().browseW().Item(QStringLiteral("popLyravoxDP"))->trigger(); }
  LyravoxDigitalPiano& P() { return *W().LyravoxDigitalPiano1; }
  KeyboardLayers& K() { return app().midiInput().keyboardLayers(); }
  CombiRecord Current() { return *K().Current(); }
  std::string BankPath() { return app().InProgramFolder("defcombi.dcmb"); }
  void WriteBank(const CombiBank& bank) { ASSERT_TRUE(WriteCombiBank(BankPath(), bank)); }
  // Every message sent since the last ClearSent, as hex.
  std::vector<std::string> Hex() {
    std::vector<std::string> out;
    for (const Sent& s : SentSince()) out.push_back(s.hex);
    return out;
  }
  // The mouse button released over the middle of a control.
  static void Release(QWidget& control, Qt::MouseButton button) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonRelease, at, control.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &event);
  }
};
