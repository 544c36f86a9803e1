// The song export window as the menu opens it over a song loaded as the program loads it: the
// channel table from the song's live channel state, the boxes and buttons each kind of song
// leaves usable, the output-channel boxes, the proposed file names, the physical save read
// back with our reader, the virtual save, the play queue's count, closing, and what the
// window's backing store shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "SaveWindow.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/MelodyBar.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/SaveForm.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"
#include "support/SongRows.h"
#include "synth/SoundNameTables.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogKind;
using platform::MsgAnswer;

// Drives the export window through its real widgets and compares what it shows, writes or stores
// with the song behind it. A test loads a song, adjusts live state where it matters, and then
// opens the window, because the table is checked against what was set before opening. Dialog
// answers are queued before the click that needs them and are consumed in the order the dialogs
// appear. Closing is followed by Settle, which delivers the deferred delete, so that the next
// lookup of the window does not find the old one. Written files are read back as events rather
// than compared byte for byte.
constexpr char kSaved[] = "File has been saved correctly";
constexpr char kOverwrite[] = "Existing file, overwrite?";

// ---- The channel table ----

TEST_F(SaveWindow, TheChannelTableShowsTheSongsLiveChannels) {
  // The song is loaded first and the channel state is set by hand afterwards, so the values in the
  // table below are the ones in force when the window opens.
  Current("song.mid", LyricSong(), "MID");
  struct Row {
    int channel;
    uint8_t volume;
    uint8_t dynamics;
    bool muted;
    int program;  // -1: no override
    const char* volumeText;
    const char* dynamicsText;
  };
  // The fixture sets BaseMidiVol to 75, and the volume box shows the level as a whole percentage
  // of it: 100 gives 133, 50 gives 66 with the fraction dropped, 1 gives 1. The dynamics box shows
  // the distance from 64, so 70 gives 6, 50 gives -14 and 127 gives 63, while 64 itself leaves the
  // box empty.
  const Row rows[] = {
      {1, 75, 64, false, -1, "100", ""}, {2, 100, 70, true, -1, "133", "6"}, {3, 50, 50, false, 25, "66", "-14"},
      {10, 75, 64, false, 24, "100", ""}, {16, 1, 127, true, -1, "1", "63"},
  };
  for (const Row& r : rows) {
    Ch(r.channel).VolumeLevel = r.volume;
    Ch(r.channel).Mdl = r.dynamics;
    // Mute and ProgramOverride are integer flags in which -1 means yes and 0 means no.
    Ch(r.channel).Mute = r.muted ? -1 : 0;
    Ch(r.channel).ProgramOverride = r.program >= 0 ? -1 : 0;
    // Program is written only for rows with an override; the others keep what loading left there.
    if (r.program >= 0) Ch(r.channel).Program = r.program;
  }
  // The instrument the main window's channel panel shows for channel 3.
  W().PCNG[2]->setText(QStringLiteral("Steel Guitar"));
  // Row 10 sets program 24, and the kit table is read at the same index, so program numbers count
  // from zero here.
  const SoundName kit = app().soundNames().kitNames[24];
  SaveForm& w = Open();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.channel);
    // The window's Track, ChannelMap, CheckSave, ChVol, ChDyn and PCNG are indexed by the channel
    // number itself, whereas the main window's PCNG counts from zero: its entry 2 belongs to
    // channel 3.
    const size_t i = size_t(r.channel);
    EXPECT_EQ(Str(w.Track[i]->text()), std::to_string(r.channel));
    EXPECT_EQ(w.ChannelMap[i], r.channel);
    // A muted channel starts unticked, so it is left out of the save unless the user ticks it
    // again.
    EXPECT_EQ(w.CheckSave[i]->isChecked(), !r.muted);
    EXPECT_EQ(Str(w.ChVol[i]->text()), r.volumeText);
    EXPECT_EQ(Str(w.ChDyn[i]->text()), r.dynamicsText);
  }
  EXPECT_EQ(Str(w.PCNG[1]->text()), "") << "no program override";
  EXPECT_EQ(Str(w.PCNG[3]->text()), "Steel Guitar");
  // Without this guard an empty kit name would match an empty box and the next check would prove
  // nothing.
  ASSERT_FALSE(ShownName(kit).empty());
  EXPECT_EQ(Str(w.PCNG[10]->text()), ShownName(kit)) << "the drum channel names its kit";
  // Unlike the arrays above, the row labels count from zero, so label 0 reads "1".
  for (int row = 0; row < 16; ++row) EXPECT_EQ(Str(w.LabelEtCh[size_t(row)]->text()), std::to_string(row + 1));
  EXPECT_EQ(Str(w.LbLtempo2->text()), Str(W().LbLtempo2->text()));
  EXPECT_EQ(Str(w.windowTitle()), "Save song");
}

TEST_F(SaveWindow, TheToneIsTheSongsTransposition) {
  Current("song.mid", LyricSong(), "MID");
  // Set after loading and before Open, since the label is read straight after the window opens.
  app().songSettings().MidiTransposition = -3;
  EXPECT_EQ(Str(Open().labelTonalita->text()), "-3");
}

TEST_F(SaveWindow, AnOutputChannelBoxAlwaysHoldsAChannel) {
  Current("song.mid", LyricSong(), "MID");
  SaveForm& w = Open();
  // The box keeps the leading number and forces it into 1 to 16: "12x" gives 12, "25" gives 16,
  // "-4" gives 1. Text without a leading number, including the empty string, counts as below the
  // range and gives 1.
  struct Case {
    const char* typed;
    const char* shown;
    int mapped;
  } cases[] = {{"0", "1", 1}, {"abc", "1", 1}, {"", "1", 1}, {"25", "16", 16}, {"7", "7", 7}, {"12x", "12", 12},
               {"-4", "1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The correction happens within setText, so the box and ChannelMap can be read at once,
    // without running the event loop.
    w.Track[4]->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(Str(w.Track[4]->text()), c.shown);
    EXPECT_EQ(w.ChannelMap[4], c.mapped);
  }
  // A click into the box selects its two characters, so that a typed number replaces them.
  w.Track[9]->setText(QStringLiteral("16"));
  // The focus event is sent by hand with the mouse reason, so no real pointer is needed. Settle
  // then runs whatever was queued before the selection is read.
  QFocusEvent clickedInto(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(w.Track[9], &clickedInto);
  Settle();
  EXPECT_EQ(Str(w.Track[9]->selectedText()), "16");
}

TEST_F(SaveWindow, PictureButtonsAreFlatWithTheirTips) {
  Current("song.mid", BareSong(), "MID");
  SaveForm& w = Open();
  // An empty caption marks a button that must carry a picture instead of text; the loop below
  // chooses its check by that.
  struct Case {
    QToolButton* button;
    const char* caption;
    const char* tip;
  } cases[] = {
      {w.CommandSaveFisic, "", "Save single midifile fisically"},
      {w.CommandExport, "", "Convert to from Midi to Wave"},
      {w.CmdExportMidiMp3, "", "Mp3 Export"},
      {w.CmdOptMidiMp3, ">", "Mp3 converter settings"},
      {w.CmdExportMP3, "", "Mp3 Export"},
      {w.CmdOptMp3, ">", "Mp3 converter settings"},
      {w.CmdSaveVirtually, "", "Save Virtually"},
      {w.cmd_abort, "Abort", "ABORT"},
      {w.CmdClose, "Close", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.button->objectName()));
    EXPECT_TRUE(c.button->autoRaise());
    // The tips are compared word for word, so a change of wording in the window has to be made
    // here too.
    EXPECT_EQ(Str(c.button->toolTip()), c.tip);
    if (*c.caption) EXPECT_EQ(Str(c.button->text()), c.caption);
    else EXPECT_FALSE(c.button->icon().isNull());
  }
  EXPECT_EQ(w.MP3ExpControl1->width(), 0) << "folded until a \">\" button shows it";
  // As a child of MidiFrame, the second control is disabled by Qt together with the frame. The
  // first one is not its direct child, as it serves the export of an audio song.
  EXPECT_EQ(w.MP3ExpControl2->parentWidget(), w.MidiFrame);
  EXPECT_NE(w.MP3ExpControl1->parentWidget(), w.MidiFrame);
}

// ---- Lyrics and chords ----

TEST_F(SaveWindow, LyricAndChordBoxesFollowWhatTheSongHolds) {
  Current("words.kar", LyricSong(), "KAR");
  {
    // The block ends the reference's life with the window: the click closes it and Settle lets it
    // be deleted before the next song is loaded.
    SaveForm& w = Open();
    EXPECT_TRUE(w.CheckKar->isEnabled());
    EXPECT_TRUE(w.CheckKar->isChecked());
    // The song's chords are lyric events that begin with "%", so one file fills both boxes.
    EXPECT_TRUE(w.CheckChord->isEnabled());
    EXPECT_TRUE(w.CheckChord->isChecked());
    w.CheckKar->setChecked(false);
    w.CmdClose->click();
    Settle();
  }
  Current("bare.mid", BareSong(), "MID");
  SaveForm& w = Open();
  // A box with nothing to save is both disabled and unticked, so a grey box never suggests that
  // words or chords will be written.
  EXPECT_FALSE(w.CheckKar->isEnabled());
  EXPECT_FALSE(w.CheckKar->isChecked());
  EXPECT_FALSE(w.CheckChord->isEnabled());
  EXPECT_FALSE(w.CheckChord->isChecked());
  EXPECT_EQ(Str(w.LabelFile->text()), songs.path() + "/bare.mid");
  EXPECT_EQ(Str(w.Label5->text()), "Save Midi song");
  EXPECT_EQ(Str(w.LabelSaveFis->text()),
            "Save physically the song\nSong will be saved in format 0 and the text and chords will be converted to "
            "standard\n(We recommend not to overwrite the original file)");
  EXPECT_EQ(Str(w.ComboSeconds->currentText()), "0 sec.");
  EXPECT_EQ(w.ComboSeconds->count(), 9);
  EXPECT_FALSE(w.CheckSaveFirst->isChecked());
  EXPECT_EQ(Str(w.CmdAllF10Midi->toolTip()), "Save all(F10) in MIDI format");
  EXPECT_EQ(Str(w.CmdAllF10Wav->toolTip()), "Export all(F10) in WAV format");
}

// ---- Song kinds ----

TEST_F(SaveWindow, AnAudioSongLeavesTheMidiSettingsToTheQueuesMidiSongs) {
  // The three flags are the queue's content going in, then the expected state of the MIDI frame
  // and of the MP3 export buttons.
  struct Case {
    const char* name;
    const char* type;
    bool midiInQueue;
    bool frameEnabled;
    bool mp3Buttons;
  } cases[] = {
      {"a.wav", "WAV", false, false, true},
      {"b.mp3", "MP3", false, false, false},
      {"c.wav", "WAV", true, true, true},
  };
  // The queued song is a real file, because an entry whose file is missing does not count as a
  // MIDI song of the queue.
  const std::string queued = Song("queued.mid", BareSong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F10ListArray& queue = app().playlist().F10List;
    // Entry 0 is rewritten for each case, with an empty cell when no MIDI song is wanted, so no
    // case depends on the one before it.
    queue.Entries[0] = c.midiInQueue ? SongCell{"Queued", queued, "MID", 0, 0, {}} : SongCell{};
    CurrentAudio(c.name, c.type);
    SaveForm& w = Open();
    EXPECT_EQ(Str(w.Label5->text()), "Save AUDIO song");
    // With an audio song loaded, the MIDI settings are still of use to a batch over the queue, so
    // a single queued MIDI song is enough to keep the frame enabled.
    EXPECT_EQ(w.MidiFrame->isEnabled(), c.frameEnabled);
    EXPECT_FALSE(w.CommandSaveFisic->isEnabled()) << "the sequencer holds no song of this name";
    // The MP3 export and its settings button are hidden for a song that is already an MP3; the WAV
    // export stays visible for both types.
    EXPECT_EQ(w.CmdExportMP3->isVisibleTo(&w), c.mp3Buttons);
    EXPECT_EQ(w.CmdOptMp3->isVisibleTo(&w), c.mp3Buttons);
    EXPECT_FALSE(w.MP3ExpControl1->isVisibleTo(&w));
    EXPECT_FALSE(w.MP3ExpControl2->isVisibleTo(&w));
    EXPECT_TRUE(w.CommandExport->isVisibleTo(&w));
    EXPECT_TRUE(w.CmdAllF10Wav->isVisibleTo(&w));
    w.CmdClose->click();
    Settle();
  }
}

TEST_F(SaveWindow, AMidiSongOffersThePhysicalSaveAndADatabaseSongTheVirtualOne) {
  // Current gives the song ID 0 unless told otherwise, and 0 means that it has no row in the
  // database.
  Current("free.mid", BareSong(), "MID");
  {
    SaveForm& w = Open();
    EXPECT_TRUE(w.MidiFrame->isEnabled());
    EXPECT_TRUE(w.CommandSaveFisic->isEnabled());
    EXPECT_FALSE(w.CmdSaveVirtually->isEnabled()) << "no database row";
    EXPECT_FALSE(w.CmdExportMP3->isVisibleTo(&w));
    w.CmdClose->click();
    Settle();
  }
  SongRows rows(app());
  // The same kind of file now carries the ID of a real row, which is the one difference that
  // enables the virtual save.
  Current("stored.mid", BareSong(), "MID", rows.AddEmpty());
  EXPECT_TRUE(Open().CmdSaveVirtually->isEnabled());
}

// ---- Proposed names ----

TEST_F(SaveWindow, ThePhysicalSaveProposesTheTitleOrTheSongsOwnFile) {
  // A database song shows its stored title.
  SongRows rows(app());
  Current("own.mid", BareSong(), "MID", rows.AddEmpty(), "A: B?");
  const std::string own = songs.path() + "/own.mid";
  {
    SaveForm& w = Open();
    // Characters a file name cannot hold on some systems become underscores and the blank stays:
    // "A: B?" turns into "A_ B_", placed in the export folder.
    EXPECT_EQ(w.ProposedFileName(), Exported("A_ B_.mid"));
    // The click stores the option at once and switches the proposal from the title in the export
    // folder to the path the song was loaded from.
    w.CheckOverWrite->click();
    EXPECT_TRUE(app().songExport().Overwrite);
    EXPECT_EQ(w.ProposedFileName(), own);
    // The song's own file exists: accepting it asks, and No leaves the window and the file.
    dialogs().AnswerMessage(MsgAnswer::Yes);
    // The answers follow the dialogs: Yes to the save question above, this path for the file
    // dialog, then No to overwriting.
    dialogs().AnswerSaveFile(own);
    dialogs().AnswerMessage(MsgAnswer::No);
    w.CommandSaveFisic->click();
    // This has to stop the test on failure, since entries 1 and 2 of the list are read next; entry
    // 0 is the save question.
    ASSERT_GE(dialogs().shown().size(), 3u);
    EXPECT_EQ(dialogs().shown()[1].kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs().shown()[1].text, own) << "proposed";
    EXPECT_EQ(dialogs().shown()[2].text, kOverwrite);
    EXPECT_EQ(dialogs().shown()[2].title, "Warning!");
    EXPECT_TRUE(Shown(&w));
    w.CmdClose->click();
    Settle();
  }
  // The option lasts for the run: the next opening shows it ticked.
  SaveForm& again = Open();
  EXPECT_TRUE(again.CheckOverWrite->isChecked());
  EXPECT_EQ(Str(again.CheckOverWrite->text()), "Allow overwriting the original file");
}

TEST_F(SaveWindow, TheRunStartsWithOverwritingOffAndTheMainWindowsMp3Quality) {
  // Read before a song is loaded or a window opened, so these are the starting values and not
  // something a window wrote.
  EXPECT_FALSE(app().songExport().Overwrite);
  EXPECT_EQ(app().songExport().Mp3Quality, 6);
  Current("own.mid", BareSong(), "MID");
  EXPECT_FALSE(Open().CheckOverWrite->isChecked());
}

TEST_F(SaveWindow, ACallerForcesTheOverwriteOptionForOneShowing) {
  Current("own.mid", BareSong(), "MID");
  // Set explicitly so that the last check shows the earlier value coming back after the forced
  // showing.
  app().songExport().Overwrite = false;
  // This opens the window directly rather than by a menu command, because forcing the option is
  // the calling code's choice.
  SaveForm& w = SaveForm::OpenOverwriting(app(), W());
  EXPECT_TRUE(w.CheckOverWrite->isChecked());
  EXPECT_EQ(w.ProposedFileName(), songs.path() + "/own.mid");
  w.CmdClose->click();
  Settle();
  // The forced tick belongs to that one window; had it leaked into the shared state, later saves
  // would propose the original file.
  EXPECT_FALSE(app().songExport().Overwrite);
}

// ---- The physical save ----

TEST_F(SaveWindow, ThePhysicalSaveWritesTheChosenChannelsLyricsAndChords) {
  Current("song.kar", LyricSong(), "KAR");
  SaveForm& w = Open();
  // The song has notes on channels 1, 2 and 3. Dropping 3 and sending 2 to 5 must leave exactly 1
  // and 5 in the file.
  w.CheckSave[3]->setChecked(false);
  w.Track[2]->setText(QStringLiteral("5"));
  // Only the words are switched off. Chords are stored as the same kind of event, so this also
  // shows that the writer tells the two apart.
  w.CheckKar->setChecked(false);
  const std::string target = Exported("chosen.mid");
  // Starts as true so that the test fails if the innermost callback below never runs.
  bool shownWhenSaved = true;
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(target);
  // The question shows first, then the file dialog; the writer's box comes after them.
  dialogs().WhileNextShows([&] {
    // Each callback registers the next one while its own dialog is up, so the innermost runs at
    // the third dialog, the confirmation.
    dialogs().WhileNextShows([&] { dialogs().WhileNextShows([&] { shownWhenSaved = Shown(&w); }); });
  });
  w.CommandSaveFisic->click();
  EXPECT_TRUE(dialogs().unexpected().empty());
  EXPECT_TRUE(ShowedDialog("OK", kSaved));
  EXPECT_FALSE(shownWhenSaved) << "the window goes before the writer confirms";
  Settle();
  EXPECT_EQ(Window(), nullptr);
  const FileEvents file = ReadBack(target);
  EXPECT_EQ(file.channels, (std::set<int>{1, 5})) << "channel 3 left out, channel 2 written on 5";
  EXPECT_TRUE(file.lyrics.empty());
  EXPECT_EQ(file.chords, (std::vector<std::string>{"%C", "%G7"}));
  const std::string physical = dialogs().shown()[0].text;
  EXPECT_EQ(physical, "Save physically the song?\r\nMidi Stream will be stopped");
}

TEST_F(SaveWindow, CancelOrNoLeavesTheWindowOpenAndWritesNothing) {
  Current("song.mid", LyricSong(), "MID");
  SaveForm& w = Open();
  const std::string target = Exported("never.mid");
  // The order of the cases matters: the last one creates the target file, while the first two
  // require that it does not exist.
  struct Case {
    const char* how;
    std::function<void()> answer;
  } cases[] = {
      {"No to the question", [&] { dialogs().AnswerMessage(MsgAnswer::No); }},
      {"the dialog cancelled",
       [&] {
         dialogs().AnswerMessage(MsgAnswer::Yes);
         // An empty optional stands for a cancelled file dialog.
         dialogs().AnswerSaveFile(std::nullopt);
       }},
      {"No to overwriting a file there",
       [&] {
         // The temporary stream is closed at the end of this statement, so the content is on disk
         // before the save is tried.
         std::ofstream(target, std::ios::binary) << "kept";
         dialogs().AnswerMessage(MsgAnswer::Yes);
         dialogs().AnswerSaveFile(target);
         dialogs().AnswerMessage(MsgAnswer::No);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Earlier dialogs are dropped so that the checks below see this case alone.
    dialogs().clearShown();
    c.answer();
    // Taken after the answers are prepared, because that step may have created the file, and
    // before the click, which must not.
    const bool there = fs::exists(target);
    w.CommandSaveFisic->click();
    Settle();
    EXPECT_TRUE(Shown(&w));
    if (there) {
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_FALSE(ShowedDialog("OK", kSaved));
    // No answer left over means the save got as far as the dialog this case is about, and did not
    // stop earlier.
    EXPECT_EQ(dialogs().pendingAnswers(), 0u);
  }
}

TEST_F(SaveWindow, AKaraokeFileSavedWithWordsAndChordsReloadsWithItsChords) {
  SmfBuilder smf;
  smf.Track().Bpm(0, 120);
  smf.Track();
  // Five header texts and the ten words below make the fifteen text events expected in the saved
  // file. A backslash starts a new page of words and a slash a new line.
  for (const char* header : {"@KMIDI KARAOKE FILE", "@V0100", "@LENGL", "@TSaved song", "@TSinger"}) smf.Text(0, header);
  const char* words[] = {"\\One ", "two ", "three ", "/four ", "five ", "six ", "/sev", "en ", "eight ", "/nine"};
  for (const char* word : words) smf.Text(240, word);
  // The chords sit in a track of their own, apart from the words, and must survive the conversion
  // to a single track.
  smf.Track().Lyric(0, "%Am").Lyric(960, "%Dm").Lyric(960, "%E7");
  smf.Track().NoteOn(0, 1, 57, 100).NoteOff(3000, 1, 57);
  Current("karaoke.kar", smf.Bytes(), "KAR");
  SaveForm& w = Open();
  ASSERT_TRUE(w.CheckKar->isChecked());
  ASSERT_TRUE(w.CheckChord->isChecked());
  const std::string target = Exported("karaoke.kar");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(target);
  w.CommandSaveFisic->click();
  Settle();
  ASSERT_TRUE(ShowedDialog("OK", kSaved));
  const FileEvents file = ReadBack(target);
  EXPECT_EQ(file.chords, (std::vector<std::string>{"%Am", "%Dm", "%E7"}));
  ASSERT_GE(file.texts.size(), 15u);
  EXPECT_EQ(file.texts.front(), "@KMIDI KARAOKE FILE");
  // The saved file goes back through the program's own loader, so the test covers what a user
  // would see and not just the bytes.
  ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Saved", target, "KAR", 0, 0, {}}));
  EXPECT_TRUE(app().lyricModel().HasChords);
  S().ChbScrll = true;
  S().Chordbarcells = 4;
  app().melodyChordBar().AdvanceChord(0);
  const auto& cells = app().chordTable().BarCells;
  // The three chords are expected in cells 2, 3 and 4, without the "%" that marks them in the
  // file.
  EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.begin() + 5), (std::vector<std::string>{"Am", "Dm", "E7"}));
}

// ---- The virtual save ----

TEST_F(SaveWindow, TheVirtualSaveStoresTheSongsRowOnYesOnly) {
  SongRows rows(app());
  // The starting values differ from everything the save should write, so an untouched row is easy
  // to tell from a saved one.
  const int32_t id = rows.Add({{"TempoP", int64_t{55}}, {"ChOff", std::string("x")}, {"Transpose", int64_t{9}},
                              {"Volume", int64_t{33}}});
  Current("stored.mid", BareSong(), "MID", id);
  // Joins the four columns into one string, read afresh from the database at each call.
  const auto stored = [&] {
    const auto set = rows.Db().Query("SELECT TempoP, ChOff, Transpose, Volume FROM Songs WHERE ID = ?", {int64_t{id}});
    EXPECT_TRUE(set && set->RecordCount() == 1);
    return std::to_string(platform::DbInt(set->Field(0))) + "|" + platform::DbText(set->Field(1)) + "|" +
           std::to_string(platform::DbInt(set->Field(2))) + "|" + std::to_string(platform::DbInt(set->Field(3)));
  };
  SaveForm& w = Open();
  // These changes come after Open on purpose: the save must take the live settings at the moment
  // of the click, not a copy made when the window opened.
  Ch(4).Mute = -1;
  app().songSettings().MidiTransposition = 2;
  app().songSettings().MasterTranspose = 0;
  app().songSettings().SongVolume = 80;
  dialogs().AnswerMessage(MsgAnswer::No);
  w.CmdSaveVirtually->click();
  EXPECT_EQ(stored(), "55|x|9|33");
  EXPECT_EQ(dialogs().shown().back().text, "Save virtually the song?\r\nParameters will be saved into the database.");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  w.CmdSaveVirtually->click();
  // Tempo 100 is the one BareSong is written with, 4 is the muted channel, 2 is the key less a
  // master transposition of 0, and 80 is the volume.
  EXPECT_EQ(stored(), "100|4|2|80");
  Settle();
  EXPECT_TRUE(Shown(&w));
}

// ---- The play queue ----

TEST_F(SaveWindow, TheQueueCountsItsExistingMidiSongsAndUpperCasesTheirTypes) {
  F10ListArray& queue = app().playlist().F10List;
  const std::string mid = Song("a.mid", BareSong()), kar = Song("b.kar", BareSong()), mgv = Song("c.mgv", BareSong());
  const std::string mp3 = Song("d.mp3", "ID3");
  queue.Entries[0] = {"a", mid, "mid", 0, 0, {}};
  queue.Entries[1] = {"b", kar, "KAR", 0, 0, {}};
  queue.Entries[7] = {"c", mgv, "mgv", 0, 0, {}};
  // This file does not exist, so the entry is not counted, yet its type is still put in upper
  // case.
  queue.Entries[8] = {"gone", songs.path() + "/gone.mid", "mid", 0, 0, {}};
  queue.Entries[9] = {"d", mp3, "mp3", 0, 0, {}};
  // Entry 2000 is the last one looked at. The next one is neither counted nor changed, so its type
  // stays "mid".
  queue.Entries[2000] = {"last", mid, "Mid", 0, 0, {}};
  queue.Entries[2001] = {"beyond", mid, "mid", 0, 0, {}};
  Current("song.mid", BareSong(), "MID");
  SaveForm& w = Open();
  // Entries 0, 1, 7 and 2000 make four. Counting again gives the same number, so the changed types
  // do not disturb a second count.
  EXPECT_EQ(w.F10MidiCount, 4);
  EXPECT_EQ(w.CountF10MidiSongs(), 4);
  const std::vector<std::string> types = {queue.Entries[0].type, queue.Entries[1].type, queue.Entries[7].type,
                                          queue.Entries[8].type, queue.Entries[9].type, queue.Entries[2000].type,
                                          queue.Entries[2001].type};
  EXPECT_EQ(types, (std::vector<std::string>{"MID", "KAR", "MGV", "MID", "MP3", "MID", "mid"}));
}

// ---- Opening and closing ----

TEST_F(SaveWindow, EachSaveCommandOpensTheWindow) {
  Current("song.mid", BareSong(), "MID");
  for (const char* command : {"SalvataggioFisicoSong", "PopSaveFile", "SavingFileMenu"}) {
    SCOPED_TRACE(command);
    // Hidden first, so that a visible label afterwards could only come from the command.
    W().LabelSave->hide();
    SaveForm& w = Open(command);
    EXPECT_TRUE(w.isModal() || w.windowModality() != Qt::NonModal);
    EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << "nothing says it is not available";
    w.CmdClose->click();
    Settle();
    EXPECT_EQ(Window(), nullptr);
  }
  for (const char* item : {"SalvataggioFisicoSong", "PopSaveFile", "SavingFileMenu"})
    EXPECT_FALSE(app().browseW().Item(QString::fromLatin1(item))->isVisible()) << item << " stays hidden";
}

TEST_F(SaveWindow, CloseAndEscAreRefusedWhileABatchRuns) {
  Current("song.mid", BareSong(), "MID");
  SaveForm& w = Open();
  // Esc typed into an output-channel box, which has the focus.
  const auto esc = [&] {
    // Both halves of the key stroke go straight to the box, so the result does not depend on which
    // of them the window acts on, nor on real keyboard focus.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(w.Track[3], &event);
    }
  };
  // The flag alone stands for a running batch; no export is started. The button, Esc and close()
  // must all be refused while it is set.
  w.Busy = true;
  w.CmdClose->click();
  esc();
  w.close();
  Settle();
  EXPECT_TRUE(Shown(&w));
  w.Busy = false;
  esc();
  Settle();
  EXPECT_EQ(Window(), nullptr) << "Esc closes it";
}

// ---- On screen ----

// The window as the screen shows it: what its last paints left in its backing store.
QImage Screen(QWidget& window) {
  QBackingStore* store = window.backingStore();
  // Before the first paint there may be no store, and the cast below is valid only for an image
  // device. The empty image returned otherwise has no size, so callers can wait until the sizes
  // match.
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
  return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
}

// Pixels of `area` (window pixels) of `colour` (the style may shade a frame's inside by a
// step), and pixels darker than the background of the area's first pixel: the ink of a text.
struct Seen {
  int coloured = 0;
  int ink = 0;
};
// The area must lie inside the image, and its top left pixel must be plain background, since ink
// is measured against it.
Seen Look(const QImage& screen, const QRect& area, const QColor& colour) {
  Seen seen;
  const int background = qGray(screen.pixel(area.topLeft()));
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = screen.pixel(x, y);
      // Each colour part may differ by 3, so 0x44, which is 68, accepts 65 to 71.
      if (std::abs(qRed(p) - colour.red()) <= 3 && std::abs(qGreen(p) - colour.green()) <= 3 &&
          std::abs(qBlue(p) - colour.blue()) <= 3)
        ++seen.coloured;
      // On a white background of 255, ink is a grey below 175, which leaves out light shading and
      // faint edges.
      if (qGray(p) < background - 80) ++seen.ink;
    }
  return seen;
}

TEST_F(SaveWindow, TheScreenShowsTheRowsAndTheAudioSongsFrame) {
  Current("song.mid", LyricSong(), "MID");
  // Channel 3 has a name in the main window but no override, while channel 2 has both. Only
  // channel 2's name may be drawn.
  Ch(3).ProgramOverride = 0;
  W().PCNG[2]->setText(QStringLiteral("Steel Guitar"));
  Ch(2).ProgramOverride = -1;
  W().PCNG[1]->setText(QStringLiteral("Bright Piano"));
  SaveForm& w = Open();
  // Painting happens in the event loop, so the test waits for a store of the window's full size
  // before it reads pixels.
  ASSERT_TRUE(ProcessEventsUntil([&] { return Screen(w).size() == w.size(); }));
  const auto onWindow = [](const QWidget& c) { return QRect(c.mapTo(c.window(), QPoint(0, 0)), c.size()); };
  const QImage midi = Screen(w);
  EXPECT_GT(Look(midi, onWindow(*w.PCNG[2]), Qt::black).ink, 20) << "the override's instrument is drawn";
  EXPECT_EQ(Look(midi, onWindow(*w.PCNG[3]), Qt::black).ink, 0) << "no override, no name";
  for (int ch : {1, 16}) EXPECT_GT(Look(midi, onWindow(*w.Track[size_t(ch)]), Qt::black).ink, 5) << ch;
  const QColor audioFrame(0x44, 0x55, 0x4D);
  const QRect frame = onWindow(*w.MidiFrame);
  // Under a tenth for a MIDI song here and over half for an audio song below: the gap leaves room
  // for the controls that cover part of the frame.
  EXPECT_LT(Look(midi, frame, audioFrame).coloured, frame.width() * frame.height() / 10);
  w.CmdClose->click();
  Settle();

  CurrentAudio("take.wav", "WAV");
  SaveForm& audio = Open();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Screen(audio).size() == audio.size(); }));
  const QImage shown = Screen(audio);
  const QRect audioArea = onWindow(*audio.MidiFrame);
  EXPECT_GT(Look(shown, audioArea, audioFrame).coloured, audioArea.width() * audioArea.height() / 2)
      << "the disabled frame takes the audio song's colour";
}

}  // namespace
