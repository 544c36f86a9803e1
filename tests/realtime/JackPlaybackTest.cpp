// The one real-time check: PortAudio playing on a JACK dummy server, which paces audio like
// a sound card where there is none.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/PortAudioDevice.h"
#include "support/AudioFiles.h"
#include "support/JackServer.h"
#include "support/TempFolder.h"


TEST(JackPlayback, AThreeSecondFilePlaysInThreeSecondsAndEndsOnce) {
  if (!JackServer::Installed())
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
  ac.OpenOutputs();  // the program opens a sound card's outputs once its window is up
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
  // The end is heard through the event loop, which a loaded machine can hold up by a tenth of
  // a second; it never comes early. A rate mismatch (48 kHz against 44.1 kHz) is 250 ms off.
  EXPECT_GE(endedAtMs, 2950);
  EXPECT_LE(endedAtMs, 3200);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST(JackPlayback, AStoppedServerHandsThePlayOnToTheNullDeviceWithoutLosingTime) {
  if (!JackServer::Installed())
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
  ac.OpenOutputs();  // the program opens a sound card's outputs once its window is up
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
