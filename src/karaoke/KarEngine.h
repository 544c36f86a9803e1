// The karaoke lyrics engine of MIDI songs: the lyric model's resets and text helpers, the
// building of lines and chords from a loaded song's lyric and text events, their timing while
// the song plays, the bake of controller-31 colour marks into lyric events, and the lyric area
// of the main window as the window's layout sees it. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class App;
struct ChordTable;
struct LyricModel;
struct MidiEventList;

class KarEngine {
 public:
  explicit KarEngine(App& app) : app_(app) {}

  // Repaints the lyric area of the main window without lyrics; set by the main window.
  std::function<void()> RepaintLyricArea;

  // The lyric area painted empty.
  void ClearLyricArea();
  // After a pane was shown, hidden or moved: every display row is drawn again by the next
  // display tick, on a cleared area.
  void RelayoutLyricArea();

  // Line 0 current and the shown rows and the sung part empty.
  void ClearLyricRows();
  // ClearLyricRows, and no lines, no chords and no beat times left of the last song.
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
  // event's time.
  void AdvanceChord(int32_t eventIndex);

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

  LyricModel& lyrics();
  ChordTable& chords();
  MidiEventList& events();

  App& app_;
};
