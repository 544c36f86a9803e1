// The selection's IDs: in the order added, each once. User-interface thread.
#include "dbwindow/DbSelection.h"

#include <algorithm>
#include <charconv>

// Keeps the selection in two containers that change together: a vector with the order of adding
// and a hash that answers membership. An ID the hash refuses as a duplicate is not pushed either,
// so both hold the same IDs.
bool DbSelection::Add(int64_t id) {
  if (!members_.insert(id).second) return false;
  ids_.push_back(id);
  return true;
}

void DbSelection::Remove(int64_t id) {
  if (members_.erase(id) == 0) return;
  ids_.erase(std::find(ids_.begin(), ids_.end(), id));
}

void DbSelection::Clear() {
  ids_.clear();
  members_.clear();
}

std::string DbSelection::SelectedIds() const {
  std::string text;
  for (int64_t id : ids_) text += std::to_string(id) + ',';
  return text;
}

void DbSelection::SetSelectedIds(const std::string& text) {
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    int64_t id = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    // The number must fill the whole piece: "12,x,15a,18," adds 12 and 18, and an empty piece adds
    // nothing.
    if (const auto parsed = std::from_chars(first, last, id); parsed.ec == std::errc() && parsed.ptr == last) Add(id);
    start = end + 1;
  }
}
