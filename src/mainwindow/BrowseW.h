// The menu window: never shown, it owns the popup menus. This shell holds the items and the
// resize guard that the start-up sets. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QAction;

class BrowseW : public QWidget {
  Q_OBJECT

 public:
  BrowseW();
  ~BrowseW() override;

  // -1 while the main window's resize handler must return at once.
  int16_t NO_RESIZE_RTN = 0;

  // Window-size items; the one of the current mode carries the check mark.
  QAction* PopDim600;
  QAction* PopDimMax;
  QAction* PopDimWin;

  // Monitor font sizes "22 pt." to "72 pt."; the one of "KarMonitorFont" carries the check mark.
  std::array<QAction*, 9> basekmn{};
  // The point size an item's caption names.
  static int CaptionPoints(const QAction& item);
};
