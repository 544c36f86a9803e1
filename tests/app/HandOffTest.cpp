/*
 * Checks what happens when the program is started again while it is already running: the later
 * start hands its command text over and ends, and the running instance opens the song by its type.
 * Both are App objects in this one process, sharing a program folder and a runtime folder. StartUp
 * returns true for the instance that stays and false for one that hands over. The text arrives
 * through the event loop, so tests wait with ProcessEventsUntil before they look; those calling
 * ReadHandOff directly need no wait.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ReceiveMessage.h"
#include "app/SUB_MAIN.h"
#include "app/SongLoaders.h"
#include "app/StartupFlags.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/AppFixture.h"
#include "support/EventLoop.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Load {
  SongLoaders::Kind kind;
  std::string path;
  bool operator==(const Load&) const = default;
};

// Lets a failed comparison print the loader and path instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Load& l) {
  const char* kind = l.kind == SongLoaders::Kind::Midi ? "MIDI " : l.kind == SongLoaders::Kind::Audio ? "audio " : "video ";
  return os << kind << l.path;
}

// Later starts of the program on the same program folder and user as the fixture's App.
class LaterStarts : public AppFixture {
 protected:
  struct LaterStart {
    std::unique_ptr<App> app;
    // Not owned: it points into the layers moved into the App, so it is valid only while app
    // lives.
    platform::ScriptedDialogs* dialogs;
  };
  LaterStart MakeLaterStart(const std::string& commandText) {
    PlatformLayers layers;
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    // The plain pointer is taken before the dialogs are moved away on the next line.
    LaterStart later{nullptr, dialogs.get()};
    layers.dialogs = std::move(dialogs);
    platform::SingleInstance::Options instance;
    // The same runtime folder as the fixture's App, which is how the later start finds the running
    // one.
    instance.folder = runtimeFolder();
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    later.app = std::make_unique<App>(home(), std::move(layers));
    later.app->SetCommandText(commandText);
    return later;
  }
};

// The running instance, started as the program starts, with its loaders observed.
class HandOff : public LaterStarts {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    // These loaders only record the call, and no file is opened, so the tests can use paths that
    // do not exist. They are set before StartUp so that a load during the start would be recorded
    // too.
    app().songLoaders().SetMidiLoader([this](const std::string& p) { loads.push_back({SongLoaders::Kind::Midi, p}); });
    app().songLoaders().SetAudioLoader([this](const std::string& p) { loads.push_back({SongLoaders::Kind::Audio, p}); });
    app().songLoaders().SetVideoLoader([this](const std::string& p) { loads.push_back({SongLoaders::Kind::Video, p}); });
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }

  // Something booked and a song playing, which a hand-off replaces.
  void BookASong() {
    Mainw& main = app().mainw();
    main.labelTitleNext->setText("Next title");
    main.LabelInterpreter2->setText("Next interpreter");
    main.LabelAuthor2->setText("Next author");
    app().playlist().FollowOnFlag = -1;
    app().audioState().NextAudioPreloaded = -1;
    app().playlist().CurrentSong.cell.id = 42;
    app().playlist().CurrentSong.cell.type = "MID";
  }

  // True only when every value set by BookASong has gone back to its idle state; a single one left
  // over makes it false. The idle type is three blanks, not empty text.
  bool BookingWasReset() {
    const Mainw& main = app().mainw();
    return main.labelTitleNext->text() == "STOP" && main.LabelInterpreter2->text().isEmpty() &&
           main.LabelAuthor2->text().isEmpty() && app().playlist().FollowOnFlag == 0 &&
           app().audioState().NextAudioPreloaded == 0 && app().playlist().CurrentSong.cell.id == 0 &&
           app().playlist().CurrentSong.cell.type == "   ";
  }

  std::vector<Load> loads;
};

TEST_F(HandOff, LaterStartHandsItsSongOverAndShowsNoWindow) {
  BookASong();
  const std::string song = "/home/singer/songs/My Song.mid";
  LaterStart later = MakeLaterStart(song);
  // Taken before the later StartUp, so that the loop below looks only at widgets made during it
  // and skips the running instance's own.
  const QWidgetList before = QApplication::topLevelWidgets();

  EXPECT_FALSE(SUB_MAIN::StartUp(*later.app));

  EXPECT_FALSE(later.app->MainwLoaded());
  EXPECT_FALSE(later.app->FormLoadingLoaded());
  EXPECT_TRUE(later.dialogs->shown().empty());
  EXPECT_TRUE(later.app->startupFlags().LanguageCode.empty());  // it read no language file
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (before.contains(w)) continue;
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }

  // StartUp has already returned, but the running instance receives the text only when its events
  // are processed.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !loads.empty(); }));
  EXPECT_EQ(loads, (std::vector<Load>{{SongLoaders::Kind::Midi, song}}));
  EXPECT_TRUE(BookingWasReset());
}

// The running instance may be in the middle of a save: its temporary file is not a leftover.
TEST_F(HandOff, LaterStartLeavesTheRunningInstancesSaveUnderWayAlone) {
  // Shaped like a temporary file for saving lxopt.ini. A start that cleared leftovers before
  // noticing the running instance would delete it.
  const std::string underWay = (fs::path(home()) / "lxopt.ini.a1B2c3").string();
  WriteFileBytes(underWay, "100,\"TimerAccuracy\"\r\n");
  LaterStart later = MakeLaterStart("/home/singer/songs/My Song.mid");
  EXPECT_FALSE(SUB_MAIN::StartUp(*later.app));
  EXPECT_TRUE(fs::exists(underWay));
}

TEST_F(HandOff, PathOfAnyLengthUpToTheLongestArrivesWhole) {
  const std::vector<std::string> songs = {
      "/" + std::string(300, 'a') + "/song.kar",
      "/" + std::string(4087, 'b') + ".mp3",  // 4096 bytes
  };
  // Each later App is destroyed at the end of its pass, before the wait below, so the text must
  // outlast its sender. The loads must also come in the order of the starts.
  for (const std::string& song : songs) {
    LaterStart later = MakeLaterStart(song);
    EXPECT_FALSE(SUB_MAIN::StartUp(*later.app));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return loads.size() == songs.size(); }));
  EXPECT_EQ(loads, (std::vector<Load>{{SongLoaders::Kind::Midi, songs[0]}, {SongLoaders::Kind::Audio, songs[1]}}));
}

TEST_F(HandOff, LongerCommandLineIsNotHandedOverAndTheLaterStartStillEnds) {
  // 4101 bytes, too long to hand over. StartUp must still return false, or the program would carry
  // on as a second instance.
  LaterStart tooLong = MakeLaterStart("/" + std::string(4096, 'c') + ".mid");
  EXPECT_FALSE(SUB_MAIN::StartUp(*tooLong.app));
  // A second, short hand-off shows that the running instance still listens. As its song is the
  // sole load, nothing of the long text was opened, not even a shortened path.
  LaterStart next = MakeLaterStart("/next.mid");
  EXPECT_FALSE(SUB_MAIN::StartUp(*next.app));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !loads.empty(); }));
  EXPECT_EQ(loads, (std::vector<Load>{{SongLoaders::Kind::Midi, "/next.mid"}}));
}

struct OpenCase {
  std::string text;
  std::vector<Load> loads;
};

TEST_F(HandOff, HandedOffTextOpensByItsType) {
  using K = SongLoaders::Kind;
  // The extension decides the loader whatever its case, so c.KAR and e.WAV open like their
  // lower-case forms. Empty text, a lone letter and types with no loader here open nothing.
  const std::vector<OpenCase> cases = {
      {"\"/songs/with blanks/a.mid\"", {{K::Midi, "/songs/with blanks/a.mid"}}},
      {"/songs/b.kar", {{K::Midi, "/songs/b.kar"}}},
      {"/songs/c.KAR", {{K::Midi, "/songs/c.KAR"}}},
      {"/songs/d.mp3", {{K::Audio, "/songs/d.mp3"}}},
      {"/songs/e.WAV", {{K::Audio, "/songs/e.WAV"}}},
      {"", {}},
      {"p", {}},
      {"/songs/f.mgv", {}},
      {"/songs/g.cdg", {}},
      {"/songs/h.agv", {}},
      {"/songs/i.mp4", {{K::Video, "/songs/i.mp4"}}},
      {"/songs/l.WebM", {{K::Video, "/songs/l.WebM"}}},
      {"/songs/j.txt", {}},
      {"/songs/k.jpg", {}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE("hand-off: " + c.text);
    loads.clear();
    // Booked anew in each pass, because an earlier case that opened a song has reset it.
    BookASong();
    app().receiveMessage().ReadHandOff(c.text);
    EXPECT_EQ(loads, c.loads);
    // The booking may be reset only when a song really opens; text that opens nothing must not
    // cost the singer the next song.
    EXPECT_EQ(BookingWasReset(), !c.loads.empty());
  }
}

// Quotes come off only when they surround the whole text; anywhere else they are part of the
// file's name, which must arrive as it is on disk.
TEST_F(HandOff, QuotesComeOffOnlyAroundTheWholePath) {
  // In the third case only the outer pair goes and the inner quotes stay. The last case has no
  // closing quote, so its opening one counts as part of the name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"/songs/a b.mid\"", "/songs/a b.mid"},
      {"/songs/The \"Best\" Song.mid", "/songs/The \"Best\" Song.mid"},
      {"\"/songs/The \"Best\" Song.mid\"", "/songs/The \"Best\" Song.mid"},
      {"/songs/12\" single.kar", "/songs/12\" single.kar"},
      {"\"/songs/open.mid", "\"/songs/open.mid"},
  };
  for (const auto& [text, path] : cases) {
    SCOPED_TRACE("hand-off: " + text);
    loads.clear();
    app().receiveMessage().ReadHandOff(text);
    EXPECT_EQ(loads, (std::vector<Load>{{SongLoaders::Kind::Midi, path}}));
  }
}

TEST_F(HandOff, HandedOffTextIsOnlyEverAPath) {
  const std::string marker = home() + "/ran";
  // A shell would run the touch commands and create the marker. The text ends in .mid, so the
  // whole of it must reach the MIDI loader as one path, with blanks and signs unchanged.
  const std::string text = "/songs/x.mid; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`.mid";
  app().receiveMessage().ReadHandOff(text);
  EXPECT_EQ(loads, (std::vector<Load>{{SongLoaders::Kind::Midi, text}}));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(HandOff, IgnoredOnceTheMainWindowNoLongerTakesIt) {
  // After this call even a path that would otherwise open is dropped.
  app().receiveMessage().UnhookMainWindow();
  app().receiveMessage().ReadHandOff("/songs/late.mid");
  EXPECT_TRUE(loads.empty());
}

// Songs whose file names are bytes that are not UTF-8, as a file copied from an old system
// or a memory card keeps them, opened by the program's own loaders.
struct ByteNameCase {
  const char* name;
  std::string fileName;
  const char* demo;  // the song the file holds
  bool quoted;
  bool commandLine;  // else handed over by a later start
  // The kind CurrentSong must end up with. 1 is checked through the MIDI event list, the other
  // value used here, 2, through the audio length.
  uint8_t kind;
};

// Unlike HandOff, this keeps the program's own loaders and does not start the App in SetUp, since
// the command-line case must set its text before StartUp.
class HandOffOfSongFiles : public LaterStarts {
 protected:
  void SetUp() override { ASSERT_TRUE(ProgramFolders(home()).Prepare()); }
  TempFolder songs;
};

TEST_F(HandOffOfSongFiles, NameThatIsNotUtf8ReachesTheLoaderAsTheSystemGaveIt) {
  // FF and FE never occur in UTF-8, and E8 followed by a plain "r" is a broken sequence, so none
  // of these names can be decoded as UTF-8 and encoded again without loss.
  const std::vector<ByteNameCase> cases = {
      {"KAR handed over", "\xFF\xFE.kar", "Frere Jacques.kar", false, false, 1},
      {"Latin-1 KAR handed over in quotes", "Fr\xE8re Jacques.kar", "Row Row Row Your Boat.kar", true, false, 1},
      {"MIDI handed over", "\xFF\xFE.mid", "Mary Had a Little Lamb.kar", false, false, 1},
      {"MP3 handed over", "\xFF\xFE.mp3", "Mary Had a Little Lamb (audio).mp3", false, false, 2},
      {"KAR on the command line", "\xFE\xFF.kar", "Twinkle Twinkle Little Star.kar", false, true, 1},
  };
  for (const ByteNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // StartUp runs once in every pass, so each case gets a fresh App with no song left from the
    // one before.
    Restart();
    const std::string song = songs.file(c.fileName);
    fs::copy_file(home() + "/demosongs/" + c.demo, song, fs::copy_options::overwrite_existing);
    const std::string text = c.quoted ? "\"" + song + "\"" : song;
    if (c.commandLine) app().SetCommandText(text);
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    Mainw& main = app().mainw();
    main.Form_Activate();
    if (!c.commandLine) {
      LaterStart later = MakeLaterStart(text);
      EXPECT_FALSE(SUB_MAIN::StartUp(*later.app));
    }
    const KindedSong& current = app().playlist().CurrentSong;
    // Compares bytes. A path turned into screen text on its way would have its odd bytes replaced,
    // never match, and end the wait in failure.
    ASSERT_TRUE(ProcessEventsUntil([&] { return current.cell.path == song; }));

    EXPECT_EQ(current.kind, c.kind);
    if (c.kind == 1) {
      // A matching path alone does not show that the file was read; the filled event list, or the
      // length below, does.
      EXPECT_GT(app().midi().eventList().Count, 100);
    } else {
      EXPECT_GT(app().audioState().LengthMs[0], 1000);
    }
    // The title shows the name as the system decodes it for the screen.
    EXPECT_EQ(main.LabelTitle->text(), QFile::decodeName(QByteArray::fromStdString(fs::path(song).stem().string())));
    EXPECT_EQ(main.LabelType[0]->text().toStdString(), SongLoaders::TypeOfPath(song));
  }
}

}  // namespace
