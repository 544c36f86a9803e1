// The chord recogniser's steps: the file's notes on the channels asked for, its measures from
// the time signatures, its times from the tempo map, and the best chord of each window.
#include "songtools/ChordRecogniser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/MidiFile.h"

namespace chords {

namespace {

constexpr int kDrumChannel = 10;
constexpr int kDefaultTicks = 480;
constexpr uint32_t kDefaultTempo = 500000;  // 120 BPM
constexpr double kBassWeight = 1.0;         // the lowest note counts this much once more

struct Note {
  uint64_t on, off;
  int pitch, velocity;
};

struct TempoChange {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

struct Meter {
  uint64_t tick;
  uint64_t ticksPerMeasure;
};

struct ChordShape {
  const char* suffix;
  std::vector<int> tones;  // semitones above the root
};

// The shapes in the order that wins a tie: the plainer first.
const std::vector<ChordShape>& Shapes() {
  static const std::vector<ChordShape> shapes = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},  {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"dim", {0, 3, 6}},     {"aug", {0, 4, 8}},    {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},   {"6", {0, 4, 7, 9}},    {"m6", {0, 3, 7, 9}},
  };
  return shapes;
}

const char* const kSharpNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char* const kFlatNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// Channels 1..16 left out: 10, and channel n - 1 for every number n of the list.
std::array<bool, 17> LeftOut(std::string_view list) {
  std::array<bool, 17> out{};
  out[kDrumChannel] = true;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    std::string_view item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    int n = 0;
    const auto read = std::from_chars(item.data(), item.data() + item.size(), n);
    if (read.ec == std::errc() && n - 1 >= 1 && n - 1 <= 16) out[size_t(n - 1)] = true;
    start = comma + 1;
  }
  return out;
}

struct SongNotes {
  std::vector<Note> notes;
  std::vector<TempoChange> tempos;
  std::vector<Meter> meters;
  uint64_t end = 0;
  bool flats = false;
};

SongNotes ReadNotes(const platform::MidiFile& file, const std::array<bool, 17>& leftOut, int ticksPerQuarter) {
  SongNotes song;
  bool keySeen = false;
  for (int t = 0; t < file.TrackCount(); ++t) {
    // Per channel and pitch, the starts still sounding (a second note-on before the note-off
    // starts a note of its own).
    std::vector<std::vector<std::pair<uint64_t, int>>> open(16 * 128);
    uint64_t tick = 0;
    for (int i = 0; i < file.EventCount(t); ++i) {
      const platform::MidiFileEvent& e = file.Event(t, i);
      tick += e.delta;
      song.end = std::max(song.end, tick);
      const int kind = e.status & 0xF0, channel = (e.status & 0x0F) + 1;
      if (e.status == 0xFF) {
        const std::string_view data = file.MetaText(e);
        if (e.data1 == 0x51 && data.size() >= 3)
          song.tempos.push_back({tick, uint32_t(uint8_t(data[0])) << 16 | uint32_t(uint8_t(data[1])) << 8 | uint8_t(data[2])});
        else if (e.data1 == 0x58 && data.size() >= 2 && data[0] > 0 && uint8_t(data[1]) < 8)
          song.meters.push_back({tick, uint64_t(uint8_t(data[0])) * uint64_t(ticksPerQuarter) * 4 >> uint8_t(data[1])});
        else if (e.data1 == 0x59 && data.size() >= 1 && !keySeen) {
          song.flats = int8_t(data[0]) < 0;
          keySeen = true;
        }
        continue;
      }
      if ((kind != 0x80 && kind != 0x90) || e.status >= 0xF0 || leftOut[size_t(channel)] || e.data1 > 127) continue;
      auto& starts = open[size_t(channel - 1) * 128 + e.data1];
      if (kind == 0x90 && e.data2 > 0) {
        starts.emplace_back(tick, e.data2);
      } else if (!starts.empty()) {
        song.notes.push_back({starts.front().first, tick, e.data1, starts.front().second});
        starts.erase(starts.begin());
      }
    }
    // A note never switched off sounds to the end of the song.
    for (size_t slot = 0; slot < open.size(); ++slot)
      for (const auto& [on, velocity] : open[slot]) song.notes.push_back({on, UINT64_MAX, int(slot % 128), velocity});
  }
  for (Note& n : song.notes) n.off = std::min(n.off, song.end);
  auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
  std::stable_sort(song.tempos.begin(), song.tempos.end(), byTick);
  std::stable_sort(song.meters.begin(), song.meters.end(), byTick);
  return song;
}

// Milliseconds from the start to `tick` through the tempo map.
double MsAt(uint64_t tick, const std::vector<TempoChange>& tempos, uint32_t firstTempo, int ticksPerQuarter) {
  double ms = 0;
  uint64_t from = 0;
  uint32_t tempo = firstTempo;
  for (const TempoChange& c : tempos) {
    if (c.tick >= tick) break;
    ms += double(c.tick - from) * tempo / 1000.0 / ticksPerQuarter;
    from = c.tick;
    tempo = c.microsPerQuarter;
  }
  return ms + double(tick - from) * tempo / 1000.0 / ticksPerQuarter;
}

struct Window {
  uint64_t start, end;
  int32_t measure, part;
};

// The windows of every measure up to the song's end, measures counted from 1.
std::vector<Window> Windows(const SongNotes& song, int ticksPerQuarter, bool twoPerMeasure) {
  std::vector<Window> windows;
  uint64_t length = uint64_t(ticksPerQuarter) * 4;
  size_t nextMeter = 0;
  int32_t measure = 1;
  for (uint64_t start = 0; start < song.end; ++measure) {
    // A time signature counts from the measure it falls in.
    while (nextMeter < song.meters.size() && song.meters[nextMeter].tick <= start) {
      if (song.meters[nextMeter].ticksPerMeasure > 0) length = song.meters[nextMeter].ticksPerMeasure;
      ++nextMeter;
    }
    const uint64_t end = start + length;
    if (twoPerMeasure) {
      windows.push_back({start, start + length / 2, measure, 1});
      windows.push_back({start + length / 2, end, measure, 2});
    } else {
      windows.push_back({start, end, measure, 1});
    }
    start = end;
  }
  return windows;
}

// The best chord of the weights, or an empty name when nothing sounds.
std::string BestChord(const std::array<double, 12>& weight, int bass, bool flats) {
  double total = 0, strongest = 0;
  for (double w : weight) {
    total += w;
    strongest = std::max(strongest, w);
  }
  if (total <= 0) return {};
  double best = -1e300;
  std::string name;
  for (int root = 0; root < 12; ++root) {
    for (const ChordShape& shape : Shapes()) {
      double hit = 0;
      int absent = 0;
      for (int tone : shape.tones) {
        const double w = weight[size_t((root + tone) % 12)];
        hit += w;
        if (w < 0.1 * strongest) ++absent;
      }
      // Notes outside the chord count against it, as do its tones that do not sound; a chord
      // on the bass note is preferred among equals.
      double score = hit - (total - hit) - absent * total / double(shape.tones.size());
      if (root == bass) score += 0.1 * total;
      if (score > best + 1e-9) {
        best = score;
        name = std::string(flats ? kFlatNames[root] : kSharpNames[root]) + shape.suffix;
      }
    }
  }
  return name.substr(0, 8);
}

}  // namespace

RecogniserAnswer RecogniseChords(const RecogniserRequest& request) {
  RecogniserAnswer answer;
  if (request.mode != "midichord") return answer;
  platform::MidiFile file;
  if (!file.Open(request.path)) return answer;
  const int ticksPerQuarter = file.TicksPerQuarter() > 0 ? file.TicksPerQuarter() : kDefaultTicks;
  const SongNotes song = ReadNotes(file, LeftOut(request.trackList), ticksPerQuarter);
  const uint32_t firstTempo =
      !song.tempos.empty() && song.tempos.front().tick == 0 ? song.tempos.front().microsPerQuarter : kDefaultTempo;
  for (const Window& w : Windows(song, ticksPerQuarter, request.perMeasure == 0)) {
    std::array<double, 12> weight{};
    int lowest = 128;
    for (const Note& n : song.notes) {
      const uint64_t from = std::max(n.on, w.start), to = std::min(n.off, w.end);
      if (from >= to) continue;
      weight[size_t(n.pitch % 12)] += double(to - from) / ticksPerQuarter * n.velocity;
      lowest = std::min(lowest, n.pitch);
    }
    if (lowest < 128) {
      const double most = *std::max_element(weight.begin(), weight.end());
      weight[size_t(lowest % 12)] += kBassWeight * most;
    }
    const std::string name = BestChord(weight, lowest < 128 ? lowest % 12 : -1, song.flats);
    if (name.empty()) continue;
    const auto ms = int64_t(std::llround(MsAt(w.start, song.tempos, firstTempo, ticksPerQuarter)));
    const std::string entry = std::to_string(ms) + "|" + std::to_string(w.measure) + "|" + std::to_string(w.part) + "|" + name + ";";
    if (int64_t(answer.reply.size() + entry.size()) > request.replyLength) break;
    answer.reply += entry;
    ++answer.count;
  }
  return answer;
}

}  // namespace chords
