// The digital piano's bank commands: STORE into the working bank, COPY in memory, Export to a
// file of the user's choice, Import over the working bank, and the working bank's load; a
// file is written whole or not at all and a damaged one never replaces the bank.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <optional>
#include <string>
#include <vector>

#include "DigitalPiano.h"
#include "platform/Dialogs.h"
#include "songdb/ChannelOverrides.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace {

using platform::MsgAnswer;

// A bank whose combi n plays program n on layer 1, so the combi heard can be told.
CombiBank NumberedBank() {
  CombiBank bank;
  // There are 128 combis, so n runs from 0 to 127 and fits the data byte of a MIDI program change.
  for (size_t n = 0; n < kCombis; ++n) bank[n].Program[0] = uint8_t(n);
  return bank;
}

class DigitalPianoBank : public DigitalPiano {
 protected:
  // The bank has to be on disk before the piano is shown, because showing loads it. Combi 3 is
  // then made current, which is why the tests look at record 3, and the dialog record is emptied
  // so that they count only their own boxes.
  void SetUp() override {
    WriteBank(NumberedBank());
    Toggle();
    ASSERT_TRUE(P().COMBI_CHANGE(3));
    dialogs().clearShown();
  }
  // With no dialog recorded this gives an empty text, so a missing box fails the comparison
  // instead of reading the back of an empty list.
  std::string LastText() { return dialogs().shown().empty() ? "" : dialogs().shown().back().text; }
  std::string LastTitle() { return dialogs().shown().empty() ? "" : dialogs().shown().back().title; }
};

TEST_F(DigitalPianoBank, StoreWritesTheCurrentCombiWithItsChannelsSoundIntoTheWorkingBank) {
  // The pan belongs to the channel and the portamento to the panel; neither is set through the
  // combi. STORE has to collect both into the record it writes.
  app().channelOverrides().Channel(1).Pan = 30;
  Release(*P().Sound[LyravoxDigitalPiano::kPtm][0], Qt::LeftButton);
  P().ComboREV->setCurrentIndex(2);
  P().DPkeyTo[0]->setCurrentIndex(72);  // not taken by a tick yet
  dialogs().AnswerInputText("My Piano");
  // No timer tick has run since the key range was changed, so STORE itself must read the controls
  // before it writes.
  emit P().vbkSTORE->OnClick();
  ASSERT_EQ(dialogs().shown().size(), 1u) << "no message follows";
  EXPECT_EQ(dialogs().shown()[0].title, "Store");
  EXPECT_EQ(dialogs().shown()[0].text, "Write current COMBI ?");
  const std::string bytes = ReadFileBytes(BankPath());
  ASSERT_EQ(bytes.size(), 16384u);
  // The file is 128 records of 128 bytes, 16384 in all, so combi 3 starts at byte 384. The offsets
  // below count from the start of that record.
  const std::string record = bytes.substr(3 * 128, 128);
  // The name field has a fixed 32 bytes filled up with spaces: 8 characters of the name and 24
  // blanks.
  EXPECT_EQ(record.substr(0, 32), "My Piano" + std::string(24, ' '));
  EXPECT_EQ(record[33], 2) << "reverb preset";
  EXPECT_EQ(record[43], 72) << "key to";
  EXPECT_EQ(record[83], 30) << "pan";
  EXPECT_EQ(record[111], 1) << "portamento";
  EXPECT_EQ(record[71], 3) << "program";
  EXPECT_EQ(P().bank()[3], Current());
  EXPECT_EQ(P().lblName->text().toStdString(), "My Piano" + std::string(24, ' '));
  EXPECT_EQ(bytes.substr(4 * 128), EncodeCombiBank(NumberedBank()).substr(4 * 128)) << "the other combis";
  // A long name keeps its first 32 characters.
  dialogs().AnswerInputText("A name longer than thirty-two characters");
  emit P().vbkSTORE->OnClick();
  EXPECT_EQ(ReadFileBytes(BankPath()).substr(3 * 128, 32), "A name longer than thirty-two ch");
}

TEST_F(DigitalPianoBank, StoreAnsweredEmptyRevertsTheCurrentCombiAndWritesNothing) {
  // An empty text that was confirmed and a cancelled question, which has no value at all, must be
  // treated alike.
  for (const std::optional<std::string>& answer : {std::optional<std::string>(""), std::optional<std::string>()}) {
    const std::string before = ReadFileBytes(BankPath());
    P().DPkeyTo[0]->setCurrentIndex(50);
    // The tick carries the edit into the current combi. Without it there would be nothing to
    // revert and the test would prove little.
    P().StatusTimer_Timer();
    ASSERT_EQ(Current().KeyTo[0], 50);
    dialogs().AnswerInputText(answer);
    emit P().vbkSTORE->OnClick();
    EXPECT_EQ(Current(), NumberedBank()[3]) << answer.has_value();
    EXPECT_EQ(P().DPkeyTo[0]->currentIndex(), 127) << "applied again";
    EXPECT_EQ(ReadFileBytes(BankPath()), before);
  }
}

TEST_F(DigitalPianoBank, AStoreOrExportThatCannotBeWrittenSaysSoAndKeepsFileAndBank) {
  const std::string before = ReadFileBytes(BankPath());
  TempFolder out;
  const std::string exported = out.file("old.cmb");
  WriteFileBytes(exported, "old");
  {
    // The limit is below the 16384 bytes of a bank, so the write fails part of the way. It lasts
    // to the end of this block, so the files are compared with the limit lifted.
    const FileSizeLimit fullDisk(4096);
    dialogs().AnswerInputText("Lost");
    emit P().vbkSTORE->OnClick();
    EXPECT_EQ(LastTitle(), "Error!");
    EXPECT_EQ(LastText().rfind("Error saving the file", 0), 0u) << LastText();
    dialogs().AnswerSaveFile(exported);
    // The export target already exists; only a Yes to the overwrite question lets the command get
    // as far as the failing write.
    dialogs().AnswerMessage(MsgAnswer::Yes);
    emit P().vbkExport->OnClick();
    EXPECT_EQ(LastText().rfind("Error saving the file", 0), 0u) << LastText();
  }
  EXPECT_EQ(ReadFileBytes(BankPath()), before);
  EXPECT_EQ(ReadFileBytes(exported), "old");
  // The refused store must not leave its new name in the bank in memory either, or a later export
  // would carry it.
  EXPECT_EQ(P().bank(), NumberedBank());
}

TEST_F(DigitalPianoBank, CopyPutsTheCurrentCombiAtAValidPositionInMemoryOnly) {
  const std::string before = ReadFileBytes(BankPath());
  // Makes the current combi differ from its stored record, so the copies can be told from an
  // untouched bank.
  P().DPkeyFrom[0]->setCurrentIndex(24);
  P().StatusTimer_Timer();
  struct Case {
    std::optional<std::string> answer;
    const char* box;
  };
  // The answer must be a whole number within range: 5.5, -3 and 128 are turned away, while blanks
  // around 127 do no harm. The confirmation pads the position to three digits, so 5 is reported as
  // 005.
  const Case cases[] = {
      {"x", "Cancelled or Position non valid"},   {"", "Cancelled or Position non valid"},
      {std::nullopt, "Cancelled or Position non valid"}, {"0", "Cancelled or Position non valid"},
      {"128", "Cancelled or Position non valid"}, {"-3", "Cancelled or Position non valid"},
      {"5.5", "Cancelled or Position non valid"}, {"5", "Copied in 005"},
      {" 127 ", "Copied in 127"},
  };
  for (const Case& c : cases) {
    const std::string what = c.answer.value_or("(cancel)");
    // Taken anew for each case, so that copies made by earlier answers are part of what a refused
    // one has to leave alone.
    const CombiBank bank = P().bank();
    dialogs().clearShown();
    dialogs().AnswerInputText(c.answer);
    emit P().vbkCopy->OnClick();
    // The question comes first and the result box second, for refusals and cancelling as well.
    ASSERT_EQ(dialogs().shown().size(), 2u) << what;
    EXPECT_EQ(dialogs().shown()[0].text, "Copy current COMBI to (0-127)") << what;
    EXPECT_EQ(LastTitle(), "Lyravox") << what;
    EXPECT_EQ(LastText(), c.box) << what;
    const bool copied = std::string(c.box).rfind("Copied", 0) == 0;
    if (!copied) EXPECT_EQ(P().bank(), bank) << what;
  }
  EXPECT_EQ(P().bank()[5], Current());
  EXPECT_EQ(P().bank()[127], Current());
  EXPECT_EQ(P().bank()[5].KeyFrom[0], 24);
  EXPECT_EQ(ReadFileBytes(BankPath()), before) << "the file waits for STORE or Export";
}

TEST_F(DigitalPianoBank, ExportWritesTheBankAndAsksBeforeOverwriting) {
  TempFolder out;
  P().DPkeyFrom[0]->setCurrentIndex(24);  // an edit of the current combi, not in the bank
  P().StatusTimer_Timer();
  const std::string fresh = out.file("new.cmb"), existing = out.file("old.cmb");
  WriteFileBytes(existing, "old");
  dialogs().AnswerSaveFile(fresh);
  emit P().vbkExport->OnClick();
  // The export holds the bank as it stands in memory: the key range edited above was not stored or
  // copied into it, so it is missing from the file.
  EXPECT_EQ(ReadFileBytes(fresh), EncodeCombiBank(NumberedBank()));
  EXPECT_EQ(dialogs().shown().size(), 1u) << "a new file needs no question";
  EXPECT_EQ(dialogs().shown()[0].text, app().InProgramFolder("USER/DP_CombiBank"));
  // No has to come before Yes, since the first pass expects the old contents to be still there and
  // the second replaces them.
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    dialogs().clearShown();
    dialogs().AnswerSaveFile(existing);
    dialogs().AnswerMessage(answer);
    emit P().vbkExport->OnClick();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(LastTitle(), "Warning!");
    EXPECT_EQ(LastText(), "Existing file, overwrite?");
    EXPECT_EQ(ReadFileBytes(existing), answer == MsgAnswer::Yes ? EncodeCombiBank(NumberedBank()) : "old");
  }
  dialogs().clearShown();
  dialogs().AnswerSaveFile(std::nullopt);
  emit P().vbkExport->OnClick();
  EXPECT_EQ(dialogs().shown().size(), 1u) << "cancel ends it";
}

TEST_F(DigitalPianoBank, ImportReplacesTheWorkingBankOnlyWithAWholeValidBank) {
  TempFolder in;
  CombiBank other = NumberedBank();
  // Mirrors the programs so that each combi differs from the bank in use: combi 3 now plays 127 -
  // 3 = 124, which is 7C in hex and is looked for among the sent messages below.
  for (CombiRecord& c : other) c.Program[0] = uint8_t(127 - c.Program[0]);
  const std::string good = EncodeCombiBank(other);
  std::string channel0 = good;
  // Spoils one byte in record 7 and keeps the length right, so only a check of the contents can
  // refuse this file.
  channel0[7 * 128 + 36] = 0;
  const std::string before = ReadFileBytes(BankPath());
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: the dialog cancelled
  };
  const Case refused[] = {{"cancel", std::nullopt},
                          {"3 bytes", std::string("abc")},
                          {"100 bytes", std::string(100, '\x01')},
                          {"output channel 0", channel0}};
  for (const Case& c : refused) {
    std::optional<std::string> path;
    if (c.bytes) {
      path = in.file("bad.cmb");
      WriteFileBytes(*path, *c.bytes);
    }
    dialogs().clearShown();
    dialogs().AnswerOpenFile(path);
    emit P().vbkimport->OnClick();
    // Cancelling the dialog ends in the same message as a bad file, so a single set of
    // expectations serves the whole table.
    EXPECT_EQ(LastTitle(), "Warning!") << c.what;
    EXPECT_EQ(LastText(), "*  - Invalid file") << c.what;
    EXPECT_EQ(ReadFileBytes(BankPath()), before) << c.what;
    EXPECT_EQ(P().bank(), NumberedBank()) << c.what;
    EXPECT_EQ(Current(), NumberedBank()[3]) << c.what;
  }
  const std::string path = in.file("good.cmb");
  WriteFileBytes(path, good);
  dialogs().AnswerOpenFile(path);
  // Drops the messages sent earlier, so the program change found below must come from the import.
  ClearSent();
  emit P().vbkimport->OnClick();
  EXPECT_EQ(ReadFileBytes(BankPath()), good);
  EXPECT_EQ(P().bank(), other);
  EXPECT_EQ(Current(), other[3]) << "the numbered combi of the new bank";
  const std::vector<std::string> sent = Hex();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "C0 7C"), sent.end()) << "and sent";
}

TEST_F(DigitalPiano, ADamagedWorkingBankIsRefusedAtShowAndTheBankInMemoryStays) {
  // The size is that of a valid bank, so the refusal must come from the contents. This test uses
  // the plain fixture, where no bank has been loaded before, and so the fresh one is expected to
  // remain.
  WriteFileBytes(BankPath(), std::string(16384, '\0'));  // output channels 0
  Toggle();
  EXPECT_TRUE(ShowedDialog("Error!", "Bank not loaded, reinstall Lyravox"));
  EXPECT_EQ(P().bank(), FreshCombiBank());
  EXPECT_EQ(Current(), CombiRecord{});
  EXPECT_EQ(ReadFileBytes(BankPath()), std::string(16384, '\0'));
}

}  // namespace
