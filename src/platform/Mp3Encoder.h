// MP3 encoding of a WAV file with LAME, in the process. Any thread; one call at a time per file.
#pragma once

#include <string>

namespace platform {

// Encodes the WAV (mono or stereo, any sample format libsndfile reads) into an MP3 at
// `mp3Path`, variable bit rate of `quality` 0 (best) to 9 (smallest). The MP3 is written
// beside its target under a temporary name and renamed over it only when every frame was
// encoded and written; the WAV is never touched. False with the reason in `error` otherwise;
// the target is then left as it was.
bool EncodeWavToMp3(const std::string& wavPath, const std::string& mp3Path, int quality, std::string* error);

}  // namespace platform
