// One whole run of the program as a user makes it: start with a karaoke file on the command
// line, let it play to the end on the MIDI port, and quit with the exit command.
#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/AppFixture.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

struct NoteOn {
  double ms;
  int channel;
  int note;
};

bool IsNoteOn(uint8_t status, uint8_t velocity) { return (status & 0xF0) == 0x90 && velocity > 0; }

// A karaoke song of the usual shape, for machines without the real test files: a lyric track
// and a melody with a tempo change halfway.
std::string BuiltKaraokeSong() {
  SmfBuilder smf(1, 480);
  smf.Track().Bpm(0, 100).Bpm(480 * 64, 140);
  smf.Track().Text(0, "@KLyrics");
  for (int i = 0; i < 128; ++i) smf.Lyric(i == 0 ? 0 : 480, "la ");
  smf.Track().Program(0, 1, 0);
  for (int i = 0; i < 128; ++i) smf.NoteOn(i == 0 ? 0 : 240, 1, 60 + i % 12, 90).NoteOff(240, 1, 60 + i % 12);
  return smf.Bytes();
}

class WholeRun : public AppFixture {
 protected:
  // The song's note-ons as the event list times them.
  std::vector<NoteOn> SongNotes() {
    const MidiEventList& list = app().midi().eventList();
    std::vector<NoteOn> notes;
    for (int32_t i = 1; i <= list.Count; ++i)
      if (IsNoteOn(list.Status[size_t(i)], list.Data2[size_t(i)]))
        notes.push_back({double(list.Time[size_t(i)]), list.Status[size_t(i)] & 0x0F, list.Data1[size_t(i)]});
    return notes;
  }
  // The note-ons that reached port 0, timed by the program's clock.
  std::vector<NoteOn> PortNotes() {
    std::vector<NoteOn> notes;
    for (const auto& m : midiPorts().Sent())
      if (m.port == 0 && m.bytes.size() == 3 && IsNoteOn(m.bytes[0], m.bytes[2]))
        notes.push_back({m.ms, m.bytes[0] & 0x0F, m.bytes[1]});
    return notes;
  }
  bool AnyNoteMarked() {
    for (int channel = 1; channel <= 16; ++channel)
      for (int note = 0; note < 128; ++note)
        if (app().midi().noteOnTable().At(channel, note) != 0) return true;
    return false;
  }
};

TEST_F(WholeRun, KaraokeFileFromTheCommandLinePlaysToItsEndAndTheExitCommandQuits) {
  fs::path song = fs::path(SharedTestDataDir()) / "midi/dmidiplayer-examples/Negra_Sombra.kar";
  TempFolder songs;
  if (!fs::exists(song)) {
    song = fs::path(songs.path()) / "Built song.kar";
    WriteFileBytes(song.string(), BuiltKaraokeSong());
  }
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  SaveSettings([](Settings& s) {
    s.SoundFonts = false;  // the song goes to the MIDI port
    s.MidiLse = false;
    s.Autostart = 1;
    s.RisTimer = 10;
  });
  app().SetCommandText(song.string());
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  Mainw& main = app().mainw();
  main.Form_Activate();

  EXPECT_EQ(main.LabelTitle->text().toStdString(), song.stem().string());
  ASSERT_TRUE(app().timer().state().Running) << "the song starts by itself";
  const std::vector<NoteOn> expected = SongNotes();
  ASSERT_GE(expected.size(), 128u);

  const int period = app().settings().RisTimer;
  const int32_t songEnd = app().midi().eventList().Time[size_t(app().midi().eventList().Count)];
  for (int ticks = 0; app().timer().state().Running && ticks < songEnd / period + 1000; ++ticks) {
    clock().advance(period);
    timers().Live().Fire();
  }
  EXPECT_FALSE(app().timer().state().Running) << "the song ends by itself";
  EXPECT_FALSE(AnyNoteMarked());

  // Every note, in the song's order, no later than one period after its time in the song.
  const std::vector<NoteOn> played = PortNotes();
  ASSERT_EQ(played.size(), expected.size());
  const double start = played.front().ms - expected.front().ms;
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i));
    EXPECT_EQ(played[i].channel, expected[i].channel);
    EXPECT_EQ(played[i].note, expected[i].note);
    EXPECT_GE(played[i].ms - start, expected[i].ms - period);
    EXPECT_LE(played[i].ms - start, expected[i].ms + period);
  }

  const std::string before = ReadFileBytes(app().options().FilePath());
  app().settings().WindowMode = 2;
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  main.ExitPrg_Click();
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(midiPorts().IsOpen(0));
  EXPECT_NE(ReadFileBytes(app().options().FilePath()), before) << "the exit saves the settings";
}

}  // namespace
