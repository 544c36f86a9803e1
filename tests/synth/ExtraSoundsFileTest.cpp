// The extra-voice file ExtraSND.lexv by its bytes: the slots' order and fields, the round trip,
// short files, a failed save, names in Windows-1252, and damaged and random files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "support/AppFixture.h"
#include "support/Failures.h"
#include "support/FuzzInputs.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

namespace fs = std::filesystem;

// 17 families of 128 slots make 2,176 slots, and at 128 bytes each that is 278,528. A literal here
// keeps the size checks independent of the constants in UserSuoni.
constexpr size_t kFileBytes = 278528;

class ExtraSoundsFile : public AppFixture {
 protected:
  SoundNameTables& T() { return app().soundNames(); }
  UserSuoni& U() { return app().userSuoni(); }
  std::string Path() { return U().ExtraSoundsPath(); }
  // A failed read is recorded as a test failure but does not stop the test, which goes on with
  // whatever was read.
  std::string Bytes() {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(Path(), bytes));
    return bytes;
  }
  static void Put(ExtraVoiceRecord& voice, const std::string& name, int program, int msb, int lsb) {
    voice.Name = FixedSoundName(name);
    voice.Program = uint8_t(program);
    voice.MSB = uint8_t(msb);
    voice.LSB = uint8_t(lsb);
  }
  // Every slot of every family a voice of its own.
  void FillEverySlot() {
    // Family 5, slot 5 becomes "V5.5" with program 4, MSB 5 and LSB 10. Slots count from 1, so the
    // program equals the voice's zero-based place in its family, which the short-file test relies
    // on to recognise a stored slot.
    for (int f = 0; f < SoundNameTables::kFamilies; ++f)
      for (int s = 1; s <= SoundNameTables::kSlots; ++s)
        Put(T().extraVoices[size_t(f)][size_t(s)], "V" + std::to_string(f) + "." + std::to_string(s), s - 1, f,
            (f + s) % 128);
  }
  // Index 0 of each family is not compared, since only slots 1 to 128 have a place in the file.
  bool SameVoices(const SoundNameTables& a, const SoundNameTables& b) {
    for (int f = 0; f < SoundNameTables::kFamilies; ++f)
      for (int s = 1; s <= SoundNameTables::kSlots; ++s) {
        const ExtraVoiceRecord& x = a.extraVoices[size_t(f)][size_t(s)];
        const ExtraVoiceRecord& y = b.extraVoices[size_t(f)][size_t(s)];
        if (x.Name != y.Name || x.Program != y.Program || x.MSB != y.MSB || x.LSB != y.LSB) return false;
      }
    return true;
  }
};

TEST_F(ExtraSoundsFile, EachSlotHoldsOneVoiceInFamilyThenSlotOrder) {
  Put(T().extraVoices[0][1], "Café", 8, 1, 2);
  // The last slot of family 1 is file slot 1 * 128 + 127 = 255, so it starts at byte 32,640 and
  // borders on the next family.
  Put(T().extraVoices[1][128], "Last Piano", 3, 4, 5);
  Put(T().extraVoices[16][1], "Pure", 127, 16, 0);
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  const std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), kFileBytes);
  struct Case {
    size_t slot;  // k: family k div 128, voice k mod 128 + 1
    std::string name;
    int program, msb, lsb;
  };
  const Case cases[] = {
      {0, "Caf\xE9", 8, 1, 2},
      {1 * 128 + 127, "Last Piano", 3, 4, 5},
      {16 * 128 + 0, "Pure", 127, 16, 0},
      {1, std::string(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const std::string slot = bytes.substr(c.slot * 128, 128);
    // A used name is padded with spaces, an unused one is all zero bytes. "Caf\xE9" is four bytes
    // in the file and so gets 20 spaces.
    const std::string name = c.name.empty() ? std::string(24, '\0') : c.name + std::string(24 - c.name.size(), ' ');
    EXPECT_EQ(slot.substr(0, 24), name);
    EXPECT_EQ(uint8_t(slot[24]), c.program);
    EXPECT_EQ(uint8_t(slot[25]), c.msb);
    EXPECT_EQ(uint8_t(slot[26]), c.lsb);
    // After the 24 name bytes and the three numbers, the remaining 101 bytes of the slot must be
    // zero.
    EXPECT_EQ(slot.substr(27), std::string(101, '\0'));
  }
  // In memory the name reads back as UTF-8, where the accented letter takes two bytes, hence five
  // bytes here against four in the file.
  EXPECT_EQ(StoredName(T().extraVoices[0][1].Name).substr(0, 5), "Café");
}

TEST_F(ExtraSoundsFile, WhatIsSavedLoadsBackTheSame) {
  FillEverySlot();
  const SoundNameTables saved = T();
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  // Empties the table, so the voices compared below can only have come from the file.
  T().extraVoices = {};
  ASSERT_TRUE(U().LoadExtraSoundsFile(Path()));
  EXPECT_TRUE(SameVoices(T(), saved));
  EXPECT_TRUE(dialogs().shown().empty());
}

// A slot past the end of a short file reads as an empty voice; the slots before it as stored.
TEST_F(ExtraSoundsFile, ShortFilesGiveEmptySlotsWithoutABox) {
  FillEverySlot();
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  const std::string whole = Bytes();
  struct Case {
    size_t length;
    size_t fullSlots;  // slots read as stored
  };
  // Half the file is 1,088 whole slots. Cutting 101 bytes leaves the last slot its 27 meaningful
  // bytes, so all 2,176 still read as stored. 1,000 bytes hold seven slots (896 bytes) and 104
  // bytes of an eighth.
  const Case cases[] = {{0, 0}, {kFileBytes / 2, 1088}, {kFileBytes - 101, 2176}, {1000, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_TRUE(platform::WriteFileAtomic(Path(), whole.substr(0, c.length)));
    // Refills the table so that a slot past the end is empty only if the load cleared it.
    FillEverySlot();
    ASSERT_TRUE(U().LoadExtraSoundsFile(Path()));
    for (size_t k = 0; k < UserSuoni::kFileSlots; ++k) {
      const ExtraVoiceRecord& voice = T().extraVoices[k / 128][k % 128 + 1];
      // A slot the file's end cuts through meets neither condition and is not checked: for 1,000
      // bytes that is slot 7, which starts at 896.
      if (k < c.fullSlots) {
        ASSERT_EQ(voice.Program, k % 128) << k;
      } else if (k * 128 >= c.length) {
        ASSERT_TRUE(voice.Empty()) << k;
        ASSERT_EQ(voice.Program + voice.MSB + voice.LSB, 0) << k;
      }
    }
  }
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ExtraSoundsFile, ALongerOldFileKeepsItsBytesPastTheLastSlot) {
  // The old slots are filled with 'x', so any byte the save does not write would show up in the
  // checks.
  ASSERT_TRUE(platform::WriteFileAtomic(Path(), std::string(kFileBytes, 'x') + "tail"));
  Put(T().extraVoices[0][1], "New", 1, 2, 3);
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  const std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), kFileBytes + 4);
  EXPECT_EQ(bytes.substr(kFileBytes), "tail");
  EXPECT_EQ(bytes.substr(0, 3), "New");
  EXPECT_EQ(bytes.substr(27, 101), std::string(101, '\0')) << "the slots themselves are written whole";
}

TEST_F(ExtraSoundsFile, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
  FillEverySlot();
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  const std::string old = Bytes();
  // Changes the table after the good save, so the old file and a newly written one would differ.
  Put(T().extraVoices[5][5], "Changed", 9, 9, 9);
  EXPECT_FALSE(RunWithReadOnlyFolder(home(), [&] { return U().SaveExtraSoundsFile(Path()); }));
  EXPECT_EQ(Bytes(), old);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error!");
  EXPECT_EQ(dialogs().shown()[0].text, "File access error.\r\nCannot save : " + Path());
  EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(StoredName(T().extraVoices[5][5].Name).substr(0, 7), "Changed") << "the table stays as it was";
}

TEST_F(ExtraSoundsFile, AFileThatCannotBeReadSaysSoAndChangesNothing) {
  // A folder in the file's place makes the read fail without depending on access rights.
  fs::create_directory(home() + "/folder.lxvl");
  FillEverySlot();
  const SoundNameTables before = T();
  EXPECT_FALSE(U().LoadExtraSoundsFile(home() + "/folder.lxvl"));
  EXPECT_TRUE(SameVoices(T(), before));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error while loading extra sounds");
  EXPECT_EQ(dialogs().shown()[0].text, "Error!");
}

// Any bytes read into voices without a box, and the table read from any file writes back the
// same first 27 bytes of each of the 2,176 slots.
TEST_F(ExtraSoundsFile, DamagedAndRandomFilesReadIntoVoices) {
  FillEverySlot();
  ASSERT_TRUE(U().SaveExtraSoundsFile(Path()));
  FuzzCorpus corpus;
  // The 300-byte seed ends 44 bytes into its third slot, and the last seed is just the 27
  // meaningful bytes of one slot.
  corpus.seeds = {Bytes(), Bytes().substr(0, 300), std::string(27, '\xFF')};
  // The last token holds the five byte values Windows-1252 leaves undefined; they too must come
  // back unchanged after a load and a save.
  corpus.tokens = {std::string(24, ' '), std::string(27, '\0'), "Caf\xE9", "\x81\x8D\x8F\x90\x9D"};
  corpus.allocationBound = [](size_t n) { return (size_t{1} << 20) + 4 * n; };
  const std::string path = home() + "/fuzz.lxvl";
  ForEachFuzzInput(20261219, FuzzInputCount(200), corpus, [&](const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
    ASSERT_TRUE(U().LoadExtraSoundsFile(path));
    ASSERT_TRUE(U().SaveExtraSoundsFile(path));
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(path, written));
    // Saving over the same path fills a short file up to full size, while a longer one keeps its
    // length.
    ASSERT_EQ(written.size(), std::max(bytes.size(), kFileBytes));
    for (size_t k = 0; k < UserSuoni::kFileSlots; ++k) {
      const size_t at = k * 128;
      std::string expected(27, '\0');
      // Bytes the input lacks are expected as zeros: an input of 270 bytes gives slot 2, at byte
      // 256, 14 bytes of its own and 13 zeros.
      if (at < bytes.size()) expected.replace(0, std::min<size_t>(27, bytes.size() - at), bytes.substr(at, 27));
      ASSERT_EQ(written.substr(at, 27), expected) << "slot " << k;
    }
  });
  // One check after the loop covers every input, as a box shown for one of them would still be
  // listed.
  EXPECT_TRUE(dialogs().shown().empty());
}

}  // namespace
