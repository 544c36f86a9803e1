// The render of a MIDI song on player 14: reading the song into timed messages, and the
// slices that play them into the render stream while it renders. User-interface thread.
#include "synth/SongRender.h"

#include <QTimer>

#include <algorithm>

#include "audio/AudioEvents.h"
#include "audio/Synthesizer.h"
#include "platform/AudioDevice.h"
#include "platform/MidiFile.h"
#include "synth/SoundFontseVSTi.h"

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note
constexpr int kDefaultTicks = 480;
// About 0.75 s of sound a slice: a few milliseconds of work, so the window and a tick in
// timer mode 0 wait little between slices.
constexpr int64_t kSliceFrames = 32768;

struct TickEvent {
  uint64_t tick;
  platform::MidiFileEvent event;
};

}  // namespace

std::optional<SongRender::Song> SongRender::ReadSong(const std::string& path, std::string& error) {
  platform::MidiFile file;
  if (!file.Open(path)) {
    error = file.Error();
    return std::nullopt;
  }
  std::vector<TickEvent> events;
  for (int t = 0; t < file.TrackCount(); ++t) {
    uint64_t tick = 0;
    for (int i = 0; i < file.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = file.Event(t, i);
      tick += e.delta;
      events.push_back({tick, e});
    }
  }
  // Tracks merged by time; at one time a track keeps its order and earlier tracks go first.
  std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  const int ticks = file.TicksPerQuarter() > 0 ? file.TicksPerQuarter() : kDefaultTicks;
  Song song;
  // A file timed in SMPTE frames keeps the fixed tempo the reader gives it.
  const bool smpte = file.SmpteTiming() && file.Tempo() > 0;
  uint32_t tempo = smpte ? file.Tempo() : kDefaultTempo;
  uint64_t lastTick = 0;
  double micros = 0;
  for (const TickEvent& te : events) {
    micros += double(te.tick - lastTick) * tempo / ticks;
    lastTick = te.tick;
    const int64_t frame = int64_t(micros * platform::kAudioRate / 1e6 + 0.5);
    song.endFrame = std::max(song.endFrame, frame);
    const platform::MidiFileEvent& e = te.event;
    if (e.status == 0xFF) {
      if (e.data1 == 0x51 && !smpte && file.EventTempo(e) > 0) tempo = file.EventTempo(e);
      continue;
    }
    if (e.status < 0x80 || e.status >= 0xF0) continue;
    Message m;
    m.frame = frame;
    m.bytes = {e.status, e.data1, e.data2};
    m.length = e.status >= 0xC0 && e.status <= 0xDF ? 2 : 3;
    song.messages.push_back(m);
  }
  return song;
}

SongRender::SongRender(audio::AudioComponent& audio, audio::Synthesizer& synth, SoundFontseVSTi& engine)
    : audio_(audio), synth_(synth), engine_(engine), slices_(std::make_unique<QTimer>()) {
  slices_->setSingleShot(true);
  slices_->setInterval(0);
  QObject::connect(slices_.get(), &QTimer::timeout, [this] { Slice(); });
}

// A render under way was ended by the engine's owner while the audio component stood.
SongRender::~SongRender() = default;

int SongRender::Open(const std::string& path) {
  Close();
  std::string error;
  std::optional<Song> song = ReadSong(path, error);
  if (!song) {
    error_ = error;
    return 1;
  }
  if (engine_.StartRenderStream() != 0) {
    engine_.StopRenderStream();
    error_ = "the synthesizer's SoundFont could not be loaded";
    return 2;
  }
  song_ = std::move(*song);
  next_ = 0;
  open_ = true;
  error_.clear();
  return 0;
}

bool SongRender::Render(const std::string& wavPath) {
  if (!open_ || job_) {
    error_ = open_ ? "a render is under way" : "no song is open";
    return false;
  }
  audio::OfflineRender render;
  render.wavPath = wavPath;
  render.players = {kPlayer};
  render.maxFrames = song_.endFrame;
  std::string error;
  job_ = audio_.BeginRender(render, error);
  if (!job_) {
    error_ = error;
    return false;
  }
  error_.clear();
  next_ = 0;
  lastPercent_ = -1;
  audio_.events().PostExportStarted();
  slices_->start();
  return true;
}

// Each message sounds from its own frame: the render stops at the next one, sends what is
// due and goes on.
void SongRender::Slice() {
  if (!job_) return;
  int64_t left = kSliceFrames;
  bool more = true;
  while (more && left > 0) {
    SendDue();
    const int64_t at = audio::AudioComponent::RenderedFrames(*job_);
    const int64_t until = next_ < song_.messages.size() ? std::min(song_.messages[next_].frame, song_.endFrame)
                                                        : song_.endFrame;
    const int64_t step = std::clamp<int64_t>(until - at, 1, left);
    more = audio_.RenderSome(*job_, step);
    left -= step;
  }
  const int64_t done = audio::AudioComponent::RenderedFrames(*job_);
  const int percent = song_.endFrame > 0 ? int(std::min<int64_t>(100, done * 100 / song_.endFrame)) : 100;
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    audio_.events().PostExportProgress(percent);
  }
  if (more)
    slices_->start();
  else
    Finish(true, std::string());
}

void SongRender::SendDue() {
  const int64_t at = audio::AudioComponent::RenderedFrames(*job_);
  for (; next_ < song_.messages.size() && song_.messages[next_].frame <= at; ++next_) {
    const Message& m = song_.messages[next_];
    synth_.ShortMessage(kPlayer, m.bytes.data(), m.length);
  }
}

void SongRender::Finish(bool keep, const std::string& why) {
  slices_->stop();
  std::string error;
  const bool written = audio_.EndRender(std::move(job_), keep, error);
  error_ = written ? std::string() : (why.empty() ? error : why);
  // The next render starts from silence and the song's first message, from a new open.
  engine_.StopRenderStream();
  open_ = false;
  audio_.events().PostExportFinished(kPlayer);
}

void SongRender::Stop() {
  if (job_) Finish(false, "the render was stopped");
}

void SongRender::Close() {
  Stop();
  if (open_) engine_.StopRenderStream();
  open_ = false;
  song_ = Song{};
  next_ = 0;
}
