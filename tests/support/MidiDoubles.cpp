/*
 * Logs what is sent to a synthesizer and feeds MIDI input by hand. Output calls append to logs
 * under a mutex and readers get copies, so a test can look while other threads send. On the input
 * side one port at a time is open, and the Port object handed out stands for that opening:
 * destroying it closes the port and drops the handler.
 */
#include "support/MidiDoubles.h"

#include <cstdio>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << "{" << s.ms << " ms, port " << s.port << ", " << s.hex << "}";
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

std::vector<std::string> HexMessages(const std::vector<std::vector<uint8_t>>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(HexBytes(m));
  return out;
}

void RecordingSynthOut::SendSynthShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  std::lock_guard lock(mutex_);
  sent_.push_back({Route::Synth, status, data1, data2});
}

void RecordingSynthOut::SendVstiShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  std::lock_guard lock(mutex_);
  sent_.push_back({Route::Vsti, status, data1, data2});
}

void RecordingSynthOut::CloseStream() {
  // The probe runs before the lock is taken, so it can call Sent() or StreamOpen() without
  // blocking on mutex_, and it sees streamOpen_ as it was before the close.
  if (onClose_) onClose_();
  std::lock_guard lock(mutex_);
  streamOpen_ = false;
}

void RecordingSynthOut::ReopenStream() {
  std::lock_guard lock(mutex_);
  streamOpen_ = true;
}

void RecordingSynthOut::SetDrumChannel(int channel, bool drums) {
  std::lock_guard lock(mutex_);
  drumChannels_.emplace_back(channel, drums);
}

std::vector<std::pair<int, bool>> RecordingSynthOut::DrumChannels() const {
  std::lock_guard lock(mutex_);
  return drumChannels_;
}

std::vector<RecordingSynthOut::Message> RecordingSynthOut::Sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void RecordingSynthOut::ClearSent() {
  std::lock_guard lock(mutex_);
  sent_.clear();
  drumChannels_.clear();
}

bool RecordingSynthOut::StreamOpen() const {
  std::lock_guard lock(mutex_);
  return streamOpen_;
}

class RecordingMidiInPorts::Port final : public platform::MidiIn {
 public:
  explicit Port(RecordingMidiInPorts& ports) : ports_(ports) {}
  ~Port() override {
    // A handler must not destroy its own port: its feed still holds the shared lock.
    std::unique_lock lock(ports_.mutex_);  // waits for the feeds under way
    ports_.openPort_ = -1;
    ports_.handler_ = nullptr;
  }

 private:
  RecordingMidiInPorts& ports_;
};

std::unique_ptr<platform::MidiIn> RecordingMidiInPorts::Open(int port, platform::MidiInHandler handler) {
  std::unique_lock lock(mutex_);
  // With two names, ports 0 and 1 can open; -1, 2 or a second opening gives null and leaves the
  // current handler in place.
  if (port < 0 || port >= static_cast<int>(names_.size()) || openPort_ >= 0) return nullptr;
  openPort_ = port;
  handler_ = std::move(handler);
  return std::make_unique<Port>(*this);
}

int RecordingMidiInPorts::OpenPort() const {
  std::shared_lock lock(mutex_);
  return openPort_;
}

bool RecordingMidiInPorts::Feed(const std::vector<uint8_t>& bytes) {
  std::shared_lock lock(mutex_);
  // The platform layer hands over short messages only.
  if (openPort_ < 0 || !handler_ || bytes.empty() || bytes.size() > 3) return false;
  // The shared lock is held during the call, so a handler that calls Open() would wait for itself.
  handler_(bytes.data(), bytes.size());
  return true;
}
