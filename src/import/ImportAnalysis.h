// What one file is, for the import: its type code, the values read from it and the verdict,
// told by one function of the path and a snapshot of what it reads, so that any thread may
// analyse a file. The import's shared records of one run live here too.
// AnalyseImportFile: any thread. The records: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "sequencer/KeyNameTable.h"

// The verdict and values of the analysis of one file.
struct ImportAnalysis {
  std::string status;       // "ok", "ko" (refused), "db" (already in the database) or empty
  std::string title;
  std::string interpreter;
  std::string karaoke;      // "Y" or "N"
  std::string tempo;        // beats per minute of a MIDI song; empty for every other type
  std::string author;
  std::string type;         // three letters, upper case
  std::string key = "-   ";  // four characters; only the MIDI analysis sets it
};

// The import options the database window keeps while it is open; every load of that window
// resets them.
struct ImportOptions {
  uint8_t targetList = 1;
  bool nameAsTitle = false;
  bool quickImport = true;
  bool skipDuplicates = false;
  bool copyIn = false;
  bool andDelete = false;
  std::string copyFolder;
};

// What a run puts into every row besides the analysis.
struct ImportRowOptions {
  int16_t targetList = 1;
  bool nameAsTitle = false;
  std::string mutedChannels;  // as 1,5,10; stored for MIDI songs only
};

// The import's records: the options, the last analysis, and the two lists of one run.
struct ImportState {
  ImportOptions options;
  ImportAnalysis analysis;
  std::string ImportInvalidList;   // per refused file: path, "*  - Invalid file", CR LF
  std::string ImportExistingList;  // per file already in the database: path, CR LF
  int16_t ImportRunMode = 0;       // -1 folders, 0 files
};

// The CD+G files of the folders a run reads, each folder listed once, so that a folder of
// thousands of songs is not listed again for each song. Any thread.
class CdgTwinIndex {
 public:
  // True when a file beside the song has its name with "cdg" for its last three characters,
  // without regard to case, as the song files of a karaoke collection are often named.
  bool HasTwin(const std::string& songPath);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::set<std::string>> folders_;  // folder -> folded names less "cdg"
};

// What the analysis reads besides the file, taken once per run.
struct ImportAnalysisInputs {
  bool quickImport = true;
  KeyNameTable keyNames;
  std::string storeFolder;  // the stored lyric files of audio songs
  std::string invalidFileText = "*  - Invalid file";  // in the user's language
  // Null: each song's folder is looked at when it is analysed.
  std::shared_ptr<CdgTwinIndex> cdgTwins;
};

// The analysis of one file: the record, and whether the file goes into the invalid list.
// `keySet` tells whether the key is the file's own (only MIDI songs set it).
struct FileAnalysis {
  ImportAnalysis record;
  bool keySet = false;
  bool invalid = false;
};

// The type code the last three characters of the path name in upper case, or empty when the
// import takes no such files.
std::string ImportTypeOfPath(const std::string& path);

// Analyses one file. Never shows anything, never throws for a bad file.
FileAnalysis AnalyseImportFile(const std::string& path, const ImportAnalysisInputs& inputs);
// The analyses by kind, each on a record whose type is already set.
void AnalyseMidiFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out);
void AnalyseAudioFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out);
// Without quick import a video that does not open as one is refused.
void AnalyseVideoFile(const std::string& path, const ImportAnalysisInputs& inputs, FileAnalysis& out);

// The beats per minute of a tempo in microseconds per quarter (0: the song gives none),
// rounded half to even; nothing when the result does not fit 16 bits.
std::optional<int16_t> BeatsPerMinute(uint32_t microsPerQuarter);

// The invalid list's line for a path.
std::string InvalidFileLine(const std::string& path, const ImportAnalysisInputs& inputs);
// The name the duplicate test compares: what follows the last "/" or "\", case folded.
std::string DuplicateKey(const std::string& pathOrName);
