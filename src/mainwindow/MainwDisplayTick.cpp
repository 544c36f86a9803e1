// The display tick: the state the sequencer publishes (clock, event index, counters, level
// peak) made visible on the main window, the lyrics advanced to the tick's event snapshot and
// drawn by the chosen renderer. User-interface thread; it reads the sequencer's atomics once
// each and never waits for the sequencer tick.
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "audio/CrossfadeState.h"
#include "app/LastError.h"
#include "app/App.h"
#include "app/LockFlags.h"
#include "app/ConstLang.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/ProgressControl.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr uint8_t kVideoSong = 3;
constexpr int32_t kLevelCap = 31000;  // a louder side adds no more to the audio meter
constexpr int kKeyboardLockedText = 579;
constexpr int32_t kLevelFloor = 11;  // a peak below this leaves the meter dark
constexpr int32_t kLevelFall = 10;   // what the peak loses each tick

}  // namespace

LyricRenderer ChooseLyricRenderer(uint8_t karaokeMode, bool sidePanelShown) {
  if (sidePanelShown) return karaokeMode == 4 ? LyricRenderer::ChordGridRow : LyricRenderer::Compact;
  switch (karaokeMode) {
    case 0: return LyricRenderer::Classic;
    case 1: return LyricRenderer::Modern;
    case 2: return LyricRenderer::ReadingPages;
    case 3: return LyricRenderer::Lectern;
    case 6: return LyricRenderer::Compact;
    default: return LyricRenderer::None;
  }
}

int32_t MidiLevelPosition(int32_t peak, int32_t masterVolume) {
  peak = std::min(peak, 127);
  if (peak < kLevelFloor) return 0;
  return std::clamp(static_cast<int32_t>(masterVolume / 127.0 * peak), 0, 100);
}

int32_t SongProgressPercent(double clockMs, double lastEventMs) {
  if (lastEventMs <= 0) return 0;
  // Past the last event the clock runs on; the slider stops at its end.
  return std::clamp(static_cast<int32_t>(std::floor(clockMs / lastEventMs * 100)), 0, 100);
}

std::string CountdownFor(double remainingMs) {
  const auto seconds = static_cast<int64_t>(std::floor(remainingMs / 1000));
  return std::string("-").append(KarEngine::FormatTime(-seconds, 0));
}

uint8_t AudioMeterValue(int32_t left, int32_t right) {
  const int32_t sum = std::min(left, kLevelCap) + std::min(right, kLevelCap);
  return static_cast<uint8_t>(std::clamp(std::nearbyint(sum * 0.0016), 0.0, 255.0));
}

bool KeyboardAutoLock::Tick(bool autolock) {
  if (!autolock || Locked != 0) return false;
  if (IdleTicks < kIdleTicks) {
    ++IdleTicks;
    return false;
  }
  Locked = -1;
  IdleTicks = 0;
  return true;
}

// One handler for the whole tick: a failure darkens the meter, zeroes the slider and leaves
// the rest of this tick to the next one.
void Mainw::TimerLed_Tick() {
  // What this tick drew reaches the screen with this tick, whichever way the tick ends.
  struct Flush {
    Mainw& w;
    ~Flush() { w.FlushLyricArea(); }
  } flush{*this};
  try {
    AutoLockKeyboard();
    const uint8_t kind = app_.playlist().CurrentSong.kind;
    if (kind == kMidiSong) {
      MidiDisplayTick();
    } else if (kind == kAudioSong) {
      if (!AudioDisplayTick()) return;
    } else if (kind == kVideoSong) {
      VideoDisplayTick();
    }
    // Either screen's bar follows the song; the monitor's takes the main bar's place.
    const bool monitorBar = app_.settings().MelodyBarMON != 0 && app_.KarMonitorLoaded() &&
                            app_.karMonitor().MelodyBarPICALL->isVisible();
    if ((MelodyBarPICALL && MelodyBarPICALL->isVisible()) || monitorBar) CallHook(TickSeams.ScrollMelodyBar);
    if (app_.settings().Watch) {
      const QTime now = QTime::currentTime();
      LabelWatch->setText(QStringLiteral("%1.%2").arg(now.hour()).arg(now.minute(), 2, 10, QLatin1Char('0')));
    }
    DRAW_MIDI_LED_INFO();
  } catch (...) {
    LastError::RecordCaught("Mainw.TimerLed_Tick");
    app_.midi().MidiLevelPeak() = 0;
    SliderTime->setValue(0);
  }
}

void Mainw::AutoLockKeyboard() {
  if (!AutoLock.Tick(app_.lockFlags().autolockKeyboard)) return;
  ShowStatus(app_.lang().LangText(kKeyboardLockedText));
}

void Mainw::MidiDisplayTick() {
  const SongClock& sc = app_.songClock();
  // One event range per tick: events sent after this read belong to the next tick.
  const int32_t snapshot = sc.EventIndex.load();
  const double clock = sc.Clock.load();
  labelTime->setText(QString::fromStdString(KarEngine::FormatTime(std::llround(clock / 1000), 0)));
  LabelBars->setText(QStringLiteral("%1 : %2").arg(sc.Bar.load()).arg(sc.BeatInBar.load()));
  LblTempo->setText(QString::number(sc.SongBpm.load()));
  LabelCountDown->setText(QString::fromStdString(CountdownText()));
  if (app_.playState().HasLocators) app_.utility().ShowLocatorMedia(kMidiSong);
  if (!app_.cdg().SongHasCdg) CatchUpLyrics(snapshot);
  if (!app_.crossfade().MixingActive) app_.utility().StartAutoMixWhenDue();
  const MidiEventList& list = app_.midi().eventList();
  const double lastEvent = list.Time[static_cast<size_t>(list.Count)];
  if (lastEvent > 0 && !SliderTime->isSliderDown()) SliderTime->setValue(SongProgressPercent(clock, lastEvent));
  ShowCdgAt(clock);
  ShowMonitorAndLyrics();
  LabelTsig->setText(QStringLiteral("%1 / %2").arg(sc.BeatsPerBar.load()).arg(sc.MeterDenominatorCode.load()));
  ShowMidiLevel();
}

// Hands every event sent since the last tick to the lyric timing. An index behind the last
// coloured one means the song moved back without the display being told: the rows are built
// again from line 0 rather than coloured on from a line that lies ahead.
void Mainw::CatchUpLyrics(int32_t snapshot) {
  LyricModel& lyrics = app_.lyricModel();
  KarEngine& kar = app_.karEngine();
  if (snapshot < lyrics.LastColouredEvent) {
    app_.midi().ResetLyricDisplayAfterSeek();
    lyrics.LastColouredEvent = 0;
  }
  for (int32_t i = lyrics.LastColouredEvent + 1; i <= snapshot; ++i) kar.AdvanceLyricEvent(i, 0);
  lyrics.LastColouredEvent = snapshot;
}

void Mainw::RenderMainLyrics() {
  const ViewFlags& v = app_.viewFlags();
  const bool sidePanel = v.editView || v.explorerShown || v.drummerShown || v.djPanelShown;
  KarEngine& kar = app_.karEngine();
  switch (ChooseLyricRenderer(app_.settings().ModalitaKaraoke, sidePanel)) {
    case LyricRenderer::Classic: kar.RenderClassic(); break;
    case LyricRenderer::Compact: kar.RenderCompact(); break;
    case LyricRenderer::ChordGridRow: kar.FillChordGridRow(); break;
    case LyricRenderer::Modern: kar.RenderModern(); break;
    case LyricRenderer::ReadingPages: kar.RenderReadingPages(); break;
    case LyricRenderer::Lectern: kar.RenderLectern(); break;
    case LyricRenderer::None: break;
  }
}

void Mainw::ShowMidiLevel() {
  if (app_.settings().Novu) return;
  std::atomic<uint8_t>& peak = app_.midi().MidiLevelPeak();
  const int32_t level = std::min<int32_t>(peak.load(), 127);
  // The song volume is a percentage of full MIDI volume.
  const int32_t master = static_cast<int32_t>(std::lround(static_cast<uint8_t>(app_.songSettings().SongVolume) * 127 / 100.0));
  ProgressControl2->SetPosition(static_cast<uint8_t>(MidiLevelPosition(level, master)));
  if (level >= kLevelFloor) peak.store(static_cast<uint8_t>(level - kLevelFall));
}

// The audio song's position comes from the active deck; the locators, the timed lyrics, the
// chords and the end locator all follow it.
bool Mainw::AudioDisplayTick() {
  AudioSongState& audio = app_.audioState();
  const audio::AudioComponent& component = app_.audioComponent();
  const int32_t position = component.Position(audio.ActiveDeck);
  audio.AudioPosition = position;
  ShowMediaTimes(position);
  PlayState& play = app_.playState();
  const bool mixing = static_cast<bool>(app_.crossfade().MixingActive);
  if (play.HasLocators) {
    Utility& utility = app_.utility();
    utility.ShowLocatorMedia(kAudioSong);
    if (!mixing && !play.EditorPlay && utility.FollowLocators(kAudioSong) == -1) return false;
  }
  if (!mixing) app_.utility().StartAutoMixWhenDue();
  const SongClock& sc = app_.songClock();
  LabelBars->setText(QStringLiteral("%1 : %2").arg(sc.Bar.load()).arg(sc.BeatInBar.load()));
  if (!SliderTime->isSliderDown()) SliderTime->setValue(SongProgressPercent(position, component.Length(audio.ActiveDeck)));
  ShowCdgAt(position);
  if (app_.lyricModel().AudioLyricsPresent) AdvanceAudioLyricsTo(position);
  if (app_.lyricModel().HasChords) CallHook(TickSeams.AdvanceChord, double(position));
  ShowMonitorAndLyrics();
  EndAtEndLocator(position);
  ShowAudioLevel();
  return true;
}

// A video song's sound plays on deck 0, so its position is the deck's.
void Mainw::VideoDisplayTick() {
  const audio::AudioComponent& component = app_.audioComponent();
  const int32_t position = component.Position(0);
  app_.audioState().VideoPosition = position;
  ShowMediaTimes(position);
  const SongClock& sc = app_.songClock();
  LabelBars->setText(QStringLiteral("%1 : %2").arg(sc.Bar.load()).arg(sc.BeatInBar.load()));
  if (!SliderTime->isSliderDown()) SliderTime->setValue(SongProgressPercent(position, component.Length(0)));
  EndAtEndLocator(position);
  ShowAudioLevel();
}

void Mainw::ShowMediaTimes(double positionMs) {
  labelTime->setText(QString::fromStdString(KarEngine::FormatTime(std::llround(positionMs / 1000), 0)));
  LabelCountDown->setText(QString::fromStdString(CountdownText()));
}

// The picture follows the song less the user's offset, only while the song plays with the
// idle logo gone.
void Mainw::ShowCdgAt(double positionMs) {
  // A MIDI song's loader finds its CD+G file, an audio song's load its own.
  const bool hasCdg =
      app_.playlist().CurrentSong.kind == kAudioSong ? app_.audioState().HasCdg : app_.cdg().SongHasCdg;
  if (!hasCdg || !ImageLogo->isHidden() || app_.playState().Paused) return;
  AdvanceCdgTo(std::nearbyint(positionMs - app_.settings().CDGOffSet));
}

void Mainw::ShowMonitorAndLyrics() {
  const bool companionVideo = app_.songSettings().BackgroundVideo;
  const bool monitorShown = app_.viewFlags().monitorShown;
  if (monitorShown && !companionVideo) CallHook(TickSeams.RenderMonitor, app_.settings().KaraokeMonitorMode);
  if (companionVideo) {
    // A strip picture of a new size is empty: it is laid out again at once.
    LyricStripPicture* monitorStrip = monitorShown && app_.KarMonitorLoaded() ? app_.karMonitor().PictureLogVid : nullptr;
    bool emptied = PictureLogVid->FitPicture();
    if (monitorStrip) emptied = monitorStrip->FitPicture() || emptied;
    if (emptied) app_.lyricModel().StripPageMark = 0;
    app_.karEngine().RenderVideoStrip(monitorShown ? -1 : 0);
    if (monitorStrip) monitorStrip->Flush();
  }
  if (!companionVideo || app_.settings().OnlyEXTvideo) RenderMainLyrics();
}

// Passing the end locator ends the song once: the slot is cleared and the key poll stops
// the song or starts the booked one.
void Mainw::EndAtEndLocator(double positionMs) {
  SongLocators& loc = app_.songLocators();
  if (loc.EndSlot == 0 || loc.EndSlot >= kLocatorSlots) return;
  if (loc.Slots[loc.EndSlot].Position >= positionMs) return;
  loc.EndSlot = 0;
  app_.playState().SongEnded.Set();
}

void Mainw::ShowAudioLevel() {
  if (app_.settings().Novu) return;
  std::atomic<uint8_t>& level = app_.audioState().AudioMeter;
  const uint8_t value = level.load();
  if (value < kLevelFloor) {
    ProgressControl1->SetPosition(0);
    return;
  }
  ProgressControl1->SetPosition(std::min<uint8_t>(value, 100));
  level.store(static_cast<uint8_t>(value - kLevelFall));
}
