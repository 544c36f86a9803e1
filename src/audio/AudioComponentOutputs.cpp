// The audio component's outputs: opening devices, routing players to them, falling back to
// the null device when a device goes away, and offline rendering. User-interface thread.
#include <sndfile.h>

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "audio/AudioComponent.h"
#include "platform/AudioDevice.h"
#include "audio/AudioGraph.h"
#include "audio/AudioOutput.h"
#include "audio/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace audio {

using platform::AudioDevice;
using platform::Clock;
using platform::Dialogs;
using platform::kAudioRate;

namespace {
// Holds the live outputs in a list whose front is the main one, and ties players to outputs by
// slot number. Routes are stored per player, and ApplyRoutes turns them into slots through
// SlotFor, which opens a further device the first time a route needs it. CheckOutputs has to be
// called repeatedly: it notes how far each stream has played, and HandleLost uses those notes to
// make up the time after a loss. Offline rendering borrows players by giving them the slot of an
// output without a device, and EndRender puts the routes back.
constexpr int kMainSlot = 0;
// Kept far from the slots SlotFor hands out, which count up from 1.
constexpr int kOfflineSlot = 1000;
// Ten seconds of frames, the most HandleLost renders in one go when the last check lies long back.
constexpr int64_t kMaxCatchUp = int64_t(kAudioRate) * 10;
}  // namespace

void AudioComponent::Tell(const std::string& text) { dialogs_.Warning("Warning!", text); }

void AudioComponent::KeepError(AudioErrorCode code, const std::string& text) {
  lastErrorCode_ = code;
  lastErrorText_ = text;
}

std::vector<std::string> AudioComponent::OutputDeviceNames() { return device_.OutputNames(); }

bool AudioComponent::OnNullDevice() const { return !outputs_.empty() && outputs_.front()->onFallback; }

// The main output goes in at the front because OnNullDevice, StartOutput and HandleLost find it
// there.
void AudioComponent::OpenMainOutput() {
  auto main = std::make_unique<AudioOutput>(*graph_, kMainSlot, 0);
  graph_->AddOutput(main.get());
  outputs_.insert(outputs_.begin(), std::move(main));
  OpenOutput(*outputs_.front(), true);
}

// The main output falls back to the null device when its device fails; the user hears of it
// only when the machine has devices at all.
void AudioComponent::OpenOutput(AudioOutput& o, bool main) {
  const std::vector<std::string> names = device_.OutputNames();
  o.name = size_t(o.device) < names.size() ? names[size_t(o.device)] : "default output";
  std::string error;
  o.stream = device_.Open(o.device, o, bufferFrames_, error);
  o.onFallback = false;
  if (!o.stream) KeepError(kOutputOpenFailed, "The audio output \"" + o.name + "\" cannot be opened (" + error + ").");
  if (!o.stream && main) {
    if (!names.empty())
      Tell("The audio output \"" + o.name + "\" cannot be opened (" + error + "). The program plays on without sound.");
    o.stream = fallback_.Open(0, o, 0, error);
    o.onFallback = true;
  }
  // The starting mark for HandleLost, so that a device lost before its first check is still
  // measured from its opening.
  o.lastCheckMs = clock_.NowMs();
  o.lastCheckFrames = 0;
}

AudioOutput* AudioComponent::OutputFor(int device) {
  for (auto& o : outputs_)
    if (o->device == device) return o.get();
  return nullptr;
}

// The output a device's players go to: its own when it opens, else the main one. Once the
// outputs are closed for good none opens again.
int AudioComponent::SlotFor(int device) {
  // Device 0 is the main output's own. Negative or unknown numbers also end here, and while the
  // main output is on the null device no other device is tried.
  if (outputs_.empty() || device <= 0 || OnNullDevice() || size_t(device) >= device_.OutputNames().size()) return kMainSlot;
  if (AudioOutput* o = OutputFor(device)) return o->slot;
  // Takes the lowest free slot: with 0, 1 and 3 in use the new output gets 2.
  int slot = kMainSlot + 1;
  while (std::any_of(outputs_.begin(), outputs_.end(), [&](auto& o) { return o->slot == slot; })) ++slot;
  auto out = std::make_unique<AudioOutput>(*graph_, slot, device);
  OpenOutput(*out, false);
  // The output has not joined the graph yet, so it can simply be dropped. The error is kept
  // without a message, and the next ApplyRoutes tries the device again.
  if (!out->stream) return kMainSlot;
  graph_->AddOutput(out.get());
  outputs_.push_back(std::move(out));
  return slot;
}

// A negative route mutes the player but still gives it the main slot. Outputs that no route uses
// any longer stay open here.
void AudioComponent::ApplyRoutes() {
  for (int n = 0; n < kPlayerCount; ++n) {
    AudioPlayer& p = graph_->player(n);
    p.muted = routes_[size_t(n)] < 0;
    p.outputSlot = SlotFor(routes_[size_t(n)]);
  }
}

bool AudioComponent::OutputIsJack(int device) { return device_.IsJack(device); }

// A stream takes its buffer size only on opening, so a changed size reopens every output. Before
// OpenOutputs the value is just stored.
void AudioComponent::SetOutputBufferFrames(int frames) {
  frames = std::max(frames, 0);
  if (frames == bufferFrames_) return;
  bufferFrames_ = frames;
  ReleaseDevices();
}

// Returns 0 when the device itself is playing and -1 otherwise, also when SlotFor had to fall back
// to the main output.
int AudioComponent::StartOutput(int device) {
  if (device < 0) return -1;
  const int slot = SlotFor(device);
  // Only the main output's own device, or an output of its own, counts as started.
  if (slot == kMainSlot) return !outputs_.empty() && device == outputs_.front()->device && !OnNullDevice() ? 0 : -1;
  return 0;
}

// Worked out from the requested size alone, so a setting of 0 gives 0 ms.
double AudioComponent::OutputLatencyMs() const { return bufferFrames_ * 1000.0 / kAudioRate; }

int AudioComponent::PlayerDevice(AudioPlayerNumber n) const {
  return n >= 0 && n < kPlayerCount ? routes_[size_t(n)] : -1;
}

// The number is stored unchecked, since SlotFor sorts out unknown devices. Before the outputs
// open, the route only waits for OpenOutputs.
void AudioComponent::SetPlayerDevice(AudioPlayerNumber n, int device) {
  if (!player(n)) return;
  routes_[size_t(n)] = device;
  ApplyRoutes();
}

void AudioComponent::OpenOutputs() {
  if (outputsState_ != OutputsState::Waiting) return;
  outputsState_ = OutputsState::Open;
  OpenMainOutput();
  ApplyRoutes();
}

// Reopening also gives a main output on the null device another try at its real one. ApplyRoutes
// must follow, because the players still carry slots of the closed outputs.
void AudioComponent::ReleaseDevices() {
  if (outputsState_ == OutputsState::Waiting) return;
  outputsState_ = OutputsState::Open;
  CloseOutputs();
  OpenMainOutput();
  ApplyRoutes();
}

void AudioComponent::CloseOutputs() {
  // Outputs that never opened stay shut: the run is ending.
  if (outputsState_ == OutputsState::Waiting) outputsState_ = OutputsState::Closed;
  for (auto& o : outputs_) {
    // The stream was opened on this output, so it goes before the output leaves the graph and is
    // freed.
    o->stream.reset();
    graph_->RemoveOutput(o.get());
  }
  outputs_.clear();
}

void AudioComponent::CheckOutputs() {
  const double now = clock_.NowMs();
  for (size_t i = 0; i < outputs_.size();) {
    AudioOutput& o = *outputs_[i];
    if (o.stream && o.stream->Lost()) {
      // Settled before the call, because HandleLost frees any output but the main one and o then
      // dangles.
      const bool main = i == 0;
      HandleLost(o, now);
      if (!main) continue;  // it is gone from the list
    } else if (o.stream) {
      o.lastCheckMs = now;
      o.lastCheckFrames = o.stream->FramesRendered();
    }
    ++i;
  }
}

// The song's clock does not stop with the device: the time since the device last played is
// rendered at once, then the main output goes on on the null device and the others' players
// join the main output.
void AudioComponent::HandleLost(AudioOutput& o, double nowMs) {
  // Read before the stream is reset. If the last check was 500 ms ago and the device has played
  // 200 ms since, 300 ms are owed; a device that ran ahead owes nothing.
  const int64_t played = o.stream->FramesRendered() - o.lastCheckFrames;
  const int64_t owed = std::clamp(int64_t((nowMs - o.lastCheckMs) * kAudioRate / 1000.0) - played, int64_t(0), kMaxCatchUp);
  // Copied because the erase below frees o before the last message is built.
  const std::string name = o.name;
  KeepError(kOutputLost, "The audio output \"" + name + "\" is no longer available.");
  o.stream.reset();
  // Runs while the players still carry this output's slot, so that the owed time is rendered for
  // them.
  CatchUp(o, owed);
  if (&o == outputs_.front().get()) {
    std::string error;
    o.stream = fallback_.Open(0, o, 0, error);
    o.onFallback = true;
    // The fallback stream counts its frames from zero, so both marks start afresh.
    o.lastCheckMs = nowMs;
    o.lastCheckFrames = 0;
    Tell("The audio output \"" + name + "\" is no longer available. The program plays on without sound.");
  } else {
    for (int n = 0; n < kPlayerCount; ++n) {
      AudioPlayer& p = graph_->player(n);
      // Only the slot changes; the route keeps the device, and a later ApplyRoutes may open it
      // again.
      if (p.outputSlot.load() == o.slot) p.outputSlot = kMainSlot;
    }
    // The graph holds a plain pointer, so it must let go before the erase destroys the output.
    graph_->RemoveOutput(&o);
    outputs_.erase(std::find_if(outputs_.begin(), outputs_.end(), [&](auto& x) { return x.get() == &o; }));
    Tell("The audio output \"" + name + "\" is no longer available. Its players go on on the main output.");
  }
}

// Renders into a buffer nobody hears, just to move the players on. Two and a half blocks owed
// become two full blocks and one half.
void AudioComponent::CatchUp(AudioOutput& o, int64_t frames) {
  std::vector<float> discard(size_t(AudioOutput::kBlock) * 2);
  for (int64_t left = frames; left > 0; left -= AudioOutput::kBlock)
    o.RenderWaiting(discard.data(), int(std::min<int64_t>(left, AudioOutput::kBlock)));
}

// ---- Offline rendering ----

namespace {
bool AnyPlaying(AudioGraph& graph, const std::vector<AudioPlayerNumber>& players) {
  return std::any_of(players.begin(), players.end(),
                     [&](AudioPlayerNumber n) { return graph.player(n).state.load() == AudioPlayer::Playing; });
}
}  // namespace

// The state of one render between calls of RenderSome. The destructor closes the file only if
// EndRender has not done so.
class AudioComponent::OfflineJob {
 public:
  OfflineJob(AudioGraph& graph, const OfflineRender& r) : render(r), offline(graph, kOfflineSlot, -1) {}
  ~OfflineJob() {
    if (file) sf_close(file);
  }
  OfflineRender render;
  std::vector<AudioPlayerNumber> players;
  AudioOutput offline;
  std::string part;
  SNDFILE* file = nullptr;
  std::vector<float> buf = std::vector<float>(size_t(AudioOutput::kBlock) * 2);
  int64_t total = 0;
  bool ended = false;
  bool ok = true;
  std::string error;
};

void AudioComponent::OfflineJobDelete::operator()(OfflineJob* job) const { delete job; }

// On failure neither the graph nor the players have been touched. A job that is returned must go
// to EndRender, which takes its output out of the graph.
AudioComponent::OfflineJobPtr AudioComponent::BeginRender(const OfflineRender& r, std::string& error) {
  OfflineJobPtr job(new OfflineJob(*graph_, r));
  for (AudioPlayerNumber n : r.players)
    if (player(n)) job->players.push_back(n);
  if (job->players.empty()) {
    error = "no player to render";
    return nullptr;
  }
  // Written under another name, so that wavPath receives only a finished file.
  job->part = r.wavPath + ".part";
  SF_INFO info{};
  info.samplerate = kAudioRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  job->file = sf_open(job->part.c_str(), SFM_WRITE, &info);
  if (!job->file) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // Without clipping, samples beyond full scale would wrap round in the 16-bit file.
  sf_command(job->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  graph_->AddOutput(&job->offline);
  for (AudioPlayerNumber n : job->players) {
    // Lets a player with a negative route be rendered too; ApplyRoutes mutes it again at the end.
    graph_->player(n).muted = false;
    graph_->player(n).outputSlot = kOfflineSlot;
  }
  return job;
}

// Renders about the given number of frames and returns true while more remains, so a caller can
// work in slices.
bool AudioComponent::RenderSome(OfflineJob& job, int64_t frames) {
  const OfflineRender& r = job.render;
  while (!job.ended && frames > 0) {
    if (!AnyPlaying(*graph_, job.players) || (r.stop && r.stop->load())) {
      job.ended = true;
      break;
    }
    int n = int(std::min<int64_t>(AudioOutput::kBlock, frames));
    // A negative maxFrames sets no limit. With a limit of 1000 and 900 written, this pass gets at
    // most 100 and the next one ends the job.
    if (r.maxFrames >= 0) n = int(std::min<int64_t>(n, r.maxFrames - job.total));
    if (n <= 0) {
      job.ended = true;
      break;
    }
    job.offline.RenderWaiting(job.buf.data(), n);
    // The last block ends with the last frame that sounded.
    const int keep = AnyPlaying(*graph_, job.players) ? n : job.offline.lastSoundingFrames();
    if (sf_writef_float(job.file, job.buf.data(), keep) != keep) {
      job.error = sf_strerror(job.file);
      job.ok = false;
      job.ended = true;
      break;
    }
    job.total += keep;
    frames -= n;
    if (r.progress) r.progress(job.total);
  }
  return !job.ended;
}

int64_t AudioComponent::RenderedFrames(const OfflineJob& job) { return job.total; }

// Returns true only when the file stands at wavPath. A render dropped with keep false returns
// false, with no error text of its own.
bool AudioComponent::EndRender(OfflineJobPtr job, bool keep, std::string& error) {
  if (!job) return false;
  // Moves the players off the offline slot before its output leaves the graph.
  ApplyRoutes();
  graph_->RemoveOutput(&job->offline);
  bool ok = job->ok;
  error = job->error;
  const int closed = sf_close(job->file);
  // Keeps the job's destructor from closing the file a second time.
  job->file = nullptr;
  if (closed != 0 && ok) {
    error = "the file could not be finished";
    ok = false;
  }
  if (ok && keep && std::rename(job->part.c_str(), job->render.wavPath.c_str()) != 0) {
    error = "the file could not be renamed";
    ok = false;
  }
  if (!ok || !keep) std::remove(job->part.c_str());
  return ok && keep;
}

// A raised stop flag is no failure here: what was rendered up to then is kept.
bool AudioComponent::RenderToWav(const OfflineRender& r, std::string& error) {
  OfflineJobPtr job = BeginRender(r, error);
  if (!job) return false;
  while (RenderSome(*job, AudioOutput::kBlock)) {
  }
  return EndRender(std::move(job), true, error);
}

}  // namespace audio
