// The melody and chord bar: the song drawn once on a time axis into a wide picture that the
// display tick only moves, the chord index and the chord-bar cells that the chord grids show,
// and the chord names in the chosen notation. One module over topic files: MelodyBarDraw.cpp
// (the build), MelodyBarScroll.cpp (scrolling, showing, the picture widget), MelodyBarChords.cpp
// (the chord steps), ChordNames.cpp (notation and transposition), MelodyBarWiring.cpp.
// User-interface thread; it reads the song clock, the event index and the audio position that
// the sequencer tick and the display tick write.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class App;
class QPainter;

// A melody bar as a window shows it: the built picture, placed by the widget's own x (its
// left edge), with the red position line painted over it.
class MelodyBarPicture : public QWidget {
 public:
  explicit MelodyBarPicture(QWidget* parent);

  // The picture replaces the old one; the widget takes its height.
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }
  // Lets go of the picture without a repaint, while the next one is drawn.
  void ReleaseImage() { image_ = QImage(); }
  // The position line's x in picture pixels.
  void SetLineX(int x);
  int LineX() const { return lineX_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  int lineX_ = 100;
};

class MelodyBarE_accordi {
 public:
  static constexpr int kBarWidth = 16383;
  static constexpr int kMsPerPixel = 50;
  static constexpr int kTimeZeroX = 100;

  explicit MelodyBarE_accordi(App& app);

  // The bar (MelodyBarDraw.cpp): the whole song drawn into the main window's picture, the
  // monitor's taking a copy before the locator labels.
  void BuildMelodyBar();
  // The picture as last built (the main window's).
  const QImage& BarImage() const { return image_; }

  // Scrolling and showing (MelodyBarScroll.cpp)
  void ScrollMelodyBar();
  void ToggleMelodyBar();
  void RelayoutBars();
  // The bars the start-up shows when "stmdy" is on.
  void ShowAtStartUp();
  // The bars of the screens "MelodyBarMON" names: 0 the main window's, 1 the monitor's, 2 both.
  void ShowBars(uint8_t screens);
  // Either bar is on screen: the builds and the scroll are worth doing.
  bool AnyBarShown();

  // The chord index and cells (MelodyBarChords.cpp). `position` is the index of the MIDI event
  // just played; an audio song takes the position the display tick stored.
  void AdvanceChord(int32_t position);
  // The audio song's chord step at a position in ms.
  void AdvanceChordTo(double positionMs);
  void ClearChordGrid();

  // Chord names (ChordNames.cpp)
  void ConvertChordNotation();
  void ConvertChordsToLatin();
  void ConvertChordsToLetters();
  void ConvertChords(std::string (*convert)(std::string_view));
  void StripBassNotes();
  // Blanks removed and the leading note named in Latin; a name already Latin stays.
  static std::string ToLatinChordName(std::string_view name);
  // Blanks removed and a Latin leading note named by its letter; a letter name stays.
  static std::string ToLetterChordName(std::string_view name);
  // Blanks removed and the leading note moved by semitones by the rule table; a name no rule
  // matches stays.
  static std::string TransposeChordName(std::string_view name, int32_t steps);
  // A Latin root with a chord suffix that does not also read as a letter root with one.
  static bool IsLatinChordName(std::string_view name);
  // A key label moved by semitones through its letter form, shown in Latin when it was Latin
  // or `notation` ("ChrdNotate") is 1.
  static std::string TransposeKeyLabel(std::string_view label, int32_t steps, int32_t notation);

  // Module state
  int32_t BarPage = 0;   // the page paged scrolling shows
  uint8_t BarToggle = 0;  // 1 while the toggle has hidden the bars
  std::array<std::string, 7> ChordRowText{};
  int32_t LastChordLine = 0;

  // Shows the staff view on the karaoke monitor; set by the staff view.
  std::function<void()> ShowStaffView;

 private:
  // Build steps
  int BarHeight(bool midiSong, int& locatorLift, int& chordRowOffset) const;
  void PlaceMainBar(int height);
  void DrawGrid(int height);
  void DrawNotesAndChords(bool midiSong, int height, int chordRowOffset);
  void CopyToMonitorBar(int height);
  void DrawLocatorLabels(int height, int locatorLift);
  void Pixel(int x, int y, QRgb colour);
  void Text(int x, int y, const std::string& text, QRgb colour);

  // Chord steps
  bool ChordStepBlocked() const;
  void FollowChordLine(int32_t line);
  void StepChord();
  void RefreshCells();

  MelodyBarPicture* MainBar();
  MelodyBarPicture* MonitorBar();

  App& app_;
  QImage image_;
  QImage monitorImage_;  // the monitor's copy, taken before the locator labels
  QPainter* painter_ = nullptr;  // open on image_ while a build draws
  int textAscent_ = 0;
};

// Hands the bar to the hooks and seams through which the program reaches it, once the main
// window exists.
void WireMelodyBar(App& app);
