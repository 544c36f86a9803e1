// The staff view's drawing tick: a MIDI song's page of measures (staff, notes, marks, chords)
// or an audio song's ten-second timeline, drawn only when the page changes; every tick moves
// the position line. User-interface thread; the song clock may be one sequencer tick old.
#include <QFont>
#include <QFrame>
#include <QPainter>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "audio/EffettiGrafici.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/SkinPictures.h"
#include "monitor/MidiSheetCtl.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int kTileStep = 400;
constexpr int kPageLeft = 50;
constexpr int32_t kLateMs = 2000;  // a note or chord this long after the last beat's start stays on the page
constexpr int32_t kAudioPageMs = 8000;
constexpr int32_t kAudioWindowMs = 10000;
constexpr int32_t kLastSlot = 2000;
constexpr int kFirstNote = SkinPictures::kFirstNote;
constexpr int kLastNote = SkinPictures::kLastNote;
const QColor kMarkColour(255, 100, 100);

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

QFont Font(double points, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(std::max(1.0, points));
  font.setBold(bold);
  return font;
}

// Text with its top left at (x, y).
void TextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour) {
  painter.setPen(colour);
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

}  // namespace

void MidiSheetCtl::DrawStaff() {
  // A window not on screen holds its children's resize events back; the picture follows the
  // size all the same.
  if (image_.size() != size()) UserControl_Resize();
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: return DrawMidiPage();
    case kAudioSong: return DrawAudioPage();
    default: return;
  }
}

int32_t MidiSheetCtl::BeatTime(int64_t index) const {
  const std::vector<int32_t>& beats = app_.midi().beatGrid().Beat;
  return index >= 0 && index < int64_t(beats.size()) ? beats[size_t(index)] : 0;
}

int MidiSheetCtl::X(double ms) const { return Round(ms / state_.msPerPixel + kPageLeft - state_.pageOrigin); }

void MidiSheetCtl::MoveLine(int x) { LinePointScore->move(x, 0); }

void MidiSheetCtl::DrawMidiPage() {
  if (state_.measures < 1) return;
  const double clock = app_.songClock().Clock;
  const std::vector<int32_t>& beats = app_.midi().beatGrid().Beat;
  int64_t beat = -1;
  // The grid ends at its first empty entry; past it nothing is below the clock.
  for (size_t k = 0; k < beats.size() && beats[k] != 0 && beats[k] < clock; ++k) beat = int64_t(k);
  if (beat >= 0) state_.currentPage = int32_t(beat / (4 * state_.measures));
  if (state_.currentPage != state_.shownPage || drawnKind_ != kMidiSong) {
    const int w = image_.width();
    // A tempo of 0 or past 1,200 BPM gives no scale: nothing is drawn and the line stays.
    const int32_t msPerPixel = staffscore::PageMsPerPixel(app_.songClock().SongBpm, state_.measures, w);
    if (msPerPixel < 1) return;
    const int32_t first = state_.currentPage * state_.measures * 4;
    const int32_t last = first + state_.measures * 4 - 1;
    state_.msPerPixel = msPerPixel;
    state_.pageOrigin = Round(BeatTime(first) / double(msPerPixel));
    const int y0 = (app_.settings().Metricsinbars ? 10 : 0) + state_.chordSize - 8;
    image_.fill(palette().color(QPalette::Window));
    DrawEmptyStaff(y0);
    {
      QPainter painter(&image_);
      DrawChannelLabel(painter);
      DrawMarksAndNotes(painter, first, last, y0);
      DrawChords(painter, first, last, y0);
    }
    PictureMetrica->update();
    state_.shownPage = state_.currentPage;
    drawnKind_ = kMidiSong;
  }
  if (state_.msPerPixel >= 1) MoveLine(Round(clock / state_.msPerPixel - state_.pageOrigin + kPageLeft));
}

void MidiSheetCtl::DrawEmptyStaff(int y) {
  const SkinPictures& skin = app_.skin();
  EffettiGrafici::PaintPictureAt(skin.StaffStart, image_, 0, y, nullptr, state_.zoom);
  for (int x = kTileStep; x <= image_.width(); x += kTileStep)
    EffettiGrafici::PaintPictureAt(skin.StaffSegment, image_, x, y, nullptr, state_.zoom);
}

void MidiSheetCtl::DrawChannelLabel(QPainter& painter) {
  const int32_t offset = app_.midi().channelRuntime().Channel(state_.channel).KeyOffset.load();
  painter.setFont(Font(6));
  TextAt(painter, 2, 24, ChannelLabel(state_.channel, offset), Qt::red);
}

QString MidiSheetCtl::ChannelLabel(int channel, int32_t keyOffset) {
  QString label = QStringLiteral("Tr:") + QString::number(channel);
  if (keyOffset > 0) label += QStringLiteral(" (+%1)").arg(keyOffset);
  else if (keyOffset < 0) label += QStringLiteral(" (%1)").arg(keyOffset);
  return label;
}

// Notes once for the page (every measure start would draw the same ones again), then the
// bar and beat marks with the bar numbers, and the page's end mark.
void MidiSheetCtl::DrawMarksAndNotes(QPainter& painter, int first, int last, int y0) {
  const int32_t from = BeatTime(first);
  const int32_t to = BeatTime(last) + kLateMs;
  painter.end();
  for (size_t k = 0; k <= size_t(kLastSlot); ++k) {
    const int32_t t = state_.noteTimes[k];
    const int32_t pitch = state_.notePitches[k];
    if ((t == 0 && pitch == 0) || t < from || t >= to) continue;
    const int q = pitch + state_.octaveShift;
    if (q < kFirstNote || q > kLastNote) continue;
    EffettiGrafici::PaintPictureAt(app_.skin().NotePicture(q), image_, X(t), y0, nullptr, state_.zoom);
  }
  painter.begin(&image_);
  if (!app_.settings().Metricsinbars) return;
  painter.setFont(Font(6));
  for (int i = first; i <= last; ++i) {
    const int32_t t = BeatTime(i);
    if (t == 0) continue;  // past the song's last beat
    const int n = i - first;
    const int x = X(t);
    painter.setPen(kMarkColour);
    painter.drawLine(x, 0, x, n % 4 == 0 ? 16 : 6);
    if (n % 4 == 0)
      TextAt(painter, x - 6, 0, QString::number(n / 4 + state_.currentPage * state_.measures), Qt::blue);
  }
  if (const int32_t end = BeatTime(int64_t(last) + 1); end != 0) {
    painter.setPen(kMarkColour);
    painter.drawLine(X(end), 0, X(end), 16);
  }
}

void MidiSheetCtl::DrawChords(QPainter& painter, int first, int last, int y0) {
  const ChordTable& chords = app_.chordTable();
  const int32_t from = BeatTime(first);
  const int32_t to = BeatTime(last) + kLateMs;
  painter.setFont(Font(state_.chordSize));
  for (int32_t n = 1; n <= kLastSlot + 1; ++n) {
    const int32_t t = chords.Time(n);
    const std::string& name = chords.Name(n);
    if (name.empty() || t < from || t >= to) continue;
    TextAt(painter, X(t) - 6, y0 + 10 - state_.chordSize, QString::fromStdString(name), Qt::black);
  }
}

void MidiSheetCtl::DrawAudioPage() {
  const int32_t position = app_.audioState().AudioPosition;
  state_.currentPage = position / kAudioPageMs;
  if (state_.currentPage != state_.shownPage || drawnKind_ != kAudioSong) {
    state_.shownPage = state_.currentPage;
    drawnKind_ = kAudioSong;
    const int32_t s = state_.currentPage * kAudioPageMs;
    const auto x = [&](int32_t t) { return Round(double(state_.pixelsPerMs) * (t - s)); };
    const ChordTable& chords = app_.chordTable();
    const AudioSyllableTable& syllables = app_.karEngine().AudioSyllables;
    image_.fill(palette().color(QPalette::Window));
    QPainter painter(&image_);
    const QFont chordFont = Font(state_.chordSize);
    const QFont lyricFont = Font(state_.lyricSize);
    int row = 0;
    for (int32_t k = 0; k <= kLastSlot; ++k) {
      const int32_t chordTime = chords.Time(k + 1);
      if (chordTime >= s && chordTime < s + kAudioWindowMs && !chords.Name(k + 1).empty()) {
        painter.setFont(chordFont);
        TextAt(painter, x(chordTime), 5, QString::fromStdString(chords.Name(k + 1)), Qt::blue);
      }
      const auto slot = size_t(k);
      const int32_t t = syllables.Times[slot];
      QString text = QString::fromStdString(syllables.Texts[slot]).remove(QLatin1Char('\n'));
      // An empty slot takes no row: only sung syllables move down the four rows.
      if (text.isEmpty() || t < s || t >= s + kAudioWindowMs) continue;
      painter.setFont(lyricFont);
      TextAt(painter, x(t), 45 + row, text, Qt::black);
      row += state_.lyricSize + 5;
      if (row > 3 * state_.lyricSize + 15) row = 0;
    }
    painter.end();
    PictureMetrica->update();
  }
  MoveLine(Round(double(state_.pixelsPerMs) * (position - state_.currentPage * kAudioPageMs)));
}
