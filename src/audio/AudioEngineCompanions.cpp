// What surrounds an audio song rather than plays it: its timed lyrics and chords, its text
// sheet, the idle screen after every stop and the release of the two song decks.
// User-interface thread.
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyricsFiles.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "karaoke/StoreLyrics.h"
#include "karaoke/mCDGFile.h"
#include "karaoke/MelodyBarState.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {
// Fewer lines than this from the tags or the synchronised lyrics: the Lyrics3 block may
// hold the song's whole text.
constexpr int32_t kEnoughTagLines = 5;
constexpr int32_t kParkedBall = -40;

bool IsTextSheet(const std::string& path) {
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return tail == "TXT" || tail == "RTF";
}
}  // namespace

// ---- Lyric and chord companions ----

void AudioEngine::LoadAudioCompanions(const std::string& path) {
  const AudioSongState& song = app_.audioState();
  KarEngine& kar = app_.karEngine();
  LyricModel& lyrics = app_.lyricModel();
  // The sources add to an empty model: nothing of the last song's lines or chords stays.
  kar.ResetLyrics();
  lyrics.HasChords = false;
  // Side files made by the lyric-sync tool come before anything the file itself carries; they
  // are named with the song's extension, so song.mp3 and song.wav have their own.
  const std::string store = app_.folders().Store();
  const std::string lyricFile = StoredLyricPath(store, path, "ltl");
  const std::string chordFile = StoredLyricPath(store, path, "lcl");
  HasStoreLyrics = app_.utility().FileExists(lyricFile);
  if (HasStoreLyrics) LoadStoreLyrics(lyricFile, app_.settings().OFFSETKAR, kar.AudioSyllables, lyrics, kar.MelodyBarMarks);
  HasStoreChords = app_.utility().FileExists(chordFile);
  if (HasStoreChords) lyrics.HasChords = LoadStoreChords(chordFile, app_.chordTable(), lyrics);
  const bool mayCarryTags = !song.IsWav || app_.settings().Wavkf;
  // A CD+G song shows its graphics; lyrics from its audio file would only cover them.
  if (!song.HasCdg && mayCarryTags && !HasStoreLyrics) {
    kar.LoadAudioLyrics(path);
    if (lyrics.CurrentLine < kEnoughTagLines) app_.liveMp3().LoadLyrics3Lyrics(path);
  }
  if (!HasStoreChords && mayCarryTags) lyrics.HasChords = app_.syncro().ReadChordTag(path);
  if (lyrics.HasChords) {
    CallHook(app_.midi().hooks().ConvertChordNotation, true);
    app_.melodyBar().ChordCharPos = 0;
  }
}

// ---- Text sheet ----

void AudioEngine::OpenLyricSheetFile() {
  const std::string& path = app_.songSettings().TextFilePath;
  if (IsTextSheet(path)) app_.utility().ShowOnTextStand(path);
}

// ---- Idle screen ----

void AudioEngine::RestoreIdleScreen() {
  const Settings& s = app_.settings();
  const ViewFlags& view = app_.viewFlags();
  SongHooks& hooks = app_.midi().hooks();
  IdleLook look;
  look.keepSongList = s.Lslist;
  look.showLogo = !app_.playlist().KeepLogoFlag;
  look.fixedMonitor = s.FixedKmon;
  look.keepBackground = view.padOnStand;
  look.clearCdg = app_.audioState().HasCdg;
  look.hideBall = s.BallBnc;
  display().IdleScreenShown(look);
  // The logo covers only its own place: the last song's lyrics would show around it.
  if (look.showLogo) app_.karEngine().ClearLyricArea();
  if (look.clearCdg) app_.cdg().Screen().ClearPicture();
  if (look.hideBall) {
    KarEngine& kar = app_.karEngine();
    kar.Ball.visible = false;
    kar.Ball.x = kParkedBall;
    kar.Ball.y = kParkedBall;
    if (kar.Window.ballChanged) kar.Window.ballChanged();
  }
  if (view.monitorShown) CallHook(hooks.ShowMonitorIdleScreen, look);
  MidiEngine& midi = app_.midi();
  midi.ClearSongLoading();
  midi.ResetChannelMeters();
  display().MusicBarsPlaced();
  // A sample pad still on the stands: its backgrounds and the lyric areas are drawn again.
  if (view.padOnStand) {
    app_.utility().ShowBackgroundPicture();
    CallHook(hooks.LoadMonitorBackground);
    app_.karEngine().RelayoutLyricArea();
    CallHook(hooks.LayoutMonitorLyricBox);
  }
}

// ---- Decks ----

void AudioEngine::CloseAudioDecks() {
  audio::AudioComponent& audio = app_.audioComponent();
  for (audio::AudioPlayerNumber deck : {0, 1}) audio.Stop(deck);
  for (audio::AudioPlayerNumber deck : {0, 1}) audio.Close(deck);
}
