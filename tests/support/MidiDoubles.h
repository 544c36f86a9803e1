// Doubles of the synthesizer output and of MIDI input that remember what was done to them.
// Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/MidiIn.h"
#include "synth/SynthOut.h"

// A message as the recording port saw it: when, where, what.
struct Sent {
  double ms;
  int port;
  std::string hex;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s);

// Bytes as upper-case hexadecimal pairs separated by blanks: "F0 7E 7F 09 01 F7".
std::string HexBytes(const std::vector<uint8_t>& bytes);
// Each message as HexBytes.
std::vector<std::string> HexMessages(const std::vector<std::vector<uint8_t>>& messages);

class RecordingSynthOut final : public SynthOut {
 public:
  enum class Route { Synth, Vsti };
  struct Message {
    Route route;
    uint8_t status, data1, data2;
    bool operator==(const Message&) const = default;
  };

  void SendSynthShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SendVstiShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void CloseStream() override;
  void ReopenStream() override;
  void SetDrumChannel(int channel, bool drums) override;

  std::vector<Message> Sent() const;
  // The drum-channel settings, in order, as (channel, drums).
  std::vector<std::pair<int, bool>> DrumChannels() const;
  void ClearSent();
  bool StreamOpen() const;
  // Runs at the moment the stream closes, to look at what the program had done by then.
  void OnCloseStream(std::function<void()> probe) { onClose_ = std::move(probe); }

 private:
  mutable std::mutex mutex_;
  std::vector<Message> sent_;
  std::vector<std::pair<int, bool>> drumChannels_;
  bool streamOpen_ = true;
  std::function<void()> onClose_;
};

class RecordingMidiInPorts final : public platform::MidiInPorts {
 public:
  explicit RecordingMidiInPorts(std::vector<std::string> names) : names_(std::move(names)) {}

  std::vector<std::string> PortNames() override { return names_; }
  std::unique_ptr<platform::MidiIn> Open(int port, platform::MidiInHandler handler) override;

  // The port that is open now, -1 for none.
  int OpenPort() const;
  // Hands a message to the open port's handler on the calling thread, as the platform's input
  // thread does; false when no port is open or it is not a short message. Any thread; feeds
  // from several threads run at the same time.
  bool Feed(const std::vector<uint8_t>& bytes);

 private:
  class Port;
  std::vector<std::string> names_;
  mutable std::shared_mutex mutex_;
  int openPort_ = -1;
  platform::MidiInHandler handler_;
};
