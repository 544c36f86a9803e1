// Which panel or tool holds the main window's keyboard or screen. Each panel sets its flag
// when it shows and clears it when it hides; the key dispatcher, the mouse wheel and the key
// poll read them. User-interface thread.
#pragma once

#include <cstdint>

struct ViewFlags;

struct PanelFlags {
  bool EditView = false;
  bool MediaExplorerShown = false;
  bool CatalogueShown = false;
  bool DrummerShown = false;
  bool SamplePadsShown = false;
  bool SoundEditorOpen = false;
  bool SongListLocked = false;  // the list's lock button was last left pressed
  // The lyric sync window: declined -1 once it refused the song, so that it is not shown;
  // the font size chosen in it last (index of its list), kept while the program runs.
  // Whether a sync holds the song is the sync engine's SyncActive.
  struct SyncWindowFlags {
    int16_t declined = 0;
    uint8_t fontSizeChoice = 0;
  } SyncWindow;
  bool EditorOpen = false;
  bool DigitalPianoShown = false;
  bool PreListeningShown = false;
};

// The flags with those that the view flags also follow (edit view, media explorer, catalogue,
// drummer) counted as set by either.
PanelFlags WithViewFlags(PanelFlags panels, const ViewFlags& view);
