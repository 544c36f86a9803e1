// What RtMidi's input and output clients share: making an ALSA client, listing its ports and
// opening one. RtMidi reports failures by throwing; here they become an empty result. Only the
// ALSA API is ever asked for: a JACK client made without a running server ends the process
// instead of throwing. User-interface thread.
#pragma once

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::rtmidi {

inline constexpr char kClientName[] = "Lyravox";

// An ALSA client (RtMidiIn or RtMidiOut), or nothing when the sequencer cannot be reached.
template <typename Client>
std::unique_ptr<Client> MakeClient() {
  try {
    return std::make_unique<Client>(RtMidi::LINUX_ALSA, kClientName);
  } catch (const RtMidiError&) {
    return nullptr;
  }
}

template <typename Client>
std::vector<std::string> PortNames() {
  std::vector<std::string> names;
  auto client = MakeClient<Client>();
  if (!client) return names;
  try {
    const unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(client->getPortName(i));
  } catch (const RtMidiError&) {
  }
  return names;
}

// A client with port n open, or nothing.
template <typename Client>
std::unique_ptr<Client> OpenPort(int port) {
  auto client = MakeClient<Client>();
  if (!client || port < 0) return nullptr;
  try {
    if (static_cast<unsigned>(port) >= client->getPortCount()) return nullptr;
    client->openPort(static_cast<unsigned>(port), kClientName);
    if (!client->isPortOpen()) return nullptr;
  } catch (const RtMidiError&) {
    return nullptr;
  }
  return client;
}

template <typename Client>
void ClosePort(Client& client) {
  try {
    client.closePort();
  } catch (const RtMidiError&) {
  }
}

}  // namespace platform::rtmidi
