// The song editor's track mixer on the recording port: the controller 7 a level sends, the
// reset, the captions, the lights, the mute buttons following the main window, and the
// instrument picker opened from a channel's sound.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QSlider>
#include <string>

#include "EditorSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "editors/songeditor/Edit.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongRowCodec.h"
#include "synth/SoundNameTables.h"
#include "synth/windows/EasyInstrument.h"
#include "support/SmfBuilder.h"

namespace {

// Each test starts from Mixer(), which loads a song, plays it by hand ticks and opens the mixer
// page. From there a test changes a level, mute or setting and reads the result in the channel
// overrides, in the bytes sent or, after TimerNotify_Tick, in the widgets.
class TrackMixer : public EditorSong {
 protected:
  // Controller 7 at 100 on channel 1, 127 on 2 and 0 on 3, then notes on every channel.
  std::string VolumesSong() {
    SmfBuilder smf(0, 480);
    smf.Tempo(0, 500000).Controller(0, 1, 7, 100).Controller(0, 2, 7, 127).Controller(0, 3, 7, 0);
    for (int n = 0; n < 40; ++n) {
      // Only channel 1 carries the delta of 240 ticks, so all sixteen channels start and stop
      // together. At 480 ticks and 500,000 microseconds a quarter, that is 250 ms on and 250 ms
      // off.
      for (int ch = 1; ch <= 16; ++ch) smf.NoteOn(ch == 1 ? 240 : 0, ch, 60, 90);
      for (int ch = 1; ch <= 16; ++ch) smf.NoteOff(ch == 1 ? 240 : 0, ch, 60);
    }
    return Song("volumes.mid", smf.Bytes());
  }
  // The mixer page of a song with the stored row `columns`, played a little.
  Edit& Mixer(const SongRows::Columns& columns = {}) {
    SongRows::Columns row = {{"Type", std::string("MID")}};
    row.insert(row.end(), columns.begin(), columns.end());
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // the editor.
    EXPECT_TRUE(Load(VolumesSong(), "MID", Rows().Add(row)));
    StartTimer(10);
    // Playing past 300 ms takes the song over its controllers at time 0 and its first notes at 250
    // ms, so the song's own volumes are known before a test moves a level.
    TickUntil([&] { return M().songClock().Clock > 300; });
    Edit& editor = ShowEditor();
    editor.CmdMidiMixer_Click();
    // Drops what loading and playing sent, the song's own controller 7 included, so that Cc7()
    // returns only what the test causes.
    ClearSent();
    return editor;
  }
  std::vector<std::string> Cc7() {
    std::vector<std::string> sent;
    // Status bytes B0 to BF are the control changes of the 16 channels. In text such as "B0 07 32"
    // the controller number is at characters 3 and 4; the size check keeps shorter messages away
    // from substr.
    for (const Sent& s : SentSince(0xB0, 0xBF))
      if (s.hex.size() >= 5 && s.hex.substr(3, 2) == "07") sent.push_back(s.hex);
    return sent;
  }
};

TEST_F(TrackMixer, ALevelSendsControllerSevenScaledByTheSongsLastVolume) {
  Edit& editor = Mixer();
  struct Case {
    int channel, level;
    const char* sent;
  };
  // The song's own controller 7: 100 on channel 1, 127 on 2, 0 on 3; the song volume 100.
  const Case cases[] = {{3, 80, "B2 07 00"}, {1, 50, "B0 07 32"}, {2, 100, "B1 07 7F"}};
  // The value sent is the song's volume times the level in percent: 100 at 50 gives 50 (hex 32),
  // 127 at 100 stays 127 (7F), and 0 stays 0 at any level. The override keeps the level itself,
  // not the scaled value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    ClearSent();
    editor.MidiTrackVol_Scroll(c.channel, c.level);
    EXPECT_EQ(app().channelOverrides().Channel(c.channel).VolumeLevel, c.level);
    EXPECT_EQ(Cc7(), std::vector<std::string>{c.sent});
  }
  // The reset takes its level from BaseMidiVol: 75 percent of channel 1's 100 is 75, hex 4B.
  S().BaseMidiVol = 75;
  ClearSent();
  editor.MidiTrackVol_Reset(1);
  EXPECT_EQ(app().channelOverrides().Channel(1).VolumeLevel, 75);
  EXPECT_EQ(Cc7(), std::vector<std::string>{"B0 07 4B"});
  editor.TimerNotify_Tick();
  EXPECT_EQ(editor.MidiTrackVol[1]->value(), 75) << "the slider follows at the next tick";
}

TEST_F(TrackMixer, CaptionsNameTheSoundOrItsProgramAndBank) {
  // Channel 3 plays program 25 from bank 8, channels 1 and 10 program 0.
  SongRows::Columns row = {{"TrackPCG", SongRows::Coded(16, 0, {1, 1, 26, 1, 1, 1, 1, 1, 1, 1})}};
  // Programs and banks are stored one higher than they are shown: 26 is program 25, 9 is bank 8
  // and 1 is bank 0. The second bank number of a channel lies 16 bytes after its first, and
  // channel 3 has index 2.
  std::string bank(32, '\xFF');
  bank[2] = char(9);
  bank[16 + 2] = char(1);
  row.push_back({"TrackBANK", platform::DbBytes{bank}});
  Edit& editor = Mixer(row);
  editor.TimerNotify_Tick();
  const SoundNameTables& names = app().soundNames();
  EXPECT_EQ(editor.PCNG[3]->toolTip().toStdString(), "(25,8,0)");
  const auto shown = [](const SoundName& name) { return QString::fromStdString(ShownName(name)).trimmed(); };
  EXPECT_EQ(editor.PCNG[10]->toolTip(), shown(names.kitNames[0]));
  EXPECT_EQ(editor.PCNG[1]->toolTip(), shown(names.instrumentNames[0]));
  // Without this check, two empty names would let the comparison for channel 10 pass.
  EXPECT_FALSE(ShownName(names.kitNames[0]).empty());
}

TEST_F(TrackMixer, LightsShowSoundingChannelsUnlessTheyAreSwitchedOff) {
  Edit& editor = Mixer();
  TickUntil([&] { return M().channelRuntime().Channel(5).Active == -1; });
  editor.TimerNotify_Tick();
  EXPECT_TRUE(editor.ShActiv[5]->styleSheet().contains("0, 192, 0"));
  // No sequencer tick is made after channel 5 was seen sounding, so its light can go dark only
  // through the setting.
  S().Noled = true;
  editor.TimerNotify_Tick();
  for (int c = 1; c <= 16; ++c) EXPECT_TRUE(editor.ShActiv[c]->styleSheet().contains("48, 63, 44")) << c;
}

TEST_F(TrackMixer, AMuteMadeAnywhereShowsAtTheNextTick) {
  Edit& editor = Mixer();
  W().PCNG_Click(7);  // the main window's channel panel
  ASSERT_NE(app().channelOverrides().Channel(7).Mute, 0);
  // The override changes at once, but the button is brought in line only by the editor's tick.
  EXPECT_FALSE(editor.ChkMute[7]->isChecked());
  editor.TimerNotify_Tick();
  EXPECT_TRUE(editor.ChkMute[7]->isChecked());
  editor.ChkMute[3]->click();
  EXPECT_NE(app().channelOverrides().Channel(3).Mute, 0) << "the mixer's button mutes through the main window";
  EXPECT_TRUE(editor.ChkMute[3]->isChecked());
  editor.ChkMute[3]->click();
  EXPECT_EQ(app().channelOverrides().Channel(3).Mute, 0);
  editor.TimerNotify_Tick();
  EXPECT_FALSE(editor.ChkMute[3]->isChecked());
}

TEST_F(TrackMixer, AChannelsSoundOpensThePickerWithKitsForTheDrums) {
  Edit& editor = Mixer();
  struct Case {
    int channel;
    uint8_t mode;
  };
  // Channel 10 comes first, so the second case also shows the picker changing from kits back to
  // instruments while it is already open.
  for (const Case& c : {Case{10, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.channel);
    editor.PCNG[c.channel]->clicked();
    EXPECT_TRUE(W().EasyInstrument->isVisible());
    EXPECT_EQ(app().viewFlags().SelectedChannel, c.channel);
    EXPECT_EQ(W().EasyInstrument->Family[0]->text(), EasyInstrument::FamilyCaption(c.mode, 0));
    EXPECT_EQ(W().EasyInstrument->y(), editor.y());
  }
  app().browseW().ShowView(BrowseW::MainView::Performance);
  EXPECT_FALSE(W().EasyInstrument->isVisible()) << "hiding the editor closes the picker";
}

}  // namespace
