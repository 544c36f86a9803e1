// The recording MIDI output. Any thread; a mutex guards the record.
#include "platform/RecordingMidiOut.h"

#include <deque>
#include <map>
#include <set>

#include "platform/Clock.h"

namespace platform {

// Keeps a record of MIDI messages in one block of state, owned jointly by RecordingMidiPorts and
// its open Ports, so a Port can outlive the object that opened it. Open checks and counts the
// port, Send stamps a message and appends it to sent, and the queries copy out under the mutex.
// The overlap flag is atomic because Send sets it without that lock.
struct RecordingMidiPorts::Shared {
  const Clock* clock = nullptr;
  SteadyClock steady;
  mutable std::mutex mutex;
  std::vector<std::string> names;
  std::set<int> refused;
  std::map<int, int> opens;
  // Unlike opens, this goes down again when a Port is destroyed.
  std::map<int, int> openNow;
  std::deque<RecordedMessage> sent;
  size_t keepLast = 0;
  std::atomic<bool> overlapped{false};

  double Now() const { return clock ? clock->NowMs() : steady.NowMs(); }
};

// One open port. Its sends are not serialised here on purpose: a caller that lets two
// threads into one port at once is caught by `inSend_`.
class RecordingMidiPorts::Port final : public MidiOut {
 public:
  Port(std::shared_ptr<Shared> shared, int port) : shared_(std::move(shared)), port_(port) {}
  ~Port() override {
    std::lock_guard lock(shared_->mutex);
    --shared_->openNow[port_];
  }

  bool Send(const uint8_t* bytes, size_t size) override {
    // The old value tells whether another Send is still inside this port. It is tested before the
    // mutex is taken, which would otherwise make the second caller wait and hide the overlap;
    // sends to two different ports do not count.
    if (inSend_.exchange(true)) shared_->overlapped = true;
    // Stamped before the lock, so messages sent through two ports at once may be stored in another
    // order than their times.
    RecordedMessage m{port_, shared_->Now(), std::vector<uint8_t>(bytes, bytes + size)};
    {
      std::lock_guard lock(shared_->mutex);
      shared_->sent.push_back(std::move(m));
      // Each send adds one message, so dropping one is enough: with keepLast 3, the fourth message
      // pushes out the first.
      if (shared_->keepLast > 0 && shared_->sent.size() > shared_->keepLast) shared_->sent.pop_front();
    }
    inSend_ = false;
    return true;
  }

 private:
  std::shared_ptr<Shared> shared_;
  int port_;
  std::atomic<bool> inSend_{false};
};

RecordingMidiPorts::RecordingMidiPorts(std::vector<std::string> names, const Clock* clock,
                                       size_t keepLast)
    : shared_(std::make_shared<Shared>()) {
  shared_->clock = clock;
  shared_->keepLast = keepLast;
  shared_->names = std::move(names);
}

RecordingMidiPorts::~RecordingMidiPorts() = default;

std::vector<std::string> RecordingMidiPorts::PortNames() {
  std::lock_guard lock(shared_->mutex);
  return shared_->names;
}

std::unique_ptr<MidiOut> RecordingMidiPorts::Open(int port) {
  std::lock_guard lock(shared_->mutex);
  if (port < 0 || port >= static_cast<int>(shared_->names.size()) || shared_->refused.count(port))
    return nullptr;
  // Counted only past the checks, so a refused open leaves no trace in either map.
  ++shared_->opens[port];
  ++shared_->openNow[port];
  return std::make_unique<Port>(shared_, port);
}

void RecordingMidiPorts::SetPortNames(std::vector<std::string> names) {
  std::lock_guard lock(shared_->mutex);
  // Ports already open stay open and go on recording under their old number; refusals and counts
  // also stay with the number.
  shared_->names = std::move(names);
}

void RecordingMidiPorts::RefuseOpen(int port) {
  std::lock_guard lock(shared_->mutex);
  shared_->refused.insert(port);
}

std::vector<RecordedMessage> RecordingMidiPorts::Sent() const {
  std::lock_guard lock(shared_->mutex);
  return {shared_->sent.begin(), shared_->sent.end()};
}

std::vector<std::vector<uint8_t>> RecordingMidiPorts::SentTo(int port) const {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::vector<uint8_t>> out;
  for (const auto& m : shared_->sent)
    if (m.port == port) out.push_back(m.bytes);
  return out;
}

void RecordingMidiPorts::ClearSent() {
  std::lock_guard lock(shared_->mutex);
  shared_->sent.clear();
}

int RecordingMidiPorts::OpenCount(int port) const {
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->opens.find(port);
  return it == shared_->opens.end() ? 0 : it->second;
}

bool RecordingMidiPorts::IsOpen(int port) const {
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->openNow.find(port);
  // The entry stays at 0 after the last close, so finding it does not mean the port is open.
  return it != shared_->openNow.end() && it->second > 0;
}

bool RecordingMidiPorts::SawOverlappingSends() const { return shared_->overlapped; }

}  // namespace platform
