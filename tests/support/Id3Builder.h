// ID3v2 tags built byte by byte for tests: frames, synchronised lyrics in every text encoding,
// v2.3 and v2.4 headers, unsynchronisation; and Lyrics3 v2 blocks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace id3 {

// Text encodings of a frame.
enum Encoding : uint8_t { Latin1 = 0, Utf16Bom = 1, Utf16Be = 2, Utf8 = 3 };

// `utf8` in the frame's encoding, with its terminator.
std::string EncodeText(const std::string& utf8, Encoding encoding);
// A synchronised lyrics frame body: language "eng", millisecond stamps, lyrics, descriptor.
std::string SyltBody(Encoding encoding, const std::vector<std::pair<uint32_t, std::string>>& entries,
                     const std::string& descriptor = "Lyrics");
// A picture frame body holding `bytes` as a PNG.
std::string ApicBody(const std::string& bytes);
// A frame of this version (3: plain size, 4: syncsafe size).
std::string Frame(const std::string& id, const std::string& body, int version = 3);
// A tag of this version around the frames, `padding` zero bytes after them; with `unsync`
// every 0xFF is followed by a zero byte and the header says so.
std::string Tag(const std::string& frames, int version = 3, size_t padding = 0, bool unsync = false);

// A Lyrics3 v2 block (appended after an MP3's audio) with an indication field and one LYR
// field holding `lyr`.
std::string Lyrics3Block(const std::string& lyr);

}  // namespace id3
