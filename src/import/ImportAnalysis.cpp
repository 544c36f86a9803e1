// The analysis of one file for the import. Any thread: it reads only the file, the snapshot
// it is given and, for audio and video songs, a reader of its own.
#include "import/ImportAnalysis.h"

#include <QString>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "karaoke/LyricKind.h"
#include "platform/AudioFileReader.h"
#include "platform/AudioTags.h"
#include "platform/AvAudioDecoder.h"
#include "platform/Cp1252.h"
#include "platform/MidiFile.h"

namespace {

// Events of each track that the MIDI analysis looks at; the count comes from the track.
constexpr int kEventsLooked = 100;
constexpr int kMaxSysExTexts = 10;
constexpr uint32_t kMinEvents = 3;
constexpr uint32_t kMaxEvents = 99'998;

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool StartsWithM(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char first = 0;
  return in.get(first) && first == 'M';
}

// A SysEx text counts when its fifth byte is a code 2 to 11; its value lies between the
// first five bytes and the last two.
std::optional<std::string> SysExText(std::string_view data) {
  if (data.size() <= 6) return std::nullopt;
  const auto code = static_cast<unsigned char>(data[4]);
  if (code < 2 || code > 11) return std::nullopt;
  return cp1252::DecodeFileText(data.substr(5, data.size() - 7));
}

void RemoveParentheses(std::string& text) { std::erase_if(text, [](char c) { return c == '(' || c == ')'; }); }

// The title, interpreter and key among the first events of each track.
struct MidiNames {
  std::string title, interpreter;
  int sysExTexts = 0;
};

void ScanTrack(const platform::MidiFile& file, int track, const KeyNameTable& keys, MidiNames& names,
               std::string& key) {
  const int looked = std::min(file.EventCount(track), kEventsLooked);
  for (int k = 0; k < looked; ++k) {
    const platform::MidiFileEvent& e = file.Event(track, k);
    if (names.title.empty() && e.status == 0xFF && e.data1 == 0x03)
      names.title = cp1252::DecodeFileText(file.MetaText(e));
    if (e.status == 0xF0 && names.sysExTexts < kMaxSysExTexts) {
      if (std::optional<std::string> text = SysExText(file.SysExData(e))) {
        ++names.sysExTexts;
        if (names.sysExTexts == 1 && names.title.empty()) names.title = *text;
        if (names.sysExTexts == 2) names.interpreter = *text;
      }
    }
    if (e.status == 0xFF && e.data1 == 0x59) {
      const std::string_view data = file.MetaText(e);
      if (data.size() >= 2) key = keys.Name(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
    }
  }
}

std::string Folded(const std::string& text) { return QString::fromUtf8(text).toCaseFolded().toStdString(); }

void Refuse(FileAnalysis& out) {
  out.record.status = "ko";
  out.invalid = true;
}

}  // namespace

std::string ImportTypeOfPath(const std::string& path) {
  static constexpr std::array<const char*, 15> kTypes = {"MID", "KAR", "MP3", "CDG", "WAV", "MPG", "AVI", "MP4",
                                                         "FLV", "WMV", "TXT", "RTF", "JPG", "BMP", "GIF"};
  const std::string last = Upper(path.substr(path.size() > 3 ? path.size() - 3 : 0));
  for (const char* type : kTypes)
    if (last == type) return last;
  return {};
}

std::optional<int16_t> BeatsPerMinute(uint32_t microsPerQuarter) {
  if (microsPerQuarter == 0) return int16_t{120};
  const double bpm = std::nearbyint(60'000'000.0 / microsPerQuarter);
  if (bpm > 32767) return std::nullopt;
  return static_cast<int16_t>(bpm);
}

std::string InvalidFileLine(const std::string& path, const ImportAnalysisInputs& inputs) {
  return path + inputs.invalidFileText + "\r\n";
}

std::string DuplicateKey(const std::string& pathOrName) {
  const auto sep = pathOrName.find_last_of("/\\");
  const std::string name = sep == std::string::npos ? pathOrName : pathOrName.substr(sep + 1);
  return Folded(name);
}

bool CdgTwinIndex::HasTwin(const std::string& songPath) {
  namespace fs = std::filesystem;
  if (songPath.size() < 3) return false;
  const fs::path song(songPath);
  const std::string folder = song.has_parent_path() ? song.parent_path().string() : std::string(".");
  const std::string name = song.filename().string();
  if (name.size() < 3) return false;
  std::lock_guard lock(mutex_);
  auto [it, added] = folders_.try_emplace(folder);
  if (added) {
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
      const std::string candidate = entry->path().filename().string();
      if (candidate.size() < 3 || Upper(candidate.substr(candidate.size() - 3)) != "CDG") continue;
      std::error_code fileError;
      if (entry->is_regular_file(fileError)) it->second.insert(Folded(candidate.substr(0, candidate.size() - 3)));
    }
  }
  return it->second.count(Folded(name.substr(0, name.size() - 3))) > 0;
}

void AnalyseMidiFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out) {
  ImportAnalysis& r = out.record;
  r.key = "-   ";
  out.keySet = true;
  // A file wrapped in RIFF, or anything else not starting as a MIDI file, is refused here.
  if (!StartsWithM(path)) return Refuse(out);
  platform::MidiFile file;
  if (!file.Open(path)) return Refuse(out);
  const std::optional<int16_t> bpm = BeatsPerMinute(file.Tempo());
  if (!bpm) return Refuse(out);

  MidiNames names;
  uint64_t events = 0;
  for (int track = 0; track < file.TrackCount(); ++track) {
    events += static_cast<uint64_t>(file.EventCount(track));
    ScanTrack(file, track, inputs.keyNames, names, r.key);
  }
  RemoveParentheses(names.interpreter);
  r.karaoke = DetectMidiLyricKind(path) != 0 ? "Y" : "N";
  if (events >= kMinEvents && events <= kMaxEvents) r.status = "ok";
  r.title = names.title;
  r.interpreter = names.interpreter;
  r.tempo = std::to_string(*bpm);
  // Outside the counts the song is not imported; it is listed, so that no file vanishes
  // without a word.
  if (r.status.empty()) out.invalid = true;
}

void AnalyseAudioFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out) {
  ImportAnalysis& r = out.record;
  const bool wav = Upper(path.substr(path.size() - 3)) == "WAV";
  bool opened = inputs.quickImport;
  if (!inputs.quickImport) {
    // A CD+G file plays the MP3 of its name: that is the file that must open.
    const std::string played = r.type == "CDG" ? path.substr(0, path.size() - 3) + "mp3" : path;
    std::string error;
    opened = platform::AudioFileReader::Open(played, false, error) != nullptr;
    if (opened) {
      const platform::AudioTagText tags = platform::ReadAudioTagText(played);
      r.title = tags.title;
      r.interpreter = tags.artist;
      r.author = tags.composer;
    }
  }
  const bool twin = inputs.cdgTwins ? inputs.cdgTwins->HasTwin(path) : CdgTwinIndex().HasTwin(path);
  if (twin) {
    r.karaoke = "Y";
    r.type = "CDG";
  }
  if (wav || !twin) r.karaoke = DetectAudioLyricKind(path, inputs.storeFolder) != 0 ? "Y" : "N";
  if (wav) r.type = "WAV";
  if (opened) r.status = "ok";
  else out.invalid = true;
  r.tempo.clear();
}

void AnalyseVideoFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out) {
  out.record.karaoke = "N";
  out.record.tempo.clear();
  // Listed and left without a verdict, as an audio file that does not open.
  std::string reason;
  if (!inputs.quickImport && platform::AvAudioDecoder::Unreadable(path, reason)) {
    out.invalid = true;
    return;
  }
  out.record.status = "ok";
}

FileAnalysis AnalyseImportFile(const std::string& path, const ImportAnalysisInputs& inputs) {
  FileAnalysis out;
  out.record.key.clear();
  const std::string type = ImportTypeOfPath(path);
  if (type.empty()) return out;
  out.record.type = type;
  // A file that is gone by the time it is analysed is refused whatever its type, rather than
  // stored as a row that names nothing.
  if (!IsFile(path)) {
    Refuse(out);
    return out;
  }
  if (type == "MID" || type == "KAR") {
    AnalyseMidiFile(path, inputs, out);
  } else if (type == "MP3" || type == "CDG" || type == "WAV") {
    AnalyseAudioFile(path, inputs, out);
  } else if (type == "MPG" || type == "AVI" || type == "MP4" || type == "FLV" || type == "WMV") {
    AnalyseVideoFile(path, inputs, out);
  } else {
    out.record.status = "ok";
    out.record.karaoke = type == "TXT" || type == "RTF" ? "Y" : "N";
  }
  return out;
}
