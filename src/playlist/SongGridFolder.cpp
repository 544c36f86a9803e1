// The cells of the folder views (the F11 and F12 folders and the demo songs) from the file
// names of a folder. Any thread: these touch no window and no shared state.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "playlist/SongGridFill.h"

namespace songgrid {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ext;
}

// The listing's MP3 that goes with a CDG entry, by name without regard to case; empty when the
// CDG file has none.
std::string PartnerOf(const std::string& cdg, const std::vector<std::string>& names) {
  const std::string wanted = Lower(cdg.substr(0, cdg.size() - 4)) + ".mp3";
  for (const std::string& name : names)
    if (name.size() == wanted.size() && Lower(name) == wanted) return name;
  return {};
}

}  // namespace

std::vector<SongCell> FolderCells(const std::string& folder, const std::vector<std::string>& names) {
  std::unordered_set<std::string> folded;
  for (const std::string& name : names)
    if (HasExtension(name, ".cdg")) {
      const std::string partner = PartnerOf(name, names);
      if (!partner.empty()) folded.insert(partner);
    }
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  std::vector<SongCell> cells;
  cells.reserve(names.size());
  for (const std::string& name : names) {
    if (name.size() < 5 || folded.count(name) != 0) continue;
    SongCell cell;
    cell.title = name.substr(0, name.size() - 4);
    cell.type = name.substr(name.size() - 3);
    cell.path = prefix + name;
    if (HasExtension(name, ".cdg")) {
      // The song plays from its MP3; a CDG file without one keeps the MP3 path, and its load
      // reports the missing file.
      const std::string partner = PartnerOf(name, names);
      cell.path = prefix + (partner.empty() ? name.substr(0, name.size() - 3) + "mp3" : partner);
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

GridShape FolderShapeFor(size_t entries, size_t songs, uint8_t posSlist, int32_t rowsPerColumn) {
  const GridShape shape = ShapeFor(entries, posSlist, rowsPerColumn);
  const size_t rows = size_t(std::max(shape.rows, 1));
  return {shape.rows, std::max<int32_t>(1, int32_t((songs + rows - 1) / rows))};
}

}  // namespace songgrid
