// The database window's selection: the songs picked by ID, the select-all state, the current
// row's marker and the modifier keys held in the window. Lives as long as the window.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct DbSelection {
  bool AllSelected = false;   // every row of the current query counts as selected
  bool HideSelected = false;  // set only while the hide command's refresh runs
  int32_t MarkerRow = 0;      // grid rows: row 0 is the header
  int32_t MarkerCol = 0;
  int32_t AnchorRow = 0;  // where a Shift range starts
  bool CtrlDown = false;
  bool ShiftDown = false;

  // The IDs in the order added: at 100,000 songs a range or a test of one row must not walk a
  // text, so membership is a hash.
  bool Contains(int64_t id) const { return members_.count(id) != 0; }
  // False when the ID was listed already.
  bool Add(int64_t id);
  void Remove(int64_t id);
  void Clear();
  bool Empty() const { return ids_.empty(); }
  int Count() const { return int(ids_.size()); }
  const std::vector<int64_t>& Ids() const { return ids_; }
  // As the tools read and hand over the selection: each ID in decimal followed by one comma
  // ("12,15,"); whatever in a handed-over text is not a whole number is left out.
  std::string SelectedIds() const;
  void SetSelectedIds(const std::string& text);

 private:
  std::vector<int64_t> ids_;
  std::unordered_set<int64_t> members_;
};
