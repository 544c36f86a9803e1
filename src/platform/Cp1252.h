// Windows-1252 <-> UTF-8 at the boundary of the program's own file formats.
// Any thread; no state.
#pragma once

#include <string>
#include <string_view>

namespace cp1252 {

// Every byte maps to one code point; 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page
// leaves undefined, map to the C1 controls of the same number so that every byte round-trips.
std::string ToUtf8(std::string_view ansi);

// Characters with no Windows-1252 byte become '?'; `lossless` tells whether that happened.
// Bytes that are not valid UTF-8 are taken as Windows-1252 bytes already.
std::string FromUtf8(std::string_view utf8, bool* lossless = nullptr);

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool Representable(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 and hold at least one multi-byte sequence:
// such a text read from a file is taken as UTF-8, anything else as Windows-1252.
bool LooksLikeUtf8(std::string_view bytes);

// Decodes file text by the rule of LooksLikeUtf8.
std::string DecodeFileText(std::string_view bytes);

// Encodes text for a file: Windows-1252 where it can be, else UTF-8 unchanged.
std::string EncodeFileText(std::string_view utf8);

// A fixed-width field of a file: the text as Windows-1252, cut after `width` characters or
// filled with blanks to `width`.
void FillFixedField(std::string_view utf8, char* field, size_t width);

// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace cp1252
