// The digital piano panel: showing and hiding it (the layered keyboard and the MIDI songs it
// refuses meanwhile), its lists, a combi applied to the four layer channels, selecting combis,
// the tick that takes the controls into the current combi, and the keyboard played through it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DigitalPiano.h"
#include "mainwindow/PanelFlags.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthEngineState.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

// What applying the fresh combi's layer sends on a channel (status byte's low nibble as hex).
Strings FreshLayer(const char* ch) {
  // b and c are the status bytes as text, so channel "0" gives B0 for controllers and C0 for the
  // program change. The order counts, because callers compare whole sequences: both bank selects
  // (00 and 20) come before the program change they apply to.
  const std::string b = std::string("B") + ch, c = std::string("C") + ch;
  return {b + " 07 7F", b + " 0A 40", b + " 48 40", b + " 47 40", b + " 5B 00", b + " 5D 00", b + " 4A 40",
          b + " 49 40", b + " 00 00", b + " 20 00", c + " 00",    b + " 05 00", b + " 41 00"};
}

TEST_F(DigitalPiano, ItsCommandShowsItRightOfTheMixerAndPlaysTheKeyboardThroughItsLayers) {
  // Without this the check of a newly made bank further down would prove nothing.
  ASSERT_FALSE(std::filesystem::exists(BankPath()));
  Toggle();
  ASSERT_NE(W().LyravoxDigitalPiano1, nullptr);
  EXPECT_TRUE(P().isVisibleTo(&W()));
  EXPECT_EQ(P().x(), W().FrameMixer->isHidden() ? 0 : W().FrameMixer->x() + W().FrameMixer->width());
  // -1 means the layered keyboard is on and 0 that it is off.
  EXPECT_EQ(K().LayeredMode.load(), -1);
  EXPECT_TRUE(W().Panels.DigitalPianoShown);
  EXPECT_TRUE(P().StatusTimer->isActive());
  EXPECT_EQ(P().StatusTimer->interval(), 200);
  // A program folder without a working bank gets one of fresh combis.
  EXPECT_EQ(ReadFileBytes(BankPath()), EncodeCombiBank(FreshCombiBank()));
  EXPECT_EQ(P().lblName->text().toStdString(), "INIT COMBI                      ");
  EXPECT_EQ(P().lblNum->text().toStdString(), "000");
  Toggle();
  EXPECT_TRUE(P().isHidden());
  EXPECT_EQ(K().LayeredMode.load(), 0);
  EXPECT_FALSE(W().Panels.DigitalPianoShown);
  EXPECT_FALSE(P().StatusTimer->isActive());
  // Its close buttons hide it as well.
  for (int close = 0; close < 2; ++close) {
    // Toggle flips the panel, and each round ends with it hidden, so each round starts by showing
    // it again.
    Toggle();
    ASSERT_EQ(K().LayeredMode.load(), -1);
    if (close == 0)
      emit P().CmdClose->OnClick();
    else
      P().ButtonExit->click();
    EXPECT_TRUE(P().isHidden()) << close;
    EXPECT_EQ(K().LayeredMode.load(), 0) << close;
  }
}

TEST_F(DigitalPiano, ShownTwiceItListsEachEntryOnceWithNotesByName) {
  // The reverb and chorus entries expected below are read from these same presets, so the names
  // have to be filled in first.
  app().synthEngine().FillEffectPresets();
  // Show, hide and show again: a list filled twice without being emptied would count double, 34
  // instead of 17 for the input channels.
  Toggle();
  Toggle();
  Toggle();
  struct Case {
    const QComboBox* list;
    int count;
    std::vector<std::pair<int, std::string>> entries;
  };
  // An index is not always the value. The input list has ALL at 0, so index 3 is channel 3; output
  // channels and velocities start at 1, so index 15 is channel 16 and index 126 is velocity 127;
  // for keys the index is the note number.
  const Case cases[] = {
      {P().ComboChIn, 17, {{0, "ALL"}, {1, "1"}, {16, "16"}}},
      {P().ComboDevOut[2], 16, {{0, "1"}, {15, "16"}}},
      {P().DPkeyFrom[0], 128, {{0, "(C -1)"}, {1, "(C# -1)"}, {60, "(C 4)"}, {127, "(G 9)"}}},
      {P().DPkeyTo[3], 128, {{60, "(C 4)"}, {71, "(B 4)"}, {127, "(G 9)"}}},
      {P().DPvelFrom[1], 127, {{0, "1"}, {126, "127"}}},
      {P().DPvelTo[1], 127, {{0, "1"}, {126, "127"}}},
      {P().ComboREV, 16, {{0, app().synthEngine().state().reverbPresets[0].Name}}},
      {P().ComboCHO, 20, {{19, app().synthEngine().state().chorusPresets[19].Name}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.list->count(), c.count) << c.list->objectName().toStdString();
    for (const auto& [at, text] : c.entries)
      EXPECT_EQ(c.list->itemText(at).toStdString(), text) << c.list->objectName().toStdString() << " " << at;
  }
  EXPECT_EQ(P().ComboREV->itemText(0).size(), 32) << "preset names keep their 32 characters";
}

TEST_F(DigitalPiano, AppliedCombiSendsThirteenMessagesPerLayerScaledByTheSongVolume) {
  Toggle();
  // The fresh layer sends volume 127 at a song volume of 100. At 50 it is 63.5, cut to 63, which
  // is 3F.
  for (const auto& [songVolume, cc7] : {std::pair{100, "7F"}, {50, "3F"}}) {
    SCOPED_TRACE(songVolume);
    app().songSettings().SongVolume = uint8_t(songVolume);
    // Drops what showing the panel or the previous round sent, so that the log holds this reset
    // alone.
    ClearSent();
    P().vbkFlat2->click();  // Reset Combi
    Strings expected;
    // The four layers go out one after another on channels 1 to 4, and only the first message of
    // each depends on the song volume.
    for (const char* ch : {"0", "1", "2", "3"}) {
      Strings layer = FreshLayer(ch);
      layer[0] = std::string("B") + ch + " 07 " + cc7;
      expected.insert(expected.end(), layer.begin(), layer.end());
    }
    EXPECT_EQ(Hex(), expected);
    EXPECT_EQ(P().ChVol[0]->text().toStdString(), songVolume == 100 ? "127" : "63");
  }
  // Scaling touches what is sent and shown; the record itself still equals a default one.
  EXPECT_EQ(Current(), CombiRecord{});
  // The channels take the combi's sound.
  const ChannelOverride& ch3 = app().channelOverrides().Channel(3);
  EXPECT_EQ(ch3.Pan.load(), 64);
  // Still 100, although the last reset ran at a song volume of 50.
  EXPECT_EQ(ch3.VolumeLevel.load(), 100);
  EXPECT_EQ(ch3.Program.load(), 0);
}

TEST_F(DigitalPiano, CombisAreSelectedAndResentAlsoAtTheEndsOfTheBank) {
  CombiBank bank;
  // Layer 1 gets a program of its own in each combi, so the program change on channel 1 tells
  // which combi was sent. The remainder keeps it in the MIDI range of 0 to 127.
  for (size_t n = 0; n < kCombis; ++n) bank[n].Program[0] = uint8_t(n % 128);
  bank[5].Name = "Five                            ";
  WriteBank(bank);
  Toggle();
  struct Case {
    const char* what;
    std::function<void()> act;
    int number;
  };
  // The cases build on each other: each starts from the combi the one before it left. The button
  // CombiDec steps the number up and CombiInc steps it down.
  const Case cases[] = {
      {"change to 5", [&] { EXPECT_TRUE(P().COMBI_CHANGE(5)); }, 5},
      {"up", [&] { P().CombiDec->click(); }, 6},
      {"down", [&] { P().CombiInc->click(); }, 5},
      {"change to 127", [&] { EXPECT_TRUE(P().COMBI_CHANGE(127)); }, 127},
      {"up at 127", [&] { P().COMBI_UP(); }, 127},
      {"change to 0", [&] { EXPECT_TRUE(P().COMBI_CHANGE(0)); }, 0},
      {"down at 0", [&] { P().COMBI_DOWN(); }, 0},
      {"change to 128 refused", [&] { EXPECT_FALSE(P().COMBI_CHANGE(128)); }, 0},
  };
  for (const Case& c : cases) {
    ClearSent();
    c.act();
    EXPECT_EQ(K().CombiNumber, c.number) << c.what;
    EXPECT_EQ(Current(), bank[size_t(c.number)]) << c.what;
    char num[4];
    snprintf(num, sizeof num, "%03d", c.number);
    EXPECT_EQ(P().lblNum->text().toStdString(), num) << c.what;
    // The program change for combi 5 reads "C0 05". It must appear exactly once even where the
    // number cannot move, at 127 and at 0, and not at all for the refused number.
    const Strings sent = Hex();
    char program[8];
    snprintf(program, sizeof program, "C0 %02X", c.number);
    const bool refused = std::string(c.what).find("refused") != std::string::npos;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), program), refused ? 0 : 1) << c.what << ": resent";
  }
  // Shown again, the panel plays the combi its number shows.
  P().COMBI_CHANGE(5);
  Toggle();
  Toggle();
  EXPECT_EQ(P().lblNum->text().toStdString(), "005");
  EXPECT_EQ(P().lblName->text().toStdString(), "Five                            ");
  EXPECT_EQ(Current(), bank[5]);
}

TEST_F(DigitalPiano, TheTickTakesTheControlsIntoANewCurrentCombi) {
  Toggle();
  // Holding the pointer keeps the old record alive after the tick has put a new one in its place,
  // so it can still be checked for changes.
  const std::shared_ptr<const CombiRecord> before = K().Current();
  P().ComboChIn->setCurrentIndex(3);
  P().ComboDevOut[1]->setCurrentIndex(9);  // channel 10
  P().CheckMute[1]->click();
  P().DPkeyFrom[1]->setCurrentIndex(36);
  P().DPkeyTo[1]->setCurrentIndex(59);
  P().DPvelFrom[1]->setCurrentIndex(19);  // 20
  P().DPvelTo[1]->setCurrentIndex(99);    // 100
  // Each right-button release lowers the transpose by one, from 64 to 61.
  for (int k = 0; k < 3; ++k) Release(*P().DPTranspose[1], Qt::RightButton);
  ChannelOverride& ch10 = app().channelOverrides().Channel(10);
  ch10.Program = 25;
  ch10.BankMsb = 8;
  ch10.BankLsb = 1;
  ch10.Pan = 30;
  // 200 is beyond the 127 a program change can carry, so layer 1, which plays on channel 1, must
  // keep program 0.
  app().channelOverrides().Channel(1).Program = 200;  // a user sound
  // Emptied so that any text found after the tick must have been written by it. The labels count
  // from 0, so index 9 is channel 10.
  W().PCNG[9]->clear();
  P().StatusTimer_Timer();
  const CombiRecord c = Current();
  EXPECT_EQ(before->ChannelIn, 0) << "the old combi is never changed in place";
  EXPECT_EQ(c.ChannelIn, 3);
  EXPECT_EQ(c.OutChannel[1], 10);
  // 0 is sounding and -1 is muted. Layer 2 starts muted, the first click lifts that, and the click
  // at the end sets it again.
  EXPECT_EQ(c.Mute[1], 0);
  EXPECT_EQ(c.KeyFrom[1], 36);
  EXPECT_EQ(c.KeyTo[1], 59);
  EXPECT_EQ(c.VelFrom[1], 20);
  EXPECT_EQ(c.VelTo[1], 100);
  EXPECT_EQ(c.Transpose[1], 61);
  EXPECT_EQ(c.Program[1], 25);
  EXPECT_EQ(c.BankMSB[1], 8);
  EXPECT_EQ(c.BankLSB[1], 1);
  EXPECT_EQ(c.Program[0], 0) << "a user sound has no program change to carry it";
  EXPECT_EQ(c.Pan[1], 64) << "the sound controllers wait for STORE";
  EXPECT_FALSE(W().PCNG[9]->text().isEmpty());
  EXPECT_EQ(P().PCNG[1]->text(), W().PCNG[9]->text()) << "the main window's label, named afresh";
  // The label already follows the channel's pan of 30 while the record above keeps 64.
  EXPECT_EQ(P().Sound[LyravoxDigitalPiano::kPan][1]->text().toStdString(), "30");
  P().CheckMute[1]->click();
  P().StatusTimer_Timer();
  EXPECT_EQ(Current().Mute[1], -1);
}

TEST_F(DigitalPiano, TheKeyboardPlaysEachUnmutedLayerOnItsChannelAndRangesThenThruAgain) {
  S().MidiIn = 1;
  app().midiInput().OpenMidiInput();
  ASSERT_EQ(midiInPorts().OpenPort(), 0);
  Toggle();
  // Layer 1 below middle C on channel 1, layer 3 from it up on channel 5, an octave up; layer 2
  // on channel 2 stays muted.
  P().DPkeyTo[0]->setCurrentIndex(59);
  // Layer 3 starts muted, so this click lets it sound.
  P().CheckMute[2]->click();
  P().ComboDevOut[2]->setCurrentIndex(4);
  P().DPkeyFrom[2]->setCurrentIndex(60);
  // Each left-button release raises the transpose by one, twelve of them by an octave.
  for (int k = 0; k < 12; ++k) Release(*P().DPTranspose[2], Qt::LeftButton);
  // The layers play from the current combi, which takes the controls only at a tick, so this must
  // come before the keys.
  P().StatusTimer_Timer();
  ClearSent();
  for (uint8_t note : {40, 60}) ASSERT_TRUE(midiInPorts().Feed({0x90, note, 100}));
  ASSERT_TRUE(midiInPorts().Feed({0xC0, 7}));
  // Note 40 (28 hex) stays on channel 1; note 60 is raised to 72 (48 hex) and moves to channel 5,
  // status 94. The incoming program change is not passed on.
  EXPECT_EQ(Hex(), (Strings{"90 28 64", "94 48 64"}));
  Toggle();
  ClearSent();
  ASSERT_TRUE(midiInPorts().Feed({0x90, 60, 100}));
  EXPECT_EQ(Hex(), (Strings{"90 3C 64"})) << "hidden: thru";
}

TEST_F(DigitalPiano, AMidiSongIsRefusedWithANoticeWhileItShows) {
  const std::string song = Song("plain.mid", SmfBuilder(0, 480).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60).Bytes());
  Toggle();
  // Hidden first, so that finding it visible afterwards shows that the refusal brought it up.
  W().LabelSave->hide();
  EXPECT_FALSE(M().OpenSong(song, false, false));
  EXPECT_TRUE(M().SongPath().empty());
  EXPECT_TRUE(W().LabelSave->isVisibleTo(&W()));
  EXPECT_EQ(W().LabelSave->text().toStdString(), "           Cannot play midifiles");
  // The same file opens once the panel is hidden, so it was the panel and not the song that caused
  // the refusal.
  Toggle();
  EXPECT_TRUE(M().OpenSong(song, false, false));
  EXPECT_EQ(M().SongPath(), song);
}

}  // namespace
