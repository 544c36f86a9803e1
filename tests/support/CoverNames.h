// The eleven cover styles as the cover list shows them, in the two languages the tests read
// it in: one table for the engine's notice and the window's list alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline const std::vector<std::pair<std::string, std::vector<std::string>>>& CoverNamesByLanguage() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"EN",
       {"Normal style", "Unplugged", "Jazz", "Rock", "Dance", "Piano", "Vintage", "Melodies", "Live band", "Blues",
        "Electro Music"}},
      {"IT",
       {"Stile normale", "Unplugged", "Jazz", "Rock", "Dance", "Pianoforte", "Vintage", "Melodie", "Band dal vivo",
        "Blues", "Musica elettronica"}},
  };
  return table;
}
