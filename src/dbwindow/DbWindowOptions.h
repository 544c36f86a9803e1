// The database window's display options, kept for the whole run whether or not the window
// exists, and stored in dbopt.ini. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct DbWindowOptions {
  std::string displayName;  // the name the working database is shown under
  std::string gridFontName;
  int32_t gridFontSize = 0;
  int16_t gridFontBold = 0;  // -1 true, 0 false
  int16_t gridFontItalic = 0;
  std::string explorerFontName;
  int32_t explorerFontSize = 0;
  int16_t explorerFontBold = 0;
  int16_t explorerFontItalic = 0;
  int32_t gridBackColor = 0;  // 0x00BBGGRR
  int32_t gridForeColor = 0;
  int32_t explorerBackColor = 0;
  int32_t explorerForeColor = 0;
  int32_t sortColumn = 0;  // 1..17 in the grid query's column list
  int16_t sortDescending = 0;
  std::array<int32_t, 18> columnWidths{};  // twips; 0 hides the column
};
