// The Tools, channel, device, sound and Extra menus' commands as the menus run them: what the
// selected channel is sent and keeps, the solo and the ports, the help document by language,
// the voice list editor's refusal or its opening, and the web pages' error box.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/windows/ExtraSoundW.h"

namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// The fixture runs a menu item by name through BrowseW::RunCommand and reads back its effects:
// messages as hex text, channel state, opened files and shown boxes. A test sets its preconditions
// by writing to the settings and channel state before Choose.
class ToolCommands : public WindowSong {
 protected:
  // With the synthesizer off, a channel can sound only through an open MIDI port; the closed-port
  // cases below depend on this.
  ToolCommands() {
    S().SoundFonts = false;
    S().MidiDevice = 0;
  }
  BrowseW& Menus() { return app().browseW(); }
  void Choose(const char* item, int index = -1) { Menus().RunCommand(QString::fromLatin1(item), index); }
  ChannelOverride& Ch(int channel) { return app().channelOverrides().Channel(channel); }
  // Channels count from 1; 0 means none is chosen yet.
  void Select(int channel) { app().viewFlags().SelectedChannel = uint8_t(channel); }
  Strings SentHex() {
    Strings out;
    for (const ::Sent& s : SentSince()) out.push_back(s.hex);
    return out;
  }
  std::string LastDialog() {
    const auto& shown = dialogs().shown();
    return shown.empty() ? "" : shown.back().title + " | " + shown.back().text;
  }
};

// ---- Sounds ----

TEST_F(ToolCommands, FamilySoundSendsBankProgramAndTheStoredControllersOnlyWhereItCanSound) {
  Select(3);
  Ch(3).OutputPort = 0;
  // The base is the family's first program and the item's index is added to it: 8 + 2 = 10, sent
  // as C2 0A.
  Menus().SoundMenuBase = 8;
  Choose("BankSound", 2);
  // Channel 3 goes out as status nibble 2, since MIDI counts channels from 0. The order matters to
  // a receiver: the two bank selects take effect with the program change that follows, and the
  // seven controllers come after it, each at 0x40 (64).
  EXPECT_EQ(SentHex(), (Strings{"B2 00 00", "B2 20 00", "C2 0A", "B2 47 40", "B2 4A 40", "B2 49 40", "B2 48 40",
                             "B2 4B 40", "B2 4D 40", "B2 4C 40"}));
  EXPECT_EQ(Ch(3).Program, 10);
  EXPECT_EQ(Ch(3).BankMsb, 0);

  // A port that is not open, and no synthesizer: nothing goes out and nothing is kept.
  ClearSent();
  Ch(3).OutputPort = 9;
  // Index 5 would make program 13, so the 10 still stored below shows that the refused choice
  // wrote nothing.
  Choose("BankSound", 5);
  EXPECT_EQ(SentHex(), Strings{});
  EXPECT_EQ(Ch(3).Program, 10);
}

TEST_F(ToolCommands, UserSoundFamilyReachesTheUserSoundWhateverThePort) {
  Select(3);
  Ch(3).OutputPort = 9;
  UserSoundRecord& sound = app().userSounds().userSounds[1];
  sound.MSB = 8;
  sound.LSB = 1;
  sound.Program = 25;
  Menus().SoundMenuBase = 128;
  Choose("BankSound", 0);
  // 128 lies past the MIDI programs 0 to 127 and marks a user sound in the channel's state. The
  // record's own program, 25 (0x19), goes out only in the message checked at the end.
  EXPECT_EQ(Ch(3).Program, 128);
  EXPECT_EQ(Ch(3).BankMsb, 8) << "user sound 1 was selected";
  EXPECT_EQ(Ch(3).BankLsb, 1);
  EXPECT_EQ(SentHex(), Strings{}) << "its messages go where the channel's closed port takes them: nowhere";
  // On an open port they are the user sound's.
  Ch(3).OutputPort = 0;
  Choose("BankSound", 0);
  const Strings sent = SentHex();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Strings(sent.begin(), sent.begin() + 3), (Strings{"B2 00 08", "B2 20 01", "C2 19"}));
}

TEST_F(ToolCommands, DrumChannelKitEndsTheUserKitButAnExtraVoiceLeavesIt) {
  Select(10);
  Ch(10).OutputPort = 0;
  UserSoundBank& bank = app().userSounds();
  bank.userKitActive = -1;
  // Neutral means that a note maps to itself; 38 to 40 is a change that the kit choice has to
  // undo.
  bank.liveSoundMap[38] = 40;
  Menus().SoundMenuBase = 0;
  Choose("BankSound", 3);
  const Strings sent = SentHex();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Strings(sent.begin(), sent.begin() + 3), (Strings{"B9 00 00", "B9 20 00", "C9 03"}));
  EXPECT_EQ(bank.userKitActive, 0);
  EXPECT_EQ(bank.liveSoundMap[38], 38) << "the live kit tables are back to neutral";
  EXPECT_EQ(Ch(10).BankMsb, 0);

  // Family 0 holds the drum channel's extra voices.
  ExtraVoiceRecord& voice = app().soundNames().extraVoices[0][4];
  voice.Name = {'R', 'o', 'o', 'm'};
  voice.Program = 8;
  voice.MSB = 1;
  voice.LSB = 2;
  bank.userKitActive = -1;
  ClearSent();
  // The base is 40 here, yet the record comes from row 0 and its program 8 goes out as stored,
  // with neither base nor index added.
  Menus().SoundMenuBase = 40;
  Choose("Extra_Voice", 4);
  const Strings extra = SentHex();
  ASSERT_GE(extra.size(), 3u);
  EXPECT_EQ(Strings(extra.begin(), extra.begin() + 3), (Strings{"B9 00 01", "B9 20 02", "C9 08"}));
  EXPECT_EQ(bank.userKitActive, -1);
  EXPECT_EQ(Ch(10).BankMsb, 1);
  EXPECT_EQ(Ch(10).BankLsb, 2);
}

TEST_F(ToolCommands, NothingIsSentBeforeAChannelIsChosen) {
  Select(0);
  Menus().SoundMenuBase = 8;
  for (const auto& [item, index] : std::vector<std::pair<const char*, int>>{
           {"BankSound", 2}, {"Extra_Voice", 1}, {"DeviceNo", 1}, {"Defaultdevice", -1}, {"PopSolo", -1},
           {"PopOnOff", -1}}) {
    SCOPED_TRACE(item);
    Choose(item, index);
    EXPECT_EQ(SentHex(), Strings{});
  }
  for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(Ch(ch).Mute, 0);
}

// ---- Solo and ports ----

TEST_F(ToolCommands, SoloLeavesTheSelectedChannelAloneAndAllOnUndoesIt) {
  Select(5);
  // Marks note 60 on channel 2 as held, so that the solo has a sounding note to end on a channel
  // it mutes.
  M().noteOnTable().At(2, 60) = -1;
  Choose("PopSolo");
  for (int ch = 1; ch <= 16; ++ch) {
    SCOPED_TRACE(ch);
    // Mute is a flag with -1 for on and 0 for off.
    EXPECT_EQ(Ch(ch).Mute, ch == 5 ? 0 : -1);
    EXPECT_EQ(W().PCNG[size_t(ch - 1)]->palette().color(QPalette::WindowText),
              ColourOf(ch == 5 ? 0xE0E0E0 : 0x0000C0));
  }
  const Strings sent = SentHex();
  // 91 3C 00 is a note-on with velocity 0 on channel 2, which MIDI treats as a note-off.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "91 3C 00"), 1) << "the held note ends once";
  Choose("PopALL");
  for (int ch = 1; ch <= 16; ++ch) EXPECT_EQ(Ch(ch).Mute, 0) << ch;
  EXPECT_EQ(W().PCNG[0]->palette().color(QPalette::WindowText), ColourOf(0xE0E0E0));
}

TEST_F(ToolCommands, DeviceItemsSetThePortAndItsOverrideAndTheCaption) {
  Select(4);
  // The default port is made 1 so that it differs from the port picked first and the return to it
  // can be seen.
  S().MidiDevice = 1;
  // The item's number counts from 1 and the port from 0, so item 1 gives port 0. PortOverride -1
  // marks a port chosen by hand, and Defaultdevice clears it.
  Choose("DeviceNo", 1);
  EXPECT_EQ(Ch(4).OutputPort, 0);
  EXPECT_EQ(Ch(4).PortOverride, -1);
  Choose("Defaultdevice");
  EXPECT_EQ(Ch(4).OutputPort, 1);
  EXPECT_EQ(Ch(4).PortOverride, 0);
  EXPECT_EQ(W().DevOut[3]->text().toStdString(), "-");
}

// ---- Help, the voice list editor and the web pages ----

TEST_F(ToolCommands, HelpOpensTheItalianGuideOnlyForItalian) {
  const struct {
    const char* language;
    const char* file;
  } cases[] = {{"IT", "Lyravox Vido Help IT.pdf"}, {"EN", "Lyravox Vido Help EN.pdf"},
               {"DE", "Lyravox Vido Help EN.pdf"}, {"FR", "Lyravox Vido Help EN.pdf"},
               {"ES", "Lyravox Vido Help EN.pdf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(fs::exists(home() + "/" + c.file)) << "a new program folder has its guide";
    app().startupFlags().LanguageCode = c.language;
    Choose("PopGuida");
    ASSERT_FALSE(fileManager().opened().empty());
    EXPECT_EQ(fileManager().opened().back(), home() + "/" + c.file);
  }
}

TEST_F(ToolCommands, AMissingGuideShowsTheBoxAndLeavesTheWindowMinimised) {
  app().startupFlags().LanguageCode = "EN";
  fs::remove(home() + "/Lyravox Vido Help EN.pdf");
  W().show();
  Choose("PopGuida");
  EXPECT_EQ(LastDialog(), "Error! | Impossible to open web page.\r\nError!0.");
  EXPECT_TRUE(W().windowState() & Qt::WindowMinimized);
}

TEST_F(ToolCommands, ProductPagesPutAColonBeforeTheCodeWhenTheyFail) {
  // Makes the file manager report failure for web pages; the address asked for is still recorded
  // in pages().
  fileManager().SetPagesOpen(false);
  Choose("popExtraPro");
  EXPECT_EQ(fileManager().pages().back(), Mainw::kProductAddresses[1]);
  EXPECT_EQ(LastDialog(), "Error! | Impossible to open web page.\r\nError!: 0.");
}

TEST_F(ToolCommands, VoiceListEditorRefusesOnlyWithTheSynthesizersBuiltInBank) {
  // The refusal needs both conditions: the synthesizer on and one of its own banks set. A user's
  // .sf2, or the synthesizer off, lets the editor open.
  const struct {
    bool soundFonts;
    const char* bank;
    bool refused;
  } cases[] = {{true, "", true},
               {true, "/banks/Hi_q2.dat", true},
               {true, "/banks/Mine.sf2", false},
               {false, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bank);
    // Without this, LastDialog could return the refusal of an earlier case where no box is
    // expected.
    dialogs().clearShown();
    S().SoundFonts = c.soundFonts;
    S().CSF2 = c.bank;
    Choose("ExtraSoundEditor");
    EXPECT_EQ(LastDialog(), c.refused ? "Info | Voice list cannot be edited when use Internal Lyravox Suonds\r\n"
                                        "La voice list is fully programmed correctly"
                                      : "");
    auto* editor = W().findChild<ExtraSoundW*>();
    EXPECT_EQ(editor && editor->isVisible(), !c.refused) << "the editor opens where it is not refused";
    if (editor) editor->close();
  }
}

TEST_F(ToolCommands, CdPlayerMissingSaysSoAndStartedMinimisesTheWindow) {
  W().show();
  Choose("PopLXCDP");
  EXPECT_EQ(LastDialog(), "Info | The CD player is not installed.");
  EXPECT_FALSE(W().windowState() & Qt::WindowMinimized);

  const std::string player = home() + "/lyravox-cdplayer";
  // The stream is a temporary that closes at the end of the statement, so the script is fully
  // written before it gets its execute permission and is run.
  std::ofstream(player) << "#!/bin/sh\nexit 0\n";
  fs::permissions(player, fs::perms::owner_all);
  Choose("PopLXCDP");
  EXPECT_TRUE(W().windowState() & Qt::WindowMinimized);
}

}  // namespace
