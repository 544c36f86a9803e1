// The user sound and user kit files by their bytes: where each record lies, what a round trip
// keeps, the export and import through scripted dialogs, failed writes, and damaged and
// random files for each of the four readers.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "support/AppFixture.h"
#include "support/Failures.h"
#include "support/FuzzInputs.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/UserSoundFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogKind;
using platform::MsgAnswer;
using platform::MsgIcon;

// Checks the reading and writing of user sounds and user kits against exact bytes. The tests fill
// the banks with values that tell slots and fields apart, have Utility write them, look at the raw
// file and load it again. A file is a row of 128-byte slots with a record at the front of each: 96
// slots for the sounds, 129 for a kit, its head and then its 128 notes. The banks, the name tables
// and the scripted dialogs belong to the app and are shared by the steps of a test, so a step
// refills or clears them before it checks what a load brought.
constexpr size_t kSoundsBytes = 12288;
// 96 kits of 129 slots of 128 bytes: 96 * 129 * 128 = 1585152. Kit 0 has no place in the file.
constexpr size_t kKitsBytes = 1585152;
// One kit alone, as a .udk holds it: 129 * 128 = 16512.
constexpr size_t kKitBytes = 16512;
// The shortest files an import takes: the last slot ends with its record.
constexpr size_t kWholeSoundsBytes = 12203;
// 128 full slots and the seven bytes of note 127: 128 * 128 + 7 = 16391. The sounds' figure is
// made the same way, 95 * 128 + 43 = 12203.
constexpr size_t kWholeKitBytes = 16391;

// The name must not be longer than the width, as the unsigned subtraction would wrap round. The
// width counts bytes: a name with one two-byte UTF-8 letter needs 25 to fill 24 characters.
std::string Padded(const std::string& name, size_t width = 32) { return name + std::string(width - name.size(), ' '); }

class UserSoundFiles : public AppFixture {
 protected:
  Utility& U() { return app().utility(); }
  UserSoundBank& B() { return app().userSounds(); }
  SoundNameTables& T() { return app().soundNames(); }
  // A failed read marks the test as failed but does not stop it, since a function that returns a
  // value cannot use ASSERT.
  std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  // The ASSERT here leaves only this helper; the calling test goes on after a failed write,
  // already marked as failed.
  void Write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(platform::WriteFileAtomic(path, bytes)); }

  // Sound n: its name, program n, bank n + 1 / n + 2, each controller's value its number + n.
  void FillSounds() {
    // Record 0 is left alone, as sounds count from 1. The largest value is 78 + 96 = 174, so the
    // controllers also cover bytes above 127, and their different offsets make two swapped fields
    // show up.
    for (int n = 1; n <= 96; ++n) {
      UserSoundRecord& r = B().userSounds[size_t(n)];
      r.Name = FixedUserName("Sound " + std::to_string(n));
      r.Program = uint8_t(n);
      r.MSB = uint8_t(n + 1);
      r.LSB = uint8_t(n + 2);
      r.Resonance = uint8_t(71 + n);
      r.Cutoff = uint8_t(74 + n);
      r.Attack = uint8_t(73 + n);
      r.Release = uint8_t(72 + n);
      r.Decay = uint8_t(75 + n);
      r.VibratoDepth = uint8_t(77 + n);
      r.VibratoDelay = uint8_t(78 + n);
      r.VibratoRate = uint8_t(76 + n);
    }
  }
  // Kit k: its name and bank, note n sounding (n + k) mod 128 with every byte its own.
  void FillKits() {
    for (int k = 1; k <= 96; ++k) FillKit(k, "Kit " + std::to_string(k));
  }
  // The sound, the volume and the last byte depend on the kit, the four between them only on the
  // note. Volumes run up to 200, past the 127 of the other fields. Kit 3's note 36 has sound 39
  // and volume 42.
  void FillKit(int k, const std::string& name) {
    B().userKits[size_t(k)] = {FixedUserName(name), uint8_t(k), uint8_t(k % 7), uint8_t(k % 5)};
    for (int n = 0; n < 128; ++n)
      B().kitNotes[size_t(k)][size_t(n)] = {uint8_t((n + k) % 128), uint8_t((n + 2 * k) % 201), uint8_t((n + 3) % 128),
                                            uint8_t((n + 4) % 128),  uint8_t((n + 5) % 128),     uint8_t((n + 6) % 128),
                                            uint8_t((n + k + 7) % 128)};
  }
  struct Kits {
    std::array<UserKitRecord, 97> heads;
    std::array<UserKitNotes, 97> notes;
  };
  // Returns copies of the arrays, so what it gave stays as it was when the banks are refilled or
  // loaded later.
  Kits SavedKits() { return {B().userKits, B().kitNotes}; }
  // Compares kit a as it is in memory now with kit b of a saved copy; the two numbers differ when
  // a kit was imported into another slot.
  bool SameKit(int a, const Kits& other, int b) {
    return B().userKits[size_t(a)] == other.heads[size_t(b)] && B().kitNotes[size_t(a)] == other.notes[size_t(b)];
  }
  // User sound n has index 127 + n here, so 128 is sound 1 and 223 is sound 96. KitName counts the
  // kits in the same way.
  std::string Instrument(int index) { return StoredName(T().instrumentNames[size_t(index)]); }
  std::string KitName(int index) { return StoredName(T().kitNames[size_t(index)]); }
};

// ---- Layouts ----

TEST_F(UserSoundFiles, EachRecordLiesAtTheStartOfItsSlot) {
  // The expected slots follow from the counting: sound n lies in slot n - 1, kit k's head in slot
  // (k - 1) * 129, and its note n in the slot 1 + n after the head. Kit 3's note 36 is therefore
  // in 2 * 129 + 37 = 295, but in slot 37 of a file that holds kit 3 alone.
  FillSounds();
  FillKits();
  // Forty characters, so both limits show: the file keeps the first 32, and the name table shows
  // the first 24.
  B().userSounds[7].Name = FixedUserName("A name of forty characters, cut at 32...");
  ASSERT_TRUE(U().SaveUserSounds());
  ASSERT_TRUE(U().SaveUserKits());
  const std::string udk = home() + "/kit3.udk";
  ASSERT_TRUE(U().ExportUserKit(3, udk));
  const UserKitNote& note36 = B().kitNotes[3][36];
  const std::string head3 = Padded("Kit 3") + std::string{char(3), char(3), char(3)};
  // Spells out the order of a note's seven bytes by field name, so a change of the file's order
  // fails here even if reader and writer change together.
  const std::string notes36{char(note36.Sound),     char(note36.Volume), char(note36.Tune),  char(note36.Cutoff),
                            char(note36.Resonance), char(note36.Reverb), char(note36.Chorus)};
  struct Case {
    const char* what;
    std::string path;
    size_t size;
    size_t slot;
    std::string record;
  };
  const Case cases[] = {
      // The eight controllers in the order 71, 74, 73, 72, 75, 77, 78, 76: each byte its number + 1.
      {"sound 1 in slot 0", U().UserSoundsPath(), kSoundsBytes, 0,
       Padded("Sound 1") + std::string{1, 2, 3, 72, 75, 74, 73, 76, 78, 79, 77}},
      {"sound 96 in slot 95", U().UserSoundsPath(), kSoundsBytes, 95,
       Padded("Sound 96") + std::string{96, 97, 98, char(167), char(170), char(169), char(168), char(171), char(173),
                                        char(174), char(172)}},
      {"a forty-character name stored as 32", U().UserSoundsPath(), kSoundsBytes, 6,
       "A name of forty characters, cut " + std::string{7, 8, 9, 78, 81, 80, 79, 82, 84, 85, 83}},
      {"kit 1's head in slot 0", U().UserKitsPath(), kKitsBytes, 0, Padded("Kit 1") + std::string{1, 1, 1}},
      {"kit 3's head in slot 258", U().UserKitsPath(), kKitsBytes, 258, head3},
      {"kit 3's note 36 in slot 295", U().UserKitsPath(), kKitsBytes, 295, notes36},
      {"kit 96's note 127 in the last slot", U().UserKitsPath(), kKitsBytes, 12383,
       std::string{char(95), char((127 + 192) % 201), 2, 3, 4, 5, char((127 + 96 + 7) % 128)}},
      {"the exported kit's head in slot 0", udk, kKitBytes, 0, head3},
      {"its note 36 in slot 37", udk, kKitBytes, 37, notes36},
  };
  // The size is asserted first, because substr throws when a slot starts past the end of a short
  // file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = Bytes(c.path);
    ASSERT_EQ(bytes.size(), c.size);
    const std::string slot = bytes.substr(c.slot * 128, 128);
    EXPECT_EQ(slot.substr(0, c.record.size()), c.record);
    // Covers the rest of the slot: 85 bytes after a sound, 93 after a kit's head and 121 after a
    // note.
    EXPECT_EQ(slot.substr(c.record.size()), std::string(128 - c.record.size(), '\0')) << "the filler is zero";
  }
  ASSERT_TRUE(U().LoadUserSounds());
  EXPECT_EQ(StoredUserName(B().userSounds[7].Name), "A name of forty characters, cut ");
  EXPECT_EQ(Instrument(134), "A name of forty characte") << "shown as 24";
  EXPECT_EQ(Instrument(128), Padded("Sound 1", 24));
  EXPECT_EQ(Instrument(127 + 96), Padded("Sound 96", 24));
}

// The accented letter takes two bytes in memory and one in the file, so the 12 characters of the
// first name are 12 bytes there. Kit 2's head is at 129 * 128, right after the 129 slots of kit 1.
TEST_F(UserSoundFiles, NamesAreWindows1252InTheFiles) {
  B().userSounds[1].Name = FixedUserName("Café Strings");
  FillKit(2, "Señor Kit");
  ASSERT_TRUE(U().SaveUserSounds());
  ASSERT_TRUE(U().SaveUserKits());
  EXPECT_EQ(Bytes(U().UserSoundsPath()).substr(0, 12), "Caf\xE9 Strings");
  EXPECT_EQ(Bytes(U().UserKitsPath()).substr(129 * 128, 9), "Se\xF1or Kit");
  ASSERT_TRUE(U().LoadUserSounds());
  ASSERT_TRUE(U().LoadUserKits());
  EXPECT_EQ(Instrument(128), Padded("Café Strings", 25));
  EXPECT_EQ(KitName(129), Padded("Señor Kit", 25));
}

// ---- Round trips ----

TEST_F(UserSoundFiles, KitsOneTo96ComeBackAndKitZeroKeepsItsDefault) {
  FillKits();
  // Gives kit 0 a name that can be searched for: it must be absent from the file, and the load
  // must replace it with the default.
  FillKit(0, "Never stored");
  const Kits saved = SavedKits();
  ASSERT_TRUE(U().SaveUserKits());
  EXPECT_EQ(Bytes(U().UserKitsPath()).find("Never stored"), std::string::npos);
  // Clears the notes, so equal notes after the load can only have come from the file.
  for (int k = 0; k <= 96; ++k) B().kitNotes[size_t(k)] = {};
  ASSERT_TRUE(U().LoadUserKits());
  for (int k = 1; k <= 96; ++k) ASSERT_TRUE(SameKit(k, saved, k)) << k;
  // Kit 0 still had the name set above, so the load itself puts the default head and notes into
  // it.
  EXPECT_EQ(StoredUserName(B().userKits[0].Name), Padded("User Kit 0"));
  EXPECT_EQ(B().kitNotes[0], UserSoundBank::DefaultKitNotes());
  EXPECT_EQ(KitName(128), Padded("Kit 1", 24));
  EXPECT_EQ(KitName(223), Padded("Kit 96", 24));
}

TEST_F(UserSoundFiles, AnEmptyOrShortKitFileGivesTheDefaultKits) {
  FillKits();
  ASSERT_TRUE(U().SaveUserKits());
  const std::string whole = Bytes(U().UserKitsPath());
  struct Case {
    const char* what;
    size_t length;
    int named;  // kits 1 to this one keep their names from the file, the others are "User Kit k"
  };
  // The third length ends after the 35 bytes of kit 2's head, 32 of name and 3 of program and
  // bank, before any note of that kit. It has to stay last: the checks after the loop look at what
  // this case left in memory.
  const Case cases[] = {{"empty", 0, 0}, {"two kits", 2 * kKitBytes, 2}, {"kit 1 and kit 2's head", kKitBytes + 35, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(U().UserKitsPath(), whole.substr(0, c.length));
    // Fills all kits again before the load, so default names and notes must come from the load and
    // not from an earlier case.
    FillKits();
    ASSERT_TRUE(U().LoadUserKits());
    for (int k = 1; k <= 96; ++k) {
      const std::string name = k <= c.named ? "Kit " + std::to_string(k) : "User Kit " + std::to_string(k);
      ASSERT_EQ(KitName(127 + k), Padded(name, 24)) << k;
      // Looks only at kits with no bytes in the file; kit 2 of the third case has a head and is
      // checked after the loop.
      if (k > c.named) ASSERT_EQ(B().kitNotes[size_t(k)], UserSoundBank::DefaultKitNotes()) << k;
    }
  }
  // Kit 2's head came from the file; its notes, which the file lacks, are the defaults.
  EXPECT_EQ(B().userKits[2].Program, 2);
  EXPECT_EQ(B().kitNotes[2], UserSoundBank::DefaultKitNotes());
  // A short kit file is no error to the user: the defaults are filled in without a message box.
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(UserSoundFiles, AKitExportedAndImportedIntoAnotherSlotChangesOnlyMemory) {
  FillKits();
  ASSERT_TRUE(U().SaveUserKits());
  const std::string lud = Bytes(U().UserKitsPath());
  // FillKits writes only the records. The name table is brought up to date here, before the
  // import, so that kit 5's entry can be checked as well.
  U().RefreshUserKitNames();
  const std::string udk = home() + "/five.udk";
  ASSERT_TRUE(U().ExportUserKit(5, udk));
  ASSERT_TRUE(U().ImportUserKit(9, udk));
  // The copy is taken after the import, so this compares slot 9 with slot 5 as both are now.
  EXPECT_TRUE(SameKit(9, SavedKits(), 5)) << "name, program, bank and the 128 notes";
  EXPECT_EQ(KitName(136), Padded("Kit 5", 24)) << "at once";
  EXPECT_EQ(KitName(132), Padded("Kit 5", 24));
  EXPECT_EQ(Bytes(U().UserKitsPath()), lud) << "UserDrums.lud waits for the editor's Apply";
}

// A write replaces the bytes its own slots cover and leaves what lies beyond them. The 'x' and 'y'
// filling makes any byte that was not replaced visible, and reading the files back shows that the
// tail does not disturb an import.
TEST_F(UserSoundFiles, AnExportOverALongerFileKeepsItsTailAndImportsTheSame) {
  FillSounds();
  FillKits();
  const Kits before = SavedKits();
  const auto soundsBefore = B().userSounds;
  const std::string udk = home() + "/long.udk";
  const std::string usr = home() + "/long.usr";
  Write(udk, std::string(kKitBytes, 'x') + "old tail");
  Write(usr, std::string(kSoundsBytes + 50, 'y'));
  ASSERT_TRUE(U().ExportUserKit(4, udk));
  ASSERT_TRUE(U().WriteUserSoundsFile(usr));
  EXPECT_EQ(Bytes(udk).substr(kKitBytes), "old tail");
  EXPECT_EQ(Bytes(usr).substr(kSoundsBytes), std::string(50, 'y'));
  // Kit 4 and the sounds are changed in memory first, so the comparisons below hold only if the
  // imports really bring the old values back.
  FillKit(4, "Changed");
  B().userSounds = {};
  ASSERT_TRUE(U().ImportUserKit(4, udk));
  ASSERT_TRUE(U().ReadUserSoundsFile(usr));
  EXPECT_TRUE(SameKit(4, before, 4));
  EXPECT_EQ(B().userSounds, soundsBefore);
}

// An import takes a whole kit: the last note's slot may end after its record, a file shorter
// than that is refused and changes nothing.
TEST_F(UserSoundFiles, AKitFileCutShortIsRefusedAndAWholeOneToItsLastRecordIsTaken) {
  FillKit(5, "Whole");
  const std::string udk = home() + "/cut.udk";
  ASSERT_TRUE(U().ExportUserKit(5, udk));
  const std::string whole = Bytes(udk);
  FillKit(9, "Before");
  const UserKitRecord headBefore = B().userKits[9];
  const UserKitNotes notesBefore = B().kitNotes[9];
  const std::string nameBefore = KitName(136);
  // An empty file, one that ends three bytes into note 1's record (slot 2 starts at 256, the file
  // has 259 bytes), and one that lacks only the last byte of note 127.
  for (const size_t size : {size_t(0), size_t(2 * 128 + 3), kWholeKitBytes - 1}) {
    SCOPED_TRACE(size);
    Write(udk, whole.substr(0, size));
    EXPECT_FALSE(U().ImportUserKit(9, udk));
    EXPECT_EQ(B().userKits[9], headBefore);
    EXPECT_EQ(B().kitNotes[9], notesBefore);
    EXPECT_EQ(KitName(136), nameBefore);
  }
  // Leaves out just the 121 filler bytes after the last note. Kit 5 has not changed since the
  // export, so it serves as the expected content.
  Write(udk, whole.substr(0, kWholeKitBytes));
  ASSERT_TRUE(U().ImportUserKit(9, udk));
  EXPECT_EQ(B().userKits[9], B().userKits[5]);
  EXPECT_EQ(B().kitNotes[9], B().kitNotes[5]);
  EXPECT_EQ(KitName(136), Padded("Whole", 24));
}

// ---- The dialogs ----

TEST_F(UserSoundFiles, ExportAndImportThroughTheDialogs) {
  FillSounds();
  ASSERT_TRUE(U().SaveUserSounds());
  const std::string lpg = Bytes(U().UserSoundsPath());
  const std::string good = home() + "/good.usr";
  FillSounds();
  // The only difference between the good file and UserSounds.lpg is this name, so sound 2 and the
  // bytes of the .lpg tell which content was taken.
  B().userSounds[2].Name = FixedUserName("From the good file");
  ASSERT_TRUE(U().WriteUserSoundsFile(good));
  const std::string goodBytes = Bytes(good);
  const std::string existing = home() + "/existing.usr";
  Write(existing, "old");
  const std::string small = home() + "/small.usr";
  // These 100 bytes hold a complete 43-byte record, yet the import is refused, as it wants all 96.
  Write(small, goodBytes.substr(128, 100));  // sound 2's slot, cut to 100 bytes
  // A folder with the name of a sound file: the open dialog can return it, but it cannot be read
  // as a file.
  fs::create_directory(home() + "/folder.usr");

  struct Shown {
    DialogKind kind;
    std::string title, text;
  };
  const Shown saveDialog{DialogKind::SaveFile, "", JoinPath(app().folders().User(), "LyravoxUser")};
  const Shown openDialog{DialogKind::OpenFile, "", ""};
  const Shown overwrite{DialogKind::Message, "Warning!", "Existing file, overwrite?"};
  const Shown invalid{DialogKind::Message, "Warning!", "*  - Invalid file"};
  const Shown ok{DialogKind::Message, "Lyravox", "OK"};
  struct Case {
    const char* what;
    std::function<void()> script;
    bool exportIt;
    std::vector<Shown> shown;
    std::string lpgAfter;  // UserSounds.lpg, byte for byte
    std::string sound2;    // sound 2's name afterwards
    std::string fileAfter;  // the chosen file's path and bytes, when one is checked
    std::string fileBytes;
  };
  const std::string sound2 = Padded("Sound 2");
  const std::string oneShort = home() + "/short.usr";
  Write(oneShort, goodBytes.substr(0, kWholeSoundsBytes - 1));
  const std::string toLastRecord = home() + "/last.usr";
  Write(toLastRecord, goodBytes.substr(0, kWholeSoundsBytes));
  // Cancelling differs by direction: a cancelled export ends without a message, a cancelled import
  // shows the same box as an invalid file. A good import shows OK and also saves, so
  // UserSounds.lpg becomes goodBytes. That holds for the 12203-byte file too, since the save
  // writes all 12288 bytes and zeroes the 85 that were lacking.
  const Case cases[] = {
      {"export onto an existing file answered No",
       [&] {
         dialogs().AnswerSaveFile(existing);
         dialogs().AnswerMessage(MsgAnswer::No);
       },
       true, {saveDialog, overwrite}, lpg, sound2, existing, "old"},
      {"export onto an existing file answered Yes",
       [&] {
         dialogs().AnswerSaveFile(existing);
         dialogs().AnswerMessage(MsgAnswer::Yes);
       },
       true, {saveDialog, overwrite}, lpg, sound2, existing, lpg},
      {"export cancelled", [&] { dialogs().AnswerSaveFile(std::nullopt); }, true, {saveDialog}, lpg, sound2, "", ""},
      {"import cancelled", [&] { dialogs().AnswerOpenFile(std::nullopt); }, false, {openDialog, invalid}, lpg, sound2,
       "", ""},
      {"import of a file that cannot be read", [&] { dialogs().AnswerOpenFile(home() + "/folder.usr"); }, false,
       {openDialog, invalid}, lpg, sound2, "", ""},
      {"a 100-byte import", [&] { dialogs().AnswerOpenFile(small); }, false, {openDialog, invalid}, lpg, sound2,
       "", ""},
      {"an import one byte short of the last record", [&] { dialogs().AnswerOpenFile(oneShort); }, false,
       {openDialog, invalid}, lpg, sound2, "", ""},
      {"an import that ends with the last record", [&] { dialogs().AnswerOpenFile(toLastRecord); }, false,
       {openDialog, ok}, goodBytes, Padded("From the good file"), "", ""},
      {"a good import", [&] { dialogs().AnswerOpenFile(good); }, false, {openDialog, ok}, goodBytes,
       Padded("From the good file"), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same files, records and empty dialog list, because the good
    // imports change both UserSounds.lpg and the bank.
    Write(U().UserSoundsPath(), lpg);
    Write(existing, "old");
    FillSounds();
    dialogs().clearShown();
    // Queues the answers; this has to come before the export or import, which asks for them while
    // it runs.
    c.script();
    if (c.exportIt) U().ExportUserSounds();
    else U().ImportUserSounds();
    // Asserted before the loop, which indexes the shown dialogs by the expected count.
    ASSERT_EQ(dialogs().shown().size(), c.shown.size());
    for (size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(dialogs().shown()[i].kind, c.shown[i].kind) << i;
      EXPECT_EQ(dialogs().shown()[i].title, c.shown[i].title) << i;
      if (c.shown[i].kind != DialogKind::OpenFile) EXPECT_EQ(dialogs().shown()[i].text, c.shown[i].text) << i;
    }
    if (c.shown.back().text == invalid.text) EXPECT_EQ(dialogs().shown().back().icon, MsgIcon::Critical);
    // Compares inside EXPECT_TRUE, so a failure prints the label and not two files of 12288 bytes.
    EXPECT_TRUE(Bytes(U().UserSoundsPath()) == c.lpgAfter) << "UserSounds.lpg";
    EXPECT_EQ(StoredUserName(B().userSounds[2].Name), c.sound2);
    if (!c.fileAfter.empty()) EXPECT_TRUE(Bytes(c.fileAfter) == c.fileBytes) << c.fileAfter;
    // Sound 2 has index 127 + 2 = 129, and the table holds the first 24 of the name's 32
    // characters.
    if (c.shown.back().text == ok.text) EXPECT_EQ(Instrument(129), c.sound2.substr(0, 24)) << "the menus' names";
  }
  // The proposed name is only a proposal: each script answers with another path or cancels, so
  // nothing may be written there.
  EXPECT_FALSE(fs::exists(JoinPath(app().folders().User(), "LyravoxUser")));
}

TEST_F(UserSoundFiles, AFailedWriteLeavesTheOldFileWholeAndSaysWhere) {
  FillSounds();
  FillKits();
  const std::string udk = home() + "/kit.udk";
  const std::string usr = home() + "/sounds.usr";
  struct Case {
    const char* what;
    std::string path;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"UserSounds.lpg", U().UserSoundsPath(), [&] { return U().SaveUserSounds(); }},
      {"a .usr file", usr, [&] { return U().WriteUserSoundsFile(usr); }},
      {"UserDrums.lud", U().UserKitsPath(), [&] { return U().SaveUserKits(); }},
      {"a .udk file", udk, [&] { return U().ExportUserKit(7, udk); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old content is written while the folder still accepts writes; only the save under test
    // runs with it read-only.
    Write(c.path, "the old file");
    dialogs().clearShown();
    EXPECT_FALSE(RunWithReadOnlyFolder(home(), c.write));
    EXPECT_EQ(Bytes(c.path), "the old file");
    // One box for each failed write, with the full path of the file, for the program's own files
    // as well as the exported ones.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Error!");
    EXPECT_EQ(dialogs().shown()[0].text, "File access error.\r\nCannot save : " + c.path);
  }
}

// ---- Damaged and random files ----

// What any file gives writes back as the file held it, the bytes it lacked as the reader
// says: zero for the sounds, a kit's default for the kits.
TEST_F(UserSoundFiles, DamagedAndRandomFilesReadIntoTheRecords) {
  FillSounds();
  FillKits();
  ASSERT_TRUE(U().SaveUserSounds());
  ASSERT_TRUE(U().SaveUserKits());
  const std::string sounds = Bytes(U().UserSoundsPath());
  // Two kits, 33024 bytes, are enough as a seed; the reader fills kits 3 to 96 with defaults.
  const std::string twoKits = Bytes(U().UserKitsPath()).substr(0, 2 * kKitBytes);
  // The bytes a record of `size` at `at` reads back as, from the input or from `fallback`.
  const auto expected = [](const std::string& input, size_t at, size_t size, const std::string& fallback) {
    std::string out = fallback.substr(0, size);
    if (at < input.size()) out.replace(0, std::min(size, input.size() - at), input.substr(at, size));
    return out;
  };
  const std::string udk = home() + "/fuzz.udk";
  const std::string usr = home() + "/fuzz.usr";
  const std::string lpg = U().UserSoundsPath();
  struct Reader {
    const char* what;
    std::string seed;
    std::string path;
    std::function<bool()> read;
    std::function<bool()> writeBack;
    std::string written;  // the file written back, which keeps a longer input's tail
    size_t slotCount;
    bool kits;
    size_t refusedBelow = 0;  // an import takes no shorter file
  };
  const Reader readers[] = {
      {"UserSounds.lpg", sounds, lpg, [&] { return U().LoadUserSounds(); }, [&] { return U().SaveUserSounds(); }, lpg,
       96, false},
      // The import saves what it read as UserSounds.lpg.
      {"an imported .usr", sounds, usr,
       [&] {
         // Empties the .lpg first. A save keeps the tail of a longer file, so what the previous
         // reader left could otherwise spoil the size check.
         platform::WriteFileAtomic(lpg, std::string());
         dialogs().AnswerOpenFile(usr);
         U().ImportUserSounds();
         return dialogs().shown().back().text == "OK";
       },
       [&] { return true; }, lpg, 96, false, kWholeSoundsBytes},
      {"UserDrums.lud", twoKits, U().UserKitsPath(), [&] { return U().LoadUserKits(); },
       [&] { return U().SaveUserKits(); }, U().UserKitsPath(), 96 * 129, true},
      {"an imported .udk", twoKits.substr(0, kKitBytes), udk, [&] { return U().ImportUserKit(1, udk); },
       [&] { return U().ExportUserKit(1, udk); }, udk, 129, true, kWholeKitBytes},
  };
  // A fixed start, raised by one for each reader, makes a failing run repeatable and gives the
  // readers different inputs.
  int seed = 20261219;
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    FuzzCorpus corpus;
    corpus.seeds = {r.seed, r.seed.substr(0, 300), std::string(43, '\xFF')};
    // The last token holds the five byte values that Windows-1252 leaves undefined; they too must
    // come back unchanged from a name.
    corpus.tokens = {std::string(32, ' '), std::string(43, '\0'), "Caf\xE9", "\x81\x8D\x8F\x90\x9D"};
    corpus.allocationBound = [](size_t n) { return (size_t{4} << 20) + 4 * n; };
    // Kits get fewer inputs, as each one for UserDrums.lud means 12384 slots to compare against 96
    // for the sounds. The ASSERTs inside leave only this lambda.
    ForEachFuzzInput(uint32_t(seed++), FuzzInputCount(r.kits ? 60 : 200), corpus, [&](const std::string& input) {
      ASSERT_TRUE(platform::WriteFileAtomic(r.path, input));
      dialogs().clearShown();
      // For a refused import the result is the whole check; there is nothing to write back.
      if (input.size() < r.refusedBelow) {
        ASSERT_FALSE(r.read());
        return;
      }
      ASSERT_TRUE(r.read());
      ASSERT_TRUE(r.writeBack());
      const std::string written = Bytes(r.written);
      const size_t whole = r.slotCount * 128;
      // Written over its own input, the file is as long as the longer of the two. The imported
      // .usr is saved to the emptied .lpg instead, so that one has exactly 12288 bytes.
      ASSERT_EQ(written.size(), r.written == r.path ? std::max(input.size(), whole) : whole);
      for (size_t slot = 0; slot < r.slotCount; ++slot) {
        const size_t at = slot * 128;
        // 0 is a kit's head, 1 to 128 are its notes. Slot 300 belongs to kit 300 / 129 + 1 = 3 and
        // is place 42 in it, which is note 41. The sounds do not use this value.
        const size_t inKit = slot % 129;
        std::string fallback(43, '\0');
        size_t size = 43;
        if (r.kits) {
          const int kit = r.slotCount == 129 ? 1 : int(slot / 129) + 1;
          // The default kit is encoded with its own number, because its name contains it; its
          // slots lie as they do in a file, so the fallback is cut out at the same place.
          const std::string defaults = userfiles::EncodeKit(UserSoundBank::DefaultKit(kit), UserSoundBank::DefaultKitNotes());
          size = inKit == 0 ? 35 : 7;
          fallback = defaults.substr(inKit * 128, size);
        }
        ASSERT_EQ(written.substr(at, size), expected(input, at, size, fallback)) << "slot " << slot;
      }
    });
  }
}

}  // namespace
