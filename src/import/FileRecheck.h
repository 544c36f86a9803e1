// The type and karaoke flag of one song file told again from its name and contents, for the
// re-analysis of stored songs and for the rows of older databases. Any thread.
#pragma once

#include <string>

class CdgTwinIndex;

struct RecheckResult {
  std::string karaoke;  // "Y" or "N"
  std::string type;     // three letters, or empty for a file of no song kind
};

// `karaoke`, when not empty, is taken for MIDI and audio songs instead of reading the file.
RecheckResult RecheckFile(const std::string& path, const std::string& karaoke, const std::string& storeFolder,
                          CdgTwinIndex& twins);
