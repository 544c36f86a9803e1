// The lyric sync window opened by its menu command on a loaded song: the text's preparation,
// the refused and the started recording, its keys and preview, the text files it opens and
// saves, and the import of another song file's timing into an audio song.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/RtfReader.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/SaveForm.h"
#include "songtools/windows/SyncroText.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

using platform::MsgAnswer;

// Six line feeds, one more than the five that a start needs, so a recording can begin with this
// text.
constexpr const char* kSixLines = "one two\nthree four\nfive six\nseven\neight\nnine ten\n";

// At 120 BPM, a tick a millisecond: a note every 100 ms for six seconds and lyrics of six
// lines.
std::string KaraokeSong() {
  SmfBuilder smf(0, 500);
  const char* syllables[] = {"\\Hel", "lo ", "/world ", "/one ", "/two ", "/three ", "/four", "/end"};
  // The lyric and its note-on share a tick and the note-off 100 ticks later moves the time on. The
  // eight syllables fill 800 ms, and the 52 plain notes after them carry the song to 6,000 ms, so
  // it is still playing while the tests press keys.
  for (const char* s : syllables) smf.Lyric(0, s).NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60);
  for (int i = 0; i < 52; ++i) smf.NoteOn(0, 1, 62, 90).NoteOff(100, 1, 62);
  return smf.Bytes();
}

// Needs the lame encoder, so a test that calls it must first skip itself when LameAvailable() is
// false. The name also keeps the files of different calls in one folder apart.
std::string Mp3Of(TempFolder& folder, const std::string& name) {
  const std::string wav = folder.file(name + ".wav");
  WriteConstantWav(wav, 44100 * 2, 0.1f);
  const std::string mp3 = folder.file(name + ".mp3");
  EXPECT_TRUE(EncodeMp3(wav, mp3));
  return mp3;
}

}  // namespace

class SyncWindow : public WindowSong {
 protected:
  // Closes a window that a test left loaded, hidden ones included. This body runs before the base
  // class is torn down, so app() can still be used here.
  ~SyncWindow() override {
    if (SyncroText* w = SyncroText::Loaded(app())) w->close();
  }
  // The window as the Tools menu opens it.
  SyncroText* OpenWindow() {
    // Goes through the menu command, so the checks made there apply too. The result is null when
    // the window closed itself while the command ran.
    app().browseW().RunCommand(QStringLiteral("PopSyncrotext"), -1);
    return SyncroText::Loaded(app());
  }
  SyncroText& OpenOnMidi() {
    Open(Song("song.kar", KaraokeSong()));
    SyncroText* w = OpenWindow();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // A key as the window system delivers it to the focused control.
  void Press(SyncroText& w, int key) {
    // Falls back to the record button when the focus lies outside this window. sendEvent delivers
    // the key before it returns, so a test can check the effect on the next line.
    QWidget* target = QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : static_cast<QWidget*>(w.CmdRegistra);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // The answer is queued before the click because the message is asked inside Calculate_Click,
  // which does not return until it has one.
  void Start(SyncroText& w, const std::string& text) {
    w.SetBoxText(text);
    dialogs().AnswerMessage(MsgAnswer::Ok);  // "Press Enter/Return to synchronize the text"
    w.Calculate_Click();
  }
  // Idle means that the start button and the options frame are enabled and the five recording
  // controls are not. A false result says no more than that at least one of these seven differs.
  bool Idle(const SyncroText& w) {
    return w.Calculate->isEnabled() && w.Frame1->isEnabled() && !w.CmdRegistra->isEnabled() &&
           !w.CmdAbort->isEnabled() && !w.CmdPause->isEnabled() && !w.syRew->isEnabled() && !w.syFW->isEnabled();
  }
  std::string Bytes(const std::string& path) { return ReadFileBytes(path); }
};

TEST_F(SyncWindow, TheMenuOpensItOnTheSongsLyricsAndASongThatCannotBeTimedClosesIt) {
  SyncroText& w = OpenOnMidi();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), "Syncro Text");
  EXPECT_TRUE(app().syncro().SyncActive);
  // The mark before "Hel" gives the box its empty first line; "lo " carries no mark and joins the
  // line of the syllable before it.
  EXPECT_EQ(w.BoxText(), "\nHello \nworld \none \ntwo \nthree \nfour\nend") << "line marks break the box's lines";
  EXPECT_TRUE(w.OptionMode[2]->isChecked());
  EXPECT_FALSE(w.CmdImportFromMidi->isEnabled()) << "only an audio song imports";
  EXPECT_FALSE(W().labelTitleNext->text().isEmpty());
  EXPECT_EQ(W().labelTitleNext->text().toStdString(), "STOP");
  w.close();
  EXPECT_FALSE(app().syncro().SyncActive) << "unloading clears the flag";

  // A video song: the message, then the window closes itself.
  app().playlist().CurrentSong.kind = 3;
  EXPECT_EQ(OpenWindow(), nullptr);
  EXPECT_TRUE(ShowedDialog("Warning!", "Synchronization not supported for this file type"));
  EXPECT_FALSE(app().syncro().SyncActive);
}

TEST_F(SyncWindow, FewerThanFiveLineFeedsRefuseTheStart) {
  SyncroText& w = OpenOnMidi();
  // Five lines but four line feeds, so the start is refused. The same text with one more "\n" has
  // five and is accepted: it is the line feeds that count, not the lines.
  const std::string five = "a\nb\nc\nd\ne";
  w.SetBoxText(five);
  w.Calculate_Click();
  EXPECT_TRUE(ShowedDialog("Warning!", "You can not synchronize less than 5 lines of text\r\nAdd the necessary text"));
  EXPECT_TRUE(Idle(w));
  EXPECT_FALSE(app().timer().state().Running);

  Start(w, five + "\n");
  EXPECT_FALSE(Idle(w));
  EXPECT_TRUE(app().timer().state().Running) << "the song plays";
  // The recording begins with one entry before any tap, so the first syllable tapped lands at
  // index 1 of the table.
  EXPECT_EQ(app().syncro().Table.Count, 1) << "the start entry is stamped";
}

TEST_F(SyncWindow, PreparingTheTextLeavesSingleLineFeedsAndCutsChordLines) {
  SyncroText& w = OpenOnMidi();
  struct Case {
    const char* name;
    std::string text;
    bool chords;
    std::string prepared;
  };
  // In the first case CR LF and the lone CR both become one LF and the % is dropped. In the second
  // the leading line feeds go, and the runs of sixteen and of two shrink to one. In the third
  // "Am7/G with a lon" is exactly 16 characters, and the short line "C" is left as it is.
  const Case cases[] = {
      {"CR LF, lone CR and %", "a\r\nb\rc%d\r\n", false, "a\nb\ncd\n"},
      {"sixteen line feeds", "\n\na" + std::string(16, '\n') + "b\n\n", false, "a\nb\n"},
      {"chord lines cut to 16", "Am7/G with a long tail\nC\n", true, "Am7/G with a lon\nC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is clicked only when its state has to change, and the answer to the message of the
    // chord mode must be waiting before the click. The first two cases need no click.
    if (w.CheckAcc->isChecked() != c.chords) {
      dialogs().AnswerMessage(MsgAnswer::Ok);
      w.CheckAcc->click();
    }
    w.SetBoxText(c.text);
    w.PrepareText();
    EXPECT_EQ(w.BoxText(), c.prepared);
    for (QRadioButton* option : w.OptionMode) EXPECT_EQ(option->isEnabled(), !c.chords);
  }
  EXPECT_TRUE(ShowedDialog("Chords Mode", "Write the chords under each other, preferably in the Anglo-Saxon notation"));
  EXPECT_EQ(app().syncro().Table.ChordMode, -1);
  dialogs().AnswerMessage(MsgAnswer::Ok);
  // The last case left chord mode on; this click takes it off again.
  w.CheckAcc->click();
}

TEST_F(SyncWindow, LongLinesAreBrokenAtTheirNextBlankWhenTheUserWants) {
  SyncroText& w = OpenOnMidi();
  SyncroKaraoke& sync = app().syncro();
  // Both lines are 50 characters long, but the first has a blank after its 40th character, while
  // the second has none and so cannot be broken.
  const std::string spaced = std::string(40, 'a') + " " + std::string(9, 'b');
  const std::string solid(50, 'c');
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // With true the call asks the user and returns the answer as text, "6" for yes and "7" for no;
  // with false it asks nothing and returns the text, the blank replaced by a line feed. A line
  // without a blank raises no question and gives an empty string.
  EXPECT_EQ(sync.WrapLongLines(spaced, true), "6");
  dialogs().AnswerMessage(MsgAnswer::No);
  EXPECT_EQ(sync.WrapLongLines(spaced, true), "7");
  EXPECT_EQ(sync.WrapLongLines(spaced, false), std::string(40, 'a') + "\n" + std::string(9, 'b'));
  EXPECT_EQ(sync.WrapLongLines(solid, true), "");
  EXPECT_EQ(sync.WrapLongLines(solid, false), solid);
  EXPECT_EQ(dialogs().unexpected().size(), 0u);

  // A new font size prepares the text, the long-line question included.
  w.SetBoxText(spaced + "\n\n");
  // Forgets the questions asked above, so that the single dialog counted below belongs to this
  // preparation. The prepared text also shows that the doubled line feed at the end has become
  // one.
  dialogs().clearShown();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  w.ComboFontsize->setCurrentIndex(2);
  w.ComboFontsize_Click();
  EXPECT_EQ(w.BoxText(), std::string(40, 'a') + "\n" + std::string(9, 'b') + "\n");
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(w.RTB->font().pointSize(), 12);
}

TEST_F(SyncWindow, KeysWhileRecordingTapAbortPauseJumpAndChangeTheTempo) {
  SyncroText& w = OpenOnMidi();
  Start(w, kSixLines);
  w.CmdRegistra->setFocus();
  SyncroKaraoke& sync = app().syncro();

  Press(w, Qt::Key_Return);
  // The start entry is already in the table, so the first tap makes two. The syllable keeps its
  // trailing blank.
  EXPECT_EQ(sync.Table.Count, 2);
  EXPECT_EQ(sync.Table.Texts[1], "one ");

  // F and R move four quarters, 2,000 ms at 120 BPM, from where the clock stands.
  app().songClock().Clock = 3000;
  Press(w, Qt::Key_F);
  // The clock runs on between the key and the check, hence the tolerance of 100 ms.
  EXPECT_NEAR(app().songClock().Clock.load(), 5000, 100);
  EXPECT_TRUE(app().timer().state().Running) << "the timer runs again";
  Press(w, Qt::Key_R);
  EXPECT_NEAR(app().songClock().Clock.load(), 3000, 100);

  // Page Down must undo Page Up exactly, so the factor is compared with the value saved before
  // both.
  const double tempo = app().songSettings().TempoFactor;
  Press(w, Qt::Key_PageUp);
  EXPECT_GT(app().songSettings().TempoFactor, tempo);
  Press(w, Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(app().songSettings().TempoFactor, tempo);

  Press(w, Qt::Key_Pause);
  EXPECT_TRUE(app().playState().Paused);
  Press(w, Qt::Key_Pause);
  EXPECT_FALSE(app().playState().Paused);

  const std::string shown = w.BoxText();
  // Escape depends on the state: during a recording it aborts and keeps the window with its text,
  // and once idle the same key closes the window.
  Press(w, Qt::Key_Escape);
  EXPECT_TRUE(Idle(w));
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_EQ(w.BoxText(), shown) << "the text stays";
  EXPECT_TRUE(w.isVisible());

  // Idle: Enter does nothing, Esc closes.
  Press(w, Qt::Key_Return);
  // Still the start entry and the one tap: aborting does not empty the table, and Enter while idle
  // adds nothing.
  EXPECT_EQ(sync.Table.Count, 2);
  EXPECT_TRUE(SyncroText::Loaded(app()));
  Press(w, Qt::Key_Escape);
  EXPECT_EQ(SyncroText::Loaded(app()), nullptr);
}

TEST_F(SyncWindow, ThePreviewFollowsTheTapsToTheEndAndTheLastTapAsksTheSaveQuestion) {
  SyncroText& w = OpenOnMidi();
  // The blank splits the first line into the syllables "&Hel " and "lo", so the six lines hold
  // seven syllables and take seven taps.
  Start(w, "&Hel lo\ntwo\nthree\nfour\nfive\nsix\n");
  EXPECT_EQ(w.LabelKNext->text().toStdString(), "&Hel lo");
  QTextCursor first(w.RTB->document()->begin());
  // A cursor reports the format of the character before it, so position 2 reads the "H". The
  // second line is read one past its block's start for the same reason.
  first.setPosition(2);
  EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold) << "a line that begins with & shows bold";
  QTextCursor second(w.RTB->document()->begin().next());
  second.setPosition(second.block().position() + 1);
  EXPECT_NE(second.charFormat().fontWeight(), QFont::Bold);

  w.CmdRegistra_Click();  // "&Hel "
  EXPECT_EQ(w.LabelTCurrent->text().toStdString(), "&Hel lo");
  EXPECT_EQ(w.LabelInline->text().toStdString(), "&Hel ");
  QTextCursor sung(w.RTB->document());
  // Position 1 reads the "&", the first character of the syllable just tapped, which must now be
  // underlined and blue.
  sung.setPosition(1);
  EXPECT_TRUE(sung.charFormat().fontUnderline());
  EXPECT_EQ(sung.charFormat().foreground().color(), QColor(0, 0, 255));
  // Six more taps after the first use up all seven syllables. The last line is then the current
  // one and nothing follows, so the next label shows the finished text; the question comes with
  // the eighth tap.
  for (int i = 0; i < 6; ++i) w.CmdRegistra_Click();  // "lo" .. "six" but the last
  EXPECT_EQ(w.LabelTCurrent->text().toStdString(), "six");
  EXPECT_EQ(w.LabelKNext->text().toStdString(), "******FINISHED!******");

  dialogs().AnswerMessage(MsgAnswer::Cancel);
  w.CmdRegistra_Click();
  EXPECT_TRUE(ShowedDialog("Info", app().LangText(225)));
  EXPECT_TRUE(Idle(w)) << "a cancelled question keeps the recording";
}

TEST_F(SyncWindow, ARecordingSavedIntoExportedSongsLeavesTheWindowHiddenAndTheSongItself) {
  SyncroText& w = OpenOnMidi();
  const std::string song = app().playlist().CurrentSong.cell.path;
  Start(w, kSixLines);
  const std::string target = app().folders().ExportedSongs() + "/synced.mid";
  // No to the question of the last tap leads on to a file dialog, so the two answers are queued in
  // that order before the taps begin.
  dialogs().AnswerMessage(MsgAnswer::No);
  dialogs().AnswerSaveFile(target);
  // The loop ends when saving hides the window; the limit of 40 taps, far more than the text has
  // words, keeps a failure from looping forever.
  for (int i = 0; i < 40 && w.isVisible(); ++i) w.CmdRegistra_Click();
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(SyncroText::Loaded(app()), &w) << "hidden, not unloaded";
  EXPECT_FALSE(app().syncro().SyncActive);
  // The saved file does not replace the loaded song, which is still the one opened at the start.
  EXPECT_EQ(M().SongPath(), song);
}

TEST_F(SyncWindow, TextFilesOpenByTheFileRuleAndSaveAsTxtOrRtf) {
  SyncroText& w = OpenOnMidi();
  TempFolder files;
  const std::string latin = files.file("latin.txt");
  // The temporary stream is destroyed at the end of this statement, so the file is complete before
  // the window opens it. The byte E9 is é in Latin-1 but is not valid UTF-8 here, so the text must
  // be read by the older encoding.
  std::ofstream(latin, std::ios::binary) << "Perch\xE9\r\nsi";
  dialogs().AnswerOpenFile(latin);
  w.CmdApriFile_Click();
  EXPECT_EQ(w.BoxText(), "Perché\nsi");

  // The conversion turns a lone CR into CR LF and leaves an existing CR LF alone. The saved file
  // also gets a line end after its last line, which this function does not add.
  EXPECT_EQ(SyncroText::TxtFileText("a\r\nb\rc"), "a\r\nb\r\nc");
  w.SetBoxText("a\r\nb\rc");
  const std::string txt = files.file("out.txt");
  dialogs().AnswerSaveFile(txt);
  w.CommandSAVEfile_Click();
  EXPECT_EQ(Bytes(txt), "a\r\nb\r\nc\r\n");

  // Braces delimit groups in RTF, so they come back only if the writer escapes them; é checks a
  // character outside ASCII.
  w.SetBoxText("Perché {x}\nline two");
  QTextCursor bold(w.RTB->document());
  bold.setPosition(0);
  bold.setPosition(6, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(255, 0, 0));
  bold.mergeCharFormat(f);
  // The upper-case extension must still select the RTF format.
  const std::string rtfPath = files.file("out.RTF");
  dialogs().AnswerSaveFile(rtfPath);
  w.CommandSAVEfile_Click();
  const auto doc = rtf::Read(Bytes(rtfPath));
  ASSERT_TRUE(doc.has_value());
  std::vector<std::string> paragraphs;
  // A change of format starts a new run within a paragraph, here after "Perché", so the runs are
  // joined before the text is compared.
  for (const rtf::Paragraph& p : *doc) {
    std::string text;
    for (const rtf::Run& r : p.runs) text += r.text;
    paragraphs.push_back(text);
  }
  EXPECT_EQ(paragraphs, (std::vector<std::string>{"Perché {x}", "line two"}));
  ASSERT_FALSE((*doc)[0].runs.empty());
  EXPECT_TRUE((*doc)[0].runs[0].bold);
  // The colour is packed as red, green, blue: 255, 0, 0 gives FF0000.
  EXPECT_EQ((*doc)[0].runs[0].colour, 0xFF0000u);
}

TEST_F(SyncWindow, TheImportWritesAnotherFilesTimingIntoTheLoadedMp3) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  TempFolder files;
  SmfBuilder kar(0, 500);
  // The first argument is the time since the event before: "Hel" falls at 100, "lo" at 200, the
  // chord also at 200 and "world" at 300.
  kar.Lyric(100, "Hel").Lyric(100, "lo").Lyric(0, "%Cmaj7add9sus4/G#x").Lyric(100, "world").NoteOn(0, 1, 60, 90)
      .NoteOff(100, 1, 60);
  const std::string karPath = Song("source.kar", kar.Bytes());
  const std::string bare = Song("bare.mid", SmfBuilder(0, 500).NoteOn(0, 1, 60, 90).NoteOff(100, 1, 60).Bytes());

  struct Case {
    const char* name;
    bool chords;
    std::string source;  // "" for the MP3 made by the case before
    std::string block;   // empty: the song's bytes stay
  };
  // "lo" and "world" keep their times 200 and 300, while the first entry is written at 0. The
  // chord loses its % and then its 17th character, the "x", to fit into 16. Lyrics and chords go
  // into separate blocks, chosen by the chord mode.
  const Case cases[] = {
      {"a karaoke file's syllables", false, karPath, "<LX5SYNCT>0|Hel|200|lo|300|world|0||/<LX5SYNCT>"},
      {"its chords, cut to 16", true, karPath, "<LX5CHORD>0||0|Cmaj7add9sus4/G#\n|/<LX5CHORD>"},
      {"an MP3's entries one to one", false, "", "<LX5SYNCT>0|Hel|200|lo|300|world|0||/<LX5SYNCT>"},
      {"a file without lyrics", false, bare, ""},
  };
  // Holds the MP3 of the first case, which by then carries the imported lyrics. The third case
  // reads it as its source, so the cases depend on their order.
  std::string firstMp3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's index in the file name gives it a fresh MP3, so no block from an earlier case can
    // be found in it.
    const std::string mp3 = Mp3Of(files, std::string("song") + std::to_string(&c - cases));
    std::string source = c.source;
    if (source.empty()) {
      // The MP3 of the first case, under a name with a mixed-case extension.
      source = files.file("SONG.Wav");
      std::filesystem::copy_file(firstMp3, source);
    }
    ASSERT_TRUE(app().audioEngine().LoadAudioSong(mp3));
    const std::string before = Bytes(mp3);
    app().syncro().Table.ChordMode = c.chords ? -1 : 0;
    SyncroText* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CmdImportFromMidi->isEnabled());
    // The whole conversation is queued in the order in which the questions come, because the click
    // below runs through all of them before it returns. The third answer confirms the warning when
    // nothing is found and agrees to save otherwise.
    dialogs().AnswerMessage(MsgAnswer::Yes);   // import?
    dialogs().AnswerOpenFile(source);
    dialogs().AnswerMessage(c.block.empty() ? MsgAnswer::Ok : MsgAnswer::Yes);  // nothing found, or save in the MP3
    dialogs().AnswerMessage(MsgAnswer::No);    // the editor?
    w->CmdImportFromMidi_Click();
    const std::string after = Bytes(mp3);
    if (c.block.empty()) {
      EXPECT_EQ(after, before);
      EXPECT_TRUE(ShowedDialog("Warning!", "The chosen file holds no lyrics: nothing was written."));
    } else {
      // On a failure the last 90 bytes of the file are printed, or all of it when it is shorter.
      EXPECT_NE(after.find(c.block), std::string::npos) << after.substr(after.size() > 90 ? after.size() - 90 : 0);
      EXPECT_EQ(app().audioState().Path, mp3) << "reloaded";
    }
    // The editor is offered in every case, also when nothing was written.
    EXPECT_TRUE(ShowedDialog("Info", "Open the editor to modify lyrics/chords?"));
    EXPECT_EQ(dialogs().unexpected().size(), 0u);
    // The window is looked up afresh, since the import may have closed it and the earlier pointer
    // must not be relied on.
    if (SyncroText* open = SyncroText::Loaded(app())) open->close();
    if (firstMp3.empty()) firstMp3 = mp3;
  }
  app().syncro().Table.ChordMode = 0;
}

// Lyrics timed by controller 31 have no events to time: the window offers the song export
// with its overwrite option forced on for that showing, and does not show itself.
TEST_F(SyncWindow, AControllerThirtyOneSongOpensTheExportWithOverwriteForcedOnInstead) {
  // The song has ordinary lyric events; the timing mode is switched on by hand afterwards, so that
  // the load cannot change it.
  Open(Song("song.kar", KaraokeSong()));
  app().lyricModel().Cc31TimingMode = true;
  SongExportState& exportState = app().songExport();
  // Starts as false, so that true while the form is open shows the forcing, and false after
  // closing shows that the former value was put back.
  exportState.Overwrite = false;
  dialogs().AnswerMessage(MsgAnswer::Yes);
  // No window and a hidden one are both accepted; the test requires no more than that the user
  // does not see it.
  const SyncroText* window = OpenWindow();
  EXPECT_TRUE(!window || !window->isVisible()) << "not shown";
  EXPECT_TRUE(ShowedDialog("Lyravox", app().LangText(306)));
  SaveForm* exporter = W().findChild<SaveForm*>();
  ASSERT_NE(exporter, nullptr);
  EXPECT_TRUE(exporter->isVisible());
  EXPECT_TRUE(exportState.Overwrite);
  EXPECT_FALSE(app().syncro().SyncActive);
  EXPECT_EQ(W().Panels.SyncWindow.declined, 0) << "the menu command puts it back after not showing";
  exporter->close();
  EXPECT_FALSE(exportState.Overwrite) << "the user's choice is back";
}
