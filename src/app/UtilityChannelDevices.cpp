// The output-device captions of the 16 channels, kept on the main window's hidden holder panel
// for the windows that show them. User-interface thread.
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <optional>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

namespace {

struct DeviceCaption {
  QString caption;
  QString tooltip;
};

// The port's entry of the device table, as listed: "n: name".
QString PortEntry(const MidiOutputPorts& ports, int port) {
  if (port < 0 || port >= kMaxMidiOutputPorts) return {};
  return QString::fromStdString(ports.deviceTable[static_cast<size_t>(port)].text).trimmed();
}

DeviceCaption ChannelDevice(const ChannelOverride& channel, const MidiOutputPorts& ports) {
  if (!channel.PortOverride) return {QStringLiteral("-"), QStringLiteral("Midi out device : Default Midi Out Port")};
  const QString entry = PortEntry(ports, channel.OutputPort);
  return {entry.left(7), QStringLiteral("Midi out device ") + entry};
}

}  // namespace

void Utility::ShowChannelDevices() {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  const Settings& s = app_.settings();
  // Whichever port a channel names, the synthesizer or the plug-in plays it.
  std::optional<DeviceCaption> every;
  if (s.SoundFonts && s.MidiLse)
    every = {QStringLiteral("LSE+MIDI"), QStringLiteral("'Lyravox Synth Engine' + Midi Out")};
  else if (s.SoundFonts)
    every = {QStringLiteral("LSE"), QStringLiteral("Midi out device 'Lyravox Synth Engine'")};
  else if (s.Vstiout)
    every = {QStringLiteral("VSTi"), QStringLiteral("VSTi ") + QString::fromStdString(s.VstiDLL)};
  else if (app_.lockFlags().deviceLock)
    return;  // the device lock's own captions stand
  const MidiOutputPorts& ports = app_.newMidi().ports();
  for (int ch = 1; ch <= 16; ++ch) {
    const DeviceCaption device = every ? *every : ChannelDevice(app_.channelOverrides().Channel(ch), ports);
    QLabel& label = *w.DevOut[static_cast<size_t>(ch - 1)];
    label.setText(device.caption);
    label.setToolTip(device.tooltip);
  }
}
