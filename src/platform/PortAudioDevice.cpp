// PortAudio output. Open and close on the user-interface thread; the stream callback runs on
// PortAudio's audio thread and only calls the renderer.
#include "platform/PortAudioDevice.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>

#include <atomic>
#include <cstdarg>

namespace platform {

namespace {

// alsa-lib reports every probe of a missing card on stderr; the device list says it better.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class PaOutputStream final : public AudioStream {
 public:
  explicit PaOutputStream(AudioRenderer& renderer) : renderer_(renderer) {}
  ~PaOutputStream() override {
    if (!stream_) return;
    closing_ = true;
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
  }

  bool Start(int deviceId, int bufferFrames, std::string& error) {
    PaStreamParameters out{};
    out.device = deviceId;
    out.channelCount = 2;
    out.sampleFormat = paFloat32;
    out.suggestedLatency = Pa_GetDeviceInfo(deviceId)->defaultLowOutputLatency;
    const unsigned long perBuffer = bufferFrames > 0 ? unsigned(bufferFrames) : paFramesPerBufferUnspecified;
    PaError e = Pa_OpenStream(&stream_, nullptr, &out, kAudioRate, perBuffer, paClipOff, &Callback, this);
    if (e == paNoError) e = Pa_SetStreamFinishedCallback(stream_, &Finished);
    if (e == paNoError) e = Pa_StartStream(stream_);
    if (e == paNoError) return true;
    error = Pa_GetErrorText(e);
    if (stream_) Pa_CloseStream(stream_);
    stream_ = nullptr;
    return false;
  }

  // A stream that stopped by itself, or is no longer active, has lost its device (a JACK
  // server that shuts down marks its streams inactive; ALSA ends them on a fatal error).
  bool Lost() const override { return finished_ || (stream_ && Pa_IsStreamActive(stream_) != 1); }
  int64_t FramesRendered() const override { return frames_; }

 private:
  static int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    auto* s = static_cast<PaOutputStream*>(self);
    s->renderer_.Render(static_cast<float*>(output), int(frames));
    s->frames_.fetch_add(int64_t(frames), std::memory_order_relaxed);
    return paContinue;
  }
  static void Finished(void* self) {
    auto* s = static_cast<PaOutputStream*>(self);
    if (!s->closing_) s->finished_ = true;
  }

  AudioRenderer& renderer_;
  PaStream* stream_ = nullptr;
  std::atomic<bool> closing_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int64_t> frames_{0};
};

std::string DeviceName(int id) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
  const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
  std::string name = info && info->name ? info->name : "?";
  if (api && api->name) name += std::string(" [") + api->name + "]";
  return name;
}

}  // namespace

PortAudioDevice::PortAudioDevice() {
  snd_lib_error_set_handler(&QuietAlsa);
  initialised_ = Pa_Initialize() == paNoError;
}

PortAudioDevice::~PortAudioDevice() {
  if (initialised_) Pa_Terminate();
}

std::vector<int> PortAudioDevice::OutputDeviceIds() const {
  std::vector<int> ids;
  if (!initialised_) return ids;
  const int count = Pa_GetDeviceCount();
  for (int id = 0; id < count; ++id) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
    if (info && info->maxOutputChannels > 0) ids.push_back(id);
  }
  return ids;
}

// The default host system may have no output (ALSA without a card while JACK runs): then
// the first output of any system is the default.
int PortAudioDevice::DefaultOutputId() const {
  if (!initialised_) return paNoDevice;
  const PaDeviceIndex id = Pa_GetDefaultOutputDevice();
  if (id != paNoDevice) return id;
  const std::vector<int> ids = OutputDeviceIds();
  return ids.empty() ? paNoDevice : ids.front();
}

std::vector<std::string> PortAudioDevice::OutputNames() {
  std::vector<std::string> names;
  const std::vector<int> ids = OutputDeviceIds();
  if (ids.empty()) return names;
  names.push_back("Default: " + DeviceName(DefaultOutputId()));
  for (int id : ids) names.push_back(DeviceName(id));
  return names;
}

std::unique_ptr<AudioStream> PortAudioDevice::Open(int index, AudioRenderer& renderer, int bufferFrames,
                                                   std::string& error) {
  const std::vector<int> ids = OutputDeviceIds();
  int id = paNoDevice;
  if (index <= 0) id = DefaultOutputId();
  else if (size_t(index) <= ids.size()) id = ids[size_t(index) - 1];
  if (id == paNoDevice) {
    error = initialised_ ? "no output device" : "the sound system did not start";
    return nullptr;
  }
  auto stream = std::make_unique<PaOutputStream>(renderer);
  if (!stream->Start(id, bufferFrames, error)) return nullptr;
  return stream;
}

}  // namespace platform
