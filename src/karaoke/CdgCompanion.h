// Where a song's CD+G graphics lie. Any thread.
#pragma once

#include <string>

// The file beside the song with the song's name and "cdg" for its last three characters,
// that extension in any case; empty when there is none.
std::string FindCdgCompanion(const std::string& songPath);
