// The lyric sync recording: the text's units shown in the sync window, and each tap stamping
// the next unit with the song's time. User-interface thread; a tap reads the index of the
// last event sent, which the tick may be writing, once.
#include <QString>
#include <algorithm>

#include "app/App.h"
#include "app/StartupFlags.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricTags.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songtools/Syllabifier.h"
#include "songtools/SyncWindowView.h"

namespace {

// Runs a tap recording. ShowSyllables cuts the text into units, keeps their lengths in the table
// and their joined characters in shown_, and sets the counters to zero. Each TapSyllable then cuts
// the next unit out of shown_ at CharTotal and has StampEntry store it with the song's present
// time. The tap after the last unit stops the song and goes to FinishSync, which saves.
constexpr int kTextWarning = 115;
constexpr int32_t kRed = 255;  // 0x00BBGGRR
constexpr int32_t kBlack = 0;
// Taps between two events still get rising times.
constexpr int32_t kTapStepMs = 10;

// Code points, not bytes, so that lengths and offsets match the positions the sync window counts.
std::u32string Characters(const std::string& utf8) {
  const QList<uint> ucs4 = QString::fromStdString(utf8).toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
}

std::string Utf8(const std::u32string& text) {
  return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

// The search goes on behind each replacement, so replaced text is not matched again; an empty
// "from" would never end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

void SyncTable::EraseEntries() {
  for (std::string& t : Texts) t.clear();
  std::fill(Times.begin(), Times.end(), 0);
}

SyncroKaraoke::SyncroKaraoke(App& app) : app_(app), syllabifier_(std::make_unique<zzSYLLABX>()) {}
SyncroKaraoke::~SyncroKaraoke() = default;

bool SyncroKaraoke::IsMidiSong() const { return app_.playlist().CurrentSong.kind == 1; }
bool SyncroKaraoke::IsAudioSong() const { return app_.playlist().CurrentSong.kind == 2; }

// False only for too many units, before the window or the table is touched. An empty text gives a
// UnitCount of -1, so the first tap already ends the recording.
bool SyncroKaraoke::ShowSyllables(const std::string& text, uint8_t method) {
  std::string answer;
  if (!text.empty()) {
    syllabifier_->UseLanguage(app_.startupFlags().LanguageCode);
    // With "\r\n" made one character, StampEntry can move a line break by taking off a single
    // character.
    answer = Replaced(syllabifier_->Syllabify(text, Table.ChordMode ? zzSYLLABX::kByLine : method), "\r\n", "\n");
  }
  // The pieces between the marks; what stands before the first is not shown.
  std::vector<std::u32string> pieces;
  if (!answer.empty()) {
    const std::u32string all = Characters(answer);
    size_t from = 0;
    for (size_t bar = all.find(U'|'); bar != std::u32string::npos; bar = all.find(U'|', from)) {
      pieces.push_back(all.substr(from, bar - from));
      from = bar + 1;
    }
    pieces.push_back(all.substr(from));
  }
  // "|La|la" gives the pieces "", "La" and "la": two units, at indexes 1 and 2.
  const int32_t units = int32_t(pieces.size()) - 1;
  if (units > kMaxSyncUnits) {
    app_.dialogs().Warning(app_.LangText(kTextWarning),
                           "The text holds " + std::to_string(units) + " units; at most " +
                               std::to_string(kMaxSyncUnits) + " can be synchronized.");
    return false;
  }
  if (!text.empty() && window_) {
    window_->ClearText();
    window_->ApplyListedFontSize();
  }
  Table.UnitCount = units;
  shown_.clear();
  bool bold = false;
  for (int32_t i = 1; i <= units; ++i) {
    const std::u32string& piece = pieces[size_t(i)];
    Table.UnitLengths[size_t(i)] = int32_t(piece.size());
    // Every line start decides, the last unit's too, so that a last line of one unit keeps
    // its "&".
    const bool startsLine = i == 1 || pieces[size_t(i - 1)].find(U'\n') != std::u32string::npos;
    if (startsLine) bold = !piece.empty() && piece.front() == U'&';
    shown_ += piece;
    if (window_ && !piece.empty()) {
      window_->AppendText(Utf8(piece.substr(0, 1)), kRed, bold);
      if (piece.size() > 1) window_->AppendText(Utf8(piece.substr(1)), kBlack, bold);
    }
  }
  // Unit 0 is the song's start: its length of 0 makes the first tap stamp an entry without lyric
  // characters.
  Table.UnitLengths[0] = 0;
  Table.CharTotal = 0;
  Table.Count = 0;
  recording_ = true;
  if (window_) window_->PutCaret(0);
  return true;
}

void SyncroKaraoke::TapSyllable() {
  SyncTable& t = Table;
  if (window_) window_->HoldRedraw(true);
  // With 3 units, four taps stamp entries 0 to 3, and the fifth finds Count 4 and finishes.
  if (t.Count > t.UnitCount) {
    app_.midi().StopAll();
    // Released before FinishSync, whose questions would otherwise stand over a box that is not
    // repainted.
    if (window_) window_->HoldRedraw(false);
    FinishSync();
    return;
  }
  const int32_t length = t.UnitLengths[size_t(t.Count)];
  const size_t from = std::min(size_t(t.CharTotal), shown_.size());
  std::string text = Utf8(shown_.substr(from, size_t(length)));
  if (t.ChordMode) text = "%" + text;
  StampEntry(text, t.Count);
  t.CharTotal += length;
  ++t.Count;
  if (window_) {
    if (length > 0) window_->MarkSung(int32_t(from), t.CharTotal);
    window_->HoldRedraw(false);
  }
}

void SyncroKaraoke::StampEntry(std::string& text, int32_t index) {
  if (index < 0 || index >= kSyncTableSlots) return;
  SyncTable& t = Table;
  const auto i = size_t(index);
  if (IsMidiSong()) {
    t.Texts[i] = text;
    const MidiEventList& l = app_.midi().eventList();
    const int32_t sent = std::clamp(app_.songClock().EventIndex.load(), 0, kMaxEvents);
    int32_t time = l.Time[size_t(sent)];
    // The time is that of the last event sent, so two taps can read the same one: after an entry
    // at 5000, a second reading of 5000 is stored as 5010.
    if (index > 1 && time <= t.Times[i - 1]) time = t.Times[i - 1] + kTapStepMs;
    t.Times[i] = time;
  } else if (IsAudioSong()) {
    // The old carry is used before the new one is set: "la\n" then "lu" are stored as "la" and
    // "\nlu". Searching from the second character keeps the line feed just added from being
    // carried again.
    if (t.LineBreakCarry) text = "\n" + text;
    // The line feed that ends a unit goes to the front of the next one.
    t.LineBreakCarry = text.find('\n', 1) != std::string::npos;
    if (t.LineBreakCarry) text.pop_back();
    t.Texts[i] = index == 1 ? "\n" + text : text;
    t.Times[i] = app_.audioState().AudioPosition;
  }
}

// Goes further than EraseEntries: a LineBreakCarry left set would put a line feed before the next
// recording's start entry. The engine's own audio syllables are erased too.
void SyncroKaraoke::ResetSyncState() {
  Table.EraseEntries();
  std::fill(Table.UnitLengths.begin(), Table.UnitLengths.end(), 0);
  AudioSyllableTable& syllables = app_.karEngine().AudioSyllables;
  syllables.Erase();
  Table.UnitCount = 0;
  Table.Count = 0;
  Table.CharTotal = 0;
  Table.LineBreakCarry = false;
  shown_.clear();
}

void SyncroKaraoke::ResetSyncButtons() {
  if (window_) window_->ShowIdleButtons();
}
