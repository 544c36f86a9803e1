// The main window's part of a run: safe mode, what its load applies, the first-start date, the
// orderly exit and the window-manager close.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "import/SiaeLog.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "sequencer/DrumGroupEnable.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/Twips.h"
#include "audio/AudioComponent.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "support/AppFixture.h"
#include "support/GoldenFiles.h"
#include "support/SynthDoubles.h"

namespace fs = std::filesystem;

namespace {

using platform::MsgAnswer;
using Strings = std::vector<std::string>;

// Base fixture for the tests that start the whole program on a prepared folder. A test usually
// saves settings to disk, calls Start, then examines the window, the ports, the dialogs and the
// files. Loops over cases call Again first, so that each case gets a new program object while the
// folder and the files in it stay.
class MainWindowRun : public AppFixture {
 protected:
  MainWindowRun() = default;
  // Hands a change of the platform layers on to AppFixture, so that a derived fixture can put its
  // own double behind the program.
  explicit MainWindowRun(LayerChange change) : AppFixture(std::move(change)) {}
  void SetUp() override { PrepareFolder(); }

  // ASSERT_TRUE returns only from the function it stands in, so a failure here is recorded but
  // does not by itself end the test body that called Again.
  void PrepareFolder() { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  // A restart of the program on the same folder.
  void Again() {
    // The restart comes first, since the folder is prepared for the new program object, as at a
    // real start.
    Restart();
    PrepareFolder();
  }
  // Runs the real start-up, with no shortcut for tests. The result is false when the start is
  // given up, so callers assert it before they touch the main window.
  bool Start() { return SUB_MAIN::StartUp(app()); }
  // Reads the raw bytes from disk, not the settings in memory, so a comparison shows whether
  // something was really saved.
  std::string SettingsFile() { return ReadFileBytes(app().options().FilePath()); }
  std::string File(const std::string& name) { return app().InProgramFolder(name); }
};

// The database window's options with every default, as dbopt.ini holds them.
std::string DefaultDbOptionsFile() {
  // The first line holds a name made from today's date in the system's short format, so the text
  // has to be built at run time and cannot be a fixed golden file.
  const std::string name =
      DataBaseW::DatedDisplayName(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  std::string text = "\"" + name + "\"\r\n";
  // The order of the values is the file format: one value to a line, strings in quotes and
  // booleans as #FALSE#. A value added or moved in the program's defaults must be changed at the
  // same place here.
  for (const char* line : {"\"Calibri\"", "9", "#FALSE#", "#FALSE#", "16777215", "0", "0", "16777215", "1", "9",
                           "#FALSE#", "\"Calibri\"", "9", "#FALSE#", "#FALSE#", "300", "750", "1800", "1800", "1020",
                           "1020", "3000", "1020", "1020", "1020", "1020", "1020", "1020", "1020", "3000", "3000",
                           "0", "0"})
    text += std::string(line) + "\r\n";
  return text;
}

// One start with its command text and Ctrl state. In the table keepSettings is filled exactly when
// safe is true, and defaults is true exactly when the answer is No.
struct SafeModeCase {
  const char* name;
  std::string commandText;
  bool controlHeld;
  std::optional<MsgAnswer> keepSettings;  // nothing: no question may come
  bool safe;
  bool defaults;
};

TEST_F(MainWindowRun, SafeModeByArgumentOrCtrlOffersTheDefaultSettings) {
  const SafeModeCase cases[] = {
      {"argument p, settings kept", "p", false, MsgAnswer::Yes, true, false},
      {"argument p, defaults", "p", false, MsgAnswer::No, true, true},
      {"Ctrl held, defaults", "", true, MsgAnswer::No, true, true},
      {"Ctrl held with a song, settings kept", "/songs/a.kar", true, MsgAnswer::Yes, true, false},
      {"upper-case P", "P", false, std::nullopt, false, false},
      {"p among other words", "p q", false, std::nullopt, false, false},
      {"no argument", "", false, std::nullopt, false, false},
  };
  for (const SafeModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new program object, so the safe-mode flag and the dialogs of the
    // case before cannot decide this one.
    Again();
    std::string ownOptions = DefaultDbOptionsFile();
    // Replaces the first line up to its carriage return, which leaves a file that is valid but
    // differs from the defaults in its name alone. That is enough to tell a kept file from a
    // rewritten one.
    ownOptions.replace(0, ownOptions.find('\r'), "\"Kept.ro6pro\"");
    WriteFileBytes(File("dbopt.ini"), ownOptions);
    // Values unlike the defaults, so that a reset shows: the default WindowMode is 0 and the
    // default font is Tahoma, as the checks below expect.
    SaveSettings([](Settings& s) {
      s.WindowMode = 1;
      s.RowsSlist = 7;
      s.KaraokeFont = "Arial";
    });
    // Taken after the save and before the start, so that the kept case can be compared byte for
    // byte.
    const std::string saved = SettingsFile();
    keys().HoldControl(c.controlHeld);
    app().SetCommandText(c.commandText);
    if (c.keepSettings) {
      // Answers are used in the order they are queued, so the one for the information box must
      // come before the one for the question. Cases outside safe mode queue nothing, as no box may
      // appear.
      dialogs().AnswerMessage(MsgAnswer::Ok);  // the box that says so
      dialogs().AnswerMessage(*c.keepSettings);
    }
    ASSERT_TRUE(Start());

    // The flag is an integer that holds -1 for true and 0 for false, so it is compared with these
    // values and not as a bool.
    EXPECT_EQ(app().startupFlags().SafeMode, c.safe ? -1 : 0);
    // Safe mode also turns real-time audio processing off, so the two values are opposites in
    // every case.
    EXPECT_EQ(app().audioComponent().RealTimeProcessing(), !c.safe);
    EXPECT_EQ(ShowedDialog("Info", app().LangText(407)), c.safe);
    EXPECT_EQ(ShowedDialog("Reset", "Keep current settings?\r\nChoose NO for default settings"), c.safe);
    if (c.defaults) {
      // Answering No resets both files on disk, the settings and the database window's options.
      // Checking one alone would miss a half-done reset.
      EXPECT_EQ(SettingsFile(), GoldenDefaults(home()));
      EXPECT_EQ(ReadFileBytes(File("dbopt.ini")), DefaultDbOptionsFile());
      // The rest of the start runs on the defaults.
      EXPECT_EQ(app().settings().WindowMode, 0);
      EXPECT_EQ(app().settings().KaraokeFont, "Tahoma");
    } else {
      // Byte equality also shows that a start in which the settings are kept does not rewrite the
      // file in passing.
      EXPECT_EQ(SettingsFile(), saved);
      EXPECT_EQ(ReadFileBytes(File("dbopt.ini")), ownOptions);
      EXPECT_EQ(app().settings().RowsSlist, 7);
    }
  }
}

// A plain TEST without the fixture, because the name is worked out from the text alone and needs
// no running program.
TEST(DataBaseWindowOptions, DatedNameTakesTheShortDateWithUnderscores) {
  // Each slash becomes an underscore, as a slash cannot stand in a file name. Dots are allowed
  // there, so the second date passes through unchanged.
  EXPECT_EQ(DataBaseW::DatedDisplayName("15/12/2026"), "15_12_2026Ro6Database.ro6pro");
  EXPECT_EQ(DataBaseW::DatedDisplayName("15.12.26"), "15.12.26Ro6Database.ro6pro");
}

struct DateFileCase {
  const char* name;
  std::optional<std::string> before;  // nothing: no file
  std::optional<std::string> after;   // nothing: today's date
};

TEST_F(MainWindowRun, FirstStartWritesTheDateAndLaterStartsKeepIt) {
  // The order matters: the folder is kept from case to case, so the case without a file must run
  // first, before a start has written mdat.dat.
  const DateFileCase cases[] = {
      {"first start", std::nullopt, std::nullopt},
      {"later start", "2020-01-31\r\n", "2020-01-31\r\n"},
      {"a file of some other text", "written by hand", "written by hand"},
  };
  for (const DateFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    if (c.before) WriteFileBytes(File("mdat.dat"), *c.before);
    // The day is read before the start and again after it, and either is accepted, so a run that
    // passes midnight does not fail.
    const QDate dayBefore = QDate::currentDate();
    ASSERT_TRUE(Start());
    const std::string written = ReadFileBytes(File("mdat.dat"));
    if (c.after) {
      EXPECT_EQ(written, *c.after);
    } else {
      // The expected file is the ISO date and a line end, for example 2020-01-31 followed by CR
      // LF, whatever the system's locale is.
      const auto dated = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "\r\n"; };
      EXPECT_TRUE(written == dated(dayBefore) || written == dated(QDate::currentDate())) << written;
    }
  }
  // A second run after the first start leaves the first date.
  const std::string first = ReadFileBytes(File("mdat.dat"));
  Again();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ReadFileBytes(File("mdat.dat")), first);
}

TEST_F(MainWindowRun, NewFolderStartsWithoutAQuestionAndASettingsFileLostLaterIsSaid) {
  // SetUp prepared the fixture's new folder, as the program prepares its folder on a first start.
  ASSERT_TRUE(Start());
  EXPECT_TRUE(app().mainw().isVisible());
  // Reports each dialog with its title and text instead of only checking for an empty list, so a
  // failure says which box came up.
  for (const auto& d : dialogs().shown()) ADD_FAILURE() << "dialog on a first start: " << d.title << " / " << d.text;
  EXPECT_EQ(SettingsFile(), GoldenDefaults(home()));

  // Once the folder is in use, a missing settings file is said and written with the defaults.
  Restart();
  // Removed between the restart and the preparation, so that the folder is prepared as one already
  // in use but without its settings file. Calling Again would leave no room for this step.
  fs::remove(File("lxopt.ini"));
  PrepareFolder();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(app().mainw().isVisible());
  EXPECT_TRUE(ShowedDialog("Info-First Time in Use", "Option not found use default settings."));
  EXPECT_EQ(SettingsFile(), GoldenDefaults(home()));
}

TEST_F(MainWindowRun, DateFileThatCannotBeWrittenIsSaidAndTheStartGoesOn) {
  // A directory with the file's name makes the write fail for any user, even one whose rights
  // would override a read-only file.
  fs::create_directory(File("mdat.dat"));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(app().mainw().isVisible());
  EXPECT_TRUE(ShowedDialog("Error!", "File access error.\r\nCannot save : " + File("mdat.dat")));
}

TEST_F(MainWindowRun, LoadAppliesTheChosenSettingsToTheWindowAndTheEngines) {
  // The values are chosen so that each one leaves a visible trace in a widget, a port or a flag
  // after the load.
  SaveSettings([](Settings& s) {
    s.Watch = true;
    s.KaraokeFont = "DejaVu Sans";
    s.Mbld = false;
    s.Mitlc = true;
    s.BGcl = 0x00204080;
    s.MidiComp = true;
    s.CanGain = false;
    s.SoundFonts = false;
    s.Revlev = 100;
    s.Cholev = 64;
    s.KarMonitorFont = 46;
    s.AudioMVOL2 = 40;
    s.MidiIn = 1;
    s.Styledmenu = true;
  });
  ASSERT_TRUE(Start());
  Mainw& main = app().mainw();
  EXPECT_EQ(main.font().family().toStdString(), "DejaVu Sans");
  EXPECT_FALSE(main.font().bold());
  EXPECT_TRUE(main.font().italic());
  // The stored colour has red in its lowest byte and blue in its third: 0x00204080 gives red 0x80,
  // green 0x40 and blue 0x20, the reverse of the order in which QColor takes them.
  EXPECT_EQ(main.palette().color(QPalette::Window), QColor(0x80, 0x40, 0x20));
  EXPECT_TRUE(main.LabelWatch->isVisible());
  EXPECT_TRUE(main.CheckComp->isChecked());
  EXPECT_TRUE(app().playState().VelocityCompressor) << "the tick compresses as the button says";
  EXPECT_FALSE(main.vbkMic->isChecked());
  // isHidden asks whether the slider itself was hidden, so the result does not depend on whether
  // its parents are on screen.
  EXPECT_TRUE(main.SliderCHGain->isHidden());
  EXPECT_EQ(main.Slider2ndTrk->value(), 40);
  EXPECT_EQ(main.SoundFrev->value(), 100);
  EXPECT_EQ(main.SoundFCho->value(), 64);
  // The levels reach the default port once it is open, after what the opening sends.
  const Strings sent = Port(0);
  // Guards the iterator arithmetic below, since end() - 2 is undefined on a shorter list.
  ASSERT_GE(sent.size(), 2u);
  // The byte before F7 is the Roland checksum: 128 minus the sum of address and data modulo 128.
  // For level 100 the sum is 64 + 1 + 51 + 100 = 216, the remainder is 88, and 128 - 88 = 40,
  // which is 28 in hex.
  EXPECT_EQ(Strings(sent.end() - 2, sent.end()),
            (Strings{"F0 41 10 42 12 40 01 33 64 28 F7", "F0 41 10 42 12 40 01 3A 40 45 F7"}));
  // The setting counts the input ports from 1 and the port list from 0, so MidiIn 1 opens port 0.
  EXPECT_EQ(midiInPorts().OpenPort(), 0);
  // Goes through the whole group, so it checks both that the chosen size is ticked and that the
  // others are not.
  for (QAction* item : app().browseW().basekmn) EXPECT_EQ(item->isChecked(), item->text() == "46 pt.");
  EXPECT_EQ(app().startupFlags().StyledMenusActive, -1);
  EXPECT_FALSE(app().browseW().styleSheet().isEmpty());
}

TEST_F(MainWindowRun, LoadResetsChannelsTablesAndLabels) {
  SaveSettings([](Settings& s) { s.MidiIn = -1; });
  // Puts values into both channel tables before the start. Without them the checks below could
  // pass on tables that the load had not touched.
  for (int channel = 1; channel <= 16; ++channel) {
    app().channelOverrides().Channel(channel).Program = 5;
    app().midi().channelRuntime().Channel(channel).Active = -1;
  }
  ASSERT_TRUE(Start());
  Mainw& main = app().mainw();
  for (int channel = 1; channel <= 16; ++channel) {
    EXPECT_EQ(app().channelOverrides().Channel(channel).Program, 254) << channel;
    EXPECT_EQ(app().midi().channelRuntime().Channel(channel).Active, 0) << channel;
    // ChVol counts from 0 while the channels count from 1, hence the subtraction.
    EXPECT_EQ(main.ChVol[size_t(channel - 1)]->text().toStdString(), "0") << channel;
  }
  for (const auto& group : app().drumGroupEnable().Group) EXPECT_EQ(group, 1);
  EXPECT_EQ(main.Label5->text().toStdString(), "File");
  EXPECT_EQ(main.Label7->text().toStdString(), "Tools");
  EXPECT_EQ(main.Label11->text().toStdString(), "View mode");
  EXPECT_EQ(main.LabelSong1->text().toStdString(), "1");
  EXPECT_EQ(main.LabelSong2->text().toStdString(), "2");
  Strings covers;
  for (int i = 0; i < main.ComboCover->count(); ++i) covers.push_back(main.ComboCover->itemText(i).toStdString());
  EXPECT_EQ(covers, (Strings{"Normal style", "Unplugged", "Jazz", "Rock", "Dance", "Piano", "Vintage", "Melodies",
                             "Live band", "Blues", "Electro Music"}));
  EXPECT_EQ(app().lyricModel().RowsPerPage, 4);
  EXPECT_TRUE(app().lyricModel().Cc31TimingMode);
  EXPECT_EQ(app().utility().keyNames().Name(0, 0), "C   ");
  // The grid array of the default layout: 5 rows below the lyrics, 24002 columns.
  EXPECT_EQ(app().playlist().SongGrid.RowBound, 5);
  EXPECT_EQ(app().playlist().SongGrid.ColumnBound, 24002);
  // The soft synthesizer is the default engine: no level goes to the MIDI port.
  for (const std::string& message : Port(0)) EXPECT_EQ(message.find("F0 41 10 42 12 40 01 3"), std::string::npos);
  EXPECT_EQ(midiInPorts().OpenPort(), -1);
  const std::string& log = app().siaeLog().text;
  // rfind with position 0 can match only at the start of the text, so this checks what the log
  // begins with.
  EXPECT_EQ(log.rfind("------------SIAE LIST  (Date)", 0), 0u) << log;
  EXPECT_NE(log.find(" (Time)"), std::string::npos);
  EXPECT_TRUE(log.ends_with("----------------\r\n\r\n")) << log;
}

// The run with a recording synthesizer behind the program's synthesizer engine.
class MainWindowRunOnRecordedSynth : public MainWindowRun {
 protected:
  // The base is given a function that clears one synthesizer layer and puts a recording double in
  // the other, so the program's own engine code runs and its calls can be read back.
  MainWindowRunOnRecordedSynth()
      : MainWindowRun([](PlatformLayers& layers) {
          layers.synth = nullptr;
          layers.synthesizer = std::make_unique<RecordingSynthesizer>();
        }) {}
  std::vector<std::string> SynthCalls() {
    // The cast is valid because the constructor above put a RecordingSynthesizer into this layer.
    // A fixture with another layer could not use it.
    return static_cast<RecordingSynthesizer&>(app().synthesizer()).Calls();
  }
};

TEST_F(MainWindowRunOnRecordedSynth, LoadStartsTheSynthesizerOnlyWhenItIsTheSoundEngine) {
  for (bool soundFonts : {true, false}) {
    SCOPED_TRACE(soundFonts ? "synthesizer" : "MIDI outputs");
    Restart();
    InstallProgramFolders();
    // Sets the settings in memory and then changes the one under test, so no settings file or full
    // start-up is involved.
    app().options().SetDefaultOptions();
    app().settings().SoundFonts = soundFonts;
    // The call is made for its effect: the first access creates the main window, and its load is
    // what may start the synthesizer.
    app().mainw();
    const Strings calls = SynthCalls();
    // The recorded line includes the result, so it counts only a successful call. With the MIDI
    // outputs chosen the count must be 0.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InitStream 13 44100 = 0"), soundFonts ? 1 : 0);
  }
}

// One level and the messages it should cause. Both are given or both are absent, and the test
// relies on this when it reads chorus after testing reverb alone.
struct LevelCase {
  bool soundFonts;
  uint8_t level;
  std::optional<std::string> reverb, chorus;  // nothing: no message
};

TEST_F(MainWindowRun, ReverbAndChorusLevelsGoToTheDefaultPortAsGsMessages) {
  const LevelCase cases[] = {
      {false, 100, "F0 41 10 42 12 40 01 33 64 28 F7", "F0 41 10 42 12 40 01 3A 64 21 F7"},
      {false, 0, "F0 41 10 42 12 40 01 33 00 0C F7", "F0 41 10 42 12 40 01 3A 00 05 F7"},
      {false, 127, "F0 41 10 42 12 40 01 33 7F 0D F7", "F0 41 10 42 12 40 01 3A 7F 06 F7"},
      // From an edited file: a SysEx data byte cannot hold more than 127.
      {false, 200, "F0 41 10 42 12 40 01 33 7F 0D F7", "F0 41 10 42 12 40 01 3A 7F 06 F7"},
      {true, 90, std::nullopt, std::nullopt},
  };
  // Device 1 is chosen instead of 0, so that a message sent to a fixed first port would be
  // noticed.
  SaveSettings([](Settings& s) {
    s.SoundFonts = false;
    s.MidiDevice = 1;
  });
  ASSERT_TRUE(Start());
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.soundFonts ? " synthesizer" : " MIDI"));
    app().settings().SoundFonts = c.soundFonts;
    app().settings().MidiLse = c.soundFonts;  // the ports stay open
    // Drops what the start or the case before has sent, so the exact comparison sees this case's
    // two messages only.
    midiPorts().ClearSent();
    app().mainw().SendReverbLevel(c.level);
    app().mainw().SendChorusLevel(c.level);
    Strings expected;
    if (c.reverb) expected = {*c.reverb, *c.chorus};
    EXPECT_EQ(Port(1), expected);
    EXPECT_EQ(Port(0), Strings{});
    // The setting keeps the level as it was given. For 200 the message carries 7F, which is 127,
    // while Revlev and Cholev still hold 200: the limit applies to what is sent, not to what is
    // stored.
    EXPECT_EQ(app().settings().Revlev, c.level);
    EXPECT_EQ(app().settings().Cholev, c.level);
  }
}

// The picture depends on useBackground alone. The rows with different image modes show that the
// mode makes no difference here.
struct PictureCase {
  bool useBackground;
  uint8_t mediaImageMode;
  bool shown;
};

// While a song is loaded; the song has no picture of its own, so every display shows the
// background picture when there is one.
TEST_F(MainWindowRun, ActivationShowsTheBackgroundPictureAtTheWindowsSize) {
  const PictureCase cases[] = {{true, 0, true}, {true, 2, true}, {true, 1, true}, {false, 0, false}};
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.useBackground) + " " + std::to_string(c.mediaImageMode));
    Again();
    SaveSettings([&c](Settings& s) {
      s.UsaSfondo = c.useBackground;
      s.MediaImgMode = c.mediaImageMode;
      // A windowed mode gives the window a known size, 1024 by 600, which the picture must match.
      // In full screen the size would follow the display.
      s.WindowMode = 1;
    });
    ASSERT_TRUE(Start());
    app().mainw().Logo2->show();
    // Called directly, so the test does not wait for a window system to activate the window.
    app().mainw().Form_Activate();
    const QImage& picture = app().mainw().Picture();
    EXPECT_EQ(picture.isNull(), !c.shown);
    if (c.shown) {
      EXPECT_EQ(picture.size(), QSize(1024, 600));
    }
  }
}

TEST_F(MainWindowRun, ResizingPlacesTheBarsAndTheTitleCommands) {
  SaveSettings([](Settings& s) { s.WindowMode = 1; });
  ASSERT_TRUE(Start());
  Mainw& main = app().mainw();
  // Two sizes, so that a position that is right for only one window size cannot pass.
  for (const QSize size : {QSize(1024, 600), QSize(1280, 800)}) {
    main.resize(size);
    // Run directly after the resize, so the layout is finished before the checks, whenever the
    // resize event itself arrives.
    main.Form_Resize();
    EXPECT_EQ(main.FrameStatus->geometry(), QRect(0, 0, size.width(), 53));
    // The bottom bar hangs from the lower edge: at 1280 by 800 it starts at 800 - 55 = 745 and
    // spans the full width.
    EXPECT_EQ(main.FrameBottom->geometry(), QRect(0, size.height() - 55, size.width(), 55));
    // The title commands are placed in twips from the right edge of the frame, so the width is
    // converted first. At 15 twips to the pixel, 415 twips are a little under 28 pixels.
    const double w = main.frameGeometry().width() * TwipsPerPixelX(main);
    EXPECT_EQ(main.LabelClose->x(), PixelsX(main, w - 415));
    // Both halves are rounded down before the subtraction. A logo 301 wide in a window of 1024
    // would stand at 512 - 150 = 362, while halving the difference would give 361.
    EXPECT_EQ(main.ImageLogo->pos(), QPoint(size.width() / 2 - main.ImageLogo->width() / 2,
                                            size.height() / 2 - main.ImageLogo->height() / 2));
  }
}

// The start-up gives the window-size label the picture of what a click on it does: the
// window back from full screen, full screen from both windowed modes.
TEST_F(MainWindowRun, StartUpGivesTheWindowSizeLabelThePictureOfItsMode) {
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "window mode " << mode);
    Again();
    SaveSettings([mode](Settings& s) { s.WindowMode = uint8_t(mode); });
    ASSERT_TRUE(Start());
    const QImage& expected = mode == 0 ? app().skin().WindowedIcon : app().skin().MaximizeIcon;
    // Two null images compare equal, so without this check a picture that failed to load would
    // pass the comparison.
    ASSERT_FALSE(expected.isNull());
    const QImage shown = app().mainw().LabelMaximize->pixmap().toImage();
    // Images of different formats compare unequal even when they look the same, and the way
    // through a pixmap can change the format, so both sides are converted first.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
  }
}

// One way of leaving by the command. Everything checked after the click follows from exits: either
// all steps happen or none does.
struct ExitCase {
  const char* name;
  bool skipConfirmation;
  std::optional<MsgAnswer> answer;  // nothing: no question may come
  bool exits;
};

TEST_F(MainWindowRun, ExitCommandSavesBeforeClosingOrChangesNothing) {
  const ExitCase cases[] = {
      {"Yes", false, MsgAnswer::Yes, true},
      {"No", false, MsgAnswer::No, false},
      {"told not to ask", true, std::nullopt, true},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    SaveSettings([](Settings& s) {
      s.MTTaskMidiEngine = 0;
      s.Styledmenu = true;
      s.MidiIn = 1;
      s.SoundFonts = true;  // the synthesizer with the MIDI ports
      s.MidiLse = true;
    });
    ASSERT_TRUE(Start());
    const std::string saved = SettingsFile();
    // Opened so that there is a waiting window for the exit to close, and for the No case to leave
    // alone.
    app().utility().ShowWaitingWindow("Working", "50 %", 0);
    app().timer().StartSequencerTimer();
    ASSERT_TRUE(app().timer().state().Running);
    // A change the user made in this run, that only the exit saves.
    app().settings().WindowMode = 2;
    bool savedBeforeClosing = false;
    // The file is read at the moment the synthesizer's stream closes, which proves the order: the
    // settings are on disk before the engines shut down. If the stream is not closed the flag
    // stays false, as the No case expects.
    synth().OnCloseStream([&] { savedBeforeClosing = SettingsFile().find("2,\"WindowMode\"") != std::string::npos; });
    app().startupFlags().SkipExitConfirmation = c.skipConfirmation ? -1 : 0;
    if (c.answer) dialogs().AnswerMessage(*c.answer);
    // Forgets the boxes of the start, so the count below covers the exit command alone. The answer
    // queued just before remains in place.
    dialogs().clearShown();

    Mainw& main = app().mainw();
    main.ExitPrg_Click();

    if (c.answer) {
      // A fatal check, because front() on an empty list would be undefined.
      ASSERT_EQ(dialogs().shown().size(), 1u);
      const auto& question = dialogs().shown().front();
      EXPECT_EQ(question.title, "Info");
      EXPECT_EQ(question.text, "Confirm to quit?");
      EXPECT_EQ(question.icon, platform::MsgIcon::None);
      EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
    } else {
      EXPECT_TRUE(dialogs().shown().empty());
    }
    EXPECT_EQ(savedBeforeClosing, c.exits);
    // Answering No must leave the file as it was, though WindowMode has been changed in memory.
    EXPECT_EQ(SettingsFile() != saved, c.exits);
    EXPECT_EQ(bool(app().timer().state().Running), !c.exits);
    EXPECT_EQ(midiPorts().IsOpen(0), !c.exits);
    EXPECT_EQ(midiInPorts().OpenPort(), c.exits ? -1 : 0);
    EXPECT_EQ(app().WaitingWLoaded(), !c.exits);
    EXPECT_EQ(app().BrowseWLoaded(), !c.exits);
    EXPECT_EQ(app().startupFlags().StyledMenusActive, c.exits ? 0 : -1);
    EXPECT_EQ(main.isVisible(), !c.exits);
    EXPECT_EQ(app().receiveMessage().Hooked(), !c.exits);
    // After the answer No the timer is still running, so it is stopped here before the next case
    // restarts the program.
    app().timer().StopSequencerTimer();
  }
}

// The window manager's close (the title bar's button, the session ending) as it reaches the
// window: the exit's steps without its question, and every note still sounding switched off.
TEST_F(MainWindowRun, WindowManagerCloseSavesAndClosesWithoutAskingAndSilencesTheNotes) {
  SaveSettings([](Settings& s) {
    s.MTTaskMidiEngine = 0;
    s.SoundFonts = false;
    s.ModalitaNoteOff = 1;
    s.MidiIn = 1;
  });
  ASSERT_TRUE(Start());
  Mainw& main = app().mainw();
  // A widget has no window handle until its native window exists, and the close below goes through
  // that handle.
  ASSERT_NE(main.windowHandle(), nullptr) << "the start shows the window";
  app().utility().ShowWaitingWindow("Working", "50 %", 0);
  // A change the user made in this run, that only the end of the run saves.
  app().settings().WindowMode = 2;
  app().timer().StartSequencerTimer();
  // A note the song left sounding on channel 3.
  app().midi().noteOnTable().At(3, 60) = -1;
  // Leaves only what the close sends, which the full comparison below needs.
  midiPorts().ClearSent();
  dialogs().clearShown();

  // Closes through QWindow instead of calling the widget's close or the exit command, since this
  // is the way the window system's request comes in.
  main.windowHandle()->close();

  EXPECT_TRUE(dialogs().shown().empty()) << "no question";
  // The line ends on both sides make the search match a whole line, so a longer number that ends
  // in 2 cannot pass.
  EXPECT_NE(SettingsFile().find("\r\n2,\"WindowMode\"\r\n"), std::string::npos) << "the settings saved";
  EXPECT_FALSE(app().timer().state().Running);
  // Channel 3 has the low digit 2, as the wire counts channels from 0, and note 60 is 3C in hex. A
  // note-on with velocity 0 counts as a note-off.
  Strings expected = {"92 3C 00"};
  for (int channel = 0; channel < 16; ++channel) {
    char allSoundOff[16];
    // Controller 78 hex is 120, All Sound Off. The channel is one hex digit, from B0 to BF, so the
    // text takes 9 bytes with its terminator and fits the buffer.
    std::snprintf(allSoundOff, sizeof allSoundOff, "B%X 78 00", channel);
    expected.push_back(allSoundOff);
  }
  // Compares the whole list, so the single note must be switched off before the sixteen channel
  // messages, with nothing else in between or after.
  EXPECT_EQ(Port(0), expected);
  EXPECT_FALSE(midiPorts().IsOpen(0));
  EXPECT_EQ(midiInPorts().OpenPort(), -1);
  EXPECT_FALSE(app().WaitingWLoaded());
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(app().receiveMessage().Hooked());
}

}  // namespace
