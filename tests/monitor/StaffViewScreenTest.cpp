// The staff view as the karaoke monitor's screen shows it, with the pictures the program reads
// from its res folder and songs loaded and played from files: every note of a chromatic scale on
// its line or space in both clefs, the whole grand staff in the height the monitor gives the
// view, chord names that stand out from the staff, the notes of a song loaded after the view
// was shown, and the settings page's captions within their room.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBackingStore>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MidiSheetCtl.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

namespace {

constexpr int kStaffChannel = 4;  // the channel a view shows until a song's settings say otherwise

// A note at a time in ms, at 120 BPM and 480 ticks a quarter (0.96 ticks a ms).
struct Note {
  int ms;
  int pitch;
};

// A 4/4 song at 120 BPM with the notes on the staff's channel and chord names as "%" lyrics.
std::string SongOf(const std::vector<Note>& notes, const std::vector<std::pair<int, std::string>>& chords = {}) {
  SmfBuilder smf;
  smf.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  int at = 0;
  for (const auto& [ms, name] : chords) {
    smf.Lyric(uint32_t((ms - at) * 24 / 25), "%" + name);
    at = ms;
  }
  auto& track = smf.Track();
  at = 0;
  for (const Note& n : notes) {
    track.NoteOn(uint32_t((n.ms - at) * 24 / 25), kStaffChannel, n.pitch, 100).NoteOff(96, kStaffChannel, n.pitch);
    at = n.ms + 100;
  }
  // A last note keeps the song going for 20 s.
  track.NoteOn(uint32_t((20000 - at) * 24 / 25), 16, 60, 100);
  return smf.Bytes();
}

int Gray(QRgb pixel) { return qGray(pixel); }
bool Ink(QRgb pixel) { return Gray(pixel) < 100; }

// A group of 8-connected ink pixels.
struct Blob {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  double weight = 0, rowSum = 0;
  double CentreY() const { return rowSum / weight; }
};

// The ink groups of a region of a picture.
std::vector<Blob> BlobsIn(const QImage& image, const QRect& region) {
  const QRect r = region.intersected(image.rect());
  std::vector<std::vector<bool>> seen(size_t(r.width()), std::vector<bool>(size_t(r.height())));
  std::vector<Blob> blobs;
  for (int x0 = r.left(); x0 <= r.right(); ++x0)
    for (int y0 = r.top(); y0 <= r.bottom(); ++y0) {
      if (seen[size_t(x0 - r.left())][size_t(y0 - r.top())] || !Ink(image.pixel(x0, y0))) continue;
      Blob blob;
      std::vector<QPoint> todo{{x0, y0}};
      seen[size_t(x0 - r.left())][size_t(y0 - r.top())] = true;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        const double w = 255 - Gray(image.pixel(p));
        blob.weight += w;
        blob.rowSum += w * p.y();
        blob.left = std::min(blob.left, p.x());
        blob.right = std::max(blob.right, p.x());
        blob.top = std::min(blob.top, p.y());
        blob.bottom = std::max(blob.bottom, p.y());
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (!r.contains(q) || !Ink(image.pixel(q))) continue;
            auto&& visited = seen[size_t(q.x() - r.left())][size_t(q.y() - r.top())];
            if (visited) continue;
            visited = true;
            todo.push_back(q);
          }
      }
      blobs.push_back(blob);
    }
  return blobs;
}

// Counts the paints a widget gets.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The installed program with its main window and the pictures its start-up reads from res; the
// karaoke monitor shown from the menu, 1,000 pixels wide, so that a page of four measures at
// 120 BPM takes 10 ms a pixel.
class StaffOnScreen : public SongFixture {
 protected:
  StaffOnScreen() { OpenMonitor(); }

  void OpenMonitor() {
    S().Autostart = 0;
    S().DelayMS = 0;
    S().SysExSleep = 5;
    S().BattuteMetronomo = 0;
    S().StartPrimaNota = 0;  // played from 0, the position line stays left of the first note
    S().MelodyBarMON = 1;
    S().PosMelodybar = 0;
    S().Metricsinbars = false;
    // The main window shown and laid out, as the program has it.
    app().mainw().show();
    app().mainw().Form_Resize();
    app().utility().LoadSkinPictures();
    app().browseW().KaraMon_Click();
    Mon().resize(1000, 600);
    EXPECT_TRUE(ProcessEventsUntil([this] { return !Screen().isNull() && Screen().width() == 1000; }));
  }

  KarMonitor& Mon() { return app().karMonitor(); }
  MidiSheetCtl& V() { return *Mon().MidiSheetCtl1; }

  // The melody-bar command: on the monitor alone it shows the staff view, then hides it.
  void ToggleBar() { app().browseW().RunCommand(QStringLiteral("PopMDBar"), -1); }
  void ShowView() {
    if (V().isHidden()) ToggleBar();
    ASSERT_FALSE(V().isHidden());
  }

  // Opened from the main window as the user opens a file, and played.
  void LoadAndPlay(const std::string& name, const std::string& bytes) {
    dialogs().AnswerOpenFile(Song(name, bytes));
    app().mainw().CmdLOADFILE_Click();
    app().mainw().vbkPLAY_Click();
    StartTimer(10);
  }
  // The song played on past `ms`, then the view's drawing tick and the paint it asks for.
  void PlayTo(double ms) {
    TickUntil([&] { return app().songClock().Clock.load() > ms; });
    DrawOnScreen();
  }
  void DrawOnScreen() {
    SCOPED_TRACE("drawn at " + std::to_string(app().songClock().Clock.load()) + " ms");
    PaintCount count(V().PictureMetrica);
    V().TimerSheet_Tick();
    EXPECT_TRUE(ProcessEventsUntil([&] { return count.paints > 0; }, 2000)) << "the view's page was not painted";
  }

  // The monitor's backing store: what its last paints left, which the screen shows.
  QImage Screen() {
    QBackingStore* store = Mon().backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
  }
  // The staff view's part of it.
  QImage ViewOnScreen() { return Screen().copy(QRect(V().mapTo(&Mon(), QPoint(0, 0)), V().size())); }

  // Rows of a column darker than most of it (the paper), grouped: one group for each line crossing it.
  static std::vector<double> LinesIn(const QImage& view, int x) {
    std::vector<int> grays;
    for (int y = 0; y < view.height(); ++y) grays.push_back(Gray(view.pixel(x, y)));
    std::nth_element(grays.begin(), grays.begin() + grays.size() / 2, grays.end());
    const int paper = grays[grays.size() / 2];
    std::vector<double> lines;
    int first = -1;
    for (int y = 0; y <= view.height(); ++y) {
      const bool line = y < view.height() && paper - Gray(view.pixel(x, y)) > 20;
      if (line && first < 0) first = y;
      if (!line && first >= 0) {
        lines.push_back((first + y - 1) / 2.0);
        first = -1;
      }
    }
    return lines;
  }
  // A column of empty staff: between two notes 375 ms apart, the first at `ms`.
  static int EmptyX(int ms, int page) { return X(ms, page) + 30; }
  // The x of a time on page `page` of four measures at 10 ms a pixel.
  static int X(int ms, int page) { return int(std::nearbyint(ms / 10.0)) + 50 - 800 * page; }
};

// Steps of the natural notes from C, and the black keys, by semitone from C.
constexpr int kLetter[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
int Diatonic(int pitch) { return (pitch / 12) * 7 + kLetter[pitch % 12]; }
const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
std::string NameOf(int pitch) { return kNames[pitch % 12] + std::to_string(pitch / 12 - 1); }

TEST_F(StaffOnScreen, EveryNoteOfAChromaticScaleSitsOnItsLineOrSpaceInBothClefs) {
  // E2 to E5, 375 ms apart from 250 ms: page 0 holds E2 to C4, page 1 C#4 to E5.
  std::vector<Note> scale;
  for (int p = 40; p <= 76; ++p) scale.push_back({250 + 375 * (p - 40), p});
  LoadAndPlay("scale.mid", SongOf(scale));
  ShowView();
  for (int page : {0, 1}) {
    SCOPED_TRACE("page " + std::to_string(page));
    PlayTo(page * 8000 + 100);
    const QImage view = ViewOnScreen();
    const int empty = EmptyX(page == 0 ? 250 : 8125, page);
    const std::vector<double> lines = LinesIn(view, empty);
    ASSERT_EQ(lines.size(), 10u) << "the ten lines of the grand staff";
    // Treble lines from the top F5 D5 B4 G4 E4, bass lines A3 F3 D3 B2 G2.
    const double f5 = lines[0], e4 = lines[4], a3 = lines[5], g2 = lines[9];
    EXPECT_NEAR(a3 - e4, (e4 - f5) / 2, 1) << "middle C's ledger line lies one space from both staves";
    for (const Note& n : scale) {
      const int x = X(n.ms, page);
      if (x < 50 || x > 960) continue;
      const std::string name = NameOf(n.pitch);
      SCOPED_TRACE(name);
      const int d = Diatonic(n.pitch);
      const double bass = g2 + (a3 - g2) * (d - Diatonic(43)) / 8.0;
      const double treble = e4 + (f5 - e4) * (d - Diatonic(64)) / 8.0;
      std::vector<Blob> blobs = BlobsIn(view, QRect(x, 0, 36, view.height()));
      ASSERT_FALSE(blobs.empty()) << "no note drawn";
      // The head stands right of its sharp.
      const auto head =
          std::max_element(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.right < b.right; });
      const double y = head->CentreY();
      if (d <= Diatonic(60)) {
        EXPECT_NEAR(y, bass, 1.0) << "on the bass staff";
      }
      if (d >= Diatonic(60)) {
        EXPECT_NEAR(y, treble, 1.0) << "on the treble staff";
      }
      const bool sharp = std::any_of(blobs.begin(), blobs.end(), [&](const Blob& b) {
        return b.right < head->left && b.bottom - b.top > head->bottom - head->top;
      });
      EXPECT_EQ(sharp, kBlack[n.pitch % 12]) << "a sharp before the black keys only";
      const bool onLedger = d == Diatonic(40) || d == Diatonic(60);
      const int ledgerY = int(std::nearbyint(y));
      EXPECT_EQ(view.pixel(head->right + 2, ledgerY) != view.pixel(empty, ledgerY), onLedger)
          << "a ledger line through E2 and middle C only";
    }
  }
}

struct FitCase {
  float zoom;
  bool marks;
  int chordSize;
  int lyricSize;
};

TEST_F(StaffOnScreen, TheWholeGrandStaffFitsTheHeightTheMonitorGivesTheViewAtEveryZoom) {
  // The lowest and the highest note the pictures hold.
  LoadAndPlay("ends.mid", SongOf({{500, 40}, {875, 76}}));
  ShowView();
  std::vector<FitCase> cases;
  for (float zoom : {0.8f, 1.0f, 1.21f, 1.46f, 1.76f, 2.0f})
    for (bool marks : {false, true}) cases.push_back({zoom, marks, 9, 8});
  cases.push_back({1.0f, false, 20, 12});
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.zoom) + (c.marks ? " with marks" : "") + " chords " + std::to_string(c.chordSize));
    S().SheetFact[1] = c.zoom;
    S().Metricsinbars = c.marks;
    S().SheetCfsz[1] = c.chordSize;
    S().SheetKfsz[1] = c.lyricSize;
    // Hidden and shown again, the view takes the settings and the monitor lays it out anew.
    ToggleBar();
    ToggleBar();
    ASSERT_FALSE(V().isHidden());
    ASSERT_EQ(V().height(), int(90 * c.zoom) + c.chordSize + c.lyricSize);
    DrawOnScreen();
    const QImage view = ViewOnScreen();
    const std::vector<double> lines = LinesIn(view, EmptyX(500, 0));
    ASSERT_EQ(lines.size(), 10u) << "the ten lines of the grand staff";
    for (const auto& [ms, name] : {std::pair{500, "E2"}, std::pair{875, "E5"}}) {
      const std::vector<Blob> blobs = BlobsIn(view, QRect(X(ms, 0), 0, 36, view.height()));
      ASSERT_FALSE(blobs.empty()) << name << " not drawn";
      for (const Blob& b : blobs) EXPECT_LT(b.bottom, view.height() - 1) << name << " runs off the view's bottom edge";
    }
  }
}

TEST_F(StaffOnScreen, ChordNamesStandOutFromTheStaffBehindThem) {
  // Each chord at a beat that opens no bar, away from the bar numbers.
  LoadAndPlay("chords.mid", SongOf({{500, 40}, {2500, 52}}, {{1000, "C"}, {3000, "Am7"}}));
  ShowView();
  for (int chordSize : {8, 9, 14, 20})
    for (bool marks : {false, true}) {
      SCOPED_TRACE(std::to_string(chordSize) + (marks ? " with marks" : ""));
      S().SheetCfsz[1] = chordSize;
      S().Metricsinbars = marks;
      ToggleBar();
      ToggleBar();
      DrawOnScreen();
      const QImage view = ViewOnScreen();
      for (int ms : {1000, 3000}) {
        // The name's top left is 6 pixels before its time, 2 pixels from the top (12 with the marks).
        const QRect box = QRect(X(ms, 0) - 6, marks ? 12 : 2, 40, 2 * chordSize).intersected(view.rect());
        std::vector<int> grays;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = box.left(); x <= box.right(); ++x) grays.push_back(Gray(view.pixel(x, y)));
        std::nth_element(grays.begin(), grays.begin() + grays.size() / 2, grays.end());
        const int behind = grays[grays.size() / 2];
        const auto strong =
            std::count_if(grays.begin(), grays.end(), [&](int g) { return std::abs(g - behind) > 128; });
        EXPECT_GE(strong, 10) << "the chord at " << ms << " ms against gray " << behind;
      }
    }
}

struct SongNotes {
  const char* name;
  std::vector<Note> notes;
};

TEST_F(StaffOnScreen, AViewShownBeforeASongLoadsShowsTheNotesOfEachSongThatPlays) {
  ShowView();
  V().TimerSheet_Tick();  // with no song
  const SongNotes songs[] = {{"first.mid", {{1000, 60}, {2000, 67}}}, {"second.mid", {{1500, 57}, {2500, 74}}}};
  for (const SongNotes& song : songs) {
    SCOPED_TRACE(song.name);
    LoadAndPlay(song.name, SongOf(song.notes));
    PlayTo(100);
    const QImage view = ViewOnScreen();
    for (const SongNotes& any : songs)
      for (const Note& n : any.notes) {
        const bool own = &any == &song;
        EXPECT_EQ(!BlobsIn(view, QRect(X(n.ms, 0), 0, 36, view.height())).empty(), own)
            << (own ? "missing: " : "left from the other song: ") << NameOf(n.pitch) << " at " << n.ms << " ms";
      }
  }
}

// A left click in the middle of a control, as the mouse gives it.
void Click(QWidget* control) {
  const QPointF at = QRectF(control->rect()).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
  }
}

// The room a caption has: a label's contents, a button's contents as the style draws them.
int Room(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  }
  return control->contentsRect().width();
}

TEST_F(StaffOnScreen, TheViewsCaptionsFitTheirRoomInEveryLanguage) {
  for (const char* code : {"IT", "EN", "DE", "FR", "ES"}) {
    SCOPED_TRACE(code);
    RestartInLanguage(code);
    shown.Attach(app().midi());
    app().options().SetDefaultOptions();
    OpenMonitor();
    ShowView();
    Click(V().ButtonSettings);
    ASSERT_FALSE(V().FrameSettings->isHidden());
    for (QWidget* control : V().findChildren<QWidget*>()) {
      if (!control->isVisibleTo(&V())) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
      else if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
      else if (auto* frame = qobject_cast<QGroupBox*>(control)) text = frame->title();
      else continue;
      EXPECT_LE(control->fontMetrics().horizontalAdvance(text), Room(control)) << text.toStdString();
    }
  }
}

}  // namespace
