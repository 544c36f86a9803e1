// The transport through the main window's own buttons and slider: play, pause and resume by
// song kind, stop, fast forward and rewind by four quarters, tempo steps with their limits in
// the songs' number types, the booked song's tempo and key, the resets and the slider seeks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <string>

#include "WindowSong.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MainwTransportMath.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

// 120 BPM, 480 ticks a quarter: a note on channel 1 every quarter for 16 bars (32 s).
std::string SixteenBarsAt120() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  // Each pass adds 240 + 240 = 480 ticks, one quarter. The first note-on has delta 0, so the song
  // sounds at once and its last note-off falls at 63.5 quarters, 31750 ms.
  for (int i = 0; i < 64; ++i) smf.NoteOn(i == 0 ? 0 : 240, 1, 60, 90).NoteOff(240, 1, 60);
  return smf.Bytes();
}

// The fixture presses the window's real buttons and reads the outcome from the sequencer: whether
// its timer runs, and the song clock in milliseconds. Tests bring a song to a position with
// TickUntil, then compare the clock across a press.
class Transport : public WindowSong {
 protected:
  Transport() {
    S().DelayMS = 0;
    S().SysExSleep = 0;
  }
  // A MIDI song loaded as the grid loads it, started with the Play button.
  void PlayMidi() {
    Open(Song("song.mid", SixteenBarsAt120()));
    app().playlist().CurrentSong.kind = 1;
    W().vbkPlay->click();
  }
  bool Running() { return bool(app().timer().state().Running); }
  double Clock() { return app().songClock().Clock.load(); }
  SongSettings& Stored() { return app().songSettings(); }
};

TEST_F(Transport, PauseButtonTogglesAMidiSongAndPlayResumesAPausedOneWhereItWas) {
  PlayMidi();
  ASSERT_TRUE(Running());
  TickUntil([&] { return Clock() >= 1500; });
  const double at = Clock();
  W().vbkPause->click();
  EXPECT_FALSE(Running());
  EXPECT_TRUE(bool(app().playState().Paused));
  W().vbkPlay->click();
  EXPECT_TRUE(Running()) << "Play on a paused song resumes it";
  EXPECT_FALSE(bool(app().playState().Paused));
  EXPECT_NEAR(Clock(), at, 1e-9) << "resumed where it was paused, not started again";
  W().vbkPause->click();
  W().vbkPause->click();
  EXPECT_TRUE(Running()) << "the second press resumes";
  W().vbkSTOP->click();
  EXPECT_FALSE(Running());
  EXPECT_FALSE(bool(app().playState().Paused));
}

TEST_F(Transport, AFileHandedOffIsTheCurrentSongThePlayButtonStarts) {
  const std::string path = Song("handed.kar", SixteenBarsAt120());
  // Stale values of an audio song from the database, so that the checks below fail unless the
  // hand-off replaces both.
  app().playlist().CurrentSong.kind = 2;
  app().playlist().CurrentSong.cell.id = 9;
  app().receiveMessage().ReadHandOff(path);
  EXPECT_EQ(app().playlist().CurrentSong.kind, 1);
  EXPECT_EQ(app().playlist().CurrentSong.cell.id, 0) << "a file is not in the database";
  EXPECT_EQ(app().playlist().CurrentSong.cell.path, path);
  W().vbkPlay->click();
  EXPECT_TRUE(Running());
}

TEST_F(Transport, PlayOnARunningMidiSongStartsItAgainFromItsStart) {
  PlayMidi();
  TickUntil([&] { return Clock() >= 1500; });
  W().vbkPlay->click();
  EXPECT_TRUE(Running());
  // The clock stood at 1500 ms or more, so a value under 100 shows a restart; a resume would leave
  // it where it was.
  EXPECT_LT(Clock(), 100);
}

TEST_F(Transport, PauseWithTheIdleLogoShownLeavesTheSequencerAlone) {
  PlayMidi();
  W().ImageLogo->show();
  W().vbkPause->click();
  EXPECT_TRUE(Running());
  EXPECT_FALSE(bool(app().playState().Paused));
}

TEST_F(Transport, FastForwardAndRewindMoveFourQuartersOfTheTempoInForce) {
  PlayMidi();
  TickUntil([&] { return Clock() >= 1500; });
  const double at = Clock();
  ASSERT_NEAR(app().songClock().MsPerBeat.load(), 500, 1e-9);
  W().vbkFF->click();
  EXPECT_NEAR(Clock(), at + 2000, 2) << "four quarters of 500 ms ahead";
  EXPECT_TRUE(Running()) << "the timer runs again after the move";
  // From about 3500 the first press goes to 1500 and the second would go to -500, which is held at
  // 0.
  W().vbkRw->click();
  W().vbkRw->click();
  EXPECT_NEAR(Clock(), 0, 2) << "a rewind before the start lands on the start";
  // The arithmetic itself does not clamp: 1500 - 2000 gives -500, and the floor at 0 is the
  // caller's part.
  EXPECT_EQ(transport::FourQuartersFrom(1500, 500, false), -500);
  EXPECT_EQ(transport::FourQuartersFrom(1500, 500, true), 3500);
}

TEST_F(Transport, MidiTempoStepsByTwoHundredthsUpToJustAboveTwo) {
  PlayMidi();
  W().LblTempo->setText(QStringLiteral("120"));
  const double period = app().timer().PeriodMs();
  // 50 steps of 0.02 from 1.0 should make 2.0, but 0.02 has no exact binary form and the repeated
  // sums end a hair above it. The factor then stands past the limit, so the next press is refused.
  for (int i = 0; i < 50; ++i) W().TempoUp->click();
  const double top = Stored().TempoFactor;
  EXPECT_GT(top, 2.0);
  EXPECT_LT(top, 2.0 + 1e-9);
  W().TempoUp->click();
  EXPECT_EQ(Stored().TempoFactor, top) << "no step past the limit";
  // The timer's period is scaled by the factor to give the clock's step, so a faster tempo moves
  // the song further per tick.
  EXPECT_NEAR(app().songClock().ClockStep.load(), period * top, 1e-9);
  EXPECT_EQ(W().LbLtempo2->text().toStdString(), "240");
  // The shown tempo is the label's number times the factor, 120 x 2 = 240. With no number to
  // multiply, the old text stays while the factor steps on.
  W().LblTempo->setText(QStringLiteral("no number"));
  W().TempoDown->click();
  EXPECT_NEAR(Stored().TempoFactor, 1.98, 1e-9) << "the factor steps even when the label holds no number";
  EXPECT_EQ(W().LbLtempo2->text().toStdString(), "240");
}

TEST_F(Transport, AudioTempoStepsInSinglePrecisionPastItsLimits) {
  app().playlist().CurrentSong.kind = 2;
  float& factor = app().audioState().TempoFactor;
  // Steps are 0.01: 61 down from 1.00 make 0.39 and 81 up make 1.81, each one step past the round
  // 0.40 and 1.80. Rounding in another number type could change the press at which the limit stops
  // them.
  struct Case {
    QPushButton* button;
    int presses;
    float expected;
    const char* label;
  } cases[] = {{W().TempoDown, 61, 0.39f, "39%"}, {W().TempoUp, 81, 1.81f, "181%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    factor = 1.0f;
    for (int i = 0; i < c.presses; ++i) c.button->click();
    EXPECT_NEAR(factor, c.expected, 1e-5f);
    EXPECT_EQ(W().LbLtempo2->text().toStdString(), c.label);
    const float held = factor;
    c.button->click();
    EXPECT_EQ(factor, held) << "the limit holds";
  }
}

TEST_F(Transport, BookedSongTempoAndKeyChangeOnlyWhatItStartsWith) {
  app().playlist().NextSong.kind = 1;
  W().LblTempo_2->setText(QStringLiteral("100"));
  W().TempoDown2->click();
  W().TempoUp2->click();
  EXPECT_NEAR(Stored().BookedTempoFactor, 1.01, 1e-12) << "down 0.01, up 0.02";
  // 100 x 1.01 for a MIDI song; for the audio kind below, the label shows the factor itself as a
  // percentage.
  EXPECT_EQ(W().LblTempo2_2->text().toStdString(), "101");
  EXPECT_EQ(Stored().TempoFactor, 1.0) << "the playing song keeps its tempo";

  app().playlist().NextSong.kind = 2;
  Stored().BookedTempoFactor = 1.0;
  W().TempoDown2->click();
  EXPECT_EQ(W().LblTempo2_2->text().toStdString(), "99%");

  Stored().BookedTransposition = 11;
  W().LabelKey2->setText(QStringLiteral("A"));
  W().ButtonToneP2->click();
  EXPECT_EQ(Stored().BookedTransposition, 12);
  EXPECT_EQ(W().Labeltonalita2->text().toStdString(), "12");
  EXPECT_EQ(W().LabelKey2->text().toStdString(), "Bb") << "going up writes flats";
  W().ButtonToneP2->click();
  EXPECT_EQ(Stored().BookedTransposition, 12) << "+12 is the limit";
  EXPECT_EQ(W().LabelKey2->text().toStdString(), "Bb") << "the key name stays at the limit";
  W().ButtonToneM2->click();
  W().ButtonToneM2->click();
  EXPECT_EQ(W().LabelKey2->text().toStdString(), "Ab");
}

TEST_F(Transport, ResetToneZeroesEveryKeyButTheLowest) {
  PlayMidi();
  for (int32_t from : {-12, -5, 12}) {
    Stored().MidiTransposition = from;
    W().ResetTone();
    const int32_t expected = from == -12 ? -12 : 0;
    EXPECT_EQ(int32_t{Stored().MidiTransposition}, expected) << "from " << from;
  }
  EXPECT_EQ(W().labelTonalita->text().toStdString(), "0");
  EXPECT_FALSE(bool(app().playState().Busy)) << "the tick is let in again";
}

TEST_F(Transport, ResetTempoBringsBothFactorsBackWhateverTheKind) {
  // Kind 4 is neither the MIDI nor the audio kind used above; both factors are still reset, and
  // the label shows a dash in place of a figure.
  app().playlist().CurrentSong.kind = 4;
  Stored().TempoFactor = 1.3;
  app().audioState().TempoFactor = 0.7f;
  W().ResetTempo();
  EXPECT_EQ(Stored().TempoFactor, 1.0);
  EXPECT_EQ(app().audioState().TempoFactor, 1.0f);
  EXPECT_EQ(W().LbLtempo2->text().toStdString(), "-");
}

TEST_F(Transport, SliderSeeksOnlyForTheUsersOwnGestures) {
  PlayMidi();
  const double last = 31750;  // the last note-off: 63.5 quarters of 500 ms
  // setValue changes the value without a slider action, whereas triggerAction below raises one as
  // a user's click does. Only the action may seek, or the display's own updates would move the
  // song.
  W().SliderTime->setValue(50);
  EXPECT_LT(Clock(), 1000) << "a value set by the display tick seeks nothing";
  // One page step of 10 from 40 reaches 50 percent; half of 31750 is 15875 ms.
  W().SliderTime->setSliderPosition(40);
  W().SliderTime->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_NEAR(Clock(), last * 0.5, 5) << "a page step to 50 seeks half way";

  app().playlist().CurrentSong.kind = 2;
  app().audioState().LengthMs[0] = 180000;
  // -1 cannot be a seek target, so it would show a hook that never ran. 50 percent of 180000 ms is
  // the 90000 expected.
  int32_t lyricsAt = -1;
  app().audioEngine().hooks().RewindAudioLyrics = [&](int32_t ms) { lyricsAt = ms; };
  W().SliderTime_Seek(50);
  EXPECT_EQ(lyricsAt, 90000) << "an audio song seeks with its lyrics following";
}

TEST_F(Transport, TransportControlsSitInTheBottomBarWithinItsFreeWidth) {
  for (QPushButton* b : {W().vbkPlay, W().vbkPause, W().vbkSTOP, W().vbkFF, W().vbkRw, W().vbkMix, W().TempoDown,
                         W().TempoUp, W().ButtonToneM, W().ButtonToneP, W().TempoDown2, W().TempoUp2,
                         W().ButtonToneM2, W().ButtonToneP2}) {
    // Geometry is relative to the parent, so the two checks after this compare like with like only
    // when the buttons share the bar.
    EXPECT_EQ(b->parentWidget(), W().FrameBottom) << b->objectName().toStdString();
    EXPECT_LE(b->geometry().right(), 1024) << b->objectName().toStdString();
    EXPECT_FALSE(b->geometry().intersects(W().CmdSaveVirtually->geometry())) << b->objectName().toStdString();
  }
}

}  // namespace
