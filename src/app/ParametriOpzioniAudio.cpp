// An audio or video song's stored settings, from its row of table Songs into the song's
// settings, the active deck and the main window's controls. User-interface thread; the other
// deck may still sound in a cross-fade, so the deck volume is left alone meanwhile.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "audio/CrossfadeState.h"
#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongRowCodec.h"
#include "songdb/SongRowText.h"
#include "songdb/SongSettings.h"

namespace {

using namespace songrow;

constexpr int16_t kSecondTrackPlayer = 17;

// The loader applies the song's levels itself, to the active deck alone and not during a
// cross-fade, whose steps own the decks' volumes: its slider only shows them.
void ShowLevel(QSlider& slider, int value) {
  const QSignalBlocker quiet(slider);
  slider.setValue(value);
}
constexpr size_t kSlotA = 0, kSlotB = 1, kSlotC = 2, kSlotD = 3;

// The number at the start of a Track column ("35", "-2.6 dB"), rounded; 0 when the text does
// not begin with one, as a MIDI song's byte-coded channels do not.
int32_t LeadingNumber(const std::optional<std::string>& text) {
  if (!text) return 0;
  const std::string& t = *text;
  size_t end = 0;
  while (end < t.size() && t[end] == ' ') ++end;
  const size_t start = end;
  if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
  while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '.')) ++end;
  try {
    return ClampToInt32(std::llround(std::stod(t.substr(start, end - start))));
  } catch (...) {
    return 0;
  }
}

// Header position `at` (0-based) as a byte value; nothing where it is unset or beyond a short
// header.
std::optional<uint8_t> HeaderByte(const std::string& header, size_t at) {
  if (at >= header.size() || header[at] == SongRowCodec::kUnset) return std::nullopt;
  return static_cast<uint8_t>(header[at]);
}

bool VolumeLocked(App& app) { return app.lockFlags().volumeLock; }

void ShowTransposition(App& app) {
  if (app.MainwLoaded()) app.mainw().labelTonalita->setText(QString::number(app.songSettings().AudioTransposition));
}

}  // namespace

void ParametriOpzioni::LoadAudioSongSettings() {
  App& app = app_;
  SongSettings& song = app.songSettings();
  const std::optional<std::string> padPicture =
      app.viewFlags().padOnStand ? std::optional(song.MediaPath) : std::nullopt;
  ResetAudioSongSettings();
  const int32_t id = app.playlist().CurrentSong.cell.id;
  std::optional<platform::RecordSet> row;
  if (id != 0) row = ReadSongRow(id);
  if (row) {
    ClearSongLocators();
    ApplyAudioSongRow(*row);
  } else {
    ApplyAudioDefaults();
  }
  if (song.TakeOver) {
    song.NextSongMelodyOff = 0;
    song.AudioTransposition = song.BookedTransposition;
    ShowTransposition(app);
    app.audioEngine().ApplyAudioPitch();
    app.audioState().TempoFactor = static_cast<float>(song.BookedTempoFactor);
    SongLocators& loc = app.songLocators();
    loc.StartSlot = loc.NextStartSlot;
    loc.EndSlot = loc.NextEndSlot;
  }
  song.BaseTransposition = song.AudioTransposition;
  TakeAudioSongMedia();
  KeepPadPicture(padPicture);
  song.TakeOver = 0;
}

void ParametriOpzioni::ResetAudioSongSettings() {
  SongSettings& song = app_.songSettings();
  AudioSongState& a = app_.audioState();
  app_.songLocators().EndSlot = 0;
  song.BaseTransposition = 0;
  a.TempoFactor = 1.0f;
  app_.playState().HasLocators.Clear();
  app_.playState().CompanionMidi.Clear();
  song.Title.clear();
  song.Interpreter.clear();
  song.Author.clear();
  song.TextFilePath.clear();
  song.KeyName.clear();
  a.KeyName.clear();
  song.LocatorsLoaded = false;
  a.SecondAudioTrack = 0;
  ClearSecondTrack();
  a.SecondTrackPath.clear();
  a.EffectSlots = {};
  song.MediaPath.clear();
}

// A song outside the database, or whose row is gone: the master transposition, full volume
// and gain, a flat EQ, no vocal remover, no locators and no effects.
void ParametriOpzioni::ApplyAudioDefaults() {
  App& app = app_;
  Settings& s = *settings_;
  SongSettings& song = app.songSettings();
  AudioSongState& a = app.audioState();
  AudioEngine& engine = app.audioEngine();
  song.AudioTransposition = song.MasterTranspose;
  ShowTransposition(app);
  engine.ApplyAudioPitch();
  if (!VolumeLocked(app)) {
    if (app.MainwLoaded()) ShowLevel(*app.mainw().SliderAudioVol, 100);
    s.AudioVol = 100;
  }
  if (s.CanGain) engine.SetPlayerGain(a.ActiveDeck, 100);
  if (app.MainwLoaded()) ShowLevel(*app.mainw().SliderCHGain, 100);
  if (!app.crossfade().MixingActive) engine.SetPlayerVolume(a.ActiveDeck, int16_t(s.AudioVol));
  songEqBands_.Gain = {0, 0, 0};
  a.VocalRemoverLevel = 0;
  a.Gain = 100;
  ClearSongLocators();
  ApplyAudioEffects(std::string());
}

void ParametriOpzioni::ApplyAudioSongRow(const platform::RecordSet& row) {
  App& app = app_;
  Settings& s = *settings_;
  SongSettings& song = app.songSettings();
  AudioSongState& a = app.audioState();
  AudioEngine& engine = app.audioEngine();
  const auto field = [&](const char* name) -> const platform::DbValue& { return row.Field(name); };
  const bool locked = VolumeLocked(app);

  if (auto t = Text(field("Title"))) song.Title = *t;
  if (auto t = Text(field("Interpreter"))) song.Interpreter = *t;
  if (auto t = Text(field("Author"))) song.Author = *t;
  if (auto t = Text(field("TextFile"))) song.TextFilePath = *t;
  if (auto t = Text(field("Media"))) song.MediaPath = *t;
  const int32_t transpose = ClampToInt32(Whole(field("Transpose")).value_or(0));
  if (auto tempo = Real(field("TempoP"))) a.TempoFactor = static_cast<float>(*tempo / 100.0);
  // A row without a volume plays at full volume, as a MIDI song's does, not silent.
  int32_t volume = locked ? s.AudioVol : ClampToInt32(Whole(field("Volume")).value_or(100));
  const std::optional<std::string> keyName = Bytes(field("Extra1"));
  song.KeyName = keyName ? (IsUnsetKeyName(*keyName) ? "-" : *keyName) : "";
  a.KeyName = song.KeyName;
  for (size_t band = 0; band < 3; ++band)
    songEqBands_.Gain[band] = LeadingNumber(Bytes(field(std::array{"TrackVol", "TrackOut", "TrackPan"}[band])));
  a.VocalRemoverLevel = LeadingNumber(Bytes(field("TrackRev")));
  int32_t gain = LeadingNumber(Bytes(field("TrackCho")));
  const bool hasLocators = platform::DbInt(field("Locators")) != 0;

  song.AudioTransposition = transpose + song.MasterTranspose;
  ShowTransposition(app);
  engine.ApplyAudioPitch();
  if (!locked && app.MainwLoaded()) {
    QSlider& fader = *app.mainw().SliderAudioVol;
    ShowLevel(fader, volume);
    volume = fader.value();
  }
  if (!app.crossfade().MixingActive) engine.SetPlayerVolume(a.ActiveDeck, int16_t(volume));
  ApplyAudioEffects(Bytes(field("DrumEx1")).value_or(std::string()));
  if (gain == 0) gain = 100;
  a.Gain = gain;
  if (s.CanGain) engine.SetPlayerGain(a.ActiveDeck, gain);
  if (app.MainwLoaded()) ShowLevel(*app.mainw().SliderCHGain, gain);
  s.AudioVol = volume;
  if (hasLocators) {
    LoadSongLocators();
    song.LocatorsLoaded = true;
    app.playState().HasLocators.Set();
  }
}

// Header positions 3 to 12: the second tracks' volumes and the four effect slots. The controls
// are filled first with the loading guard up, then the slots are applied A to D, each added to
// its player afresh.
void ParametriOpzioni::ApplyAudioEffects(const std::string& header) {
  App& app = app_;
  SongSettings& song = app.songSettings();
  AudioSongState& a = app.audioState();
  if (auto v = HeaderByte(header, 2)) song.SecondTrackVolume = *v;
  if (auto v = HeaderByte(header, 3)) song.MidiSecondTrackVolume = *v;
  for (size_t slot = kSlotA; slot <= kSlotD; ++slot) {
    if (auto level = HeaderByte(header, 4 + 2 * slot)) a.EffectSlots[slot].level = *level;
    if (auto preset = HeaderByte(header, 5 + 2 * slot)) a.EffectSlots[slot].preset = *preset;
  }
  a.SecondTrackVolume = uint8_t(std::min<int>(song.SecondTrackVolume, 100) + 1);
  a.MidiSecondTrackVolume = song.MidiSecondTrackVolume;
  a.EffectsLoading = true;
  if (app.MainwLoaded()) {
    Mainw& w = app.mainw();
    const std::array<std::pair<QSlider*, QComboBox*>, 4> controls = {{{w.SliderEFXMaster[0], w.Comboefxa},
                                                                      {w.SliderEFXMaster[1], w.ComboefxB},
                                                                      {w.SliderEFXSecond[0], w.Comboefxc},
                                                                      {w.SliderEFXSecond[1], w.Comboefxd}}};
    for (size_t slot = kSlotA; slot <= kSlotD; ++slot) {
      controls[slot].first->setValue(a.EffectSlots[slot].level);
      // No preset, or one the list does not hold, leaves the list where it is.
      const int index = a.EffectSlots[slot].preset - 1;
      if (index >= 0 && index < controls[slot].second->count()) controls[slot].second->setCurrentIndex(index);
    }
  }
  const AudioHooks& hooks = app.audioEngine().hooks();
  const auto apply = [&](const auto& hook, int16_t player, size_t slot) {
    if (hook) hook(player, a.EffectSlots[slot].preset, a.EffectSlots[slot].level, false);
  };
  apply(hooks.ApplyEchoPreset, a.ActiveDeck, kSlotA);
  apply(hooks.ApplyReverbPreset, a.ActiveDeck, kSlotB);
  apply(hooks.ApplyEchoPreset, kSecondTrackPlayer, kSlotC);
  apply(hooks.ApplyReverbPreset, kSecondTrackPlayer, kSlotD);
  a.EffectsLoading = false;
}

// The song's media: a related video, a second track, or the background picture. A related
// video keeps its path, for the song's start to play behind it; a second track plays with the
// song, on player 17 (WAV, MP3) or on the sequencer (MID, KAR).
void ParametriOpzioni::TakeAudioSongMedia() {
  SongSettings& song = app_.songSettings();
  const std::string ext = UpperExtension(song.MediaPath);
  if (IsVideoType(ext)) {
    song.BackgroundVideo = settings_->VideoASSt != kVideoAssNoRelatedVideos;
    if (!song.BackgroundVideo) song.MediaPath.clear();
  } else if (ext == "WAV" || ext == "MP3" || ext == "MID" || ext == "KAR") {
    // A second track is no video: the last song's companion flag must not stay.
    song.BackgroundVideo = false;
    if (app_.utility().FileExists(song.MediaPath)) TakeSecondTrack(song.MediaPath, ext == "MID" || ext == "KAR");
    song.MediaPath.clear();
  } else {
    song.BackgroundVideo = false;
  }
  song.BackgroundVideoOn = false;
  song.BookedVideoFlag = song.BackgroundVideo;
}

// The loaders open it: the audio loader on player 17 or the sequencer, the MIDI loader on
// player 17.
void ParametriOpzioni::TakeSecondTrack(const std::string& path, bool midi) {
  SongSettings& song = app_.songSettings();
  AudioSongState& a = app_.audioState();
  song.SecondTrackPath = path;
  a.SecondTrackPath = path;
  song.SecondTrackIsMidi = midi;
  if (midi) app_.playState().CompanionMidi.Set();
  else a.SecondAudioTrack = -1;
}
