// The selection's ID list: whole IDs, each followed by a comma. User-interface thread.
#include "dbwindow/DbSelection.h"

#include <algorithm>

namespace {

// Where the ID's entry starts in the list, or npos.
size_t EntryOf(const std::string& ids, int64_t id) {
  const std::string entry = std::to_string(id) + ',';
  for (size_t at = ids.find(entry); at != std::string::npos; at = ids.find(entry, at + 1))
    if (at == 0 || ids[at - 1] == ',') return at;
  return std::string::npos;
}

}  // namespace

bool DbSelection::Contains(int64_t id) const { return EntryOf(SelectedIds, id) != std::string::npos; }

void DbSelection::Add(int64_t id) {
  if (!Contains(id)) SelectedIds += std::to_string(id) + ',';
}

void DbSelection::Remove(int64_t id) {
  const size_t at = EntryOf(SelectedIds, id);
  if (at != std::string::npos) SelectedIds.erase(at, std::to_string(id).size() + 1);
}

int DbSelection::Count() const { return int(std::count(SelectedIds.begin(), SelectedIds.end(), ',')); }
