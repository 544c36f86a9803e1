// An App whose audio component plays on null devices pulled by hand, with its events
// recorded as they reach the user-interface thread.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSource.h"
#include "platform/AudioDevice.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"

// A stereo sine of one frequency and amplitude, for as long as it is played.
class SineSource final : public audio::AudioSource {
 public:
  SineSource(double hz, float amplitude) : step_(2 * M_PI * hz / platform::kAudioRate), amplitude_(amplitude) {}
  int Render(float* out, int frames) override {
    for (int i = 0; i < frames; ++i, phase_ += step_) out[2 * i] = out[2 * i + 1] = amplitude_ * float(std::sin(phase_));
    return frames;
  }

 private:
  double step_;
  float amplitude_;
  double phase_ = 0;
};

class AudioFixture : public AppFixture {
 protected:
  struct Event {
    std::string kind;  // "ended", "loaded", "failed", "levels"
    int player;
    int left = 0, right = 0;
    std::string message;
  };

  explicit AudioFixture(LayerChange change = nullptr) : AppFixture(std::move(change)) {
    auto& ev = ac().events();
    QObject::connect(&ev, &audio::AudioEvents::PlaybackEnded, [this](int p) { events.push_back({"ended", p, 0, 0, {}}); });
    QObject::connect(&ev, &audio::AudioEvents::LoadFinished, [this](int p) { events.push_back({"loaded", p, 0, 0, {}}); });
    QObject::connect(&ev, &audio::AudioEvents::LoadFailed, [this](int p, const QString& m) {
      events.push_back({"failed", p, 0, 0, m.toStdString()});
    });
    QObject::connect(&ev, &audio::AudioEvents::Levels, [this](int p, int l, int r) {
      events.push_back({"levels", p, l, r, {}});
    });
  }

  audio::AudioComponent& ac() { return app().audioComponent(); }

  // Pulls the null device and delivers the events it caused.
  std::vector<float> Pull(int frames) {
    auto out = audio().pull(frames);
    QCoreApplication::processEvents();
    return out;
  }

  // The players of the events of one kind, in order.
  std::vector<int> Players(const std::string& kind) const {
    std::vector<int> players;
    for (const auto& e : events)
      if (e.kind == kind) players.push_back(e.player);
    return players;
  }

  // Delivers events until one of `kind` (any, when empty) comes: an asynchronous open
  // finishing.
  bool WaitFor(const std::string& kind) {
    return WaitUntil([&] { return kind.empty() ? !events.empty() : !Players(kind).empty(); });
  }
  // Delivers events until `arrived` holds, or ten seconds have passed.
  bool WaitUntil(const std::function<bool()>& arrived) {
    QCoreApplication::processEvents();
    if (arrived()) return true;
    QEventLoop loop;
    auto& ev = ac().events();
    auto check = [&] {
      if (arrived()) loop.quit();
    };
    QObject::connect(&ev, &audio::AudioEvents::LoadFinished, &loop, check, Qt::QueuedConnection);
    QObject::connect(&ev, &audio::AudioEvents::LoadFailed, &loop, check, Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived();
  }

  std::string File(const std::string& name) const { return home() + "/" + name; }

  std::string ConstantWav(const std::string& name, int64_t frames, float value) {
    WriteConstantWav(File(name), frames, value);
    return File(name);
  }

  // A WAV whose frame i holds (i + 1) / 65536 on both sides, so a sample tells its frame.
  std::string RampWav(const std::string& name, int64_t frames) {
    WriteWav(File(name), frames, 44100, 2, [](int64_t i, int) { return float(i + 1) / 65536.0f; });
    return File(name);
  }
  static int64_t FrameOf(float sample) { return int64_t(sample * 65536.0f + 0.5f) - 1; }

  std::vector<Event> events;
};
