// An in-process MIDI output that records what it is sent: the tests' port, and the one port a
// machine without a MIDI sequencer offers. Any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MidiOut.h"

namespace platform {

class Clock;

// The name under which the recording port is listed.
inline constexpr char kRecordingPortName[] = "Lyravox recording port";

struct RecordedMessage {
  int port = 0;
  double ms = 0;  // time of the send on the clock given, else the steady clock
  std::vector<uint8_t> bytes;
};

class RecordingMidiPorts final : public MidiOutPorts {
 public:
  // `clock` (may be null: the steady clock) must outlive the ports and every port opened.
  // `keepLast` > 0 keeps only that many of the newest messages, so that a program playing
  // for hours on this port does not grow without end; 0 keeps all.
  explicit RecordingMidiPorts(std::vector<std::string> names = {kRecordingPortName},
                              const Clock* clock = nullptr, size_t keepLast = 0);
  ~RecordingMidiPorts() override;

  std::vector<std::string> PortNames() override;
  std::unique_ptr<MidiOut> Open(int port) override;

  // Changes the listed ports, as when a device is plugged in or removed.
  void SetPortNames(std::vector<std::string> names);
  // Makes the platform refuse to open `port`.
  void RefuseOpen(int port);

  // Every message sent through any port, in the order sent.
  std::vector<RecordedMessage> Sent() const;
  // The bytes sent to one port, in order.
  std::vector<std::vector<uint8_t>> SentTo(int port) const;
  void ClearSent();
  // How many times the port was opened, and whether it is open now.
  int OpenCount(int port) const;
  bool IsOpen(int port) const;
  // True once two callers were inside Send of one port at the same time.
  bool SawOverlappingSends() const;

 private:
  struct Shared;
  class Port;
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
