// One song of the online catalogue, as catalogue.csv and the table cSongs hold it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CatalogueSong {
  int32_t idArtist = 0;
  std::string nameArtist;
  int32_t rankArtist = 0;
  std::string urlArtist;
  int32_t idSong = 0;
  std::string titleSong;
  int32_t rankSong = 0;
  std::string urlSong;
  std::string FORMAT;  // the formats the song exists in, with their preview codes
  bool operator==(const CatalogueSong&) const = default;
};

using CatalogueRows = std::vector<CatalogueSong>;

// The catalogue file's bytes as UTF-8 text; sequences that are not UTF-8 become U+FFFD and
// the decoding goes on.
std::string Utf8ToText(std::string_view bytes);

// The songs of a catalogue file's text, in file order: one a line, nine fields separated by
// "|", ended by CR LF or LF. A line without nine fields, with a CR inside, or whose number
// field is not a whole number of 32 bits, is skipped.
CatalogueRows ParseCatalogue(std::string_view text);

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count);
