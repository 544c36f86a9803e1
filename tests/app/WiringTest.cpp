// The program as `main` starts it (its App, its start-up steps, the main window loaded; only
// the platform's doubles in place of devices) leaves no hook or seam empty that a caller uses,
// except those whose subsystem is still to be built, each named in one table with what will
// fill it. An entry of that table that the program has come to fill fails too, so the table
// shrinks as the subsystems arrive.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/ExportJob.h"
#include "instruments/StyleDef.h"
#include "instruments/StylePlayer.h"
#include "platform/MidiFile.h"
#include "karaoke/KarEngine.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutSeams.h"
#include "monitor/MelodyBar.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "support/AppFixture.h"
#include "support/TimerDoubles.h"
#include "synth/UserSuoni.h"

namespace {

// Every entry is a std::function, all of one size: a record that gains an entry not listed
// below no longer matches its count.
constexpr size_t kEntry = sizeof(std::function<void()>);
// These checks run at compile time: a record that grows by one std::function no longer equals its
// count times kEntry, and the build stops until someone raises the number and adds the row in
// SeamsOf. The count says nothing about names, so raise it only together with the new row.
static_assert(sizeof(SongHooks) == 26 * kEntry, "list the new SongHooks entry below");
static_assert(sizeof(AudioHooks) == 6 * kEntry, "list the new AudioHooks entry below");
static_assert(sizeof(ShortcutSeams) == 5 * kEntry, "list the new ShortcutSeams entry below");
// ExportHooks is the type behind Mainw's TransportHooks member, so its five rows in SeamsOf carry
// the prefix "TransportHooks".
static_assert(sizeof(ExportHooks) == 5 * kEntry, "list the new ExportHooks entry below");
static_assert(sizeof(Mainw::DisplayTickSeams) == 3 * kEntry, "list the new tick seam below");
static_assert(sizeof(Mainw::ChannelStripSeams) == 4 * kEntry, "list the new channel strip seam below");
static_assert(sizeof(KarEngine::MainWindowView) == 16 * kEntry, "list the new window view entry below");
static_assert(sizeof(BrowseW::KaraokeMonitorSeams) == 4 * kEntry, "list the new monitor seam below");
// The three rows for this record are written with Entry, under the prefix
// "BrowseW.LyricSyncWindow".
static_assert(sizeof(BrowseW::LyricSyncWindowSeams) == 3 * kEntry, "list the new sync window seam below");
static_assert(sizeof(UserSuoni::ExtraVoiceMenuSeams) == 4 * kEntry, "list the new extra-voice menu seam below");

// One row of the list: what a seam is called and whether it held a function at the moment SeamsOf
// looked. It keeps no link to the function itself, so a hook filled later does not change a row
// already made.
struct Seam {
  // Record and field joined by a dot, such as "SongHooks.MixNow". The waiting table is searched by
  // this exact text.
  std::string name;
  bool set;
};

// A template because the seams have many different signatures. The function is only asked whether
// it holds a target and is not called, so listing a seam sets nothing off in the program. The cast
// is spelled out because std::function converts to bool only explicitly.
template <typename F>
Seam Entry(const char* record, const char* name, const F& fn) {
  return {std::string(record) + "." + name, static_cast<bool>(fn)};
}

// Takes the reported name from the field itself, so the two cannot drift apart: SEAM("TickSeams",
// tick, AdvanceChord) tests tick.AdvanceChord and names it "TickSeams.AdvanceChord". Renaming the
// field breaks the build here instead of leaving an old name in the list.
#define SEAM(record, object, field) Entry(record, #field, (object).field)

// Reads the seams of a started App into a fresh list. Call it after start-up, since the rows show
// the state at the time of the call. The song loaders are not reached as function objects here, so
// their rows are written out by hand from HasLoader.
std::vector<Seam> SeamsOf(App& app) {
  const SongHooks& song = app.midi().hooks();
  const AudioHooks& audio = app.audioEngine().hooks();
  const ShortcutSeams& keys = app.utility().shortcutSeams();
  Mainw& w = app.mainw();
  const ExportHooks& transport = w.TransportHooks;
  const Mainw::DisplayTickSeams& tick = w.TickSeams;
  const Mainw::ChannelStripSeams& strip = w.StripSeams;
  const KarEngine::MainWindowView& view = app.karEngine().Window;
  // The two strips share one type and so have the same field names; the full path in the record
  // name keeps their rows apart.
  const KarEngine::VideoStripTarget& mainStrip = app.karEngine().MainStrip;
  const KarEngine::VideoStripTarget& monitorStrip = app.karEngine().MonitorStrip;
  const BrowseW::KaraokeMonitorSeams& monitor = app.browseW().MonitorSeams;
  const UserSuoni::ExtraVoiceMenuSeams& voices = app.userSuoni().MenuSeams;
  // Names have to stay unique across this list, because a row of the waiting table applies to
  // whatever seam bears its name. AdvanceChord, for example, occurs in both SongHooks and
  // TickSeams and is told apart only by the prefix.
  return {
      SEAM("KarEngine.MainStrip", mainStrip, innerWidth),
      SEAM("KarEngine.MainStrip", mainStrip, textWidth),
      SEAM("KarEngine.MonitorStrip", monitorStrip, innerWidth),
      SEAM("KarEngine.MonitorStrip", monitorStrip, textWidth),
      SEAM("SongHooks", song, BuildLyricsFromMidi),
      SEAM("SongHooks", song, ConvertChordNotation),
      SEAM("SongHooks", song, ClearChordGrid),
      SEAM("SongHooks", song, BuildMelodyBar),
      SEAM("SongHooks", song, AdvanceChord),
      SEAM("SongHooks", song, AdvanceChordTo),
      SEAM("SongHooks", song, HideMonitorTextStand),
      SEAM("SongHooks", song, HideMonitorLogo),
      SEAM("SongHooks", song, LoadMonitorBackground),
      SEAM("SongHooks", song, ShowMonitorTextStand),
      SEAM("SongHooks", song, ShowMonitorIdleScreen),
      SEAM("SongHooks", song, LayoutMonitorLyricBox),
      SEAM("SongHooks", song, OpenCdg),
      SEAM("SongHooks", song, CloseCdg),
      SEAM("SongHooks", song, LoadSecondAudioTrack),
      SEAM("SongHooks", song, PlayBackgroundVideo),
      SEAM("SongHooks", song, StopVideoSong),
      SEAM("SongHooks", song, PauseVideo),
      SEAM("SongHooks", song, SongLoaded),
      SEAM("SongHooks", song, OpenLyricSheetFile),
      SEAM("SongHooks", song, MixNow),
      SEAM("SongHooks", song, HideChannelStrip),
      SEAM("SongHooks", song, ShowChannelDevices),
      SEAM("SongHooks", song, ListDeviceItems),
      SEAM("SongHooks", song, AppendSiaeLine),
      SEAM("SongHooks", song, TakeStaffNotes),
      SEAM("AudioHooks", audio, LoadAudioSongSettings),
      SEAM("AudioHooks", audio, RewindAudioLyrics),
      SEAM("AudioHooks", audio, RewindCdg),
      SEAM("AudioHooks", audio, ApplyEqSettings),
      SEAM("AudioHooks", audio, ApplyEchoPreset),
      SEAM("AudioHooks", audio, ApplyReverbPreset),
      SEAM("ShortcutSeams", keys, CatalogueKey),
      SEAM("ShortcutSeams", keys, CatalogueWheel),
      SEAM("ShortcutSeams", keys, MonitorTextStand),
      SEAM("ShortcutSeams", keys, ToggleMelodyBar),
      SEAM("ShortcutSeams", keys, ShowDebugConsole),
      SEAM("TransportHooks", transport, CarryLyricsToAudio),
      SEAM("TransportHooks", transport, WebSearchSong),
      SEAM("TransportHooks", transport, DjAction),
      SEAM("TransportHooks", transport, DiscardWaveform),
      SEAM("TransportHooks", transport, ResetWaveform),
      SEAM("TickSeams", tick, AdvanceChord),
      SEAM("TickSeams", tick, RenderMonitor),
      SEAM("TickSeams", tick, ScrollMelodyBar),
      SEAM("StripSeams", strip, ChannelStripShow),
      SEAM("StripSeams", strip, ChannelStripFirstPage),
      SEAM("StripSeams", strip, ChannelStripDrumEdit),
      SEAM("StripSeams", strip, ChannelStripUserSounds),
      SEAM("KarEngine.Window", view, ballChanged),
      SEAM("KarEngine.Window", view, logoShown),
      SEAM("KarEngine.Window", view, mixerShown),
      SEAM("KarEngine.Window", view, channelStripWidth),
      SEAM("KarEngine.Window", view, marginMarker),
      SEAM("KarEngine.Window", view, songListTop),
      SEAM("KarEngine.Window", view, chordGridHeight),
      SEAM("KarEngine.Window", view, nowPlaying),
      SEAM("KarEngine.Window", view, showStatus),
      SEAM("KarEngine.Window", view, placeCdgImage),
      SEAM("KarEngine.Window", view, placeTextStandAndChordGrid),
      SEAM("KarEngine.Window", view, focusKeys),
      SEAM("KarEngine.Window", view, chordCellText),
      SEAM("KarEngine.Window", view, setChordCell),
      SEAM("KarEngine.Window", view, chordColumn),
      SEAM("KarEngine.Window", view, selectChordColumn),
      Entry("KarEngine", "RepaintLyricArea", app.karEngine().RepaintLyricArea),
      Entry("MelodyBarE_accordi", "ShowStaffView", app.melodyChordBar().ShowStaffView),
      Entry("Mainw", "FinishSync", w.FinishSync),
      Entry("Mainw", "RunTitleSearch", w.RunTitleSearch),
      Entry("Mainw", "METRO_COMMAND", w.METRO_COMMAND),
      Entry("BrowseW", "DispatchShortcutKey", app.browseW().DispatchShortcutKey),
      Entry("BrowseW", "MultiEditFields", app.browseW().MultiEditFields),
      Entry("BrowseW", "CatalogueRestore", app.browseW().CatalogueRestore),
      Entry("BrowseW.LyricSyncWindow", "Load", app.browseW().LyricSyncWindow.Load),
      Entry("BrowseW.LyricSyncWindow", "ShowModal", app.browseW().LyricSyncWindow.ShowModal),
      Entry("BrowseW.LyricSyncWindow", "Shown", app.browseW().LyricSyncWindow.Shown),
      SEAM("BrowseW.MonitorSeams", monitor, ResizeMonitor),
      SEAM("BrowseW.MonitorSeams", monitor, HideMonitorBall),
      SEAM("BrowseW.MonitorSeams", monitor, ToggleChordGrid),
      SEAM("BrowseW.MonitorSeams", monitor, SetMonitorFont),
      SEAM("UserSuoni.MenuSeams", voices, RemoveItem),
      SEAM("UserSuoni.MenuSeams", voices, CreateItem),
      SEAM("UserSuoni.MenuSeams", voices, ShowItem),
      SEAM("UserSuoni.MenuSeams", voices, HideItem),
      {"SongLoaders.Midi", app.songLoaders().HasLoader(SongLoaders::Kind::Midi)},
      {"SongLoaders.Audio", app.songLoaders().HasLoader(SongLoaders::Kind::Audio)},
      {"SongLoaders.Video", app.songLoaders().HasLoader(SongLoaders::Kind::Video)},
      {"SongLoaders.Text", app.songLoaders().HasLoader(SongLoaders::Kind::Text)},
      {"SongLoaders.Picture", app.songLoaders().HasLoader(SongLoaders::Kind::Picture)},
  };
}

// Seams no built subsystem fills yet, with what will fill them.
const std::map<std::string, std::string>& Waiting() {
  // The key is a Seam name exactly as SeamsOf builds it, the value a few words on what will fill
  // it, which the failure message prints. With no rows, each listed seam must be filled.
  static const std::map<std::string, std::string> waiting = {
  };
  // Handing out a reference to the one static map matters to the caller, which compares an
  // iterator from one call with end() from another. Copies would make those iterators belong to
  // different maps.
  return waiting;
}

class Wiring : public AppFixture {};

// Checks in both directions: each seam against the waiting table, then each row of the table
// against the seams. The seam checks are EXPECTs, so a single run names all the seams that are
// wrong instead of stopping at the first.
TEST_F(Wiring, TheRunningProgramFillsEverySeamButThoseWaitingForTheirSubsystem) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  // Several of the records belong to the main window, so this is settled first; otherwise a window
  // that never loaded would show up as a string of empty seams.
  ASSERT_TRUE(app().MainwLoaded());
  for (const Seam& seam : SeamsOf(app())) {
    const auto waiting = Waiting().find(seam.name);
    if (waiting == Waiting().end()) {
      EXPECT_TRUE(seam.set) << seam.name << " is empty in the running program";
    } else {
      EXPECT_FALSE(seam.set) << seam.name << " is filled now: take its row (" << waiting->second
                             << ") out of the waiting table";
    }
  }
  // The loop above starts from the seams, so it would never meet a row whose name is misspelt or
  // whose seam has been renamed. Collecting the names and going through the table the other way
  // finds such rows.
  std::map<std::string, bool> listed;
  for (const Seam& seam : SeamsOf(app())) listed[seam.name] = true;
  for (const auto& [name, filler] : Waiting()) EXPECT_TRUE(listed.count(name)) << name << " is no seam";
}

// Takes the place of the synthesizer: it keeps the messages the style player sends, in the order
// they were sent, so that a test can look at them afterwards.
class StyleNotes final : public SynthMidiOut {
 public:
  void SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    sent.push_back({status, data1, data2});
  }
  struct Message {
    uint8_t status, data1, data2;
  };
  std::vector<Message> sent;
};

// The drum styles the program carries reach a new folder, each loads without a word, sounds in
// all five sections and has its preset's meter; the first metronome clicks with beat one louder.
TEST_F(Wiring, ANewFolderGetsDrumStylesThatLoadAndPlay) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  S().MTTaskMidiEngine = 0;
  StyleDef presets;
  // Fills the table that Preset reads below, so it has to come before the loop.
  presets.ParseStylePresets();
  StyleNotes out;
  ScriptedTimerService timers;
  // The player is handed the timers and the output, so both are declared before it: locals are
  // destroyed in reverse order, and the player goes first.
  StylePlayer player(app(), timers, out);
  int files = 0;
  for (int group = 0; group < StyleDef::kGroups; ++group)
    for (int entry = 0; entry < StyleDef::kEntries; ++entry) {
      const StylePreset& preset = presets.Preset(group, entry);
      // A slot without a name holds no style. It is skipped before the counter, so `files` counts
      // only real presets.
      if (preset.name.empty()) continue;
      SCOPED_TRACE(preset.file);
      ++files;
      // Forgets dialogs left by earlier styles, so the check after Load_Style speaks of this file
      // alone.
      dialogs().clearShown();
      player.SetPreset(preset.name, preset.meter, preset.tempo);
      const std::string path = app().folders().Styles() + "/" + preset.file;
      platform::MidiFile file;
      ASSERT_TRUE(file.Open(path));
      EXPECT_EQ(file.Format(), 0);
      // The message may call front() because gtest evaluates it only when the check fails, which
      // means there is at least one warning.
      EXPECT_TRUE(file.Warnings().empty()) << file.Warnings().front();
      player.Load_Style(path);
      EXPECT_TRUE(dialogs().shown().empty());
      const StyleTable* table = player.PlayingTable();
      // An ASSERT, since the lines below read through the pointer.
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->ticksPerQuarter, preset.resolution);
      // The meter is rebuilt as text and compared letter for letter: 3 and 4 give "3/4", which
      // must be just how the preset writes it.
      EXPECT_EQ(std::to_string(table->meterNumerator) + "/" + std::to_string(table->meterDenominator), preset.meter);
      std::set<int> sections;
      // Events are numbered from 1 to count, so the loop includes count and leaves index 0 alone.
      // A status of 0x9n is a note-on, and one with velocity 0 means note-off in MIDI, hence the
      // test on data2. The section is the channel counted from 1: 0x94 gives 4 + 1 = 5.
      for (int i = 1; i <= table->count; ++i)
        if ((table->events[i].status & 0xF0) == 0x90 && table->events[i].data2 > 0)
          sections.insert((table->events[i].status & 0x0F) + 1);
      for (int section : {1, 2, 5, 7, 9}) EXPECT_TRUE(sections.count(section)) << "section " << section;
    }
  // Guards the loop itself: presets that failed to parse would be skipped as empty slots and
  // otherwise go unnoticed. Change the number when a style is added or removed.
  EXPECT_EQ(files, 101);

  const StylePreset& metronome = presets.Preset(0, 0);
  player.SetPreset(metronome.name, metronome.meter, metronome.tempo);
  player.Load_Style(app().folders().Styles() + "/" + metronome.file);
  // Drops whatever was sent before the start, so that clicks[0] below is the first beat.
  out.sent.clear();
  player.START_();
  // Time passes only through these calls: 200 firings for two seconds make 10 ms each, and four
  // beats at 120 last 4 × 0.5 s.
  for (int step = 0; step < 200; ++step) timers.Live().Fire();  // two seconds: one bar at 120
  player.STOP_();
  std::vector<StyleNotes::Message> clicks;
  // 0x99 is a note-on on channel 10, the percussion channel of General MIDI; releases and other
  // channels are left out.
  for (const auto& m : out.sent)
    if (m.status == 0x99 && m.data2 > 0) clicks.push_back(m);
  // The loop below reads up to clicks[3], so fewer than four clicks must end the test here.
  ASSERT_GE(clicks.size(), 4u);
  for (size_t beat = 1; beat < 4; ++beat) EXPECT_GT(clicks[0].data2, clicks[beat].data2) << "beat " << beat + 1;
}

}  // namespace
