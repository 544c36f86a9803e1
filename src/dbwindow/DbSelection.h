// The database window's selection: the songs picked by ID, the select-all state, the current
// row's marker and the modifier keys held in the window. Lives as long as the window.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>

struct DbSelection {
  // Each ID in decimal followed by one comma, in the order added ("12,15,"); empty: none.
  std::string SelectedIds;
  bool AllSelected = false;   // every row of the current query counts as selected
  bool HideSelected = false;  // set only while the hide command's refresh runs
  int32_t MarkerRow = 0;
  int32_t MarkerCol = 0;
  int32_t AnchorRow = 0;  // where a Shift range starts
  bool CtrlDown = false;
  bool ShiftDown = false;

  // Whole IDs are compared: 12 is not found inside 112.
  bool Contains(int64_t id) const;
  void Add(int64_t id);
  void Remove(int64_t id);
  int Count() const;  // the commas of the list
};
