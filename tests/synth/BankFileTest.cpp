// The bank file Bank.lbk and the personal .pbk files by their bytes: one 128-byte slot per
// channel, the shortest file a reader takes, the files it refuses without touching the table,
// the letter case of the program folder's file, a failed save, damaged and random files, and
// what a loaded flag does to a song's bank selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "playlist/SongCell.h"
#include "app/Utility.h"
#include "sequencer/SequencerState.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "support/AppFixture.h"
#include "support/Failures.h"
#include "support/FuzzInputs.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "synth/BankSelectTable.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  int16_t useMsb, useLsb;
  uint8_t msb, lsb;
};

// Channel n: forced MSB on odd channels, LSB on channels of three, values from the channel.
Entry EntryOf(int ch) {
  return {int16_t(ch % 2 ? -1 : 0), int16_t(ch % 3 == 0 ? -1 : 0), uint8_t(ch * 7), uint8_t(200 + ch)};
}

// The file as the test expects it: 16 slots of 128 bytes, a record at the start of each.
std::string FileOf(Entry (*entry)(int)) {
  std::string bytes(2048, '\0');
  for (int ch = 1; ch <= 16; ++ch) {
    const Entry e = entry(ch);
    const size_t at = size_t(ch - 1) * 128;
    bytes[at] = char(e.useMsb & 0xFF);
    bytes[at + 1] = char((e.useMsb >> 8) & 0xFF);
    bytes[at + 2] = char(e.useLsb & 0xFF);
    bytes[at + 3] = char((e.useLsb >> 8) & 0xFF);
    bytes[at + 4] = char(e.msb);
    bytes[at + 5] = char(e.lsb);
  }
  return bytes;
}

class BankFile : public AppFixture {
 protected:
  BankSelectTable& T() { return app().bankSelect(); }
  Utility& U() { return app().utility(); }
  std::string Path() { return home() + "/Bank.lbk"; }
  std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  void Fill(Entry (*entry)(int)) {
    for (int ch = 1; ch <= 16; ++ch) {
      const Entry e = entry(ch);
      BankSelect& b = T().channel[size_t(ch)];
      b.useMsb = e.useMsb;
      b.useLsb = e.useLsb;
      b.msb = e.msb;
      b.lsb = e.lsb;
    }
  }
  // Channel by channel as "useMsb useLsb msb lsb".
  std::vector<std::string> Table() {
    std::vector<std::string> rows;
    for (int ch = 1; ch <= 16; ++ch) {
      const BankSelect& b = T().channel[size_t(ch)];
      rows.push_back(std::to_string(b.useMsb) + " " + std::to_string(b.useLsb) + " " + std::to_string(b.msb) + " " +
                     std::to_string(b.lsb));
    }
    return rows;
  }
  std::vector<std::string> TableOf(Entry (*entry)(int)) {
    std::vector<std::string> rows;
    for (int ch = 1; ch <= 16; ++ch) {
      const Entry e = entry(ch);
      rows.push_back(std::to_string(e.useMsb) + " " + std::to_string(e.useLsb) + " " + std::to_string(e.msb) + " " +
                     std::to_string(e.lsb));
    }
    return rows;
  }
};

TEST_F(BankFile, TheWriterPutsChannelNAtTheStartOfSlotN) {
  Fill(EntryOf);
  ASSERT_TRUE(U().SaveBankFile(Path()));
  EXPECT_EQ(Bytes(Path()), FileOf(EntryOf));
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(BankFile, AFileOfAllSixteenRecordsLoadsEveryChannelAndAShorterOneNone) {
  const std::string whole = FileOf(EntryOf);
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: no file
    bool loads;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"the last slot ends after its record", whole.substr(0, 1926), true},
      {"the last record cut", whole.substr(0, 1925), false},
      {"the earlier six-byte records", whole.substr(0, 96), false},
      {"empty", std::string(), false},
      {"missing", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill([](int) { return Entry{0, 0, 0, 0}; });
    T().channel[9].msb = 99;
    dialogs().clearShown();
    fs::remove(Path());
    if (c.content) ASSERT_TRUE(platform::WriteFileAtomic(Path(), *c.content));
    EXPECT_EQ(U().LoadBankFile(Path()), c.loads);
    if (c.loads) {
      EXPECT_EQ(Table(), TableOf(EntryOf));
      EXPECT_TRUE(dialogs().shown().empty());
    } else {
      EXPECT_EQ(Table()[8], "0 0 99 0") << "the table stays as it was";
      EXPECT_EQ(Table()[0], "0 0 0 0");
      EXPECT_TRUE(ShowedDialog("Error!", "Bank not loaded, reinstall Lyravox"));
    }
  }
}

TEST_F(BankFile, TheNinetySixZeroBytesOfAnEarlierBuildAreTheEmptyTable) {
  Fill(EntryOf);
  ASSERT_TRUE(platform::WriteFileAtomic(Path(), std::string(96, '\0')));
  EXPECT_TRUE(U().LoadBankFile(Path()));
  EXPECT_EQ(Table(), std::vector<std::string>(16, "0 0 0 0"));
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(BankFile, TheProgramFoldersFileIsFoundWhateverItsLetterCase) {
  struct Case {
    std::vector<const char*> onDisk;
    const char* found;
  };
  const Case cases[] = {{{}, "Bank.lbk"}, {{"bank.lbk"}, "bank.lbk"}, {{"BANK.LBK"}, "BANK.LBK"},
                        {{"bank.lbk", "Bank.lbk"}, "Bank.lbk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    for (const char* name : {"bank.lbk", "Bank.lbk", "BANK.LBK"}) fs::remove(home() + "/" + name);
    for (const char* name : c.onDisk) ASSERT_TRUE(platform::WriteFileAtomic(home() + "/" + name, "x"));
    EXPECT_EQ(U().BankFilePath(), home() + "/" + c.found);
  }
}

TEST_F(BankFile, AFailedSaveKeepsTheOldFileWholeAndSaysWhere) {
  ASSERT_TRUE(U().SaveBankFile(Path()));
  const std::string old = Bytes(Path());
  Fill(EntryOf);
  EXPECT_FALSE(RunWithReadOnlyFolder(home(), [&] { return U().SaveBankFile(Path()); }));
  EXPECT_EQ(Bytes(Path()), old);
  EXPECT_TRUE(ShowedDialog("Error!", "File access error.\r\nCannot save : " + Path()));
}

// Whatever the file holds, a load takes all 16 records as stored or changes nothing.
TEST_F(BankFile, DamagedAndRandomFilesLoadWholeOrNotAtAll) {
  FuzzCorpus corpus;
  corpus.seeds = {FileOf(EntryOf), FileOf(EntryOf).substr(0, 1926), std::string(96, '\0')};
  corpus.tokens = {std::string("\xFF\xFF", 2), std::string(6, '\0'), std::string("\x01\x00", 2)};
  corpus.allocationBound = [](size_t n) { return (size_t{1} << 20) + 4 * n; };
  const std::string path = home() + "/fuzz.pbk";
  ForEachFuzzInput(20261220, FuzzInputCount(200), corpus, [&](const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
    Fill(EntryOf);
    const bool loaded = U().LoadBankFile(path);
    const bool earlierEmpty = bytes == std::string(96, '\0');
    ASSERT_EQ(loaded, bytes.size() >= 1926 || earlierEmpty);
    if (!loaded) {
      ASSERT_EQ(Table(), TableOf(EntryOf));
      return;
    }
    ASSERT_TRUE(U().SaveBankFile(path));
    const std::string written = Bytes(path);
    ASSERT_EQ(written.size(), 2048u);
    for (size_t slot = 0; slot < 16; ++slot) {
      const std::string record = earlierEmpty ? std::string(6, '\0') : bytes.substr(slot * 128, 6);
      ASSERT_EQ(written.substr(slot * 128, 6), record) << "slot " << slot;
      ASSERT_EQ(written.substr(slot * 128 + 6, 122), std::string(122, '\0')) << "slot " << slot;
    }
  });
}

// A flag word of 1, which the bank window never writes, forces the bank in playback all the
// same: the song's bank select on that channel goes nowhere.
class BankFilePlayback : public SongFixture {};

TEST_F(BankFilePlayback, AFlagWordOfOneDropsTheSongsBankSelectOnItsChannel) {
  std::string bytes(2048, '\0');
  bytes[2 * 128] = 1;  // channel 3, use-MSB
  bytes[2 * 128 + 4] = 9;
  ASSERT_TRUE(platform::WriteFileAtomic(home() + "/Bank.lbk", bytes));
  ASSERT_TRUE(app().utility().LoadBankFile(app().utility().BankFilePath()));
  S().Autostart = 0;
  SmfBuilder smf(0, 480);
  smf.Track().Controller(0, 3, 0, 5).Controller(0, 4, 0, 6).Program(10, 3, 20).NoteOn(10, 3, 60, 100).NoteOff(
      480, 3, 60);
  M().OpenSong(Song("bank.mid", smf.Bytes()), false, false);
  ClearSent();
  M().PlaySong();
  TickUntil([&] { return bool(app().playState().SongEnded); });
  std::vector<std::string> controllers;
  for (const ::Sent& s : SentSince(0xB0, 0xCF))
    if (s.hex.rfind("B2 00", 0) == 0 || s.hex.rfind("B3 00", 0) == 0 || s.hex.rfind("C2", 0) == 0)
      controllers.push_back(s.hex);
  // The sequencer's own order of events at one time is not what is tested here.
  std::sort(controllers.begin(), controllers.end());
  EXPECT_EQ(controllers, (std::vector<std::string>{"B2 00 09", "B3 00 06", "C2 14"}));
}

}  // namespace
