// The MIDI input ports as the options window's input choice lists them. User-interface thread.
#include "instruments/Midi_Input.h"

#include <QComboBox>

#include "platform/MidiIn.h"

void Midi_Input::FillMidiInputList(QComboBox& list) {
  list.clear();
  list.addItem(QStringLiteral("<off>"));
  const std::vector<std::string> names = ports_.PortNames();
  for (int port : ShownPorts(names)) list.addItem(QString::fromStdString(names[size_t(port)]));
}
