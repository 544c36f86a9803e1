// The catalogue panel's members that the main window's key poll, shortcut dispatcher, wheel
// handler and menus call, in their table's order and with their by-reference arguments.
// User-interface thread.
#pragma once

#include <cstdint>

class CataloguePanel {
 public:
  virtual ~CataloguePanel() = default;
  virtual void cmdPreview() = 0;
  virtual void Control_search() = 0;
  virtual void CmdHide_Click() = 0;
  virtual void Control_restore() = 0;
  virtual void Control_Hide() = 0;
  virtual bool IS_HIDDEN() = 0;
  virtual void Leggi_catalogo() = 0;
  // `rotation`: 120 a notch, positive away from the user.
  virtual void SCROLL_FLEX(int32_t& rotation) = 0;
  // `Shift`: 1 Shift, 2 Ctrl, 4 Alt; neither argument is changed.
  virtual void SIM_KEY(int16_t& KeyCode, int16_t& Shift) = 0;
};
