// The audio device of machines without a sound card, of the tests and of offline rendering:
// it runs the same graph as a sound card would. Pulled by hand (`pull`) it renders at once on
// the caller's thread; paced in real time it renders from a thread of its own, so positions
// and end events keep the pace of the song. Open and close on the user-interface thread.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

class NullAudioDevice final : public AudioDevice {
 public:
  enum class Pacing { Manual, RealTime };

  // `names` are the outputs it lists (none by default); it opens any index. A name ending in
  // "[JACK]" stands for an output on a JACK server, listed without that mark.
  explicit NullAudioDevice(Pacing pacing = Pacing::Manual, std::vector<std::string> names = {});
  ~NullAudioDevice() override;
  NullAudioDevice(const NullAudioDevice&) = delete;
  NullAudioDevice& operator=(const NullAudioDevice&) = delete;

  std::vector<std::string> OutputNames() override;
  bool IsJack(int index) override;
  bool ProbeWaitsForWindow() const override { return probeWaits_; }
  // It stands for a device that is left alone until the main window is up.
  void SetProbeWaitsForWindow(bool waits) { probeWaits_ = waits; }
  std::unique_ptr<AudioStream> Open(int index, AudioRenderer& renderer, int bufferFrames,
                                    std::string& error) override;

  // Manual pacing: runs every open stream for `frames` frames and returns what the stream of
  // the lowest device index played (interleaved stereo; empty when none is open).
  std::vector<float> pull(int frames);
  // What the stream of device `index` played in the last pull; empty when it has none.
  std::vector<float> lastOutput(int index) const;
  bool isOpen(int index) const;
  // How many streams of device `index` were opened so far.
  int openCount(int index) const;

  // The device goes away: its streams (only the one of device `index`, when given) report
  // themselves lost and fall silent; when all go, opening fails until `reconnect`.
  void disconnect(int index = -1);
  void reconnect();

 private:
  class Stream;
  friend class Stream;
  void Register(Stream* s);
  void Unregister(Stream* s);

  const Pacing pacing_;
  const std::vector<std::string> names_;
  mutable std::mutex mutex_;  // guards streams_; held while a manual pull renders
  std::vector<Stream*> streams_;
  std::vector<int> opened_;  // device indexes of every stream opened, guarded by mutex_
  std::atomic<bool> disconnected_{false};
  bool probeWaits_ = false;
};

}  // namespace platform
