// The song export window's tests' fixture: songs made for them, a written file read back,
// and the window opened from the menu over a song loaded as the program loads it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <set>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "playlist/SongCell.h"
#include "songdb/ChannelOverrides.h"
#include "songtools/windows/MP3ExpControl.h"
#include "songtools/windows/SaveForm.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

// A two-track song: notes on channels 1, 2 and 3, nine lyric syllables and two chords.
inline std::string LyricSong() {
  SmfBuilder smf;
  smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  for (int i = 0; i < 9; ++i) smf.Lyric(i == 0 ? 0 : 240, i % 3 == 0 ? "\\la " : "la ");
  smf.Lyric(0, "%C").Lyric(480, "%G7");
  smf.Track();
  for (int ch : {1, 2, 3}) smf.NoteOn(ch == 1 ? 480 : 0, ch, 60 + ch, 100);
  for (int ch : {1, 2, 3}) smf.NoteOff(ch == 1 ? 480 : 0, ch, 60 + ch);
  return smf.Bytes();
}

// One note on channel 1, no words, no chords.
inline std::string BareSong() {
  SmfBuilder smf;
  smf.Track().Bpm(0, 100).NoteOn(0, 1, 60, 90).NoteOff(480, 1, 60);
  return smf.Bytes();
}

// What a written file holds, from our reader.
struct FileEvents {
  std::set<int> channels;  // 1..16 of every channel message
  std::vector<std::string> lyrics, chords, texts;
};

inline FileEvents ReadBack(const std::string& path) {
  platform::MidiFile file;
  FileEvents seen;
  EXPECT_TRUE(file.Open(path)) << path << ": " << file.Error();
  for (int t = 0; t < file.TrackCount(); ++t)
    for (int i = 0; i < file.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = file.Event(t, i);
      if (e.status >= 0x80 && e.status < 0xF0) seen.channels.insert((e.status & 0x0F) + 1);
      if (e.status != 0xFF) continue;
      const std::string text(file.MetaText(e));
      if (e.data1 == 5) (text.rfind('%', 0) == 0 ? seen.chords : seen.lyrics).push_back(text);
      if (e.data1 == 1) seen.texts.push_back(text);
    }
  return seen;
}

class SaveWindow : public WindowSong {
 protected:
  SaveWindow() {
    S().BaseMidiVol = 75;
    dialogs().clearShown();
  }

  // Loads a song as a grid cell does: through the song loaders, as the current song.
  void Current(const std::string& name, const std::string& bytes, const std::string& type, int32_t id = 0,
               const std::string& title = "Song") {
    const std::string path = Song(name, bytes);
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{title, path, type, id, 0, {}})) << name;
    ClearSent();
  }
  void CurrentAudio(const std::string& name, const std::string& type) {
    const std::string path = songs.path() + "/" + name;
    const std::string wav = type == "WAV" ? path : songs.path() + "/source.wav";
    WriteConstantWav(wav, 4410, 0.1f);
    if (type == "MP3") {
      ASSERT_TRUE(EncodeMp3(wav, path));
    }
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Audio", path, type, 0, 0, {}})) << name;
  }
  SaveForm* Window() { return W().findChild<SaveForm*>(QString(), Qt::FindDirectChildrenOnly); }
  SaveForm& Open(const char* command = "SalvataggioFisicoSong") {
    app().browseW().RunCommand(QString::fromLatin1(command), -1);
    SaveForm* window = Window();
    EXPECT_NE(window, nullptr) << command;
    EXPECT_TRUE(window && window->isVisible()) << command;
    return *window;
  }
  // Lets queued events arrive and a closed window go.
  void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Shown(const SaveForm* window) { return window && Window() == window && window->isVisible(); }
  std::string Exported(const std::string& name) { return app().folders().ExportedSongs() + "/" + name; }
  ChannelOverride& Ch(int channel) { return app().channelOverrides().Channel(channel); }
  static std::string Str(const QString& text) { return text.toStdString(); }
};

