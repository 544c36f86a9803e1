// PortAudio output. Open and close on the user-interface thread; the stream callback runs on
// PortAudio's audio thread and only calls the renderer.
#include "platform/PortAudioDevice.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform {

// What PortAudio calls back into. It outlives its handle when the device was lost: stopping
// a stream whose JACK server has gone blocks for minutes, so such a stream is left as it is
// and only cut off from the renderer.
struct PaStreamState {
  explicit PaStreamState(AudioRenderer& r) : renderer(r) {}
  AudioRenderer& renderer;
  PaStream* stream = nullptr;
  std::atomic<bool> detached{false};
  std::atomic<int> inCallback{0};
  std::atomic<bool> closing{false};
  std::atomic<bool> finished{false};
  std::atomic<int64_t> frames{0};

  static int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    auto* s = static_cast<PaStreamState*>(self);
    s->inCallback.fetch_add(1);
    if (s->detached.load()) {
      std::fill_n(static_cast<float*>(output), frames * 2, 0.0f);
    } else {
      s->renderer.Render(static_cast<float*>(output), int(frames));
      s->frames.fetch_add(int64_t(frames), std::memory_order_relaxed);
    }
    s->inCallback.fetch_sub(1);
    return paContinue;
  }
  static void Finished(void* self) {
    auto* s = static_cast<PaStreamState*>(self);
    if (!s->closing) s->finished = true;
  }
};

namespace {

// alsa-lib reports every probe of a missing card on stderr; the device list says it better.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// libjack reports on stderr every failed attempt to reach a server, which PortAudio makes at
// start whether or not one runs; the device list shows whether JACK is there.
void QuietJack(const char*) {}

class PaOutputStream final : public AudioStream {
 public:
  PaOutputStream(AudioRenderer& renderer, std::vector<std::unique_ptr<PaStreamState>>& abandoned)
      : state_(std::make_unique<PaStreamState>(renderer)), abandoned_(abandoned) {}
  ~PaOutputStream() override {
    if (!state_->stream) return;
    if (Lost()) {
      state_->detached = true;
      while (state_->inCallback.load() != 0) std::this_thread::yield();
      abandoned_.push_back(std::move(state_));
      return;
    }
    state_->closing = true;
    Pa_StopStream(state_->stream);
    Pa_CloseStream(state_->stream);
  }

  bool Start(int deviceId, int bufferFrames, std::string& error) {
    PaStreamParameters out{};
    out.device = deviceId;
    out.channelCount = 2;
    out.sampleFormat = paFloat32;
    out.suggestedLatency = Pa_GetDeviceInfo(deviceId)->defaultLowOutputLatency;
    const unsigned long perBuffer = bufferFrames > 0 ? unsigned(bufferFrames) : paFramesPerBufferUnspecified;
    PaStream*& stream = state_->stream;
    PaError e = Pa_OpenStream(&stream, nullptr, &out, kAudioRate, perBuffer, paClipOff, &PaStreamState::Callback,
                              state_.get());
    if (e == paNoError) e = Pa_SetStreamFinishedCallback(stream, &PaStreamState::Finished);
    if (e == paNoError) e = Pa_StartStream(stream);
    if (e == paNoError) return true;
    error = Pa_GetErrorText(e);
    if (stream) Pa_CloseStream(stream);
    stream = nullptr;
    return false;
  }

  // A stream that stopped by itself, or is no longer active, has lost its device (a JACK
  // server that shuts down marks its streams inactive; ALSA ends them on a fatal error).
  bool Lost() const override {
    return state_->finished || (state_->stream && Pa_IsStreamActive(state_->stream) != 1);
  }
  int64_t FramesRendered() const override { return state_->frames; }

 private:
  std::unique_ptr<PaStreamState> state_;
  std::vector<std::unique_ptr<PaStreamState>>& abandoned_;
};

std::string DeviceName(int id) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
  const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
  std::string name = info && info->name ? info->name : "?";
  if (api && api->name) name += std::string(" [") + api->name + "]";
  return name;
}

// Whether a JACK server of the name libjack would ask for has its folder of sockets, in the
// temporary folder Debian's libjack uses.
bool JackServerFolderExists() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  const std::string folder =
      "/dev/shm/jack-" + std::to_string(::getuid()) + "/" + (name && *name ? name : "default");
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// libjack runs "jackd -l", found along PATH, at its first client open to learn its temporary
// folder, even when no server runs and none may be started. With no server PortAudio's JACK
// host has nothing to find, so PATH is emptied while PortAudio starts: the look then fails at
// once and runs nothing. An existing variable is replaced in place, never removed, so another
// thread reading the environment meanwhile still sees a whole one.
class JackdOutOfSight {
 public:
  JackdOutOfSight() {
    const char* path = std::getenv("PATH");
    if (!path || JackServerFolderExists()) return;
    saved_ = path;
    hidden_ = ::setenv("PATH", "", 1) == 0;
  }
  ~JackdOutOfSight() {
    if (hidden_) ::setenv("PATH", saved_.c_str(), 1);
  }
  JackdOutOfSight(const JackdOutOfSight&) = delete;
  JackdOutOfSight& operator=(const JackdOutOfSight&) = delete;

 private:
  std::string saved_;
  bool hidden_ = false;
};

}  // namespace

PortAudioDevice::PortAudioDevice() = default;

bool PortAudioDevice::Initialise() {
  if (tried_) return initialised_;
  tried_ = true;
  snd_lib_error_set_handler(&QuietAlsa);
  jack_set_error_function(&QuietJack);
  jack_set_info_function(&QuietJack);
  const JackdOutOfSight jackd;
  initialised_ = Pa_Initialize() == paNoError;
  return initialised_;
}

// Terminating would close the streams left behind by a lost device, which blocks.
PortAudioDevice::~PortAudioDevice() {
  if (initialised_ && abandoned_.empty()) Pa_Terminate();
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
  Initialise();
  const std::vector<int> ids = OutputDeviceIds();
  if (ids.empty()) return names;
  names.push_back("Default: " + DeviceName(DefaultOutputId()));
  for (int id : ids) names.push_back(DeviceName(id));
  return names;
}

bool PortAudioDevice::IsJack(int index) {
  Initialise();
  const std::vector<int> ids = OutputDeviceIds();
  const int id = index <= 0 ? DefaultOutputId() : size_t(index) <= ids.size() ? ids[size_t(index) - 1] : paNoDevice;
  const PaDeviceInfo* info = id == paNoDevice ? nullptr : Pa_GetDeviceInfo(id);
  const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
  return api && api->type == paJACK;
}

std::unique_ptr<AudioStream> PortAudioDevice::Open(int index, AudioRenderer& renderer, int bufferFrames,
                                                   std::string& error) {
  Initialise();
  const std::vector<int> ids = OutputDeviceIds();
  int id = paNoDevice;
  if (index <= 0) id = DefaultOutputId();
  else if (size_t(index) <= ids.size()) id = ids[size_t(index) - 1];
  if (id == paNoDevice) {
    error = initialised_ ? "no output device" : "the sound system did not start";
    return nullptr;
  }
  auto stream = std::make_unique<PaOutputStream>(renderer, abandoned_);
  if (!stream->Start(id, bufferFrames, error)) return nullptr;
  return stream;
}

}  // namespace platform
