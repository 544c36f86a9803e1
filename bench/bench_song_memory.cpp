// The heap a long show keeps: each kind of song (MIDI without lyrics, KAR, MP3 without lyrics,
// MP3 with synchronised lyrics in its tag, MP3 with its CD+G) opened ten times in a row from the
// main window's open-file command, as the user opens it, and played to its end with the karaoke
// monitor shown, time moved by hand (sequencer ticks, the display and key timers, the null audio
// device pulled). Each KAR and each tagged MP3 sings words of its own, as a show's songs do.
// After the first song of a kind the heap may not grow by 1 MB or more over the next nine: the
// program exits with 1 when a kind does. The heap is what the allocator has handed out and not
// taken back (mallinfo2: uordblks + hblkhd), read after each song has ended; the resident size
// is read after malloc_trim, which the heap figure does not depend on.
// Its own main, no BENCHMARK_MAIN: the windows need the GUI application. Arguments: the number
// of songs of each kind (default 10), the names of the kinds to play (default all), --each for
// the heap after every song.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "platform/RecordingMidiOut.h"
#include "platform/SingleInstance.h"
#include "sequencer/SequencerState.h"
#include "support/Id3Builder.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TimerDoubles.h"

namespace {

constexpr double kLimitMB = 1.0;
constexpr int kStepMs = 10;
constexpr int kFrames = 441;  // 10 ms at 44.1 kHz
constexpr int kCapMs = 120000;  // no song of the set is longer

double HeapMB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

double ResidentMB() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A kind of song: its name, and the file of its `n`th song.
struct Kind {
  const char* name;
  std::function<std::string(int)> song;
};

class Show {
 public:
  bool Start() {
    ProgramFolders(folder_.path()).Prepare();
    PlatformLayers layers;
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    auto clock = std::make_unique<platform::ManualClock>();
    auto audio = std::make_unique<platform::NullAudioDevice>();
    auto timers = std::make_unique<ScriptedTimerService>();
    dialogs_ = dialogs.get();
    clock_ = clock.get();
    audio_ = audio.get();
    timers_ = timers.get();
    layers.dialogs = std::move(dialogs);
    layers.clock = std::move(clock);
    layers.audio = std::move(audio);
    layers.audioFallback = std::make_unique<platform::NullAudioDevice>();
    layers.timers = std::move(timers);
    // What a long run sends is not kept: only the newest messages.
    layers.midiOutPorts = std::make_unique<platform::RecordingMidiPorts>(
        std::vector<std::string>{platform::kRecordingPortName}, clock_, 256);
    platform::SingleInstance::Options instance;
    instance.folder = runtime_.path();
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    app_ = std::make_unique<App>(folder_.path(), std::move(layers));
    app_->options().SetDefaultOptions();
    // The sequencer on the event loop's timer, whose ticks this program fires.
    app_->settings().MTTaskMidiEngine = 0;
    app_->settings().RisTimer = kStepMs;
    app_->options().SaveOptions();
    if (!SUB_MAIN::StartUp(*app_)) return false;
    Mainw& w = app_->mainw();
    // The key poll acts on a song's end: here it runs at the hand-moved times only, so that
    // each end is seen.
    w.TimerKey->stop();
    w.show();
    w.resize(1024, 600);
    w.Form_Resize();
    app_->browseW().KaraMon_Click();
    app_->karMonitor().RSTimer1_Tick();
    QCoreApplication::processEvents();
    return app_->viewFlags().monitorShown;
  }

  const std::string& home() const { return folder_.path(); }

  // The song written under a name of its own.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = songs_.file(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  // Opened from the main window, started (the factory settings start a song as it loads),
  // and played until its end has been acted on; false when no end came.
  bool Play(const std::string& path) {
    Mainw& w = app_->mainw();
    dialogs_->AnswerOpenFile(path);
    w.CmdLOADFILE_Click();
    QCoreApplication::processEvents();
    PlayState& play = app_->playState();
    bool ended = false;
    int ms = 0;
    for (; ms < kCapMs && !ended; ms += kStepMs) {
      clock_->advance(kStepMs);
      if (!timers_->alive.empty()) timers_->Live().Fire();
      audio_->pull(kFrames);
      QCoreApplication::processEvents();
      if (ms % 40 == 0) {
        w.TimerLed_Tick();
        app_->karMonitor().RSTimer1_Tick();
      }
      if (ms % 20 == 0) {
        ended = bool(play.SongEnded);
        w.TimerKey_Tick();
      }
    }
    // Stopped at its end: what is left is what the program keeps between songs.
    QCoreApplication::processEvents();
    w.TimerLed_Tick();
    app_->karMonitor().RSTimer1_Tick();
    QCoreApplication::processEvents();
    playedMs = ms;
    return ended;
  }
  // How long the last song played, in ms of the hand-moved clock.
  int playedMs = 0;
  const platform::ScriptedDialogs& dialogs() const { return *dialogs_; }

 private:
  TempFolder folder_, runtime_, songs_;
  platform::ScriptedDialogs* dialogs_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  platform::NullAudioDevice* audio_ = nullptr;
  ScriptedTimerService* timers_ = nullptr;
  std::unique_ptr<App> app_;
};

// Words of the `n`th song's `line`th line: every song of a show sings its own.
std::vector<std::string> Words(const std::string& kind, int n, int line) {
  static const char* const kWords[] = {"sing", "the ", "night", "a", "way", "and ", "dance", "un", "der", "stars",
                                       "moon", "light", "on ", "the ", "wa", "ter", "we ", "go ", "home", "to"};
  std::vector<std::string> words = {kind + " ", std::to_string(n) + " ", "line ", std::to_string(line) + " "};
  for (int w = 0; w < 4; ++w) words.push_back(std::string(kWords[(n * 7 + line * 3 + w * 5) % 20]) + " ");
  return words;
}

// A karaoke file of about 30 seconds: fourteen lines of eight words, an eighth note each at 120
// beats a minute, each line and each song with words of its own.
std::string KarSong(int n) {
  SmfBuilder s(1, 480);
  s.Text(0, "@KMIDI KARAOKE FILE").Text(0, "@T Song " + std::to_string(n));
  s.Track();
  for (int line = 0; line < 14; ++line) {
    const std::vector<std::string> words = Words("Song", n, line);
    for (size_t w = 0; w < words.size(); ++w)
      s.Lyric(w == 0 ? 240 : 0, (w == 0 ? (line % 4 == 0 ? "\\" : "/") : "") + words[w])
          .NoteOn(0, 4, 60 + int(w), 90)
          .NoteOff(240, 4, 60 + int(w));
  }
  return s.Bytes();
}

// An MP3 of the song's audio with synchronised lyrics in an ID3v2 tag, its own words.
std::string SyltSong(int n, const std::string& audio) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  uint32_t ms = 500;
  for (int line = 0; line < 6; ++line) {
    const std::vector<std::string> words = Words("Tune", n, line);
    for (size_t w = 0; w < words.size(); ++w, ms += 450) entries.emplace_back(ms, (w == 0 ? "\n" : "") + words[w]);
  }
  return id3::Tag(id3::Frame("SYLT", id3::SyltBody(id3::Latin1, entries))) + audio;
}

bool Wanted(const std::vector<std::string>& names, const char* name) {
  if (names.empty()) return true;
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  // Shown nowhere unless a platform is asked for: the windows are real, the screen is not needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  bool each = false;
  int count = 10;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--each") each = true;
    else if (std::isdigit(static_cast<unsigned char>(arg[0]))) count = std::max(std::atoi(arg.c_str()), 2);
    else names.push_back(arg);
  }

  Show show;
  if (!show.Start()) {
    std::fprintf(stderr, "the program did not start with its monitor shown\n");
    return 2;
  }
  const std::string demos = show.home() + "/demosongs/";
  const std::string audio = FileBytes(demos + "Row Row Row Your Boat (CD+G).mp3");
  const std::string graphics = FileBytes(demos + "Row Row Row Your Boat (CD+G).cdg");
  // Thirty seconds of notes and nothing else.
  SmfBuilder notes(0, 480);
  for (int beat = 0; beat < 60; ++beat) notes.NoteOn(0, 1, 60 + beat % 12, 90).NoteOff(480, 1, 60 + beat % 12);
  const std::vector<Kind> kinds = {
      {"MIDI", [&](int i) { return show.Write("Notes " + std::to_string(i) + ".mid", notes.Bytes()); }},
      {"KAR", [&](int i) { return show.Write("Song " + std::to_string(i) + ".kar", KarSong(i)); }},
      {"MP3", [&](int i) { return show.Write("Plain " + std::to_string(i) + ".mp3", audio); }},
      {"MP3+SYLT", [&](int i) { return show.Write("Timed " + std::to_string(i) + ".mp3", SyltSong(i, audio)); }},
      {"MP3+CDG", [&](int i) {
         show.Write("Graphics " + std::to_string(i) + ".cdg", graphics);
         return show.Write("Graphics " + std::to_string(i) + ".mp3", audio);
       }},
  };

  std::printf("heap at start %.2f MB, resident %.1f MB\n", HeapMB(), ResidentMB());
  bool failed = false;
  for (const Kind& kind : kinds) {
    if (!Wanted(names, kind.name)) continue;
    std::vector<double> heap;
    int unended = 0;
    for (int i = 0; i < count; ++i) {
      const bool ended = show.Play(kind.song(i));
      unended += !ended;
      heap.push_back(HeapMB());
      if (each)
        std::printf("  %s %d: %s after %d ms, heap %.3f MB\n", kind.name, i + 1, ended ? "ended" : "no end", show.playedMs,
                    heap.back());
    }
    const double growth = heap.back() - heap.front();
    std::printf("%-9s heap after song 1 %.2f MB, after song %d %.2f MB: growth over songs 2..%d %+.3f MB"
                " (%+.3f MB a song), resident %.1f MB",
                kind.name, heap.front(), count, heap.back(), count, growth, growth / (count - 1), ResidentMB());
    if (unended) std::printf(", %d song(s) with no end in %d s", unended, kCapMs / 1000);
    std::printf("%s\n", growth >= kLimitMB ? "  FAILED" : "");
    if (growth >= kLimitMB) failed = true;
  }
  for (const auto& d : show.dialogs().unexpected()) std::printf("dialog shown: %s / %s\n", d.title.c_str(), d.text.c_str());
  return failed ? 1 : 0;
}
