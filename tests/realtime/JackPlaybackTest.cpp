// The one real-time check: PortAudio playing on a JACK dummy server, which paces audio like
// a sound card where there is none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/PortAudioDevice.h"
#include "support/AudioFiles.h"
#include "support/TempFolder.h"

namespace {

// A JACK dummy server of the test's own name, so that it meets no other server.
class JackServer {
 public:
  JackServer() : name_("lyravox-test-" + std::to_string(::getpid())) {
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStandardPaths::findExecutable("jackd"),
                   {"-n", QString::fromStdString(name_), "-r", "-d", "dummy", "-r", "44100", "-p", "256"});
  }
  ~JackServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    ::unsetenv("JACK_DEFAULT_SERVER");
  }

  // A PortAudio device that sees the server, once the server takes clients; null otherwise.
  std::unique_ptr<platform::PortAudioDevice> Device() {
    if (!process_.waitForStarted(5000)) return nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
      auto device = std::make_unique<platform::PortAudioDevice>();
      if (!device->OutputNames().empty()) return device;
      if (process_.state() != QProcess::Running) return nullptr;
      process_.waitForReadyRead(100);
    }
    return nullptr;
  }

 private:
  std::string name_;
  QProcess process_;
};

}  // namespace

TEST(JackPlayback, AThreeSecondFilePlaysInThreeSecondsAndEndsOnce) {
  if (QStandardPaths::findExecutable("jackd").isEmpty())
    GTEST_SKIP() << "jackd is not installed, so there is no real-time path to check (scripts/setup.sh installs it)";
  JackServer jack;
  auto card = jack.Device();
  ASSERT_TRUE(card) << "the JACK dummy server did not come up";

  TempFolder folder;
  WriteConstantWav(folder.file("three.wav"), 44100 * 3, 0.25f);
  platform::NullAudioDevice fallback;
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  audio::AudioComponent ac(*card, fallback, dialogs, clock);
  ASSERT_FALSE(ac.OnNullDevice());
  ASSERT_TRUE(ac.Open(0, folder.file("three.wav")));

  int ended = 0;
  qint64 endedAtMs = -1;
  QElapsedTimer timer;
  QEventLoop loop;
  QObject::connect(&ac.events(), &audio::AudioEvents::PlaybackEnded, &loop, [&](int player) {
    EXPECT_EQ(player, 0);
    if (++ended == 1) endedAtMs = timer.elapsed();
    QTimer::singleShot(300, &loop, &QEventLoop::quit);  // time for a second end to show
  });
  QTimer::singleShot(8000, &loop, &QEventLoop::quit);
  timer.start();
  ac.Play(0);
  loop.exec();

  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(double(endedAtMs), 3000.0, 50.0);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(JackPlayback, AStoppedServerHandsThePlayOnToTheNullDeviceWithoutLosingTime) {
  if (QStandardPaths::findExecutable("jackd").isEmpty())
    GTEST_SKIP() << "jackd is not installed, so there is no real-time path to check (scripts/setup.sh installs it)";
  auto jack = std::make_unique<JackServer>();
  auto card = jack->Device();
  ASSERT_TRUE(card) << "the JACK dummy server did not come up";

  TempFolder folder;
  WriteConstantWav(folder.file("ten.wav"), 44100 * 10, 0.25f);
  platform::NullAudioDevice fallback(platform::NullAudioDevice::Pacing::RealTime);
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  audio::AudioComponent ac(*card, fallback, dialogs, clock);
  ASSERT_TRUE(ac.Open(0, folder.file("ten.wav")));
  QElapsedTimer timer;
  timer.start();
  ac.Play(0);

  QEventLoop loop;
  QTimer::singleShot(1000, &loop, [&] { jack.reset(); });
  QTimer::singleShot(2500, &loop, &QEventLoop::quit);
  loop.exec();

  EXPECT_TRUE(ac.OnNullDevice());
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_NE(dialogs.shown()[0].text.find("no longer available"), std::string::npos);
  EXPECT_EQ(ac.State(0), audio::AudioPlayerState::Playing);
  EXPECT_NEAR(double(ac.Position(0)), double(timer.elapsed()), 100.0);
}
