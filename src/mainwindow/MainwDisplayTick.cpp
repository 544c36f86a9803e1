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

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/ProgressControl.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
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
  return "-" + KarEngine::FormatTime(-seconds, 0);
}

// One handler for the whole tick: a failure darkens the meter, zeroes the slider and leaves
// the rest of this tick to the next one.
void Mainw::TimerLed_Tick() {
  try {
    const uint8_t kind = app_.playlist().CurrentSong.kind;
    if (kind == kMidiSong) {
      MidiDisplayTick();
    } else if (kind == kAudioSong) {
      app_.utility().StartAutoMixWhenDue();
    }
    if (app_.settings().Watch) {
      const QTime now = QTime::currentTime();
      LabelWatch->setText(QStringLiteral("%1.%2").arg(now.hour()).arg(now.minute(), 2, 10, QLatin1Char('0')));
    }
    DRAW_MIDI_LED_INFO();
  } catch (...) {
    app_.midi().MidiLevelPeak() = 0;
    SliderTime->setValue(0);
  }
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
  app_.utility().StartAutoMixWhenDue();
  const MidiEventList& list = app_.midi().eventList();
  const double lastEvent = list.Time[static_cast<size_t>(list.Count)];
  if (lastEvent > 0) SliderTime->setValue(SongProgressPercent(clock, lastEvent));
  RenderMainLyrics();
  if (app_.cdg().SongHasCdg) ShowCdgFrame(clock - app_.settings().CDGOffSet);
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

// The CD+G graphics decoded up to the song position and shown scaled over the lyric area;
// they stand still while the idle logo shows or the song is paused.
void Mainw::ShowCdgFrame(double positionMs) {
  if (ImageLogo->isVisibleTo(this) || app_.playState().Paused) return;
  app_.cdg().AdvanceCdg(positionMs);
  if (app_.settings().ModalitaKaraoke != 4) ImageCDG->setPixmap(QPixmap::fromImage(app_.cdg().Frame()));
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
    case LyricRenderer::ReadingPages:
    case LyricRenderer::Lectern:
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
