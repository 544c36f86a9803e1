// The song editor's score and waveform ruler: a MIDI song's page of 16 beats of one channel on
// a staff with its chords, or an audio song's 8-second page of its waveform with chords and
// syllable marks, drawn at each page turn; a line follows the song every tick. User-interface
// thread; the clock, the song's tempo and the audio position may be one tick old.
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/DeckAnalysis.h"
#include "audio/EffettiGrafici.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/TrackView.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/MidiSheetCtl.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2 };
constexpr int kPageBeats = 16;
constexpr int kPageLeft = 50;
constexpr int kStaffTop = 38;
constexpr int kTileStep = 400;
constexpr int32_t kLateMs = 2000;  // a note or chord this long after the page's last beat stays on it
constexpr int32_t kMaxChords = 2000;
constexpr int32_t kAudioPageMs = 8000;
constexpr int32_t kAudioWindowMs = 10000;
constexpr int kWaveHeight = 90;
// Stands for a popup closed without a choice: it is neither a locator's number (0 to 9) nor
// kRemove, so the click handler then changes no locator.
constexpr uint8_t kNothingChosen = 100;
constexpr uint8_t kRemove = 99;
const QColor kBeatLine(126, 6, 6);
const QColor kBarLine(255, 0, 0);
const QColor kBarNumber(0, 255, 0);
const QColor kAudioChord(255, 255, 0);
const QColor kSyllableMark(0, 255, 0);
const QColor kWave(90, 170, 255);
const QColor kPaper(251, 249, 242);        // the staff pictures' paper, under the staff's black chord names
const QColor kWaveBackground(16, 26, 42);  // under the waveform's yellow and green texts

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// Here y is the top of the text. drawText wants the baseline, so the font's ascent is added.
void TextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour) {
  painter.setPen(colour);
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

QFont RulerFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(9);
  return font;
}

}  // namespace

// ---- Notes and octave ----

void Edit::BuildScoreNotes() {
  // Index 0 of the box is channel 1; with nothing selected the index is -1 and the clamp still
  // gives channel 1. The choice is kept in the settings, where FitScoreOctave and DrawMidiPage
  // read it back.
  const int channel = std::clamp(ComboTrack->currentIndex() + 1, 1, 16);
  app_.settings().ShTrackEditor = uint8_t(channel);
  staffscore::CollectNotes(app_.midi().eventList(), uint8_t(channel), ScoreNoteTimes, ScoreNotes);
  REFRESH_SCORE();
}

// The shift depends on the collected notes, the song's transposition and the channel's key offset,
// and DrawMidiPage adds it to each note. A change to one of these shows only after REFRESH_SCORE.
void Edit::FitScoreOctave() {
  const int channel = std::clamp<int>(app_.settings().ShTrackEditor, 1, 16);
  const int32_t a = app_.songSettings().MidiTransposition + app_.midi().channelRuntime().Channel(channel).KeyOffset.load();
  ScoreNoteShift = staffscore::FitOctave(ScoreNotes, a);
}

// Draws nothing itself: -1 matches no page number from 0 up, so the next draw step paints the page
// anew. While the ruler is hidden, neither the shift nor the page mark is touched.
void Edit::REFRESH_SCORE() {
  if (PictureMetrica->isHidden()) return;
  FitScoreOctave();
  ScorePageDrawn = -1;
}

// Ends the wait begun by PrepareWaveform; the next draw step repaints the page with peaks in place
// of the waiting text.
void Edit::WaveAnalysisDone() {
  ScorePageDrawn = -1;
  WavePending = false;
}

// While the editor is being set up, a change of the box must not collect notes or overwrite the
// stored channel.
void Edit::ComboTrack_Click() {
  FocusMainPicture();
  if (!EditInitialising) BuildScoreNotes();
}

// The pending flag goes up before the analysis starts; set afterwards, it could undo a
// WaveAnalysisDone that had already come.
void Edit::PrepareWaveform() {
  PictureMetrica->ClearDrawing();
  WavePending = true;
  app_.audioComponent().StartWaveform(app_.audioState().ActiveDeck);
}

// ---- Draw step ----

void Edit::DrawScoreRuler() {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: return DrawMidiPage();
    case kAudioSong: return DrawAudioPage();
    default: return;
  }
}

// Song time to pixel on the drawn MIDI page; ScoreMsPerPixel must not be 0. At 10 ms per pixel and
// a page starting at 8000 ms the origin is 800, so 8000 ms lands at x 50 and 8500 ms at x 100.
int Edit::ScoreX(double ms) const { return Round(ms / ScoreMsPerPixel - ScoreOriginX + kPageLeft); }

// Finds the page from the clock at each call, but repaints only when it differs from the drawn
// one; otherwise just the position line moves.
void Edit::DrawMidiPage() {
  const std::vector<int32_t>& grid = app_.midi().beatGrid().Beat;
  // An entry holds 1 + the beat's time; 0 past the song's last beat.
  const auto beat = [&grid](int64_t k) -> int32_t {
    return k >= 0 && k < int64_t(grid.size()) && grid[size_t(k)] > 0 ? grid[size_t(k)] - 1 : -1;
  };
  const double clock = app_.songClock().Clock;
  // The last beat strictly before the clock decides the page. With beat 16 at 8000 ms, a clock of
  // 8000 still belongs to page 0 and 8001 to page 1.
  for (int64_t k = 0; beat(k) >= 0 && beat(k) < clock; ++k) ScorePage = int32_t(k / kPageBeats);
  if (ScorePage != ScorePageDrawn) {
    ScoreBeatsPerBar = 4;
    QImage& picture = PictureMetrica->Drawing();
    // Above 1,200 BPM there is no scale: nothing is drawn, nothing is divided by it.
    const int32_t msPerPixel = staffscore::PageMsPerPixel(app_.songClock().SongBpm, ScoreBeatsPerBar, picture.width());
    ScoreMsPerPixel = msPerPixel;
    // ScorePageDrawn is not set yet, so the next call tries again. The scale of 0 left behind also
    // holds back the position line and the seek by click.
    if (msPerPixel < 1) return;
    const int64_t first = int64_t{ScorePage} * kPageBeats;
    ScoreOriginX = Round(std::max(beat(first), 0) / double(msPerPixel));
    ScorePageDrawn = ScorePage;
    PictureMetrica->Background = kPaper;
    PictureMetrica->ClearDrawing();
    const SkinPictures& skin = app_.skin();
    EffettiGrafici::PaintPictureAt(skin.StaffStart, picture, 0, kStaffTop, nullptr, 1.0);
    for (int x = kTileStep; x <= picture.width(); x += kTileStep)
      EffettiGrafici::PaintPictureAt(skin.StaffSegment, picture, x, kStaffTop, nullptr, 1.0);
    const int channel = std::clamp<int>(app_.settings().ShTrackEditor, 1, 16);
    const int32_t from = std::max(beat(first), 0);
    // A page of 500 ms beats from 0 has its last beat at 7500 and takes notes up to 9500, so a
    // note at 8200 shows on this page and on the next. When the page's 16th beat does not exist,
    // everything to the song's end is taken.
    const int32_t to = beat(first + kPageBeats - 1) >= 0 ? beat(first + kPageBeats - 1) + kLateMs : INT32_MAX;
    for (size_t k = 0; k < ScoreNoteTimes.size(); ++k) {
      const int32_t t = ScoreNoteTimes[k];
      const int m = ScoreNotes[k] + ScoreNoteShift;
      // An entry with time 0 and note 0 counts as empty.
      if ((t == 0 && ScoreNotes[k] == 0) || t < from || t >= to) continue;
      EffettiGrafici::PaintPictureAt(skin.NotePicture(m), picture, ScoreX(t), kStaffTop, nullptr, 1.0);
    }
    // Opened only after the staff and note pictures are in place, so that lines and texts lie on
    // top of them.
    QPainter painter(&picture);
    painter.setFont(RulerFont());
    TextAt(painter, 2, 40, MidiSheetCtl::ChannelLabel(channel, app_.midi().channelRuntime().Channel(channel).KeyOffset.load()), Qt::red);
    for (int n = 0; n <= kPageBeats; ++n) {
      const int32_t t = beat(first + n);
      if (t < 0) continue;
      const int x = ScoreX(t);
      // The first beat of the next page closes this one.
      const bool bar = n % 4 == 0;
      painter.setPen(bar ? kBarLine : kBeatLine);
      painter.drawLine(x, 2, x, bar ? 34 : 22);
      // Bars count from 0, four to a page: on page 1, beat n = 4 gives 1 + 4 = 5. The closing bar
      // line gets no number, since the next page shows it.
      if (bar && n < kPageBeats) TextAt(painter, x - 6, 0, QString::number(n / 4 + 4 * ScorePage), kBarNumber);
    }
    const ChordTable& chords = app_.chordTable();
    for (int32_t n = 1; n <= kMaxChords; ++n) {
      const int32_t t = chords.Time(n);
      if (chords.Name(n).empty() || t < from || t >= to) continue;
      TextAt(painter, ScoreX(t) - 6, 39, QString::fromStdString(chords.Name(n)), Qt::black);
    }
    painter.end();
    PictureMetrica->update();
  }
  // Runs on every call, page turn or not; the test avoids a division by zero when the tempo allows
  // no scale.
  if (ScoreMsPerPixel >= 1) LinePointScore->move(Round(clock / ScoreMsPerPixel - ScoreOriginX + kPageLeft), 0);
}

// Pages start every 8 seconds but show 10, so the last 2 seconds of one are the first 2 of the
// next. Position 17000 is on page 2, which starts at 16000 and takes marks before 26000. There is
// no left margin here, unlike on the MIDI page.
void Edit::DrawAudioPage() {
  const int32_t position = app_.audioState().AudioPosition;
  ScorePage = position / kAudioPageMs;
  const int32_t start = ScorePage * kAudioPageMs;
  const auto x = [&](int32_t t) { return Round((t - start) * WavePixelsPerMs); };
  if (ScorePage != ScorePageDrawn) {
    ScorePageDrawn = ScorePage;
    PictureMetrica->Background = kWaveBackground;
    PictureMetrica->ClearDrawing();
    QImage& picture = PictureMetrica->Drawing();
    QPainter painter(&picture);
    painter.setFont(RulerFont());
    if (WavePending) {
      TextAt(painter, 5, 5, QStringLiteral("Extracting Waveform ... Please wait"), Qt::white);
    } else {
      // A peak covers 10 ms: the page's window of 10,000 ms over the box's width.
      const audio::WaveformSummary wave = app_.audioComponent().Waveform(app_.audioState().ActiveDeck);
      constexpr double msPerPeak = 10;
      painter.setPen(kWave);
      for (int px = 0; px < picture.width() && WavePixelsPerMs > 0; ++px) {
        // Each pixel column covers peaks a to b - 1. At 0.05 pixels per ms a column is 20 ms wide,
        // so on the page from 8000 ms column 0 takes peaks 800 and 801. When a column is narrower
        // than a peak, b is still a + 1 and neighbouring columns share that peak.
        const auto a = size_t((start + px / WavePixelsPerMs) / msPerPeak);
        const auto b = std::max(a + 1, size_t((start + (px + 1) / WavePixelsPerMs) / msPerPeak));
        if (a >= wave.peaks.size()) break;
        // Starting both at 0 makes each column touch the centre line, even where all its peaks lie
        // on one side.
        float low = 0, high = 0;
        for (size_t k = a; k < std::min(b, wave.peaks.size()); ++k) {
          low = std::min(low, wave.peaks[k].low);
          high = std::max(high, wave.peaks[k].high);
        }
        const int mid = kWaveHeight / 2;
        // Screen y grows downwards: a peak of 1 reaches y 0, and one of -1 reaches y 90.
        painter.drawLine(px, mid - Round(high * mid), px, mid - Round(low * mid));
      }
    }
    const ChordTable& chords = app_.chordTable();
    // Chord 1 of an audio song is the empty start entry, so the labels begin at 2 and the limit
    // moves up by one with them.
    for (int32_t n = 2; n <= kMaxChords + 1; ++n) {
      const int32_t t = chords.Time(n);
      if (chords.Name(n).empty() || t < start || t >= start + kAudioWindowMs) continue;
      TextAt(painter, x(t), 95, QString::fromStdString(chords.Name(n)), kAudioChord);
    }
    const std::vector<int32_t>& marks = app_.karEngine().MelodyBarMarks;
    // The first mark that is not above 0 ends the list.
    for (size_t k = 0; k < std::min<size_t>(marks.size(), kMaxChords + 1) && marks[k] > 0; ++k) {
      if (marks[k] >= start && marks[k] < start + kAudioWindowMs) TextAt(painter, x(marks[k]), 110, QStringLiteral("^"), kSyllableMark);
    }
    painter.end();
    PictureMetrica->update();
  }
  LinePointScore->move(x(position), 0);
}

// ---- Clicks ----

void Edit::PictureMetrica_MouseDown(int button, int x, int) {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (button == Qt::LeftButton) {
    if (kind == kMidiSong && ScoreMsPerPixel >= 1) {
      // The inverse of ScoreX: at 10 ms per pixel and origin 800, a click at x 100 seeks to (100 -
      // 50 + 800) * 10 = 8500 ms.
      int32_t to = Round((x - kPageLeft + ScoreOriginX) * double(ScoreMsPerPixel));
      app_.midi().SeekTo(to, false);
    } else if (kind == kAudioSong && WavePixelsPerMs > 0) {
      // Pixels from the page's left edge become ms and the page's start is added, as the audio
      // page has no margin.
      app_.audioEngine().SeekAudio(Round(x / WavePixelsPerMs + kAudioPageMs * double(ScorePage)), false);
    }
    return;
  }
  if (button != Qt::RightButton || !app_.MainwLoaded()) return;
  BrowseW& menus = app_.browseW();
  // Must be set before the menu opens, or a choice from an earlier popup would be taken again when
  // this one is dismissed.
  menus.PopupChoice.jump = kNothingChosen;
  menus.PopupMenu(menus.Menu(QStringLiteral("PopLocStruttura")), &app_.mainw());
  const uint8_t choice = menus.PopupChoice.jump;
  // Choices 1 to 9 are the locators of that number, and 0 is locator 10.
  if (choice <= 9) Rec_AT(choice == 0 ? 10 : choice);
  else if (choice == kRemove) edits_.Clear(SelectedLocator());
  RefreshLocators();
}
