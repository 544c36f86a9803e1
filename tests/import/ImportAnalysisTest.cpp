// What the import makes of one file: type, values, verdict and the lists, on files made here.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbwindow/DatabaseWindowFixture.h"
#include "import/ImportAnalysis.h"
#include "import/ImportFiles.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "support/Id3Builder.h"
#include "support/SmfBuilder.h"

namespace {

// The checks go two ways: Analyse calls the analysis directly and returns its result, while
// Db().Check puts what it finds into the import state behind State(). The lists there stay from
// one check to the next, so a test of several files must clear them or expect the sum.
class ImportCheck : public DatabaseWindow {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(songs.file(name), bytes);
    return songs.file(name);
  }
  FileAnalysis Analyse(const std::string& path) { return AnalyseImportFile(path, DataBaseW::ImportInputs(app())); }
  ImportState& State() { return app().import(); }
};

TEST_F(ImportCheck, TempoOfAMidiSongInBeatsPerMinute) {
  struct Case {
    std::optional<uint32_t> tempo;
    const char* status;
    const char* bpm;
  };
  // A tempo event holds microseconds per quarter note, and the field holds 60,000,000 divided by
  // it: 600,000 gives 100, and 461,538 gives 130.00009, kept as 130. A song without the event
  // counts as 120, the same as 500,000.
  const Case cases[] = {
      {std::nullopt, "ok", "120"}, {500'000, "ok", "120"}, {600'000, "ok", "100"}, {461'538, "ok", "130"},
      // 60,000 beats per minute do not fit the field: the file is refused.
      {1'000, "ko", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo ? std::to_string(*c.tempo) : "none");
    const std::string path = Write("t.mid", MidiSong([&](SmfBuilder& smf) {
      if (c.tempo) smf.Tempo(0, *c.tempo);
    }));
    const FileAnalysis a = Analyse(path);
    EXPECT_EQ(a.record.status, c.status);
    EXPECT_EQ(a.record.tempo, c.bpm);
    EXPECT_EQ(a.invalid, std::string(c.status) == "ko");
  }
}

TEST_F(ImportCheck, KeyOfAMidiSongAsFourCharacters) {
  struct Case {
    std::optional<std::pair<uint8_t, uint8_t>> signature;
    const char* key;
  };
  // The first byte counts sharps as a signed number, so 253 is -3, three flats, and with mode 0
  // that is Eb major; 2 with mode 1 is B minor. Names are padded with spaces to four characters.
  const Case cases[] = {
      {{{2, 1}}, "B m "},
      {{{253, 0}}, "Eb  "},
      // A mode above minor counts as major.
      {{{2, 2}}, "D   "},
      {std::nullopt, "-   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string path = Write("k.mid", MidiSong([&](SmfBuilder& smf) {
      // The braces build a string of exactly two bytes, so a mode of 0 stays in it; a C string
      // would end there.
      if (c.signature) smf.Meta(0, 0x59, std::string{char(c.signature->first), char(c.signature->second)});
    }));
    const FileAnalysis a = Analyse(path);
    EXPECT_EQ(a.record.key, c.key);
    // Set for the song without a key signature too: its dash is a key like the others.
    EXPECT_TRUE(a.keySet);
  }
}

TEST_F(ImportCheck, TitleAndInterpreterFromTheFirstHundredEventsOfEachTrack) {
  using Fill = std::function<void(SmfBuilder&)>;
  const auto markers = [](int n) {
    return [n](SmfBuilder& smf) {
      for (int i = 0; i < n; ++i) smf.Marker(0, "m");
    };
  };
  struct Case {
    const char* name;
    Fill conductor;
    const char* title;
    const char* interpreter;
  };
  const Case cases[] = {
      {"a name event is the title; the second SysEx text the interpreter",
       [](SmfBuilder& smf) {
         // With a name event the first SysEx text fills neither field, yet it still counts as the
         // first: the interpreter is the second.
         smf.Meta(0, 0x03, "Song Name").SysEx(0, SysExText(2, "Ignored")).SysEx(0, SysExText(3, "Singer"));
       },
       "Song Name", "Singer"},
      // A text at event 0 seen twice would make "First" the interpreter too.
      {"the first SysEx text is the title when there is no name",
       [](SmfBuilder& smf) { smf.SysEx(0, SysExText(2, "First")).SysEx(0, SysExText(2, "Second")); }, "First",
       "Second"},
      {"parentheses leave the interpreter", [](SmfBuilder& smf) {
         smf.SysEx(0, SysExText(2, "T")).SysEx(0, SysExText(2, "(Band)"));
       }, "T", "Band"},
      {"codes 1 and 12 do not count, 2 and 11 do",
       [](SmfBuilder& smf) {
         // Were either code counted, its text would take the title, as both come before "Two".
         smf.SysEx(0, SysExText(1, "One")).SysEx(0, SysExText(12, "Twelve"));
         smf.SysEx(0, SysExText(2, "Two")).SysEx(0, SysExText(11, "Eleven"));
       },
       "Two", "Eleven"},
      {"a text of six bytes or fewer does not count", [](SmfBuilder& smf) {
         // The length is given because the text starts with a zero byte. Its code 2 would count,
         // so what drops it is its size of six bytes.
         smf.SysEx(0, std::string("\x00\x20\x24\x00\x02\xF7", 6)).SysEx(0, SysExText(2, "Real"));
       }, "Real", ""},
      {"a name at event 99 is seen", [&](SmfBuilder& smf) {
         // The markers are events 0 to 98, so the name is event 99, the last of the first hundred.
         markers(99)(smf);
         smf.Meta(0, 0x03, "Late");
       }, "Late", ""},
      {"a name at event 100 is not", [&](SmfBuilder& smf) {
         markers(100)(smf);
         smf.Meta(0, 0x03, "Too late");
       }, "", ""},
      {"texts of the Windows code page", [](SmfBuilder& smf) { smf.Meta(0, 0x03, "Caf\xE9"); }, "Caf\xC3\xA9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileAnalysis a = Analyse(Write("n.mid", MidiSong(c.conductor)));
    EXPECT_EQ(a.record.status, "ok");
    EXPECT_EQ(a.record.title, c.title);
    EXPECT_EQ(a.record.interpreter, c.interpreter);
  }
}

TEST_F(ImportCheck, RefusedMidiFilesAreListedAndNotImported) {
  OpenFromMenu();
  // A MIDI song wrapped in RIFF does not start with "M".
  const std::string riff = Write("riff.mid", "RIFF\x10\x00\x00\x00RMIDdata" + MidiSong());
  Db().Check(riff);
  EXPECT_EQ(State().analysis.status, "ko");
  EXPECT_EQ(State().ImportInvalidList, riff + "*  - Invalid file\r\n");

  // Two events in all: one note and the end of its track.
  SmfBuilder two(0);
  two.Track().NoteOn(0, 1, 60, 100);
  const std::string tiny = Write("tiny.mid", two.Bytes());
  // Check appends to the list, so the first file's line has to go before the second is compared.
  State().ImportInvalidList.clear();
  Db().Check(tiny);
  // Unlike the wrapped song, this one leaves the status empty instead of "ko", but both land in
  // the invalid list.
  EXPECT_EQ(State().analysis.status, "");
  EXPECT_EQ(State().ImportInvalidList, tiny + "*  - Invalid file\r\n");
  EXPECT_EQ(State().ImportExistingList, "");
}

TEST_F(ImportCheck, TypeByTheLastThreeCharacters) {
  Write("x.cdg", "graphics");
  Write("x.mp3", "");
  Write("up.mp3", "");
  Write("UP.CDG", "graphics");
  Write("w.wav", "");
  Write("w.cdg", "graphics");
  Write("alone.cdg", "graphics");
  Write("plain.mp3", "");
  Write("v.wmv", "");
  Write("t.txt", "");
  Write("p.jpg", "");
  Write("a.midi", MidiSong());
  Write("a.mp4a", "");
  Write("karaokemid", MidiSong());
  struct Case {
    const char* file;
    const char* status;
    const char* type;
    const char* karaoke;
  };
  // The dot does not matter: "karaokemid" is a MID, while a.midi ends in "idi" and gets no type.
  // An MP3 with a CDG of the same name, whatever its case, becomes CDG; a WAV beside one stays
  // WAV. A CDG alone is taken here, though with quick import off it gets no status.
  const Case cases[] = {
      {"x.mp3", "ok", "CDG", "Y"},      {"up.mp3", "ok", "CDG", "Y"},    {"w.wav", "ok", "WAV", "N"},
      {"alone.cdg", "ok", "CDG", "Y"},  {"plain.mp3", "ok", "MP3", "N"}, {"v.wmv", "ok", "WMV", "N"},
      {"t.txt", "ok", "TXT", "Y"},      {"p.jpg", "ok", "JPG", "N"},     {"a.midi", "", "", ""},
      {"a.mp4a", "", "", ""},           {"karaokemid", "ok", "MID", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FileAnalysis a = Analyse(songs.file(c.file));
    EXPECT_EQ(a.record.status, c.status);
    EXPECT_EQ(a.record.type, c.type);
    EXPECT_EQ(a.record.karaoke, c.karaoke);
    EXPECT_EQ(a.record.tempo, std::string(c.type) == "MID" ? "120" : "");
    // An unknown type is passed over with an empty record, not reported as invalid.
    EXPECT_FALSE(a.invalid);
  }
}

TEST_F(ImportCheck, WithoutQuickImportTheTagsLandAndAFileThatDoesNotOpenIsListed) {
  ASSERT_FALSE(SilentMp3().empty());
  // With quick import off the audio files are opened, which is what reads their tags and finds the
  // ones that do not open.
  app().import().options.quickImport = false;
  const std::string v2 = Write("v2.mp3", id3::Tag(TextFrame("TIT2", "Title 2") + TextFrame("TPE1", "Artist 2") +
                                                  TextFrame("TCOM", "Composer 2")) +
                                             SilentMp3());
  const std::string v1 = Write("v1.mp3", SilentMp3() + Id3v1("Caf\xE9", "Old Artist"));
  const std::string wav = songs.file("info.wav");
  WriteWavWithInfo(wav, "Wave Title", "Wave Artist");
  const std::string noise = Write("noise.mp3", std::string(3000, '\x5A'));
  const std::string cdgOnly = Write("orphan.cdg", "graphics");
  struct Case {
    std::string path;
    const char* status;
    const char* title;
    const char* artist;
    const char* author;
  };
  const Case cases[] = {
      {v2, "ok", "Title 2", "Artist 2", "Composer 2"},
      {v1, "ok", "Caf\xC3\xA9", "Old Artist", ""},
      {wav, "ok", "Wave Title", "Wave Artist", ""},
      {noise, "", "", "", ""},
      // The MP3 it would play is missing.
      {cdgOnly, "", "", "", ""},
  };
  // The invalid list is not cleared between the cases, so the expected text grows in the same
  // order and is compared once at the end.
  std::string listed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Db().Check(c.path);
    EXPECT_EQ(State().analysis.status, c.status);
    EXPECT_EQ(State().analysis.title, c.title);
    EXPECT_EQ(State().analysis.interpreter, c.artist);
    EXPECT_EQ(State().analysis.author, c.author);
    if (std::string(c.status).empty()) listed += c.path + "*  - Invalid file\r\n";
  }
  EXPECT_EQ(State().ImportInvalidList, listed);
}

TEST_F(ImportCheck, TheRecordKeepsTheLastMidiSongsKeyAfterOtherFiles) {
  Db().Check(Write("k.mid", MidiSong([](SmfBuilder& smf) { smf.Meta(0, 0x59, std::string{char(253), char(0)}); })));
  // The text file replaces the type but leaves the key of the song before it: both checks write to
  // the same record.
  Db().Check(Write("t.txt", ""));
  EXPECT_EQ(State().analysis.type, "TXT");
  EXPECT_EQ(State().analysis.key, "Eb  ");
}

TEST_F(ImportCheck, AFileIsInTheDatabaseOnlyWhenAStoredFileHasItsWholeName) {
  OpenFromMenu();
  platform::SqlDatabase& db = *app().dataBaseWData1().Database();
  const std::string song = Write("Song.mid", MidiSong());
  const std::string quoted = Write("It's.mid", MidiSong());
  State().options.skipDuplicates = true;
  struct Case {
    const char* stored;
    std::string path;
    const char* status;
  };
  // What counts is the name after the last slash or backslash, without regard to case. MySong.mid
  // ends with the same letters and must not match; % and _ are wildcards in an SQL LIKE and must
  // count as plain characters. The apostrophe would end a text pasted into SQL.
  const Case cases[] = {
      {"/other/song.MID", song, "db"},
      {"D:\\x\\Song.mid", song, "db"},
      {"/other/MySong.mid", song, "ok"},
      {"/other/S%ng.mid", song, "ok"},
      {"/other/S_ng.mid", song, "ok"},
      {"C:\\music\\it's.MID", quoted, "db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // One stored row per case, so that the status can come from no other name.
    ASSERT_TRUE(db.Execute("DELETE FROM Songs"));
    ASSERT_TRUE(db.Execute("INSERT INTO Songs (Songlist, File, Type) VALUES (1, ?, 'MID')", {std::string(c.stored)}));
    State().ImportExistingList.clear();
    Db().Check(c.path);
    EXPECT_EQ(State().analysis.status, c.status);
    EXPECT_EQ(State().ImportExistingList, std::string(c.status) == "db" ? c.path + "\r\n" : "");
  }
}

}  // namespace
