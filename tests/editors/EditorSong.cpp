/*
 * Prepares the program for song editor tests and makes the songs they load, from MIDI files built
 * in memory to audio and video encoded by outside programs. Open takes the common path: it shows
 * the editor, adds a database row, hands the file to the loaders and opens the karaoke page in the
 * mode asked for. PlayTo and MidiPosition then work on the timer and event list of that same
 * program. Mp3Song and VideoSong return an empty path when their encoder is absent or fails, so
 * callers check it before loading.
 */
#include "EditorSong.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "app/App.h"
#include "editors/songeditor/Edit.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/RecordingVideoPlayer.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

EditorSong::EditorSong()
    : SongFixture([](PlatformLayers& layers) { layers.video = std::make_unique<platform::RecordingVideoPlayers>(); }) {
  // Set before the main window is first asked for; ClearSent comes last, so messages sent during
  // this setup stay out of a test's log.
  S().Autostart = 0;
  app().mainw();
  rows_ = std::make_unique<SongRows>(app());
  ClearSent();
}

Mainw& EditorSong::W() { return app().mainw(); }

SongLocators& EditorSong::Loc() { return app().songLocators(); }

Edit& EditorSong::ShowEditor() {
  W().resize(1280, 800);
  W().show();
  app().browseW().ShowView(BrowseW::MainView::Edit);
  return *W().SongEditor;
}

int32_t EditorSong::AddSong(const std::string& type, const std::string& title) {
  return rows_->Add({{"Type", type}, {"TITLE", title}});
}

bool EditorSong::Load(const std::string& path, const std::string& type, int32_t id, const std::string& title) {
  return app().songLoaders().LoadListSong(SongCell{title, path, type, id, 0, ""});
}

std::string EditorSong::KaraokeSong(const std::vector<std::pair<int32_t, std::string>>& lyrics, int32_t lengthMs,
                                    const std::string& name) {
  // (time, 0 lyric / 1 note on / 2 note off, text)
  std::vector<std::tuple<int32_t, int, std::string>> events;
  for (const auto& [time, text] : lyrics) events.emplace_back(time, 0, text);
  // Each note lasts 100 ms, so the last note off can fall 100 ms after lengthMs.
  for (int32_t beat = 250; beat <= lengthMs; beat += 250) {
    events.emplace_back(beat, 1, "");
    events.emplace_back(beat + 100, 2, "");
  }
  // Only times are compared, and the sort is stable: lyrics were added first, so a syllable at
  // 1000 stays ahead of the note at 1000.
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& x, const auto& y) { return std::get<0>(x) < std::get<0>(y); });
  // 500 ticks a quarter note at the default MIDI tempo of 500 ms a quarter make one tick a
  // millisecond, without a tempo event.
  SmfBuilder smf(0, 500);
  int32_t now = 0;
  for (const auto& [time, kind, text] : events) {
    // The file stores distances between events; the sort keeps them from going negative, which
    // would wrap here.
    const auto delta = uint32_t(time - now);
    now = time;
    if (kind == 0) smf.Lyric(delta, text);
    else if (kind == 1) smf.NoteOn(delta, 1, 60, 90);
    else smf.NoteOff(delta, 1, 60);
  }
  return Song(name, smf.Bytes());
}

Edit& EditorSong::Open(const std::string& path, bool chords, const std::string& type) {
  Edit& editor = ShowEditor();
  // EXPECT, because gtest's ASSERT macros work only in functions that return void.
  EXPECT_TRUE(Load(path, type, AddSong(type)));
  if (chords) editor.IN_EDIT_CHORD();
  else editor.IN_EDIT_KAR();
  return editor;
}

int32_t EditorSong::MidiPosition() { return M().eventList().Time[size_t(M().songClock().EventIndex)]; }

void EditorSong::PlayTo(int32_t ms) {
  if (!app().timer().state().Running) StartTimer(10);
  // The position moves from event to event, so it may end past ms. A song already beyond ms is not
  // moved back.
  TickUntil([&] { return MidiPosition() >= ms; });
}

bool EditorSong::Playing() { return bool(app().timer().state().Running); }

std::string EditorSong::MidiSong(int seconds, const std::string& name) {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000).TimeSignature(0, 4, 2);
  // 240 ticks of sound and 240 of silence make one quarter note, 500 ms, hence two notes a second.
  for (int n = 0; n < seconds * 2; ++n) smf.NoteOn(n == 0 ? 0 : 240, 1, 60 + n % 12, 90).NoteOff(240, 1, 60 + n % 12);
  return Song(name, smf.Bytes());
}

std::string EditorSong::WavSong(int ms, const std::string& name) {
  const std::string path = songs.file(name);
  // Widened before multiplying, since 60,000 ms times 44,100 no longer fits in 32 bits.
  WriteConstantWav(path, int64_t{ms} * 44100 / 1000, 0.01f);
  return path;
}

std::string EditorSong::Mp3Song(int ms, const std::string& name) {
  if (!LameAvailable()) return "";
  const std::string wav = WavSong(ms, name + ".wav");
  const std::string mp3 = songs.file(name);
  return EncodeMp3(wav, mp3) ? mp3 : "";
}

void EditorSong::CdgBeside(const std::string& song) {
  // Swaps the last three characters, so song.mp3 gets song.cdg; the extension must have exactly
  // three letters.
  WriteFileBytes(song.substr(0, song.size() - 3) + "cdg", std::string(24 * 300, '\0'));
}

std::string EditorSong::VideoSong(double seconds, const std::string& name) {
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) return "";
  const std::string path = songs.file(name);
  const QStringList args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                            "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100", "-t", QString::number(seconds),
                            "-c:v", "mpeg4", "-c:a", "aac", QString::fromStdString(path)};
  return QProcess::execute("ffmpeg", args) == 0 ? path : "";
}

std::string EditorSong::TextSong(const std::string& name) { return Song(name, "Words of the song\r\n"); }

bool ChooseInPopup(App& app, const std::function<void()>& act, const char* name, int index) {
  bool popped = false;
  QTimer look;
  // A menu run with its own event loop keeps act from returning, so the choice is queued
  // beforehand and fires inside that loop.
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    popped = true;
    if (*name) {
      if (QAction* item = app.browseW().Item(QString::fromLatin1(name), index)) item->trigger();
    }
    // Triggering an action does not close the menu, so it is closed here to let act return.
    menu->close();
  });
  look.start(0);
  act();
  return popped;
}
