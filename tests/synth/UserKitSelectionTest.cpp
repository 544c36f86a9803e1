// A user kit chosen on channel 10: what goes to the synthesizer or the MIDI port, how the song
// then plays its drum notes, and the pause a playing song makes around it. The synthesizer is
// the engine or not as lxopt.ini says.
#include <gtest/gtest.h>

#include <QPushButton>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineChoiceFixture.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "synth/UserSoundBank.h"

namespace {

using Strings = std::vector<std::string>;

// 120 BPM: a snare (38) and a kick (36) on channel 10 every quarter for 16 bars.
std::string DrumSong() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  for (int i = 0; i < 64; ++i) smf.NoteOn(i == 0 ? 0 : 240, 10, i % 2 ? 36 : 38, 100).NoteOff(240, 10, i % 2 ? 36 : 38);
  return smf.Bytes();
}

class UserKitSelection : public EngineChoiceFixture {
 protected:
  void SynthIsTheEngine(bool on) {
    EngineChoiceFixture::SynthIsTheEngine(on);
    Forget();
  }
  void Forget() {
    ClearSent();
    synth().ClearSent();
  }
  // Kit 2: base kit 48 on bank 3/4; note 38 sounds as 40, tuned to 70, at 50 %.
  void KitTwo() {
    UserSoundBank& bank = app().userSounds();
    bank.userKits[2] = {FixedUserName("Kit Two"), 48, 3, 4};
    bank.kitNotes[2][38] = {40, 50, 70, 64, 64, 0, 0};
  }
  Strings SynthHex() {
    Strings out;
    for (const auto& m : synth().Sent())
      out.push_back(m.status >= 0xC0 && m.status <= 0xDF ? HexBytes({m.status, m.data1})
                                                         : HexBytes({m.status, m.data1, m.data2}));
    return out;
  }
  Strings PortHex() {
    Strings out;
    for (const Sent& m : SentSince()) out.push_back(m.hex);
    return out;
  }
  // The load resets the channels and with them the live drum-note tables.
  void LoadDrums() {
    M().OpenSong(Song("drums.mid", DrumSong()), false, false);
    app().playlist().CurrentSong.kind = 1;
    Forget();
  }
  void Play() {
    W().vbkPlay->click();
    ASSERT_TRUE(Running());
  }
  Mainw& W() { return app().mainw(); }
  bool Running() { return bool(app().timer().state().Running); }
  // The first note-on of channel 10 the song sends after the kit is live.
  static std::string FirstDrumHit(const Strings& sent) {
    for (const std::string& m : sent)
      if (m.rfind("99 ", 0) == 0 && m.substr(6) != "00") return m;
    return "none";
  }
};

TEST_F(UserKitSelection, TheSynthesizerGetsTheKitAndEveryNotesDrumParameters) {
  SynthIsTheEngine(true);
  KitTwo();
  LoadDrums();
  app().utility().SelectUserSound(10, 2);
  const Strings sent = SynthHex();
  ASSERT_EQ(sent.size(), 3u + 1920u);
  EXPECT_EQ(Strings(sent.begin(), sent.begin() + 3), (Strings{"B9 00 03", "B9 20 04", "C9 30"}));
  for (size_t i = 3; i < sent.size(); ++i) ASSERT_EQ(sent[i].substr(0, 2), "B9") << i;
  // Note 38's five parameters, addressed to note 40, which sounds: pitch first.
  const size_t at = 3 + 38 * 15;
  EXPECT_EQ(Strings(sent.begin() + long(at), sent.begin() + long(at) + 15),
            (Strings{"B9 63 18", "B9 62 28", "B9 06 46", "B9 63 1D", "B9 62 28", "B9 06 00", "B9 63 1E", "B9 62 28",
                     "B9 06 00", "B9 63 14", "B9 62 28", "B9 06 40", "B9 63 15", "B9 62 28", "B9 06 40"}));
  EXPECT_EQ(app().userSounds().userKitActive, -1);
  EXPECT_EQ(app().channelOverrides().Channel(10).BankMsb, 3);
  EXPECT_TRUE(PortHex().empty());

  // The song's snare plays as note 40.
  app().channelOverrides().Channel(10).Program = 129;
  Play();
  Forget();
  TickUntil([&] { return app().songClock().Clock.load() >= 100; });
  EXPECT_EQ(FirstDrumHit(SynthHex()), "99 28 32") << "note 40 at half the velocity";
}

TEST_F(UserKitSelection, WithoutTheSynthesizerOnlyTheBankAndProgramGoButTheTablesRemap) {
  SynthIsTheEngine(false);
  KitTwo();
  LoadDrums();
  app().channelOverrides().Channel(10).OutputPort = 0;
  app().utility().SelectUserSound(10, 2);
  EXPECT_EQ(PortHex(), (Strings{"B9 00 03", "B9 20 04", "C9 30"}));
  EXPECT_TRUE(synth().Sent().empty());
  EXPECT_EQ(app().userSounds().liveSoundMap[38], 40);
  EXPECT_EQ(app().userSounds().liveTune[38], 70);
  EXPECT_EQ(app().userSounds().userKitActive, -1);

  app().channelOverrides().Channel(10).Program = 129;
  Play();
  Forget();
  TickUntil([&] { return app().songClock().Clock.load() >= 100; });
  EXPECT_EQ(FirstDrumHit(PortHex()), "99 28 32");
}

// Both notes address the sound they share; the higher note's values go last and stay.
TEST_F(UserKitSelection, TwoNotesWithOneSoundLeaveTheHigherNotesValues) {
  SynthIsTheEngine(true);
  UserSoundBank& bank = app().userSounds();
  bank.kitNotes[3][36] = {50, 100, 60, 61, 62, 63, 64};
  bank.kitNotes[3][37] = {50, 100, 70, 71, 72, 73, 74};
  bank.kitNotes[3][50].Sound = 0;  // its sound taken by 36 and 37
  app().utility().ActivateUserKit(3);
  std::map<std::pair<int, int>, int> last;  // (parameter, sound) -> the last data entry
  int parameter = -1, sound = -1;
  for (const auto& m : synth().Sent()) {
    if (m.data1 == 99) parameter = m.data2;
    else if (m.data1 == 98) sound = m.data2;
    else if (m.data1 == 6) last[{parameter, sound}] = m.data2;
  }
  const std::map<int, int> expected = {{24, 70}, {20, 71}, {21, 72}, {29, 73}, {30, 74}};
  for (const auto& [number, value] : expected) EXPECT_EQ((last[{number, 50}]), value) << "parameter " << number;
}

// A General MIDI kit chosen from the sound menu: only a live user kit has notes to put back.
TEST_F(UserKitSelection, AGeneralMidiKitSendsTheNeutralNotesOnlyAfterAUserKit) {
  SynthIsTheEngine(true);
  KitTwo();
  app().viewFlags().SelectedChannel = 10;
  app().browseW().SoundMenuBase = 0;
  for (const bool userKitBefore : {false, true}) {
    SCOPED_TRACE(userKitBefore);
    if (userKitBefore) app().utility().ActivateUserKit(2);
    Forget();
    app().browseW().BankSound_Click(3);
    size_t parameters = 0;
    std::string note38Pitch;
    const Strings sent = SynthHex();
    for (size_t i = 0; i < sent.size(); ++i) {
      if (sent[i].rfind("B9 63", 0) != 0) continue;
      ++parameters;
      if (sent[i] == "B9 63 18" && i + 2 < sent.size() && sent[i + 1] == "B9 62 26") note38Pitch = sent[i + 2];
    }
    EXPECT_EQ(Strings(sent.begin(), sent.begin() + 3), (Strings{"B9 00 00", "B9 20 00", "C9 03"}));
    EXPECT_EQ(parameters, userKitBefore ? 640u : 0u);
    EXPECT_EQ(note38Pitch, userKitBefore ? "B9 06 40" : "") << "note 38 back to itself, untuned";
    EXPECT_EQ(app().userSounds().liveSoundMap[38], 38);
    EXPECT_EQ(app().userSounds().userKitActive, 0);
  }
}

TEST_F(UserKitSelection, APlayingSongIsPausedOnceAroundTheActivationAndNoOtherIs) {
  SynthIsTheEngine(true);
  KitTwo();
  struct Case {
    const char* what;
    int state;  // 0 stopped, 1 playing, 2 paused
    int stops, starts;
    bool runningAfter;
  };
  const Case cases[] = {{"playing", 1, 1, 1, true}, {"stopped", 0, 0, 0, false}, {"paused", 2, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadDrums();
    if (c.state > 0) Play();
    if (c.state == 2) W().vbkPause->click();
    Forget();
    int stops = 0;
    bool parametersBeforeTheStop = false;
    timers().onCancel = [&] {
      ++stops;
      for (const std::string& m : SynthHex()) parametersBeforeTheStop |= m.rfind("B9 63", 0) == 0;
    };
    const size_t startsBefore = timers().starts.size();
    app().utility().ActivateUserKit(2);
    timers().onCancel = nullptr;
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(int(timers().starts.size() - startsBefore), c.starts);
    EXPECT_FALSE(parametersBeforeTheStop) << "the drum parameters go while the song is paused";
    EXPECT_EQ(Running(), c.runningAfter);
    EXPECT_EQ(bool(app().playState().Paused), c.state == 2);
    EXPECT_EQ(app().userSounds().liveSoundMap[38], 40);
    W().vbkSTOP->click();
    app().options().InitNoteTables();
  }
}

}  // namespace
