#include "WindowSong.h"

#include <algorithm>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"

WindowSong::WindowSong() {
  InstallProgramFolders();
  app().options().SetDefaultOptions();
  S().SoundFonts = false;  // the MIDI outputs play, not the synthesizer
  S().Autostart = 0;
  app().mainw();
  clock().set(1000);
  Forget();
}

Mainw& WindowSong::W() { return app().mainw(); }
MidiEngine& WindowSong::M() { return app().midi(); }
Settings& WindowSong::S() { return app().settings(); }

std::string WindowSong::Song(const std::string& name, const std::string& bytes) {
  const std::string path = songs.file(name);
  WriteFileBytes(path, bytes);
  return path;
}

void WindowSong::Open(const std::string& path) {
  M().OpenSong(path, false, false);
  Forget();
}

std::vector<std::string> WindowSong::Port0() { return HexMessages(midiPorts().SentTo(0)); }

void WindowSong::Forget() { midiPorts().ClearSent(); }

void WindowSong::StartTimer(int periodMs) {
  S().MTTaskMidiEngine = 0;
  S().RisTimer = periodMs;
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
}

void WindowSong::Tick(int count) {
  for (int i = 0; i < count; ++i) {
    clock().advance(std::max(app().timer().state().Period.load(), 1));
    timers().Live().Fire();
  }
}
