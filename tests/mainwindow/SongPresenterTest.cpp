// The main window's song presenter: what the engine's notices show on the window once a song
// is loaded through the real path (the program's folder, the window loaded, OpenSong).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <set>
#include <string>
#include <vector>

#include "app/LockFlags.h"
#include "WindowSong.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/ProgressControl.h"
#include "mainwindow/SongPresenter.h"
#include "app/ConstLang.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/CoverNames.h"
#include "support/SmfBuilder.h"

namespace {

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// One track at a tick per millisecond, its last event at 124,500 ms.
std::string LongSong() { return SmfBuilder(0, 500).NoteOn(0, 1, 60, 90).NoteOff(124500, 1, 60).Bytes(); }

using SongPresenterTest = WindowSong;

TEST_F(SongPresenterTest, LengthsShowAsMinutesAndTwoDigitSeconds) {
  // Minutes never roll over into hours: 3600 seconds are 60 minutes and show as 60:00. 268 is 4 *
  // 60 + 28, so 4:28, and 3 checks that the seconds are padded to two digits while the minutes are
  // not.
  const std::pair<int64_t, const char*> cases[] = {{0, "0:00"}, {3, "0:03"}, {124, "2:04"}, {268, "4:28"}, {3600, "60:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SongPresenter::LengthText(seconds), text) << seconds;
}

// The cases run one after another on the same window, with the same file, so what a load leaves
// behind must be reset before the next one.
TEST_F(SongPresenterTest, NowPlayingLabelsShowTheStoredTitleOrTheFileName) {
  struct Case {
    const char* name;
    int32_t id;
    bool keepOptions;  // the settings in memory stay, with their interpreter and author
    std::string title, current;
    bool saveEnabled;
  };
  // With an ID the title comes from the playlist cell; with ID 0 it is the file name without its
  // extension. The current line is title, " - ", interpreter: the load clears the interpreter
  // unless the settings are kept, so the first two cases end after the dash. The save button needs
  // both an ID and settings that were not kept, hence false in the third case although its ID is
  // 42.
  const Case cases[] = {
      {"database song", 42, false, "Stored Title", "Stored Title - ", true},
      {"file without ID", 0, false, "My Song", "My Song - ", false},
      {"kept settings show the interpreter", 42, true, "Stored Title", "Stored Title - Ana", false},
  };
  const std::string path = Song("My Song.kar", LongSong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Button and timer start in the off state, so an enabled button or a running timer afterwards
    // can only come from this load and not from the case before.
    W().CmdSaveVirtually->setEnabled(false);
    W().TimerLed->stop();
    app().songSettings().Interpreter = "Ana";
    app().songSettings().Author = "Bo";
    // The cell's path differs from the file being opened, which shows that the stored title is
    // used by the cell's ID and not because the paths match.
    app().playlist().CurrentSong.cell = SongCell{"Stored Title", "old/path.kar", "KAR", c.id, 0, ""};
    M().OpenSong(path, c.keepOptions, false);
    EXPECT_EQ(Text(W().LabelTitle), c.title);
    EXPECT_EQ(Text(W().LabelCurrent), c.current);
    EXPECT_EQ(Text(W().LabelInterpreter), c.keepOptions ? "Ana" : "");
    EXPECT_EQ(Text(W().LabelAuthor), c.keepOptions ? "Bo" : "");
    // The last event lies at 124,500 ms; the half second is dropped and 124 seconds show as 2:04.
    EXPECT_EQ(Text(W().TotMillsc), "2:04");
    EXPECT_EQ(W().CmdSaveVirtually->isEnabled(), c.saveEnabled);
    EXPECT_EQ(W().TimerLed->isActive(), !c.keepOptions) << "a load that keeps the settings leaves the display tick off";
  }
}

TEST_F(SongPresenterTest, CoverListShowsTheLoadsPresetWithoutApplyingItAgain) {
  int userChoices = 0;
  // The counter goes up when the index changes while CoverGuard is 0, which is what a choice by
  // the user looks like. A change made by the load has to happen with the guard set and adds
  // nothing.
  QObject::connect(W().ComboCover, &QComboBox::currentIndexChanged, [&] { userChoices += !W().CoverGuard; });
  ASSERT_EQ(W().ComboCover->count(), 11) << "the preset names are filled at load";
  const std::string song = Song("cover.mid", LongSong());
  struct Case {
    bool locked;
    int32_t preset;
    int shown;
  };
  // A locked preset is shown as it is, an unlocked one falls back to entry 0. The expected entries
  // 4, 0 and 9 differ from one case to the next, so the second and third loads really change the
  // index and give the counter something to catch.
  const Case cases[] = {{true, 4, 4}, {false, 4, 0}, {true, 9, 9}};
  for (const Case& c : cases) {
    app().lockFlags().coverLock = c.locked;
    app().lockFlags().coverPreset = c.preset;
    M().OpenSong(song, false, false);
    EXPECT_EQ(W().ComboCover->currentIndex(), c.shown) << c.preset;
  }
  EXPECT_EQ(userChoices, 0) << "the list's handler sees the guard set";
}

TEST_F(SongPresenterTest, StatusTempoAndKeyLabelsFollowTheEngine) {
  // A path that was never created makes the load fail early; the status label then has to carry
  // the reason followed by the path as it was passed in.
  const std::string missing = songs.file("gone.kar");
  M().OpenSong(missing, false, false);
  EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
  EXPECT_EQ(Text(W().LabelSave), "File Not Found. -" + missing);
  EXPECT_TRUE(W().TimerNotify->isActive()) << "the status goes after its period";

  M().OpenSong(Song("song.mid", LongSong()), false, false);
  struct Step {
    const char* name;
    void (MidiEngine::*press)();
    const char* key;
  };
  // The presses add up on the song just loaded: up gives 1, up again 2, down 1. The order of the
  // steps is therefore part of the expected values.
  const Step steps[] = {{"up", &MidiEngine::TransposeUp, "1"}, {"up", &MidiEngine::TransposeUp, "2"},
                        {"down", &MidiEngine::TransposeDown, "1"}};
  for (const Step& s : steps) {
    (M().*s.press)();
    EXPECT_EQ(W().labelTonalita->text().toStdString(), s.key) << s.name;
  }
  // One tempo below and one above the song's own 120 BPM, so neither text can be left over from
  // the load.
  const std::pair<int32_t, const char*> tempos[] = {{90, "90"}, {150, "150"}};
  for (const auto& [bpm, text] : tempos) {
    M().SetTempoFromBpm(bpm, true);
    EXPECT_EQ(W().LbLtempo2->text().toStdString(), text) << bpm;
  }
  // Positions other than 0 are set first, otherwise the meters would pass without the reset doing
  // anything.
  W().ProgressControl1->SetPosition(70);
  W().ProgressControl2->SetPosition(40);
  M().ResetChannelMeters();
  EXPECT_EQ(W().ProgressControl1->Position(), 0);
  EXPECT_EQ(W().ProgressControl2->Position(), 0);
}

// ---- Channels and covers ----

using Strings = std::vector<std::string>;
using Channels = std::set<int>;

const QColor kMuted(192, 0, 0);
const QColor kPlaying(224, 224, 224);

// Checks two things for one engine call: the colour of both labels of a channel, which follows its
// mute state, and the melody button, which follows channel 4 for the list calls but keeps its
// state for the cover calls and for unmuting everything.
TEST_F(SongPresenterTest, ChannelLabelsAndMelodyButtonsShowWhatIsMuted) {
  struct Case {
    const char* name;
    void (*act)(MidiEngine&);
    Channels muted;
    // State of the melody button before the call and after it. Where a list is muted the two
    // differ, so the call must change the button; in the other cases they are equal.
    bool micBefore, mic;
  };
  // "4,10" holds channel 4, so the button goes down. "1,14" contains the digit 4 but not the
  // channel, so it goes up: the list must be compared by whole numbers. Melody only leaves channel
  // 4 playing, bass and drums leaves 2 and 10.
  const Case cases[] = {
      {"list with the melody", [](MidiEngine& m) { m.MuteChannelList("4,10"); }, {4, 10}, false, true},
      {"list without it", [](MidiEngine& m) { m.MuteChannelList("1,14"); }, {1, 14}, true, false},
      {"empty list", [](MidiEngine& m) { m.MuteChannelList(""); }, {}, true, false},
      {"melody only: the button is left alone", [](MidiEngine& m) { m.CoverMelodyOnly(); },
       {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false, false},
      {"bass and drums", [](MidiEngine& m) { m.CoverBassAndDrums(); },
       {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16}, false, false},
      {"all back", [](MidiEngine& m) { m.UnmuteAllChannels(); }, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All sixteen channels start muted, so a channel that should play must be unmuted and
    // recoloured by the call itself; a list replaces the old mutes and does not add to them. The
    // button is set after this loop so that muting channel 4 cannot disturb its starting state.
    for (int ch = 1; ch <= 16; ++ch) M().MuteChannel(ch);
    W().vbkMic->setChecked(c.micBefore);
    c.act(M());
    for (int ch = 1; ch <= 16; ++ch) {
      const QColor want = c.muted.count(ch) ? kMuted : kPlaying;
      // Channels count from 1 and the label arrays from 0.
      EXPECT_EQ(W().PCNG[static_cast<size_t>(ch - 1)]->palette().color(QPalette::WindowText), want) << ch;
      EXPECT_EQ(W().ChVol[static_cast<size_t>(ch - 1)]->palette().color(QPalette::WindowText), want) << ch;
    }
    EXPECT_EQ(W().vbkMic->isChecked(), c.mic);
  }
  // The expected states alternate, so the button has to change from one list to the next. "10, 4"
  // checks that a blank after the comma does not hide channel 4.
  const std::pair<const char*, bool> booked[] = {{"4", true}, {"1,14", false}, {"10, 4", true}, {"", false}};
  for (const auto& [list, melodyOff] : booked) {
    M().SetMelodyFlagFromList(list);
    EXPECT_EQ(W().vbkMic2->isChecked(), melodyOff) << list;
  }
}

TEST_F(SongPresenterTest, MelodyButtonsToggleChannelFourAndTheNextSongsFlag) {
  // Marks note 60 on channel 4 as sounding, so that muting the channel has a note to silence. The
  // messages sent before are cleared, so the port then holds what the click caused.
  M().noteOnTable().At(4, 60) = -1;
  ClearSent();
  W().vbkMic->click();
  EXPECT_EQ(app().channelOverrides().Channel(4).Mute.load(), -1);
  EXPECT_TRUE(W().vbkMic->isChecked());
  // 93 is note-on for channel 4, 3C is note 60, and velocity 0 makes it a note-off. Without it the
  // note would hang when the channel is muted. The flags here are -1 for on and 0 for off.
  EXPECT_EQ(Port(0), Strings{"93 3C 00"});
  W().vbkMic->click();
  EXPECT_EQ(app().channelOverrides().Channel(4).Mute.load(), 0);
  EXPECT_FALSE(W().vbkMic->isChecked());
  W().vbkMic2->click();
  EXPECT_EQ(app().songSettings().NextSongMelodyOff, -1);
  EXPECT_TRUE(W().vbkMic2->isChecked());
  W().vbkMic2->click();
  EXPECT_EQ(app().songSettings().NextSongMelodyOff, 0);
  EXPECT_FALSE(W().vbkMic2->isChecked());
}

TEST_F(SongPresenterTest, CoverListHoldsTheNamesInTheLanguage) {
  for (const auto& [language, texts] : CoverNamesByLanguage()) {
    app().lang().SetLanguage(language);
    M().FillCoverCombo();
    // The whole list is compared, so entries left over from the language before would fail the
    // test by their count.
    Strings items;
    for (int i = 0; i < W().ComboCover->count(); ++i) items.push_back(W().ComboCover->itemText(i).toStdString());
    EXPECT_EQ(items, texts) << language;
  }
}

TEST_F(SongPresenterTest, CoverListClickAppliesThePresetUnlessGuarded) {
  // With the guard set the same click must send nothing; it comes first, so the port is still
  // empty when the unguarded click follows.
  W().CoverGuard = -1;
  W().ComboCover_Click(5);
  EXPECT_EQ(Port(0), Strings{});
  W().CoverGuard = 0;
  W().ComboCover_Click(5);
  // C0 to CF are program changes for channels 1 to 16 in order, and the second byte is the program
  // in hex: C1 20 selects program 32, counted from 0, on channel 2.
  EXPECT_EQ(Port(0), (Strings{"C0 01", "C1 20", "C2 02", "C3 00", "C4 00", "C5 0B", "C6 30", "C7 00", "C8 30", "C9 00",
                              "CA 00", "CB 00", "CC 02", "CD 2D", "CE 01", "CF 02"}));
  EXPECT_EQ(app().lockFlags().coverPreset, 5);
}

}  // namespace
