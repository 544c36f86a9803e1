// The melody bar's build: the whole song drawn once into the bar's picture (grid, note marks,
// chord names, locator labels) at 50 ms a pixel. User-interface thread. The build is short
// enough not to yield to the event loop, so no tick or handler can run in the middle of it.
#include <QFont>
#include <QFrame>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr int32_t kLastNoteSlot = 2000;
constexpr int32_t kLongestNoteMs = 10000;
constexpr int kBarFontPixels = 11;        // Verdana 8.25 pt at 96 dpi
constexpr double kBarFontPoints = 8.25;   // the chord rows step by the size in points
constexpr int kPageWidth = 800;
constexpr int kPageLines = 20;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kMarkShade = 0xFF64648C;  // RGB(100, 100, 140)
constexpr QRgb kStartMark = 0xFFC80000;  // RGB(200, 0, 0)
constexpr QRgb kPageLine = 0xFF282828;   // RGB(40, 40, 40)
constexpr QRgb kBarTick = 0xFF960606;    // RGB(150, 6, 6)
constexpr QRgb kBeatTick = 0xFF410606;   // RGB(65, 6, 6)
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kYellow = 0xFFFFFF00;

// Halves to even, as the bar's rounding does.
int RoundX(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void MelodyBarE_accordi::BuildMelodyBar() {
  if (!app_.MainwLoaded()) return;
  BarPage = 0;
  const bool midiSong = app_.playlist().CurrentSong.kind == kMidiSong;
  int locatorLift = 0;
  int chordRowOffset = 0;
  const int h = BarHeight(midiSong, locatorLift, chordRowOffset);
  PlaceMainBar(h);
  // The bar lets go of the last picture, so that this one is drawn in place: pixels are
  // written straight into it while the painter is open on it, which needs it unshared.
  if (MelodyBarPicture* bar = MainBar()) bar->ReleaseImage();
  if (image_.width() != kBarWidth || image_.height() != h) image_ = QImage(kBarWidth, h, QImage::Format_RGB32);
  image_.fill(Qt::black);
  {
    QPainter painter(&image_);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(kBarFontPixels);
    font.setBold(true);
    painter.setFont(font);
    painter_ = &painter;
    textAscent_ = painter.fontMetrics().ascent();
    if (app_.settings().Metricsinbars) DrawGrid(h);
    DrawNotesAndChords(midiSong, h, chordRowOffset);
    if (app_.settings().MelodyBarMON != 0) CopyToMonitorBar(h);
    if (app_.settings().Locmelody) DrawLocatorLabels(h, locatorLift);
    painter_ = nullptr;
  }
  if (MelodyBarPicture* bar = MainBar()) bar->SetImage(image_);
}

int MelodyBarE_accordi::BarHeight(bool midiSong, int& locatorLift, int& chordRowOffset) const {
  const Settings& s = app_.settings();
  int h = app_.lyricModel().HasChords && s.MelodyChrd ? 70 : 25;
  locatorLift = 0;
  chordRowOffset = 0;
  if (s.MbarMode == 2 && midiSong) {
    h += 40;
    locatorLift = 40;
  }
  if (s.Locmelody && app_.playState().HasLocators) h += 15;
  if (s.Metricsinbars && app_.midi().beatGrid().Beat[0] > 0) {
    h += 15;
    chordRowOffset = 15;
  }
  return h;
}

// On the bottom frame, or hanging below the status frame.
void MelodyBarE_accordi::PlaceMainBar(int height) {
  Mainw& w = app_.mainw();
  MelodyBarPicture* bar = MainBar();
  if (!bar) return;
  bar->resize(bar->width(), height);
  const uint8_t position = app_.settings().PosMelodybar;
  if (position == 0) bar->move(bar->x(), w.height() - height - w.FrameBottom->height());
  else if (position == 1) bar->move(bar->x(), w.FrameStatus->height());
}

void MelodyBarE_accordi::Pixel(int x, int y, QRgb colour) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour;
}

void MelodyBarE_accordi::Text(int x, int y, const std::string& text, QRgb colour) {
  if (!painter_ || text.empty() || x >= image_.width()) return;
  painter_->setPen(QColor::fromRgb(colour));
  painter_->drawText(QPoint(x, y + textAscent_), QString::fromStdString(text));
}

void MelodyBarE_accordi::DrawGrid(int h) {
  for (int y = 20; y <= 40; ++y) Pixel(kTimeZeroX, y, kStartMark);
  for (int k = 1; k <= kPageLines; ++k)
    for (int y = 1; y <= h; ++y) Pixel(kTimeZeroX + kPageWidth * k, y, kPageLine);
  const std::vector<int32_t>& beats = app_.midi().beatGrid().Beat;
  const int beatsPerBar = std::max<int>(1, app_.songClock().BeatsPerBar.load());
  int32_t bar = 0;
  for (size_t j = 0; j < beats.size() && beats[j] >= 1; ++j) {
    const int x = RoundX(beats[j] / double(kMsPerPixel) + kTimeZeroX);
    if (j % size_t(beatsPerBar) == 0) {
      for (int y = 12; y <= 20; ++y) Pixel(x, y, kBarTick);
      Text(RoundX(beats[j] / double(kMsPerPixel) + 96), 0, std::to_string(bar++), kRed);
    } else {
      for (int y = 12; y <= 17; ++y) Pixel(x, y, kBeatTick);
    }
  }
}

void MelodyBarE_accordi::DrawNotesAndChords(bool midiSong, int h, int chordRowOffset) {
  const Settings& s = app_.settings();
  MelodyNoteTable& notes = app_.midi().melodyNotes();
  const KarEngine& kar = app_.karEngine();
  const ChordTable& chords = app_.chordTable();
  const bool horizontal = midiSong && (s.MbarMode == 1 || s.MbarMode == 2);
  for (int32_t m = 0; m <= kLastNoteSlot; ++m) {
    const auto slot = size_t(m);
    const int32_t on = midiSong ? notes.NoteOnTime[slot] : (slot < kar.MelodyBarMarks.size() ? kar.MelodyBarMarks[slot] : 0);
    const bool lineBreak = !midiSong && kar.AudioSyllables.Texts[slot] == "\n";
    if (on > 0 && !lineBreak) {
      if (horizontal) {
        // A note without its end, or one held past 10 s, is drawn as a tick and kept so.
        int32_t& off = notes.NoteOffTime[slot + 1];
        if (off <= on || int64_t{off} - on > kLongestNoteMs) off = on + kMsPerPixel;
        const int pitch = notes.NoteNumber[slot];
        const int y = s.MbarMode == 1 ? h - 19 : h - pitch + 37;
        for (int x = on / kMsPerPixel; x <= off / kMsPerPixel; ++x) {
          Pixel(x + kTimeZeroX, y, kWhite);
          Pixel(x + kTimeZeroX, y + 1, kWhite);
        }
      } else {
        const int x = RoundX(on / double(kMsPerPixel) + kTimeZeroX);
        for (int y = h - 23; y <= h + 2; ++y) {
          Pixel(x, y, kWhite);
          Pixel(x - 1, y, kWhite);
          Pixel(x + 1, y, kMarkShade);
        }
      }
    }
    if (s.MelodyChrd) {
      const int32_t time = chords.Time(m + 1);
      const std::string& name = chords.Names[slot + 2];
      const int row = RoundX((kBarFontPoints + 2) * (m % 4) + chordRowOffset);
      if (!name.empty()) Text(RoundX(time / double(kMsPerPixel) + kTimeZeroX), row, name, kGreen);
    }
  }
}

void MelodyBarE_accordi::CopyToMonitorBar(int h) {
  MelodyBarPicture* bar = MonitorBar();
  if (!bar) return;
  const int before = bar->height();
  bar->ReleaseImage();
  if (monitorImage_.size() == image_.size())
    std::memcpy(monitorImage_.bits(), image_.constBits(), size_t(image_.sizeInBytes()));
  else
    monitorImage_ = image_.copy();
  bar->SetImage(monitorImage_);
  const uint8_t position = app_.settings().PosMelodybar;
  if (position == 0) bar->move(bar->x(), bar->parentWidget()->height() - h);
  else if (position == 1) bar->move(bar->x(), 0);
  // The chord rows come and go with the song: the monitor's chord grid and next-song label
  // stand on the bar, and a taller bar would cover them.
  if (bar->height() != before) app_.karMonitor().PlaceBars();
}

// After the monitor's copy: the labels are the main window's alone.
void MelodyBarE_accordi::DrawLocatorLabels(int h, int locatorLift) {
  const SongLocators& locators = app_.songLocators();
  for (size_t i = 1; i <= 10; ++i) {
    const LocatorSlot& slot = locators.Slots[i];
    if (slot.Position == 0) continue;
    Text(RoundX(slot.Position / double(kMsPerPixel) + kTimeZeroX), h - locatorLift - 38,
         std::to_string(i) + ":" + slot.Label, kYellow);
  }
}
