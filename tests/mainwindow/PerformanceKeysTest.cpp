// The performer's key actions on the mix: the mixer with its channel keys, the digit keys by
// panel, mode and modifier, the song volume and vocal remover steps with their limits and
// messages, the booked song's key, the drum groups as the sequencer plays them, the second
// track's mute and restore, the lyric-line nudge, cancelling the booking and leaving a loop.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

// The values combine as bits, Shift 1, Ctrl 2 and Alt 4, so Shift with Ctrl is 1 + 2 = 3. They go
// to DigitKeyAction as its second argument.
constexpr int16_t kNone = 0, kShift = 1, kCtrl = 2, kShiftCtrl = 3, kAlt = 4;

// 30 s at a millisecond a tick: a note on channel 1 every 5 s from the start, so that playing
// starts at 0.
std::string ThirtySeconds() {
  // A MIDI file without a tempo event runs at 120 beats a minute, 500 ms a beat, so 500 ticks a
  // beat make one tick last one millisecond.
  SmfBuilder smf(0, 500);
  // The first argument is the distance from the previous note, not a position: 0 once and then
  // 5000 six times, which puts the seventh note at 30000 ms.
  for (int i = 0; i < 7; ++i) smf.NoteOn(i == 0 ? 0 : 5000, 1, 60 + i, 100);
  return smf.Bytes();
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// A MIDI song loaded through the program's loader as the playing song, with locators 1 to 10
// 2 s apart from 2 s.
class PerformanceKeys : public WindowSong {
 protected:
  // TimerKey is stopped so that its tick doesn't come in by itself while a test runs; the booking
  // test calls TimerKey_Tick by hand. The song is opened before its kind and locators are written,
  // so the load cannot overwrite them.
  PerformanceKeys() {
    S().DelayMS = 0;
    S().SysExSleep = 0;
    W().TimerKey->stop();
    Open(Song("song.mid", ThirtySeconds()));
    // Kind 1 sends the volume step to the MIDI song volume. The audio tests overwrite it with 2,
    // which sends the same call to the audio setting.
    app().playlist().CurrentSong.kind = 1;
    // Slot n lies at n * 2000 ms, so slot 10 is at 20000, still inside the 30 s song. Slot 0 is
    // left out because NextStartSlot uses 0 for "no locator".
    for (int32_t slot = 1; slot <= 10; ++slot) loc().Slots[size_t(slot)] = {slot * 2000, "L" + std::to_string(slot)};
  }
  Utility& U() { return app().utility(); }
  SongLocators& loc() { return app().songLocators(); }
  double Clock() { return app().songClock().Clock.load(); }
  // A hidden label counts as no message, so text left in it from an earlier action cannot satisfy
  // a check.
  std::string Status() { return W().LabelSave->isHidden() ? "" : Text(W().LabelSave); }
  // Channels muted now, as a mask with bit c - 1 for channel c.
  int MutedMask() {
    int mask = 0;
    for (int ch = 1; ch <= 16; ++ch)
      if (app().channelOverrides().Channel(ch).Mute) mask |= 1 << (ch - 1);
    return mask;
  }
  // Channel 1's CC7 at a song volume: its full volume (127 since the load) scaled by its level
  // and the song volume, both in percent.
  std::string ChannelOneVolumeAt(int songVolume) {
    // Both percentages are divided out together by 10000. At level 100 and song volume 80 this is
    // 100 * 127 * 80 / 10000 = 101.6, rounded to 102 and written "66"; at song volume 1 it is
    // 1.27, so "01".
    const double level = app().channelOverrides().Channel(1).VolumeLevel;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(std::nearbyint(level * 127 * songVolume / 10000)));
    return hex;
  }
  // The CC7 values sent to channel 1 since the last ClearSent.
  std::vector<std::string> ChannelOneVolumes() {
    std::vector<std::string> out;
    // The status range B0 to B0 keeps controller messages of channel 1 only, and the prefix keeps
    // controller 7 among them. Cutting the six characters of the prefix turns "B0 07 66" into
    // "66", the form ChannelOneVolumeAt returns.
    for (const Sent& s : SentSince(0xB0, 0xB0))
      if (s.hex.rfind("B0 07 ", 0) == 0) out.push_back(s.hex.substr(6));
    return out;
  }
};

TEST_F(PerformanceKeys, MixerKeysShowThePanelAndSwitchTheChannelKeys) {
  Mainw& w = W();
  ASSERT_TRUE(w.FrameMixer->isHidden());
  // The argument true asks for the channel keys together with the panel. From a hidden panel it
  // turns both on, and the same call on a shown panel turns both off.
  U().ToggleMixerFrame(true);
  EXPECT_FALSE(w.FrameMixer->isHidden());
  EXPECT_TRUE(w.CheckMixer->isChecked());
  EXPECT_NE(w.ChannelKeysMode, 0);
  EXPECT_FALSE(w.LabelUseKey->isHidden());
  EXPECT_EQ(Status(), "Keys 1..0,Q..Y for on/off Channels 1..10,11..16");
  EXPECT_TRUE(w.TimerNotify->isActive());

  U().ToggleMixerFrame(true);
  EXPECT_TRUE(w.FrameMixer->isHidden());
  EXPECT_EQ(w.ChannelKeysMode, 0) << "hiding the panel ends the channel keys";
  EXPECT_TRUE(w.LabelUseKey->isHidden());
  EXPECT_EQ(Status(), "") << "the message shows only while the channel keys are on";

  // The plain toggle and the mixer button both end the channel keys, whichever way they turn.
  U().ToggleMixerFrame(true);
  // The panel is open with the channel keys on here, so the plain toggle has something to end. The
  // next call opens the panel again and must leave the keys off.
  U().ToggleMixerFrame(false);
  EXPECT_TRUE(w.FrameMixer->isHidden());
  EXPECT_EQ(w.ChannelKeysMode, 0);
  U().ToggleMixerFrame(false);
  EXPECT_FALSE(w.FrameMixer->isHidden());
  EXPECT_EQ(w.ChannelKeysMode, 0);
  // The plain toggle has just left the panel open with the mode at 0. Forcing the mode to -1 gives
  // the button something to clear; otherwise the check for 0 would pass without the click doing
  // anything.
  w.ChannelKeysMode = -1;
  w.CheckMixer->click();
  EXPECT_TRUE(w.FrameMixer->isHidden());
  EXPECT_FALSE(w.CheckMixer->isChecked());
  EXPECT_EQ(w.ChannelKeysMode, 0);
  EXPECT_TRUE(w.LabelUseKey->isHidden());
}

TEST_F(PerformanceKeys, DigitKeysGoWherePanelModeAndModifierSendThem) {
  // The possible outcomes of a digit key. Every case is checked against all the places an outcome
  // leaves a trace in, each of which must hold either the target or its idle value, so a key that
  // does two things at once fails too.
  enum class Did { Nothing, Drummer, Channel, JumpNow, JumpAtBar, BookedStart };
  struct Case {
    const char* name;
    bool channelKeys, drummer, pads;
    uint8_t key1to0;
    bool locMode;
    char key;
    int16_t shift;
    Did did;
    // The drummer command, channel or locator slot the key should reach. Key 0 means 0 to the
    // drummer but 10 to channels and locators.
    int target;
  };
  // The cases show which condition wins. A visible drummer panel comes before the channel keys,
  // and those come before the Key1to0 setting; shown sample pads also override that setting. After
  // that Key1to0 decides: 1 is channels, 0 is locators, 2 is nothing. Only the locators look at
  // the modifier, and LOCmode swaps what a plain key and a Shift key do.
  const Case cases[] = {
      {"channel keys: 1 is channel 1", true, false, false, 0, true, '1', kNone, Did::Channel, 1},
      {"channel keys: 0 is channel 10, any modifier", true, false, false, 0, true, '0', kCtrl, Did::Channel, 10},
      {"drummer before channel keys", true, true, false, 0, true, '0', kNone, Did::Drummer, 0},
      {"drummer, whatever the modifier", false, true, false, 1, true, '3', kShift, Did::Drummer, 3},
      {"sample pads take the digits", false, false, true, 1, true, '3', kNone, Did::Nothing, 0},
      {"channels setting", false, false, false, 1, true, '5', kShift, Did::Channel, 5},
      {"locators, LOCmode off: plain jumps at once", false, false, false, 0, false, '3', kNone, Did::JumpNow, 3},
      {"locators, LOCmode off: Shift waits", false, false, false, 0, false, '3', kShift, Did::JumpAtBar, 3},
      {"locators, LOCmode on: plain waits", false, false, false, 0, true, '3', kNone, Did::JumpAtBar, 3},
      {"locators, LOCmode on: Shift jumps at once", false, false, false, 0, true, '3', kShift, Did::JumpNow, 3},
      {"key 0 is locator 10", false, false, false, 0, true, '0', kShift, Did::JumpNow, 10},
      {"Ctrl books the start locator", false, false, false, 0, false, '4', kCtrl, Did::BookedStart, 4},
      {"Shift+Ctrl does nothing", false, false, false, 0, true, '3', kShiftCtrl, Did::Nothing, 0},
      {"Alt does nothing", false, false, false, 0, true, '3', kAlt, Did::Nothing, 0},
      {"an unknown setting does nothing", false, false, false, 2, true, '3', kNone, Did::Nothing, 0},
  };
  std::vector<int> drummer;
  // The command callback is replaced by a recorder, so a drummer key shows up as a number in the
  // list.
  W().METRO_COMMAND = [&](uint8_t command) { drummer.push_back(command); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drummer.clear();
    // Each case starts from a clean state, because the actions leave marks behind: a channel key
    // toggles its mute, a jump moves the clock, and Ctrl with a digit toggles the booked locator,
    // so a leftover slot could be cleared instead of set.
    M().UnmuteAllChannels();
    int32_t start = 0;
    M().SeekTo(start, true);
    app().playState().PendingJump.Clear();
    loc().NextStartSlot = 0;
    W().ChannelKeysMode = c.channelKeys ? -1 : 0;
    W().ctrZodadEdudido1->setVisible(c.drummer);
    W().Panels.SamplePadsShown = c.pads;
    S().Key1to0 = c.key1to0;
    S().LOCmode = c.locMode;

    U().DigitKeyAction(int16_t(c.key), c.shift);

    EXPECT_EQ(drummer, c.did == Did::Drummer ? std::vector<int>{c.target} : std::vector<int>{});
    // The whole mask is compared, so muting a second channel by mistake fails as well. Channel 10
    // is bit 9, mask 512.
    EXPECT_EQ(MutedMask(), c.did == Did::Channel ? 1 << (c.target - 1) : 0);
    // The song is not playing, so the clock stays exactly where the jump put it: slot 3 gives 6000
    // and slot 10 gives 20000. A jump that waits for the bar leaves it at 0.
    EXPECT_EQ(Clock(), c.did == Did::JumpNow ? c.target * 2000 : 0);
    const PlayState& play = app().playState();
    // The slot number means something only while PendingJump is set, so without the flag the
    // comparison is with no value at all instead of an old number.
    EXPECT_EQ(play.PendingJump ? std::optional<int>(play.PendingJumpSlot.load()) : std::nullopt,
              c.did == Did::JumpAtBar ? std::optional<int>(c.target) : std::nullopt);
    EXPECT_EQ(loc().NextStartSlot, c.did == Did::BookedStart ? c.target : 0);
  }
}

TEST_F(PerformanceKeys, CtrlDigitTwiceSetsThenClearsTheBookedStartLocator) {
  S().Key1to0 = 0;
  // The booked song has its own locators in NextSlots, apart from the playing song's Slots. The
  // label shows S and the slot number, not the locator's name.
  loc().NextSlots[3] = {6000, "Bridge"};
  U().DigitKeyAction('3', kCtrl);
  EXPECT_EQ(loc().NextStartSlot, 3);
  EXPECT_EQ(Text(W().LabelLocators2), "S3");
  U().DigitKeyAction('3', kCtrl);
  EXPECT_EQ(loc().NextStartSlot, 0);
  EXPECT_EQ(Text(W().LabelLocators2), "");
}

TEST_F(PerformanceKeys, ChannelKeyMutesAndReleasesThenLetsTheChannelSoundAgain) {
  // The mode alone routes the digit to the channels, whatever Key1to0 holds. The same key pressed
  // twice must come back to the starting state, and the microphone button has to follow both ways.
  W().ChannelKeysMode = -1;
  U().DigitKeyAction('4', kNone);
  EXPECT_EQ(MutedMask(), 1 << 3);
  EXPECT_TRUE(W().vbkMic->isChecked()) << "channel 4 is the melody the microphone button shows";
  U().DigitKeyAction('4', kNone);
  EXPECT_EQ(MutedMask(), 0);
  EXPECT_FALSE(W().vbkMic->isChecked());
}

TEST_F(PerformanceKeys, MidiSongVolumeStepsCheckOnlyTheirOwnLimit) {
  struct Case {
    // A step up is held at 100 and a step down at 0, and neither checks the other end: 120 with +2
    // drops to 100, while 120 with -2 becomes 118. The fader runs only from 1 to 100, so it shows
    // 118 as 100 and 0 as 1, and moving it must not write that clamped value back to the song
    // volume.
    int start, step, volume, fader;
  };
  // 120 stands for a volume that came with the song past the fader's range.
  const Case cases[] = {{99, 2, 100, 100}, {100, 2, 100, 100}, {120, 2, 100, 100},
                        {120, -2, 118, 100}, {50, -2, 48, 48},  {1, -2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.step));
    app().songSettings().SongVolume = uint8_t(c.start);
    // Cleared right before the step, so that the volumes collected below come from this step
    // alone.
    ClearSent();
    U().StepSongVolume(c.step);
    EXPECT_EQ(int(uint8_t(app().songSettings().SongVolume)), c.volume);
    EXPECT_EQ(W().SliderMidiVol->value(), c.fader);
    EXPECT_EQ(Status(), "Song volume set: " + std::to_string(c.volume) + "%");
    // The channels' volumes go out again at the new song volume.
    EXPECT_EQ(ChannelOneVolumes(), std::vector<std::string>{ChannelOneVolumeAt(c.volume)});
  }
}

TEST_F(PerformanceKeys, AudioSongVolumeStepsTheAudioSettingOnTheActiveDeck) {
  app().playlist().CurrentSong.kind = 2;
  // With AudioMVOL at 100 the player's volume is expected to equal AudioVol itself, including
  // values past 100 such as 118.
  S().AudioMVOL = 100;
  struct Case {
    uint8_t deck;
    int start, step, volume;
  };
  const Case cases[] = {{0, 79, 2, 81}, {1, 99, 2, 100}, {1, 120, -2, 118}, {0, 1, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.step));
    app().audioState().ActiveDeck = c.deck;
    S().AudioVol = c.start;
    U().StepSongVolume(c.step);
    EXPECT_EQ(S().AudioVol, c.volume);
    // Only the fader is capped at 100; the setting and the player keep 118. Unlike the MIDI fader,
    // this one goes down to 0.
    EXPECT_EQ(W().SliderAudioVol->value(), std::min(c.volume, 100));
    EXPECT_FLOAT_EQ(app().audioComponent().Volume(c.deck), float(c.volume));
    EXPECT_EQ(Status(), "Song volume set: " + std::to_string(c.volume) + "%");
  }
}

TEST_F(PerformanceKeys, VocalRemoverSwitchesOffAboveHalfAndFullOnOtherwise) {
  app().playlist().CurrentSong.kind = 2;
  struct Case {
    int32_t start, level;
  };
  // The border is 50, and 50 itself still counts as low: it goes to full, while 51 goes to 0.
  // There is no step between, so a level of 30 would end at 100 and not return to 30 later.
  const Case cases[] = {{50, 100}, {51, 0}, {0, 100}, {100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    app().audioState().VocalRemoverLevel = c.start;
    U().ToggleVocalRemover();
    EXPECT_EQ(app().audioState().VocalRemoverLevel, c.level);
    EXPECT_EQ(W().SliderVocalRemover->value(), c.level);
    EXPECT_FLOAT_EQ(app().audioComponent().VocalRemover(app().audioState().ActiveDeck), float(c.level));
    EXPECT_EQ(Status(), "Vocal Remover set: " + std::to_string(c.level) + "%");
  }
}

TEST_F(PerformanceKeys, BookedKeyStepsWithinAnOctaveAndNotPastIt) {
  struct Case {
    int32_t start, step;
    const char* key;
    int32_t transposition;
    const char* shownNumber;
    const char* shownKey;
  };
  // The limits are 12 semitones either way. The key name moves on from the one in the label, so A
  // with +1 becomes Bb and Bbm with -1 becomes Am, whatever the transposition. A label with "-"
  // has no key to move and stays, though the number still changes.
  const Case cases[] = {{11, 1, "A", 12, "12", "Bb"},
                        {12, 1, "A", 12, "7", "A"},
                        {-12, -1, "Bbm", -12, "7", "Bbm"},
                        {0, -1, "Bbm", -1, "-1", "Am"},
                        {3, 1, "-", 4, "4", "-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.step));
    app().songSettings().BookedTransposition = c.start;
    // The 7 is a marker that no accepted step produces. When 12 with +1 is refused, both labels
    // must still hold what was put here, which shows that a refused step does not touch them.
    W().Labeltonalita2->setText(QStringLiteral("7"));
    W().LabelKey2->setText(QString::fromUtf8(c.key));
    U().StepBookedTranspose(c.step);
    EXPECT_EQ(app().songSettings().BookedTransposition, c.transposition);
    EXPECT_EQ(Text(W().Labeltonalita2), c.shownNumber);
    EXPECT_EQ(Text(W().LabelKey2), c.shownKey);
  }
}

TEST_F(PerformanceKeys, LyricLineMovesWithinItsRangeAndRedrawsOnlyWhenItMoved) {
  struct Case {
    int32_t line, step, moved;
    bool redraw;
  };
  // Lines run from 1 to 2000. A step beyond either end leaves the line as it is and asks for no
  // redraw.
  const Case cases[] = {{5, 1, 6, true}, {1999, 1, 2000, true}, {2000, 1, 2000, false},
                        {2, -1, 1, true}, {1, -1, 1, false}};
  LyricModel& lyrics = app().lyricModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " by " + std::to_string(c.step));
    lyrics.CurrentLine = c.line;
    // Zeroed first so that a -1 can only come from this step. A move marks every row with -1,
    // since all the text shifts; a refused step must leave all of them at 0.
    lyrics.RowRedraw.fill(0);
    U().StepLyricLine(c.step);
    EXPECT_EQ(lyrics.CurrentLine, c.moved);
    for (int16_t row : lyrics.RowRedraw) EXPECT_EQ(row, c.redraw ? -1 : 0);
  }
}

// Channel 10 plays a bass drum (kit) at the start and a high agogo (percussion) at 100 ms; a
// note on channel 1 at 1 s keeps the song going past them.
class DrumGroups : public PerformanceKeys {
 protected:
  // The velocities the two drum notes went out with when the song played through them.
  std::vector<std::string> PlayedDrums() {
    SmfBuilder smf(0, 500);
    // The first arguments are distances, so 0, 100 and 900 put the notes at 0, 100 and 1000 ms.
    smf.NoteOn(0, 10, 36, 100).NoteOn(100, 10, 67, 100).NoteOn(900, 1, 60, 100);
    // The song is loaded anew on every call, so the groups switched off before the call must
    // survive a load to have an effect here.
    Open(Song("drums.mid", smf.Bytes()));
    W().vbkPlay->click();
    // 300 ms is well past the second drum note at 100 ms and well before the note on channel 1 at
    // 1 s.
    TickUntil([&] { return Clock() >= 300; });
    std::vector<std::string> notes;
    for (const Sent& s : SentSince(0x99, 0x99)) notes.push_back(s.hex);
    W().vbkSTOP->click();
    return notes;
  }
  std::vector<bool> Pressed() {
    std::vector<bool> out;
    for (QPushButton* b : W().CheckDrum) out.push_back(b->isChecked());
    return out;
  }
  std::vector<int> Factors() {
    std::vector<int> out;
    // A factor is 1 for a group that sounds and 0 for a muted one. The buttons show the reverse:
    // pressed means muted.
    for (const auto& f : app().drumGroupEnable().Group) out.push_back(f.load());
    return out;
  }
};

TEST_F(DrumGroups, CommaMutesTheKitAndFullStopThePercussionAsTheSequencerPlays) {
  ASSERT_EQ(Factors(), std::vector<int>(8, 1));
  // In hex, 99 is a note-on for channel 10, 24 is note 36, 43 is note 67 and 64 is velocity 100.
  EXPECT_EQ(PlayedDrums(), (std::vector<std::string>{"99 24 64", "99 43 64"}));

  U().ToggleDrumKitGroups();
  EXPECT_EQ(Factors(), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Pressed(), (std::vector<bool>{true, true, true, true, true, false, false, false}));
  // A muted drum note is not dropped: it still goes out, with its velocity multiplied by 0. Groups
  // 0 to 4 are the kit and 5 to 7 the percussion.
  EXPECT_EQ(PlayedDrums(), (std::vector<std::string>{"99 24 00", "99 43 64"}));

  // The kit is still off, so both halves are silent for a moment. Switching the kit back on then
  // leaves only the percussion muted, the mirror image of the first step.
  U().TogglePercussionGroups();
  EXPECT_EQ(Factors(), std::vector<int>(8, 0));
  U().ToggleDrumKitGroups();
  EXPECT_EQ(Factors(), (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Pressed(), (std::vector<bool>{false, false, false, false, false, true, true, true}));
  EXPECT_EQ(PlayedDrums(), (std::vector<std::string>{"99 24 64", "99 43 00"}));
}

TEST_F(PerformanceKeys, DrumButtonAndFactorEachInvertOnTheirOwn) {
  // A button out of step with its factor stays out of step.
  W().CheckDrum[2]->setChecked(true);
  // Group 2 sounds, factor 1, although its button is pressed. The toggle turns 1 into 0 and
  // pressed into released; setting the button from the factor, or the factor from the button,
  // would give a different result.
  U().ToggleDrumKitGroups();
  EXPECT_FALSE(W().CheckDrum[2]->isChecked());
  EXPECT_EQ(app().drumGroupEnable().Group[2].load(), 0);
}

TEST_F(PerformanceKeys, SecondAudioTrackMutesAndComesBackToItsLevel) {
  S().AudioMVOL2 = 100;
  AudioSongState& a = app().audioState();
  // -1 marks the song as having a second audio track; without it or a companion MIDI the toggle
  // does nothing. Player 17 holds that track.
  a.SecondAudioTrack = -1;
  a.SecondTrackVolume = 81;  // 80 percent, kept as percent + 1
  W().Slider2ndTrk->setValue(81);
  app().audioComponent().SetVolume(17, 80);
  audio::AudioComponent& players = app().audioComponent();

  U().ToggleSecondTrack();
  // The slider also keeps percent + 1, so silence is 1 here while the player itself is at 0.
  EXPECT_EQ(W().Slider2ndTrk->value(), 1);
  EXPECT_FLOAT_EQ(players.Volume(17), 0.0f);
  EXPECT_EQ(a.SecondTrackVolume, 1);
  EXPECT_TRUE(W().Slider2ndTrk->property("muted").toBool());

  // The remembered level outlives a new song's load.
  Open(Song("other.mid", ThirtySeconds()));
  // The flag is set again for the newly opened song, because the toggle needs it to reach the
  // audio track.
  a.SecondAudioTrack = -1;
  U().ToggleSecondTrack();
  EXPECT_EQ(W().Slider2ndTrk->value(), 81);
  EXPECT_FLOAT_EQ(players.Volume(17), 80.0f) << "the volume it had before the mute";
  EXPECT_EQ(a.SecondTrackVolume, 81);
  EXPECT_FALSE(W().Slider2ndTrk->property("muted").toBool());
}

TEST_F(PerformanceKeys, MidiSecondTrackMutesThroughTheSongVolume) {
  AudioSongState& a = app().audioState();
  // With no audio track and CompanionMidi set, the toggle works on the MIDI song volume. Here the
  // values are plain percent without the + 1, so 80 is 80 everywhere.
  a.SecondAudioTrack = 0;
  app().playState().CompanionMidi.Set();
  a.MidiSecondTrackVolume = 80;
  app().songSettings().SongVolume = 80;
  W().Slider2ndTrk->setValue(80);
  struct Step {
    int volume;
    bool muted;
  };
  // The order matters: the second pass starts from the muted state the first one left and must
  // find the 80 again. Mute stops at volume 1, not 0.
  for (const Step& step : {Step{1, true}, Step{80, false}}) {
    SCOPED_TRACE(step.muted ? "mute" : "restore");
    ClearSent();
    U().ToggleSecondTrack();
    EXPECT_EQ(W().Slider2ndTrk->value(), step.volume);
    EXPECT_EQ(int(uint8_t(app().songSettings().SongVolume)), step.volume);
    EXPECT_EQ(S().MidiVol, step.volume);
    EXPECT_EQ(a.MidiSecondTrackVolume, step.volume);
    EXPECT_EQ(ChannelOneVolumes(), std::vector<std::string>{ChannelOneVolumeAt(step.volume)});
    EXPECT_EQ(W().Slider2ndTrk->property("muted").toBool(), step.muted);
  }
}

TEST_F(PerformanceKeys, SongWithoutSecondTrackIgnoresTheToggle) {
  app().audioState().SecondAudioTrack = 0;
  app().playState().CompanionMidi.Clear();
  // 90 and 60 differ from each other and from the muted value 1, so a toggle that copied one to
  // the other or muted either would be noticed.
  app().songSettings().SongVolume = 90;
  W().Slider2ndTrk->setValue(60);
  U().ToggleSecondTrack();
  EXPECT_EQ(W().Slider2ndTrk->value(), 60);
  EXPECT_EQ(int(uint8_t(app().songSettings().SongVolume)), 90);
}

TEST_F(PerformanceKeys, CancelledBookingLetsTheSongEndWithNothingAfterIt) {
  const std::string playing = app().playlist().CurrentSong.cell.path;
  const std::string booked = Song("booked.mid", ThirtySeconds());
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "booked");
    // The first pass ends with the booked song loaded, so each pass opens the playing song again
    // and puts its path back before booking.
    Open(playing);
    app().playlist().CurrentSong.cell.path = playing;
    app().playlist().NextSong = {SongCell{"Booked", booked, "MID", 0, 0, ""}, 0};
    W().ShowBooking();
    // The labels are filled by hand so that their being empty after the cancel is the work of
    // CancelBooking.
    W().LabelInterpreter2->setText(QStringLiteral("Singer"));
    W().LabelAuthor2->setText(QStringLiteral("Writer"));
    if (cancel) {
      U().CancelBooking();
      EXPECT_EQ(Text(W().labelTitleNext), "STOP");
      EXPECT_EQ(Text(W().LabelInterpreter2), "");
      EXPECT_EQ(Text(W().LabelAuthor2), "");
    }
    // The flag and the hand-made tick stand for the end of the song: the tick sees SongEnded and
    // loads the booked song if there is one. After a cancel the current path must stay as it was.
    app().playState().SongEnded.Set();
    W().TimerKey_Tick();
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, cancel ? playing : booked);
  }
}

TEST_F(PerformanceKeys, LoopExitLetsOnePassThroughAJumpAlways) {
  // The jump sits on locator 2, at 4000 ms. The field holds a character, so this is '1' and not
  // the number 1.
  loc().Slots[2].JumpAlways = '1';
  S().RisTimer = 10;
  // The locators were written straight into the slots after the load, so the flag that the song
  // has some is set by hand too.
  app().playState().HasLocators.Set();
  W().vbkPlay->click();
  U().RequestLoopExit();
  EXPECT_EQ(Status(), "EXIT LOOP");
  // Follows the clock until it passes `past` or jumps back; the clock where it ended.
  const auto playOn = [&](double past) {
    double last = Clock();
    TickUntil([&] {
      const double now = Clock();
      // A clock lower than at the last look means a jump back. Without this way out a working loop
      // would never reach `past` and the wait would go on.
      const bool back = now < last;
      last = now;
      return back || now >= past;
    });
    return Clock();
  };
  // Reaching 4500 means the song passed the jump at 4000 without taking it. The request is then
  // used up, as the cleared flag shows.
  EXPECT_GE(playOn(4500), 4500) << "the first jump is skipped";
  EXPECT_FALSE(loc().SkipNextJump);
  // Back to 2000 ms, so that the song meets locator 2 once more, now with no exit requested.
  U().GoToLocator(1, false);
  EXPECT_LT(playOn(4500), 4000) << "the next pass jumps back again";
  W().vbkSTOP->click();
}

}  // namespace
