// Notices from the engine to the user-interface thread. The Post members run on any thread;
// Drain on the user-interface thread.
#include "sequencer/TickNotices.h"

#include "app/App.h"
#include "audio/AudioEngine.h"
#include "audio/AudioComponent.h"
#include "platform/UiWakeup.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"

TickNotices::TickNotices(App& app)
    : app_(app), wakeup_(std::make_unique<platform::UiWakeup>([this] { Drain(); })) {}

TickNotices::~TickNotices() = default;

void TickNotices::PostLocatorButtons() {
  locatorButtons_.store(true);
  Wake();
}

void TickNotices::PostSecondTrackSeek(int32_t ms) {
  secondTrackSeekMs_.store(ms < 0 ? 0 : ms);
  Wake();
}

void TickNotices::PostSecondTrackPitch() {
  secondTrackPitch_.store(true);
  Wake();
}

void TickNotices::PostLyricReset() {
  lyricReset_.store(true);
  Wake();
}

// Only the tick clicks, so the samples always wait for the user-interface thread's wake-up.
void TickNotices::PostSampleClick(bool accent) {
  (accent ? accentClick_ : beatClick_).store(true);
  wakeup_->Wake();
}

void TickNotices::Wake() {
  if (app_.midi().InsideTick()) wakeup_->Wake();
  else Drain();
}

void TickNotices::Drain() {
  if (lyricReset_.exchange(false)) app_.midi().ResetLyricDisplayAfterSeek();
  if (const int32_t ms = secondTrackSeekMs_.exchange(-1); ms >= 0) app_.audioEngine().SeekSecondTrack(ms);
  if (secondTrackPitch_.exchange(false)) app_.audioEngine().ApplySecondTrackPitch(app_.songSettings().MidiTransposition);
  if (locatorButtons_.exchange(false)) app_.midi().display().LocatorButtonsShown();
  // The players that hold the metronome samples: 16 the accent, 15 the other beats.
  if (accentClick_.exchange(false)) app_.audioComponent().Play(16);
  if (beatClick_.exchange(false)) app_.audioComponent().Play(15);
}
