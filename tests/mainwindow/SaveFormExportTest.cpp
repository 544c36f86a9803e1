// The song export window's audio exports and its batch export of the play queue, driven from
// its buttons over songs loaded as the program loads them: the render through the
// synthesizer into WAV and MP3 files, read back; what a failed render or encoding leaves; the
// WAV song's conversion; and the queue's run with its choices, its skips and its summary.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SaveWindow.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "platform/AudioFileReader.h"
#include "playlist/SongCell.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/MP3ExpControl.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;

// The fixture starts the synthesizer with this file by absolute path, so the render tests need it
// at this place on the machine that runs them.
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Most exports show this as the text of an "OK" box, but the WAV song's conversion shows it as the
// title and repeats it in the text.
constexpr char kSaved[] = "File has been saved correctly";
// Expected lengths are seconds times this rate: 6 s is 264600 frames.
constexpr int kRate = 44100;

// Two bars at 120 beats a minute (4 s): a piano chord on every beat and a bass note on each bar.
std::string TwoBars(int program = 0) {
  SmfBuilder smf;
  // 0xC0 is a program change on the first MIDI channel. It picks the chord's instrument, so tests
  // can give their songs different sounds; the bass on channel 2 gets none.
  smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2).Msg(0, {0xC0, uint8_t(program)});
  for (int beat = 0; beat < 8; ++beat) {
    smf.NoteOn(0, 1, 60, 100).NoteOn(0, 1, 64, 100);
    if (beat % 4 == 0) smf.NoteOn(0, 2, 36, 110);
    smf.NoteOff(400, 1, 60).NoteOff(0, 1, 64);
    if (beat % 4 == 0) smf.NoteOff(0, 2, 36);
    // Each event's first number is the ticks since the event before it. The notes end 400 ticks
    // into the beat and this volume change uses up the other 80, so a beat is 480 ticks and eight
    // of them are 3840. Without it the beats would move closer together and the song would end
    // before its 4 s.
    smf.Msg(80, {0xB0, 7, 100});
  }
  return smf.Bytes();
}

// Root mean square over the samples of both channels together. A file without samples gives 0
// instead of a division by zero, so it fails the "not silent" checks. Their limit of 0.005 is
// about -46 dBFS.
double Rms(const WavData& wav) {
  double power = 0;
  for (float v : wav.samples) power += double(v) * v;
  return wav.samples.empty() ? 0 : std::sqrt(power / double(wav.samples.size()));
}

// Reads in binary so that bytes compare exactly. A file that is missing or cannot be opened gives
// an empty string, not an error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ExportWindow : public SaveWindow {
 protected:
  // The sound font setting goes on before the engine starts, and both happen before a test opens
  // the window. A test that needs the refusal turns the setting off again before its own Open().
  ExportWindow() {
    S().SoundFonts = true;
    app().synthEngine().StartSynthEngine(kSoundFont);
    audio::AudioEvents& events = app().audioComponent().events();
    // The three handlers only record what the export reports. Nothing resets the records within a
    // test, so a test with several exports compares against the count it took before each one.
    QObject::connect(&events, &audio::AudioEvents::ExportStarted, &events, [this] { ++started; });
    QObject::connect(&events, &audio::AudioEvents::ExportProgress, &events, [this](int p) { progress.push_back(p); });
    QObject::connect(&events, &audio::AudioEvents::ExportFinished, &events, [this](int p) { finished.push_back(p); });
  }
  // Lets the event loop run until `done`, a bounded number of passes; no time passes by hand.
  bool RunUntil(const std::function<bool()>& done) {
    // The limit counts passes, not time. A condition that already holds runs no pass here, and it
    // is asked again after Settle(), so it must still hold then and must be harmless to call
    // repeatedly.
    for (int pass = 0; pass < 200000 && !done(); ++pass) QCoreApplication::processEvents();
    Settle();
    return done();
  }
  // A click on the button shows one box, an Info that says `text`, and leaves the window open.
  void ClickGivesOnlyInfo(SaveForm& w, QToolButton* button, const std::string& text) {
    SCOPED_TRACE(button->objectName().toStdString());
    // Forgets earlier boxes, so that the count of one below is about this click alone.
    dialogs().clearShown();
    button->click();
    Settle();
    // A failed ASSERT leaves only this helper, not the test that called it. It must stop here
    // because the next lines read the first box.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Info");
    EXPECT_NE(dialogs().shown()[0].text.find(text), std::string::npos) << dialogs().shown()[0].text;
    EXPECT_TRUE(Shown(&w));
  }
  // The text of the first error box shown, empty when none was.
  std::string ErrorShown() {
    for (const auto& d : dialogs().shown())
      if (d.title == "Error!") return d.text;
    return {};
  }
  // `count` is the total since the fixture was made, not the number still to come: after one
  // finished export, the next is awaited with 2.
  bool AwaitExports(size_t count) { return RunUntil([&] { return finished.size() >= count; }); }
  // A MIDI song on the queue's slot.
  std::string Queue(int slot, const std::string& name, const std::string& bytes, const std::string& type = "MID",
                    const std::string& title = "Queued") {
    const std::string path = Song(name, bytes);
    // Writes the slot directly, replacing what it held, so the slot must already exist. `type` is
    // stored as given and need not match the file's extension, which lets tests queue lower-case
    // types or songs that are not MIDI.
    app().playlist().F10List.Entries[size_t(slot)] = SongCell{title, path, type, 0, 0, {}};
    return path;
  }

  int started = 0;
  std::vector<int> progress;
  std::vector<int> finished;
};

// ---- MIDI to WAV and MP3 ----

TEST_F(ExportWindow, AMidiSongRendersToAWavOfItsLengthWhileEventsGoOn) {
  Current("song.mid", TwoBars(), "MID", 0, "Two Bars");
  SaveForm& w = Open();
  w.ComboSeconds->setCurrentIndex(2);  // "2 sec."
  // Guards the index above: if the list is reordered, the test stops here instead of failing later
  // on the length.
  ASSERT_EQ(w.ComboSeconds->currentText().toStdString(), "2 sec.");
  const std::string target = Exported("Two Bars.wav");
  // Answers are lined up before the click, in the order the export asks: first the question, then
  // the file name.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(target);
  // Calls queued while the render runs are made before it ends.
  int handledMeanwhile = 0;
  int passes = 0;
  // The function posts itself again through a zero timer, so each call needs one more turn of the
  // event loop. It stops once an export has finished. It holds itself by reference and must
  // therefore outlive the timers it posts.
  std::function<void()> again = [&] {
    if (!finished.empty()) return;
    ++passes;
    if (app().synthEngine().songRender().Rendering()) ++handledMeanwhile;
    QTimer::singleShot(0, again);
  };
  w.CommandExport->click();
  QTimer::singleShot(0, again);
  ASSERT_TRUE(AwaitExports(1));
  EXPECT_TRUE(dialogs().unexpected().empty());
  EXPECT_EQ(Window(), nullptr) << "the window closed before the render";
  EXPECT_EQ(finished, std::vector<int>{14});
  EXPECT_EQ(started, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // Progress may repeat a value but never goes back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(handledMeanwhile, 1) << "the event loop ran during the render";
  const WavData wav = ReadWav(target);
  EXPECT_EQ(wav.rate, kRate);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_NEAR(double(wav.frames()), 6.0 * kRate, 4096) << "the song's 4 s and 2 s after it, within one block";
  EXPECT_GT(Rms(wav), 0.005) << "not silent";
  EXPECT_TRUE(ShowedDialog("OK", kSaved));
  EXPECT_FALSE(fs::exists(target + ".part"));
  // A condition that never holds uses up all the passes, which gives a late second ExportFinished
  // the chance to arrive before the count is checked.
  RunUntil([] { return false; });
  EXPECT_EQ(finished.size(), 1u) << "ExportFinished once";
}

TEST_F(ExportWindow, ARenderToMp3LeavesNoWorkFilesAndTheQualityCounts) {
  Current("song.mid", TwoBars(), "MID");
  // The proposed file name comes from this label. The slash and the colon each become an
  // underscore: "Two/Bars: live" gives "Two_Bars_ live.mp3".
  W().LabelTitle->setText(QStringLiteral("Two/Bars: live"));
  app().songExport().Mp3Quality = 4;
  SaveForm& w = Open();
  const std::string target = Exported("Two_Bars_ live.mp3");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(target);
  w.CmdExportMidiMp3->click();
  ASSERT_TRUE(AwaitExports(1));
  ASSERT_FALSE(dialogs().shown().empty());
  // The question is recorded too, so the save dialog is looked up by its kind and not by its
  // position.
  const auto saveDialog = std::find_if(dialogs().shown().begin(), dialogs().shown().end(),
                                       [](const auto& d) { return d.kind == platform::DialogKind::SaveFile; });
  ASSERT_NE(saveDialog, dialogs().shown().end());
  EXPECT_EQ(saveDialog->text, target) << "the title made safe";
  EXPECT_TRUE(ShowedDialog("OK", kSaved));
  std::string error;
  auto mp3 = platform::AudioFileReader::Open(target, true, error);
  ASSERT_TRUE(mp3) << error;
  // No extra seconds were chosen here, so the length is the song's own 4 s.
  EXPECT_NEAR(double(mp3->lengthFrames()) / kRate, 4.0, 0.1);
  // 64000 bits a second over 4 s is 32000 bytes. The 20 percent margin, 6400 bytes, leaves room
  // for what the file holds besides the sound.
  EXPECT_NEAR(double(fs::file_size(target)), 4.0 * 64000 / 8, 0.2 * 4.0 * 64000 / 8) << "64 kbps, quality 4";
  for (const char* work : {"temp_exp.wav", "temp_exp.mid"})
    EXPECT_FALSE(fs::exists(app().InProgramFolder(work))) << work;
}

// The exported file becomes the current song, its syllables timed in the block at its end.
TEST_F(ExportWindow, AKaraokeSongExportedToMp3IsLoadedWithItsSyllables) {
  Current("song.mid", LyricSong(), "MID");
  SaveForm& w = Open();
  const std::string target = Exported("sung.mp3");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(target);
  w.CmdExportMidiMp3->click();
  ASSERT_TRUE(AwaitExports(1));
  EXPECT_TRUE(ShowedDialog("OK", kSaved));
  EXPECT_EQ(app().audioState().Path, target) << "the MP3 is the loaded song";
  const std::string bytes = Bytes(target);
  // The block goes in front of the file's last byte, as the tag writer places it.
  const size_t close = bytes.rfind("/<LX5SYNCT>");
  ASSERT_NE(close, std::string::npos);
  // The closing mark ends one byte before the end of the file, since that last byte stays behind
  // the block.
  EXPECT_EQ(close + std::string("/<LX5SYNCT>").size(), bytes.size() - 1) << "at the end";
  // The closing mark contains the opening one after its slash, so the search starts before
  // `close`. Started later, it would find the closing mark itself and the block would be empty.
  const size_t open = bytes.rfind("<LX5SYNCT>", close - 1);
  ASSERT_NE(open, std::string::npos);
  const std::string block = bytes.substr(open, close - open);
  size_t syllables = 0;
  // Each syllable of the song is "la"; stepping by two characters moves past the one just counted.
  for (size_t at = block.find("la"); at != std::string::npos; at = block.find("la", at + 2)) ++syllables;
  EXPECT_EQ(syllables, 9u) << block;
  for (const char* work : {"temp_exp.wav", "temp_exp.mid"})
    EXPECT_FALSE(fs::exists(app().InProgramFolder(work))) << work;
}

TEST_F(ExportWindow, WithoutTheSynthesizerTheAudioExportsAreRefused) {
  Current("song.mid", TwoBars(), "MID");
  // With a MIDI song in the queue, the batch button cannot be refused for an empty queue, so its
  // refusal must come from the synthesizer setting.
  Queue(0, "queued.mid", TwoBars());
  S().SoundFonts = false;
  SaveForm& w = Open();
  for (QToolButton* button : {w.CommandExport, w.CmdExportMidiMp3, w.CmdAllF10Wav})
    ClickGivesOnlyInfo(w, button, "Lyravox Synth Engine (LSE)");
  EXPECT_TRUE(fs::is_empty(app().folders().ExportedSongs()));
  EXPECT_TRUE(finished.empty());
}

// A render that cannot write its file, and an encoding that cannot, over a file already there.
TEST_F(ExportWindow, AFailedRenderOrEncodingLeavesTheTargetAsItWas) {
  Current("song.mid", TwoBars(), "MID");
  struct Case {
    const char* name;
    bool mp3;
  } cases[] = {{"old.wav", false}, {"old.mp3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = Exported(c.name);
    WriteFileBytes(target, "kept");
    // Its new file is made beside it under this name: a folder there stops it.
    fs::create_directory(target + ".part");
    dialogs().clearShown();
    SaveForm& w = Open();
    // Both cases share one fixture, so the MP3 case waits for one more than the exports already
    // finished.
    const size_t before = finished.size();
    dialogs().AnswerMessage(MsgAnswer::Yes);
    dialogs().AnswerSaveFile(target);
    dialogs().AnswerMessage(MsgAnswer::Yes);  // overwrite
    (c.mp3 ? w.CmdExportMidiMp3 : w.CommandExport)->click();
    // Only the MP3 case waits for an ExportFinished. In the WAV case the error box is there once
    // the click has settled.
    if (c.mp3) ASSERT_TRUE(AwaitExports(before + 1));
    Settle();
    EXPECT_EQ(Bytes(target), "kept");
    EXPECT_FALSE(ShowedDialog("OK", kSaved));
    EXPECT_NE(ErrorShown().find("is as it was"), std::string::npos) << ErrorShown();
  }
}

// Exporting a song whose row stores an echo changes nothing in the next export of another.
TEST_F(ExportWindow, ARenderCarriesNoEffectOfAnEarlierSong) {
  SongRows rows(app());
  const int32_t echoed = rows.Add({{"DrumEx1", SongRows::Coded(32, 0, {0xFF, 0xFF, 0xFF, 0xFF, 100, 1})}});
  // Opens a fresh window for each export. It returns a value, so it uses EXPECT, as ASSERT works
  // only in functions that return nothing.
  const auto exportAs = [&](const std::string& song, const std::string& bytes, int32_t id, const std::string& out) {
    Current(song, bytes, "MID", id);
    SaveForm& w = Open();
    const size_t before = finished.size();
    dialogs().AnswerMessage(MsgAnswer::Yes);
    dialogs().AnswerSaveFile(Exported(out));
    w.CommandExport->click();
    EXPECT_TRUE(AwaitExports(before + 1)) << out;
    return ReadWav(Exported(out));
  };
  const WavData first = exportAs("plain.mid", TwoBars(), 0, "first.wav");
  // The result is dropped: this render matters only for what it might leave behind in the
  // synthesizer.
  exportAs("echoed.mid", TwoBars(48), echoed, "echoed.wav");
  const WavData again = exportAs("plain.mid", TwoBars(), 0, "again.wav");
  ASSERT_EQ(first.samples.size(), again.samples.size());
  // Two silent files would also be equal, so the first must have sound for the comparison to mean
  // something.
  ASSERT_GT(Rms(first), 0.005);
  double peak = 0;
  for (size_t i = 0; i < first.samples.size(); ++i) peak = std::max(peak, double(std::fabs(first.samples[i] - again.samples[i])));
  // -80 dBFS is a sample difference of 0.0001. The renders need not be equal bit for bit, but an
  // echo carried over would stand out.
  EXPECT_LT(peak, std::pow(10.0, -80.0 / 20.0)) << "the two renders differ by more than -80 dBFS";
}

// ---- The MP3 quality panel ----

TEST_F(ExportWindow, TheQualityChangesOnlyOnOk) {
  Current("song.mid", TwoBars(), "MID");
  EXPECT_EQ(app().songExport().Mp3Quality, 6) << "after the main window's load";
  SaveForm& w = Open();
  MP3ExpControl& panel = *w.MP3ExpControl2;
  // A closed panel has no width as well as being hidden, and both are checked again after OK.
  EXPECT_EQ(panel.width(), 0);
  w.CmdOptMidiMp3->click();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_GE(panel.width(), MP3ExpControl::kShownWidth);
  ASSERT_EQ(panel.ComboQuality->count(), 9);
  // The list counts from 0 and the quality from 1: quality 6 is row 5, and row 8 chosen below
  // gives quality 9.
  EXPECT_EQ(panel.ComboQuality->currentIndex(), 5);
  EXPECT_EQ(panel.ComboQuality->itemText(0).toStdString(), "Minimal - Only for spoken voices (mono) 16Kbs");
  panel.ComboQuality->setCurrentIndex(8);
  EXPECT_EQ(app().songExport().Mp3Quality, 6) << "not before OK";
  panel.CmdClose->click();
  EXPECT_EQ(app().songExport().Mp3Quality, 9);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(panel.width(), 0);
  // Opening the panel again must select the stored row, or this second OK would write back another
  // quality.
  w.CmdOptMidiMp3->click();
  panel.CmdClose->click();
  EXPECT_EQ(app().songExport().Mp3Quality, 9) << "OK without a change keeps it";
}

// ---- A WAV song to MP3 ----

TEST_F(ExportWindow, AWavSongBecomesAnMp3UnderItsSafeTitle) {
  CurrentAudio("take.wav", "WAV");
  W().LabelTitle->setText(QStringLiteral("AC/DC: Live"));
  // Set so that the check after the conversion can see it cleared; both decks must be unloaded
  // then as well.
  app().settings().PreloadA = true;
  SaveForm& w = Open();
  ASSERT_TRUE(w.CmdExportMP3->isVisible());
  const std::string target = Exported("AC_DC_ Live.mp3");
  dialogs().AnswerSaveFile(target);
  w.CmdExportMP3->click();
  Settle();
  ASSERT_FALSE(dialogs().shown().empty());
  // The save dialog is the first box here: unlike the MIDI exports, this conversion asks no
  // question before it.
  EXPECT_EQ(dialogs().shown()[0].text, target) << "the proposed name";
  EXPECT_TRUE(ShowedDialog(kSaved, std::string(kSaved) + "\n\n" + target));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(app().settings().PreloadA);
  for (audio::AudioPlayerNumber deck : {0, 1}) EXPECT_FALSE(app().audioComponent().IsLoaded(deck)) << deck;
  EXPECT_TRUE(Shown(&w)) << "the window stays";
  // A failed encoding over the file just made leaves it and says so.
  const std::string made = Bytes(target);
  // A folder under the work name stops the new file from being made, while the finished MP3 stays
  // in place. The second export also needs a Yes to overwrite it.
  fs::create_directory(target + ".part");
  dialogs().clearShown();
  dialogs().AnswerSaveFile(target);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  w.CmdExportMP3->click();
  Settle();
  EXPECT_EQ(Bytes(target), made);
  // Finding the text at position 0 means the message starts with it; what follows is left open.
  EXPECT_EQ(ErrorShown().rfind("File not converted.", 0), 0u) << ErrorShown();
}

// ---- The play queue's batch ----

class QueueExport : public ExportWindow {
 protected:
  QueueExport() { fs::create_directory(out.path() + "/songs"); }
  // The window closes when the run ends, also after a No or an abort, so its absence is the sign
  // that the results can be checked.
  bool Closed() { return RunUntil([&] { return Window() == nullptr; }); }
  FileEvents Written(const std::string& name) { return ReadBack(out.path() + "/" + name); }
  // The question, then the folder; what the run shows after them.
  void Start(QToolButton* button, const std::string& folder) {
    dialogs().AnswerMessage(MsgAnswer::Yes);
    dialogs().AnswerPickFolder(folder);
    // Clears only the record of boxes; the answers just lined up stay. The run's question is
    // therefore shown()[0].
    dialogs().clearShown();
    button->click();
  }
  std::string Last() { return dialogs().shown().empty() ? std::string() : dialogs().shown().back().text; }

  TempFolder out;
};

TEST_F(QueueExport, AQueueWithoutMidiSongsSaysSo) {
  Current("song.mid", TwoBars(), "MID");
  // The type decides whether a song counts as MIDI; the contents of these files are never valid
  // for any type.
  Queue(0, "a.mp3", "not really", "MP3");
  Queue(1, "b.avi", "not really", "AVI");
  SaveForm& w = Open();
  EXPECT_EQ(w.F10MidiCount, 0);
  for (QToolButton* button : {w.CmdAllF10Midi, w.CmdAllF10Wav})
    ClickGivesOnlyInfo(w, button, "No midifiles (mid/kar) found in F10 list");
}

// Lower-case types count and are stored upper-cased; a KAR song keeps its name; a song
// without lyrics does not take them from the songs after it; Autostart comes back.
TEST_F(QueueExport, TheMidiRunWritesEverySongWithTheRunsChoices) {
  Current("song.mid", LyricSong(), "MID");
  Queue(0, "first.mid", LyricSong(), "mid");
  Queue(1, "song.kar", BareSong(), "KAR");
  Queue(2, "third.mid", LyricSong(), "MID");
  // Set to 1 before the run so that the check at the end can tell a restored value from one left
  // switched off.
  S().Autostart = 1;
  SaveForm& w = Open();
  EXPECT_EQ(w.F10MidiCount, 3);
  ASSERT_TRUE(w.CheckKar->isChecked());
  Start(w.CmdAllF10Midi, out.path());
  ASSERT_TRUE(Closed());
  EXPECT_EQ(dialogs().shown()[0].text, "Save all files containing in F10?(3 files)");
  EXPECT_TRUE(ShowedDialog("OK", kSaved));
  EXPECT_EQ(app().playlist().F10List.Entries[0].type, "MID");
  EXPECT_FALSE(Written("first.mid").lyrics.empty());
  EXPECT_TRUE(Written("song.kar").lyrics.empty());
  EXPECT_FALSE(Written("third.mid").lyrics.empty()) << "the run's lyric choice holds after a song without lyrics";
  EXPECT_EQ(S().Autostart, 1);
}

TEST_F(QueueExport, TheWavRunRendersEverySongIntoTheFolder) {
  Current("song.mid", TwoBars(), "MID");
  Queue(0, "song.kar", TwoBars(), "KAR");
  Queue(1, "other.mid", TwoBars(25), "MID");
  S().Autostart = 1;
  SaveForm& w = Open();
  Start(w.CmdAllF10Wav, out.path());
  ASSERT_TRUE(Closed());
  EXPECT_EQ(dialogs().shown()[0].text, "Save all files containing in F10?(WAVE FORMAT - 2 files)");
  EXPECT_TRUE(ShowedDialog("OK", kSaved)) << Last();
  // Each song of the queue reports its own ExportFinished.
  EXPECT_EQ(finished.size(), 2u);
  for (const char* name : {"song.wav", "other.wav"}) {
    const WavData wav = ReadWav(out.path() + "/" + name);
    EXPECT_NEAR(double(wav.frames()), 4.0 * kRate, 4096) << name;
    EXPECT_GT(Rms(wav), 0.005) << name;
  }
  EXPECT_FALSE(fs::exists(app().InProgramFolder("temp_exp.mid")));
  EXPECT_EQ(S().Autostart, 1);
}

TEST_F(QueueExport, NoOrNoFolderWritesNothingAndConfirmsNothing) {
  Current("song.mid", TwoBars(), "MID");
  Queue(0, "a.mid", TwoBars());
  struct Case {
    const char* what;
    bool yes;
  } cases[] = {{"No", false}, {"no folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveForm& w = Open();
    dialogs().clearShown();
    dialogs().AnswerMessage(c.yes ? MsgAnswer::Yes : MsgAnswer::No);
    // No value stands for a folder dialog closed without a choice.
    if (c.yes) dialogs().AnswerPickFolder(std::nullopt);
    w.CmdAllF10Midi->click();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(dialogs().shown().size(), c.yes ? 2u : 1u) << "the question (and the folder) only";
    EXPECT_TRUE(fs::is_empty(out.path() + "/songs"));
    EXPECT_TRUE(dialogs().unexpected().empty());
  }
}

// A song whose file a queue song already has, or this run already wrote, is skipped: the run
// ends with a summary instead of the confirmation.
TEST_F(QueueExport, NoSongsOwnFileNorAnEarlierOneIsReplaced) {
  Current("song.mid", LyricSong(), "MID");
  const std::string first = Queue(0, "a.mid", LyricSong());
  const std::string other = songs.path() + "/other";
  fs::create_directory(other);
  const std::string alike = other + "/a.mid";
  WriteFileBytes(alike, BareSong());
  // Written to the slot directly, because Queue() would make its file in the songs' folder under
  // the same name and replace the first song's.
  app().playlist().F10List.Entries[1] = SongCell{"Alike", alike, "MID", 0, 0, {}};
  struct Case {
    const char* what;
    std::string folder;
    const char* summary;
  } cases[] = {{"into a folder of its own", out.path(), "Songs written: 1\nNot written (failed): 0\nSkipped: 1"},
               {"into the songs' own folder", songs.path(), "Songs written: 0\nNot written (failed): 0\nSkipped: 2"}};
  const std::string firstBytes = Bytes(first), alikeBytes = Bytes(alike);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveForm& w = Open();
    Start(w.CmdAllF10Midi, c.folder);
    ASSERT_TRUE(Closed());
    EXPECT_FALSE(ShowedDialog("OK", kSaved));
    EXPECT_EQ(Last(), c.summary);
    EXPECT_EQ(Bytes(first), firstBytes);
    EXPECT_EQ(Bytes(alike), alikeBytes);
  }
  // The two sources differ in their lyrics, so lyrics in the written file show which song it came
  // from.
  EXPECT_FALSE(Written("a.mid").lyrics.empty()) << "the first of the two, not the second";
}

TEST_F(QueueExport, AbortKeepsWhatWasWrittenAndSkipsTheRest) {
  Current("song.mid", TwoBars(), "MID");
  for (int slot = 0; slot < 4; ++slot) Queue(slot, "s" + std::to_string(slot) + ".mid", TwoBars());
  SaveForm& w = Open();
  Start(w.CmdAllF10Wav, out.path());
  // The file gets its final name only when complete, so its appearance means the first song is
  // done and the run can be aborted among the others.
  ASSERT_TRUE(RunUntil([&] { return fs::exists(out.path() + "/s0.wav"); }));
  const std::string kept = Bytes(out.path() + "/s0.wav");
  w.cmd_abort->click();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Bytes(out.path() + "/s0.wav"), kept);
  EXPECT_FALSE(fs::exists(out.path() + "/s3.wav"));
  EXPECT_FALSE(ShowedDialog("OK", kSaved));
  // The line break belongs to the match: without it, 10 or more written songs would pass as 1.
  EXPECT_EQ(Last().rfind("Songs written: 1\n", 0), 0u) << Last();
  for (const fs::directory_entry& e : fs::directory_iterator(out.path()))
    EXPECT_NE(e.path().extension(), ".part") << "the stopped render leaves nothing";
}

}  // namespace
