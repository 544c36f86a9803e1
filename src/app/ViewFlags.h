// Which view the main window is in, which of its panels and windows are shown, and the channel
// its channel panels act on. Each flag is kept by the command or the panel's own show and hide
// that it names; the layout, the display tick and the menus read them. User-interface thread.
#pragma once

#include <cstdint>

struct ViewFlags {
  bool fullScreen = false;      // the full-screen command's; the normal-view command clears it
  bool editView = false;        // the edit view is chosen
  bool explorerShown = false;   // the media explorer
  bool twinDeckShown = false;   // the twin-deck DJ control
  bool catalogueShown = false;  // the online catalogue
  bool drummerShown = false;    // the drummer and metronome
  bool djPanelShown = false;    // the DJ panel
  bool monitorShown = false;    // the karaoke monitor window
  bool padOnStand = false;      // a sample pad shows its picture or text on the stands
  // The channel (1..16) the channel strip, the sound menu and the device menu act on, chosen
  // on the 16-channel panel or in the strip; 0 until the first choice.
  uint8_t SelectedChannel = 0;
};
