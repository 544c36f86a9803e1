// A MIDI song's stored settings, from its row of table Songs into the channels, the drum
// parts, the song's settings and the main window's controls. User-interface thread, while
// the sequencer timer is stopped (the tick may still read the channel atomics: each field is
// one store).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "mainwindow/Mainw.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongRowCodec.h"
#include "songdb/SongRowText.h"
#include "songdb/SongSettings.h"
#include "synth/UserSoundBank.h"

namespace {

using platform::DbValue;
using namespace songrow;
namespace codec = SongRowCodec;

constexpr uint8_t kNeutral = 64;
constexpr int32_t kNoProgram = 254;
constexpr int kMelodyChannel = 4;

const char kSongQuery[] =
    "SELECT Title, Interpreter, Author, Tempo, TempoP, Transpose, ChOff, Volume, Media, TextFile, "
    "TrackVol, TrackOut, TrackPan, TrackRev, TrackCho, TrackKey, TrackTim, TrackCut, TrackAtk, "
    "TrackRel, TrackDec, TrackMod, TrackMDL, TrackMFQ, TrackPCG, TrackBANK, DrumEdit, Locators, "
    "Extra2, Extra1, DrumEx1 FROM Songs WHERE ID = ?";

}  // namespace

void ParametriOpzioni::LoadMidiSongSettings() {
  App& app = app_;
  Settings& s = *settings_;
  SongSettings& song = app.songSettings();
  MidiEngine& midi = app.midi();
  const std::optional<std::string> padPicture =
      app.viewFlags().padOnStand ? std::optional(song.MediaPath) : std::nullopt;
  app.playState().CompanionMidi.Clear();

  ClearSecondTrack();
  song.Title.clear();
  song.Interpreter.clear();
  song.Author.clear();
  song.KeyName.clear();
  song.TextFilePath.clear();
  song.MediaPath.clear();
  song.BaseTransposition = 0;
  song.LocatorsLoaded = false;
  song.BaseTempo = 0;
  app.crossfade().MixRemainingMs = Mixing::FadeTime(s);
  ResetChannelSounds();
  InitDrumPads();
  InitDrumKitTable();
  InitNoteTables();
  ClearSongLocators();

  const int32_t id = app.playlist().CurrentSong.cell.id;
  std::optional<platform::RecordSet> row;
  if (id != 0) row = ReadSongRow(id);
  std::string muteList;
  if (row) {
    muteList = ApplySongRow(*row);
  } else {
    ResetChannelState();
  }

  if (song.TakeOver) ApplyBookedSettings(row ? song.BaseTempo : 0);
  song.BaseTransposition = static_cast<int32_t>(song.MidiTransposition);
  if (app.playlist().CurrentListMelody) {
    midi.MuteChannel(kMelodyChannel);
    midi.display().MelodyMuteShown(true);
  } else if (!song.TakeOver && id == 0) {
    midi.display().MelodyMuteShown(false);
  }
  song.StoredMuteList = muteList;
  song.TakeOver = 0;
  TakeSongMedia();
  KeepPadPicture(padPicture);
}

void ParametriOpzioni::KeepPadPicture(const std::optional<std::string>& padPicture) {
  SongSettings& song = app_.songSettings();
  if (padPicture && !song.BackgroundVideo) song.MediaPath = *padPicture;
}

// Nothing when the song has no row or the database cannot be read: the song then loads with
// the channel defaults.
std::optional<platform::RecordSet> ParametriOpzioni::ReadSongRow(int32_t id) {
  platform::DataControl& data = app_.mainwData1();
  if (data.DatabaseName().empty())
    data.SetDatabaseName(JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName));
  platform::SqlDatabase* db = data.Database();
  if (!db) return std::nullopt;
  std::optional<platform::RecordSet> rows = db->Query(kSongQuery, {int64_t{id}});
  if (!rows || rows->Eof()) return std::nullopt;
  return rows;
}

void ParametriOpzioni::ClearSecondTrack() {
  SongSettings& song = app_.songSettings();
  app_.audioState().SecondAudioTrack = 0;
  app_.audioState().SecondTrackPath.clear();
  song.SecondTrackPath.clear();
  song.SecondTrackIsMidi = false;
  song.SecondTrackVolume = 100;
  song.MidiSecondTrackVolume = 100;
}

// Every channel's program, sounds and flags as a song without settings has them; the levels,
// ports, banks and mutes are left to the row or to the channel reset.
void ParametriOpzioni::ResetChannelSounds() {
  ChannelOverrides& overrides = app_.channelOverrides();
  ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  const double scale = Mixing::LoadedSongScale(app_);
  for (int channel = 1; channel <= 16; ++channel) {
    ChannelOverride& o = overrides.Channel(channel);
    app_.crossfade().ChannelFadeScale[size_t(channel - 1)] = scale;
    o.Program = kNoProgram;
    o.Pan = 64;
    o.Reverb = 0;
    o.Chorus = 0;
    for (auto* sound : {&o.Resonance, &o.Cutoff, &o.Attack, &o.Release, &o.Decay, &o.VibratoDepth, &o.VibratoRate, &o.Mdl})
      sound->store(kNeutral);
    o.ProgramOverride = 0;
    o.PortOverride = 0;
    o.PanOverride = 0;
    o.ReverbOverride = 0;
    o.ChorusOverride = 0;
    ChannelRuntime& r = runtime.Channel(channel);
    r.KeyOffset = 0;
    r.LastVolume = 127;
    r.NoTranspose = 0;
  }
}

// The row's settings into the song and the channels; the row's mute list is returned.
std::string ParametriOpzioni::ApplySongRow(const platform::RecordSet& row) {
  Settings& s = *settings_;
  SongSettings& song = app_.songSettings();
  MidiEngine& midi = app_.midi();
  const auto field = [&](const char* name) -> const DbValue& { return row.Field(name); };

  if (auto t = Text(field("Title"))) song.Title = *t;
  if (auto t = Text(field("Interpreter"))) song.Interpreter = *t;
  if (auto t = Text(field("Author"))) song.Author = *t;
  const codec::TempoValues tempo = codec::DecodeTempo(Whole(field("Tempo")), Real(field("TempoP")));
  const int32_t transpose = ClampToInt32(Whole(field("Transpose")).value_or(0));
  const std::string muteList = Text(field("ChOff")).value_or("");
  const int64_t volume = Whole(field("Volume")).value_or(0);
  if (auto t = Text(field("Media"))) song.MediaPath = *t;
  if (auto t = Text(field("TextFile"))) song.TextFilePath = *t;

  ApplyChannelColumns(row);
  ApplyDrumEdit(codec::DecodeDrumEdit(codec::Field(Bytes(field("DrumEdit")), codec::kDrumEditWidth)));
  ApplyEffectHeader(codec::DecodeEffectHeader(codec::Field(Bytes(field("DrumEx1")), codec::kEffectHeaderWidth)));

  const std::optional<std::string> keyName = Bytes(field("Extra1"));
  song.KeyName = keyName ? (IsUnsetKeyName(*keyName) ? "-" : *keyName) : "";
  if (platform::DbInt(field("Locators")) != 0) {
    LoadSongLocators();
    song.LocatorsLoaded = true;
    app_.songLocators().StoredLocators = true;
  }
  if (int32_t mask = ClampToInt32(platform::DbInt(field("Extra2"))); mask > 0) MaskToFlags(mask, song.Extra2Flags);

  midi.MuteChannelList(muteList);
  song.MidiTransposition = transpose + song.MasterTranspose;
  midi.display().TranspositionShown(song.MidiTransposition);
  song.TempoFactor = tempo.factor;
  song.BaseTempo = tempo.baseTempo;
  ShowSongTempo();
  // The song volume is what the MIDI volume fader takes of it; a row without one plays at
  // full volume rather than the fader's floor.
  uint8_t level = volume > 0 ? static_cast<uint8_t>(std::clamp<int64_t>(volume, 1, 100)) : 100;
  if (app_.MainwLoaded()) {
    QSlider& fader = *app_.mainw().SliderMidiVol;
    const QSignalBlocker quiet(fader);  // the song's volumes go out as the song starts
    fader.setValue(level);
    level = static_cast<uint8_t>(fader.value());
  }
  song.SongVolume = level;
  app_.crossfade().MixRemainingMs = Mixing::FadeTime(s);
  return muteList;
}

void ParametriOpzioni::ApplyChannelColumns(const platform::RecordSet& row) {
  Settings& s = *settings_;
  ChannelOverrides& overrides = app_.channelOverrides();
  ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  const auto channels = [&](const char* column, codec::ChannelCoding coding) {
    return codec::DecodeChannels(codec::Field(Bytes(row.Field(column)), codec::kChannelWidth), coding);
  };
  const auto volume = channels("TrackVol", codec::kLevelCoding);
  const auto port = channels("TrackOut", codec::kPortCoding);
  const auto pan = channels("TrackPan", codec::kLevelCoding);
  const auto reverb = channels("TrackRev", codec::kLevelCoding);
  const auto chorus = channels("TrackCho", codec::kLevelCoding);
  const auto program = channels("TrackPCG", codec::kProgramCoding);
  const auto key = channels("TrackKey", codec::kKeyCoding);
  const auto tim = channels("TrackTim", codec::kLevelCoding);
  const auto cut = channels("TrackCut", codec::kLevelCoding);
  const auto atk = channels("TrackAtk", codec::kLevelCoding);
  const auto rel = channels("TrackRel", codec::kLevelCoding);
  const auto dec = channels("TrackDec", codec::kLevelCoding);
  const auto mod = channels("TrackMod", codec::kLevelCoding);
  const auto mdl = channels("TrackMDL", codec::kLevelCoding);
  const auto mfq = channels("TrackMFQ", codec::kLevelCoding);
  const codec::BankValues bank = codec::DecodeBank(codec::Field(Bytes(row.Field("TrackBANK")), codec::kBankWidth));
  // The song's ports are taken only where several outputs are allowed and the performer has
  // not locked the channels' devices.
  const bool portsFromSong = s.AllowMMout && !app_.lockFlags().deviceLock;

  const auto take = [](std::atomic<uint8_t>& value, std::atomic<int16_t>* flag, std::optional<int> stored,
                       uint8_t unset) {
    value = stored ? static_cast<uint8_t>(*stored) : unset;
    if (flag) *flag = stored ? -1 : 0;
  };
  for (int channel = 1; channel <= 16; ++channel) {
    const size_t i = size_t(channel - 1);
    ChannelOverride& o = overrides.Channel(channel);
    take(o.VolumeLevel, nullptr, volume[i], s.BaseMidiVol);
    if (portsFromSong) take(o.OutputPort, &o.PortOverride, port[i], static_cast<uint8_t>(s.MidiDevice));
    take(o.Pan, &o.PanOverride, pan[i], 64);
    take(o.Reverb, &o.ReverbOverride, reverb[i], 0);
    take(o.Chorus, &o.ChorusOverride, chorus[i], 0);
    o.BankMsb = bank.msb[i];
    o.BankLsb = bank.lsb[i];
    o.Program = program[i] ? *program[i] : kNoProgram;
    o.ProgramOverride = program[i] ? -1 : 0;
    runtime.Channel(channel).KeyOffset = key[i].value_or(0);
    take(o.Resonance, nullptr, tim[i], kNeutral);
    take(o.Cutoff, nullptr, cut[i], kNeutral);
    take(o.Attack, nullptr, atk[i], kNeutral);
    take(o.Release, nullptr, rel[i], kNeutral);
    take(o.Decay, nullptr, dec[i], kNeutral);
    take(o.VibratoDepth, nullptr, mod[i], kNeutral);
    take(o.Mdl, nullptr, mdl[i], kNeutral);
    take(o.VibratoRate, nullptr, mfq[i], kNeutral);
  }
}

void ParametriOpzioni::ApplyDrumEdit(const SongRowCodec::DrumParts& parts) {
  DrumPartMap& drums = app_.drumParts();
  for (size_t k = 1; k <= 8; ++k)
    if (parts[k]) drums.parts[k] = *parts[k];
}

// The staff view's tracks, the second track's volume and the effect controls. Each preset list
// then applies its effect, as a choice in it would: the deck's two, and the second track's.
void ParametriOpzioni::ApplyEffectHeader(const SongRowCodec::EffectHeader& h) {
  Settings& s = *settings_;
  s.ShTrack[0] = h.staffTracks[0];
  s.ShTrack[1] = h.staffTracks[1];
  if (h.secondTrackVolume) app_.songSettings().SecondTrackVolume = *h.secondTrackVolume;
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  // Once each, whether the list's selection moved or not.
  const auto set = [&w](int which, QSlider* slider, QComboBox* presets, uint8_t level, uint8_t preset) {
    slider->setValue(level);
    {
      const QSignalBlocker quiet(presets);
      presets->setCurrentIndex(std::min<int>(preset - 1, presets->count() - 1));
    }
    w.Comboefx_Click(which);
  };
  set(0, w.SliderEFXMaster[0], w.Comboefxa, h.deckEchoLevel, h.deckEchoPreset);
  set(1, w.SliderEFXMaster[1], w.ComboefxB, h.deckReverbLevel, h.deckReverbPreset);
  set(2, w.SliderEFXSecond[0], w.Comboefxc, h.secondEchoLevel, h.secondEchoPreset);
  set(3, w.SliderEFXSecond[1], w.Comboefxd, h.secondReverbLevel, h.secondReverbPreset);
}

// The tempo label: the song's tempo at its factor, whole beats, or "-" at the file's tempo.
void ParametriOpzioni::ShowSongTempo() {
  const SongSettings& song = app_.songSettings();
  if (song.TempoFactor != 1.0) {
    app_.midi().display().TempoShown(std::floor(song.BaseTempo * song.TempoFactor));
  } else if (app_.MainwLoaded()) {
    app_.mainw().LbLtempo2->setText(QStringLiteral("-"));
  }
}

// The booked song taking over: its melody flag, transposition, tempo factor and start and end
// locators win over the row's.
void ParametriOpzioni::ApplyBookedSettings(int32_t baseTempo) {
  SongSettings& song = app_.songSettings();
  MidiEngine& midi = app_.midi();
  if (song.NextSongMelodyOff) {
    midi.MuteChannel(kMelodyChannel);
    midi.display().MelodyMuteShown(true);
    song.NextSongMelodyOff = 0;
  } else {
    midi.UnmuteChannel(kMelodyChannel);
    midi.display().MelodyMuteShown(false);
  }
  song.MidiTransposition = song.BookedTransposition;
  midi.display().TranspositionShown(song.BookedTransposition);
  song.TempoFactor = song.BookedTempoFactor > 0 ? song.BookedTempoFactor : 1.0;
  song.BaseTempo = baseTempo;
  ShowSongTempo();
  SongLocators& loc = app_.songLocators();
  loc.StartSlot = loc.NextStartSlot;
  loc.EndSlot = loc.NextEndSlot;
}

// The song's media: a related video, a second audio track or a picture. A related video keeps
// its path, for the song's start to play behind it; a second audio track plays on player 17
// with the song. A MIDI song starts no video strip from its row.
void ParametriOpzioni::TakeSongMedia() {
  SongSettings& song = app_.songSettings();
  const std::string ext = UpperExtension(song.MediaPath);
  if (IsVideoType(ext)) {
    const bool shown = settings_->VideoASSt != kVideoAssNoRelatedVideos;
    song.BackgroundVideo = shown;
    song.BackgroundVideoOn = shown;
    if (!shown) song.MediaPath.clear();
  } else if (ext == "WAV" || ext == "MP3") {
    // A second track is no video: the last song's companion flag must not stay.
    song.BackgroundVideo = false;
    if (app_.utility().FileExists(song.MediaPath)) TakeSecondTrack(song.MediaPath, false);
    song.MediaPath.clear();
  } else {
    song.BackgroundVideo = false;
    song.BackgroundVideoOn = false;
  }
  song.BackgroundVideoOn = false;
  song.BookedVideoFlag = song.BackgroundVideo;
}
