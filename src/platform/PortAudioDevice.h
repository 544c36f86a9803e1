// The sound card through PortAudio (ALSA, and JACK where a server runs), started when first
// asked for its outputs, so a start that hands its song over and ends never touches it.
// User-interface thread; its streams call the renderer on PortAudio's audio thread.
#pragma once

#include "platform/AudioDevice.h"

namespace platform {

struct PaStreamState;

class PortAudioDevice final : public AudioDevice {
 public:
  PortAudioDevice();
  ~PortAudioDevice() override;
  PortAudioDevice(const PortAudioDevice&) = delete;
  PortAudioDevice& operator=(const PortAudioDevice&) = delete;

  // Entry 0 is the system's default output, then every output device with its host system.
  std::vector<std::string> OutputNames() override;
  bool IsJack(int index) override;
  // Its start probes every ALSA card, and libjack runs "jackd -l" where a JACK server runs.
  bool ProbeWaitsForWindow() const override { return true; }
  std::unique_ptr<AudioStream> Open(int index, AudioRenderer& renderer, int bufferFrames,
                                    std::string& error) override;

 private:
  // Starts PortAudio on the first call; false when it could not start.
  bool Initialise();
  std::vector<int> OutputDeviceIds() const;
  int DefaultOutputId() const;

  bool tried_ = false;
  bool initialised_ = false;
  std::vector<std::unique_ptr<PaStreamState>> abandoned_;  // streams of lost devices
};

}  // namespace platform
