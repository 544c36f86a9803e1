// Whether a song file carries lyrics, and of which kind, told from its bytes without loading
// it. Each file is read once. Any thread.
#pragma once

#include <cstdint>
#include <string>

// 0 none (or no such file), 1 nine lyric events (FF 05), 2 nine text events (FF 01),
// 3 two SysEx lyric texts of the controller-31 timing format.
uint8_t DetectMidiLyricKind(const std::string& path);

// 0 none (or no such file), 1 an ID3v2 "SYLT" frame, 2 a Lyrics3 block longer than 50 bytes,
// 3 a stored `.ltl` file of the song in `storeFolder`, 4 an appended "<LX5SYNCT>" block.
uint8_t DetectAudioLyricKind(const std::string& path, const std::string& storeFolder);
