// Which view the main window is in and which of its panels and windows are shown. Each flag
// is kept by the command or the panel's own show and hide that it names; the layout, the
// display tick and the menus read them. User-interface thread.
#pragma once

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
};
