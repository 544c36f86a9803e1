// MP3 encoding of a WAV file with LAME, in the process. Any thread; one call at a time per file.
#pragma once

#include <string>

namespace platform {

// The export's quality choices 1 to 9: a constant bit rate, in mono for 1, 2 and 4.
struct Mp3Quality {
  int kbps;
  bool mono;
};
Mp3Quality Mp3QualityOf(int quality);  // outside 1..9: the nearest choice

// Encodes the WAV (mono or stereo, any sample format libsndfile reads) into an MP3 at
// `mp3Path` at the export quality `quality` (1 smallest to 9 best); the encoder picks the
// sample rate that suits the bit rate. The MP3 is written
// beside its target under a temporary name and renamed over it only when every frame was
// encoded and written; the WAV is never touched. False with the reason in `error` otherwise;
// the target is then left as it was.
bool EncodeWavToMp3(const std::string& wavPath, const std::string& mp3Path, int quality, std::string* error);

}  // namespace platform
