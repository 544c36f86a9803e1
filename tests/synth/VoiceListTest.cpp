// Voice lists: the whole extra-voice table to and from a .lxvl file through the save and open
// dialogs, with the overwrite question, and never into the program's own ExtraSND.lexv.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "support/AppFixture.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;

// Exports and imports the extra-voice table through queued dialog answers and compares the list
// file and the table. SetUp prepares the folders and then puts one marked voice into the table;
// the export test looks for it in the file and the import test expects it back. Answers have to be
// queued before the call that opens the dialogs.
class VoiceList : public AppFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    Voice().Name = FixedSoundName("Listed Voice");
    Voice().Program = 12;
    Voice().MSB = 3;
  }
  // The first index counts from 0 and the second from 1, so this voice is slot 3 * 128 + 6 = 390
  // of the file and starts at byte 49920.
  ExtraVoiceRecord& Voice() { return app().soundNames().extraVoices[3][7]; }
  std::string ListPath() { return app().folders().User() + "/Extra_Voices"; }
  std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
  }
};

TEST_F(VoiceList, ExportWritesTheWholeTableUnderTheNameChosen) {
  dialogs().AnswerSaveFile(ListPath());
  app().userSuoni().ExportVoiceList();
  ASSERT_EQ(dialogs().shown().size(), 1u) << "a new file is written without a question";
  EXPECT_EQ(dialogs().shown()[0].kind, platform::DialogKind::SaveFile);
  EXPECT_EQ(dialogs().shown()[0].text, ListPath()) << "the dialog proposes USER/Extra_Voices";
  const std::string bytes = Read(ListPath());
  ASSERT_EQ(bytes.size(), UserSuoni::kFileBytes);
  EXPECT_EQ(bytes.substr((3 * 128 + 6) * 128, 12), "Listed Voice");
  EXPECT_FALSE(fs::exists(app().userSuoni().ExtraSoundsPath()));
}

TEST_F(VoiceList, AnExistingListIsOverwrittenOnlyOnYes) {
  struct Case {
    bool cancelSave;
    MsgAnswer overwrite;
    bool written;
  };
  // With cancelSave set, the overwrite answer is not queued, so its value has no effect.
  const Case cases[] = {{true, MsgAnswer::Yes, false}, {false, MsgAnswer::No, false}, {false, MsgAnswer::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelSave ? "cancel" : c.overwrite == MsgAnswer::Yes ? "yes" : "no");
    ASSERT_TRUE(platform::WriteFileAtomic(ListPath(), "old list"));
    dialogs().clearShown();
    if (c.cancelSave) {
      dialogs().AnswerSaveFile(std::nullopt);
    } else {
      // Queued in the order the dialogs appear: the file name first, then the question about the
      // existing file.
      dialogs().AnswerSaveFile(ListPath());
      dialogs().AnswerMessage(c.overwrite);
    }
    app().userSuoni().ExportVoiceList();
    EXPECT_EQ(Read(ListPath()) == "old list", !c.written);
    if (!c.cancelSave) {
      ASSERT_EQ(dialogs().shown().size(), 2u);
      EXPECT_EQ(dialogs().shown()[1].title, "Warning!");
      EXPECT_EQ(dialogs().shown()[1].text, "Existing file, overwrite?");
    }
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(VoiceList, ImportReadsTheTableAndSavesNothing) {
  dialogs().AnswerSaveFile(ListPath());
  app().userSuoni().ExportVoiceList();
  // Clears the voice after the export, so that its return can only come from the list file.
  Voice() = {};
  dialogs().AnswerOpenFile(std::nullopt);
  app().userSuoni().ImportVoiceList();
  EXPECT_TRUE(Voice().Empty()) << "Cancel changes nothing";
  dialogs().AnswerOpenFile(ListPath());
  app().userSuoni().ImportVoiceList();
  // The shown name is filled with spaces to 24 characters.
  EXPECT_EQ(ShownName(Voice().Name), "Listed Voice            ");
  EXPECT_EQ(Voice().MSB, 3);
  EXPECT_FALSE(fs::exists(app().userSuoni().ExtraSoundsPath())) << "the import saves nothing";
  EXPECT_TRUE(dialogs().unexpected().empty());
}

}  // namespace
