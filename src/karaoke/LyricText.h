// Lyric texts are UTF-8; every length and position the lyric engine counts is in characters,
// so that an accented letter counts once. Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrictext {

// Characters in the text: every byte but a UTF-8 continuation byte starts one.
size_t CharCount(std::string_view utf8);
// The byte offset of character `index` (the text's size when it has no such character).
size_t ByteOffset(std::string_view utf8, int64_t index);
// At most `count` characters from character `first` (0-based); empty for a negative count.
std::string Mid(std::string_view utf8, int64_t first, int64_t count);
// The first `count` characters.
inline std::string Left(std::string_view utf8, int64_t count) { return Mid(utf8, 0, count); }
// The text without any CR or LF.
std::string WithoutLineBreaks(std::string_view text);
// The pieces of the text between the separators (one piece more than separators).
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// The spaces in the text.
int32_t SpaceCount(std::string_view text);

}  // namespace lyrictext
