// Audio output devices: the narrow interface the audio component plays through, with the
// stream it opens. The real one is PortAudioDevice; NullAudioDevice runs the same graph with
// no sound card. Open and close run on the user-interface thread; a stream calls its renderer
// on a thread of its own (or on the puller's, for the null device pulled by hand).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Every output runs at this rate, in interleaved stereo float frames.
inline constexpr int kAudioRate = 44100;

// What an output stream pulls its sound from.
class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  // Audio thread: fills `frames` interleaved stereo frames. Never waits, allocates or locks.
  virtual void Render(float* out, int frames) = 0;
  // A thread that may wait (a test pulling by hand, an offline render): lets the decoders
  // catch up first, so nothing runs dry for lack of time.
  virtual void RenderWaiting(float* out, int frames) = 0;
};

class AudioStream {
 public:
  virtual ~AudioStream() = default;  // stops the stream; no render call runs after it
  // True once the device has gone away (unplugged, server stopped) without being closed.
  virtual bool Lost() const = 0;
  // Frames rendered since the stream opened; any thread.
  virtual int64_t FramesRendered() const = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Names of the output devices; a device's index is its position. Index 0 is the system's
  // default output. Empty when the machine has no output device.
  virtual std::vector<std::string> OutputNames() = 0;
  // Opens output `index` and starts calling `renderer`. `bufferFrames` 0 lets the device
  // choose. On failure returns null and says why in `error`.
  virtual std::unique_ptr<AudioStream> Open(int index, AudioRenderer& renderer, int bufferFrames,
                                            std::string& error) = 0;
  // True when output `index` plays through a JACK server (the low-latency path).
  virtual bool IsJack(int index) = 0;
  // True when asking the device anything runs other programs or takes long (a sound server's
  // client looking for its server): it is left alone until the main window is up.
  virtual bool ProbeWaitsForWindow() const { return false; }
};

}  // namespace platform
