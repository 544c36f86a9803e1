// The MIDI input ports as the options window's input choice lists them. User-interface thread.
#include "instruments/Midi_Input.h"

#include <QComboBox>

#include "platform/MidiIn.h"

void Midi_Input::FillMidiInputList(QComboBox& list) {
  list.clear();
  list.addItem(QStringLiteral("<off>"));
  for (const std::string& name : ports_.PortNames()) list.addItem(QString::fromStdString(name));
}
