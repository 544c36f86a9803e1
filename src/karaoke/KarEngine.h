// The karaoke lyrics engine of MIDI songs: the lyric model's resets and text helpers, the
// building of lines and chords from a loaded song's lyric and text events, their timing while
// the song plays, the bake of controller-31 colour marks into lyric events, and the lyric area
// of the main window as the window's layout sees it. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "karaoke/AudioLyrics.h"
#include "karaoke/LyricLayout.h"

class App;
class LyricCanvas;
struct ChordTable;
struct LyricModel;
struct MidiEventList;

class KarEngine {
 public:
  explicit KarEngine(App& app);
  ~KarEngine();

  // Shows the lyric picture again; set by the main window.
  std::function<void()> RepaintLyricArea;
  // What the lyric area needs of the main window; the window sets these when it is built.
  struct MainWindowView {
    std::function<void()> ballChanged;      // shows the ball as Ball says
    std::function<bool()> logoShown;        // the idle logo covers the window
    std::function<bool()> mixerShown;       // the mixer frame is shown
    std::function<int32_t()> channelStripWidth;  // 0 while the channel strip is hidden
    std::function<int32_t()> marginMarker;  // the x of the margin marker
    std::function<int32_t()> songListTop;   // a large value while the song list is hidden
    std::function<int32_t()> chordGridHeight;  // 0 while the chord grid is hidden
    std::function<std::string()> nowPlaying;   // the now-playing caption
    std::function<void(const std::string&)> showStatus;
    // The CD+G picture from `left` to the right edge; the text stand and the chord grid from
    // `left`, with `cells` chord columns.
    std::function<void(int32_t left)> placeCdgImage;
    std::function<void(int32_t left, int32_t cells)> placeTextStandAndChordGrid;
    std::function<void()> focusKeys;
    // The chord grid row: a cell's text, its writing, the selected column and its selection.
    std::function<std::string(int32_t cell)> chordCellText;
    std::function<void(int32_t cell, const std::string& text)> setChordCell;
    std::function<int32_t()> chordColumn;
    std::function<void(int32_t column)> selectChordColumn;
  };
  MainWindowView Window;

  // Lyric area layout and size presets (KarEngineLayout.cpp)
  LyricRowLayout Layout;
  LyricBall Ball;
  LyricCanvas& Canvas() { return *canvas_; }
  // The window's inner size changed: a new, empty lyric picture of that size.
  void ResizeLyricArea(int32_t width, int32_t height);
  // Row rectangles, shadows and origin edges for `rows` rows (7, 9 or 11; 5) of the window.
  void LayoutLyricRows(uint8_t rows);
  // The window's lyric font at "FontSizeMain" and the rows for it.
  void ApplyMainFontSize();
  void ApplyLyricSizePreset();
  void NextLyricSizePreset();
  void ApplySizePresetSmall();
  void ApplySizePresetMedium();
  void ApplySizePresetLarge();
  // which 0: the next main karaoke mode; -1: the next karaoke monitor mode.
  void CycleKaraokeMode(int16_t which);
  // The lyric area without lyrics, between 10-pixel strips at its top and bottom.
  void ClearLyricArea();
  // After a pane was shown, hidden or moved: every display row is drawn again by the next
  // display tick, on a cleared area, and the ball waits hidden for it.
  void RelayoutLyricArea();
  void RepaintMainRect(const RowRect& rect);
  // The margin and the panes beside the mixer frame.
  void LayoutSidePanes();
  void CheckSidePaneFit();

  // Karaoke text drawing (KarEngineText.cpp)
  // Width of a lyric text in the window's lyric font; 80 characters or more fill the window.
  int32_t LyricTextWidth(const std::string& text) const;
  // The font for one overlong row at origin `row`: moves that origin to the margin and, by
  // "modestfont", shrinks the window font or fits a narrower one. A scale of 0 reads 1.
  void CreateKaraokeFont(int32_t textWidth, int32_t areaWidth, uint8_t row, float& scale);
  void DeleteKaraokeFont();
  // The outline of the "Outlined Text" style: the text nine times around (x, y).
  void TextOutOutlined(LyricCanvas& target, const std::string& text, float x, float y, int32_t colour);
  // Erases the lyric strip over video, on the monitor too when `monitorShown` is not 0.
  void RepaintVideoStrip(int16_t monitorShown);
  KaraokeFontState FontState;

  // A window's lyric strip over video: its picture, the window's inner width and the width
  // of a text in the window's font (80 characters or more fill the window).
  struct VideoStripTarget {
    LyricCanvas* picture = nullptr;
    std::function<int32_t()> innerWidth;
    std::function<int32_t(const std::string&)> textWidth;
  };
  // The main window's strip draws on StripCanvas; the karaoke monitor sets MonitorStrip
  // while it is open.
  LyricCanvas& StripCanvas() { return *stripCanvas_; }
  VideoStripTarget MainStrip;
  VideoStripTarget MonitorStrip;
  // The karaoke monitor's back buffer, set while the monitor exists, so that a new song's
  // reset forgets the words drawn there too.
  LyricCanvas* MonitorPicture = nullptr;
  // Where the current line starts in the main window's and the monitor's strip.
  int32_t StripOriginMain = 0;
  int32_t StripOriginMonitor = 0;

  // Renderers (KarEngineRender.cpp)
  void RenderClassic();
  void RenderCompact();
  void FillChordGridRow();
  // Pages of four lines, the next page's first two read ahead on the fourth (KarEngineModern.cpp).
  void RenderModern();
  // -1 after a page is drawn, 0 once the next page's first two lines stand in rows 0 and 1.
  int16_t ModernLookAheadPending = 0;
  // Pages of four lines with the next page read ahead below them: in two smaller blocks
  // (reading pages), or its first two lines full size (lectern) (KarEngineReading.cpp).
  void RenderReadingPages();
  void RenderLectern();
  // The current line and the next one over a companion video, on the monitor's strip too
  // when `monitorShown` is not 0 (KarEngineStrip.cpp).
  void RenderVideoStrip(int16_t monitorShown);

  // Line 0 current and the shown rows and the sung part empty.
  void ClearLyricRows();
  // ClearLyricRows, and no lines, no chords and no beat times left of the last song, nor its
  // drawn words kept by the lyric pictures.
  void ResetLyrics();
  // A line mark: the next line becomes current, except at the song's first mark.
  void NextLyricLine();
  // Rewrites one event's text so that CR is its only line-break mark.
  void NormalizeSyllable(int32_t eventIndex);
  // The text without a leading "&", which picks the second colour set for the line.
  std::string StripAltColourMark(const std::string& text);
  // Occurrences of the one character `find` in `text`, in any letter case; throws
  // std::invalid_argument when `find` is not exactly one character.
  static int32_t CountChar(const std::string& find, const std::string& text);
  // withMillis -1: "m:ss:mmm" of a value in milliseconds; 0: "m:ss" of a value in seconds;
  // minutes modulo 60. Any other withMillis gives "".
  static std::string FormatTime(int64_t value, int16_t withMillis);
  // The mean pixel width of a letter (or space) in the measuring window's font.
  float AverageCharWidth();

  // Lines and chords of the loaded MIDI song from its lyric events, else its text events;
  // nothing for a song timed by controller 31.
  void BuildLyricsFromMidi();
  // Applies one sent event to the display state. collect -1: bake mode (colour marks become
  // lyric events, no chord look-up); 0: playback.
  void AdvanceLyricEvent(int32_t eventIndex, int16_t collect);
  // Turns the colour marks of the loaded controller-31 song into lyric events after the end
  // of the event list, and its chords into "%" lyric events. False when the list had no room
  // for all of them: BakeDroppedCount says how many are missing.
  bool BakeLyricsIntoEvents();
  // One event after the end of the list and the bake's earlier ones.
  void AppendLyricEvent(const std::string& text, int32_t time);
  void AppendChordEvent(const std::string& name, int32_t time);
  // Moves the current chord on by at most one, when the next chord's time is before the
  // event's time; otherwise the chord bar refreshes its cells (MelodyBarE_accordi).
  void AdvanceChord(int32_t eventIndex);

  // Timed lyrics of audio songs (AudioLyricsTiming.cpp)
  AudioSyllableTable AudioSyllables;
  // The melody bar's mark of each syllable, ms without the karaoke offset.
  std::vector<int32_t> MelodyBarMarks = std::vector<int32_t>(kMelodyBarMarks);
  // The song's timing tag block, else its ID3v2 synchronised lyrics, into the syllable table
  // and the lyric lines.
  void LoadAudioLyrics(const std::string& path);
  // Passes every syllable before `position` (ms of the playing audio song) and colours it;
  // nothing while the song has no timed lyrics. The display tick calls it for audio songs.
  void AdvanceAudioLyrics(double position);
  // The display back at the song's start, then brought to `position` (ms).
  void RewindAudioLyrics(double position);

 private:
  // Build steps.
  void DecodeLyricTexts();
  void AppendSyllable(int32_t eventIndex, int32_t& line, bool wrap);
  void WrapSyllable(int32_t eventIndex, int32_t line);
  void AddChord(const std::string& name, int32_t time, int32_t line, int32_t& n);
  void CloseChordTable(int32_t n);

  // Timing steps.
  void RefreshCurrentRow();
  void PreviewNextRow();
  void DirectNewLine();
  void FlagRedraw(int32_t row);
  void Cc31Event(int32_t eventIndex, bool collect);
  void SyllableEvent(int32_t eventIndex, bool textEvents);
  void Emit(const std::string& text, int32_t eventIndex, bool collect);

  // Audio lyric steps.
  int32_t ReadSyncedLyrics(const std::string& path);
  void BuildAudioLines(bool fromSyncedLyrics);
  void RefreshAudioRows(int32_t line);
  void AdvanceAudioChord(double position);

  // Render steps.
  // What one renderer call works on: the song kind, the line, whether the page is drawn anew
  // and the width available to a row.
  struct Pass {
    uint8_t kind = 0;
    int32_t line = 0;
    bool redraw = false;
    int32_t available = 0;
  };
  bool BeginPass(Pass& pass);
  bool PassAllowed();
  bool BeginPagePass();
  void DrawSungPart(const Pass& pass, int32_t width, uint8_t origin);
  void DrawLine(const std::string& line, int32_t width, int32_t available, uint8_t origin);
  void PlaceBall(const Pass& pass, int32_t x, int32_t y);
  void RenderTwoLines(void (KarEngine::*drawPage)(const Pass&), int slot);
  void DrawClassicPage(const Pass& pass);
  void DrawCompactPage(const Pass& pass);
  void DrawModernPage(const Pass& pass);
  void DrawModernLookAhead(const Pass& pass);
  void DrawPageRow(const std::string& line, int32_t width, int32_t available, uint8_t origin);
  void DrawSungRows(const Pass& pass, int32_t lastRow, int32_t skippedRow);
  int32_t TurnPage(const Pass& pass, int rows, bool widthFromLineBelow);
  void DrawReadingPreview(int32_t base);
  void LayOutStrip(const VideoStripTarget& target, int32_t& origin, int32_t line, double nextPoints);
  bool SongShowsCdg() const;
  void ApplyPreset(double points, uint8_t rows, int32_t ballHeight);
  void HideBallWhenBouncing();

  LyricModel& lyrics();
  ChordTable& chords();
  MidiEventList& events();

  App& app_;
  std::unique_ptr<LyricCanvas> canvas_;
  std::unique_ptr<LyricCanvas> stripCanvas_;
};
