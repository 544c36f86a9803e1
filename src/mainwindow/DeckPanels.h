// Where the main window hosts the master transpose strip and the DJ deck view: each made on
// its first show and kept for the run, placed again whenever the window changes size.
// User-interface thread.
#pragma once

class App;
class ExtendedIntf;
class LyravoxDJctl;

namespace deckpanels {

// The strip under the status bar.
ExtendedIntf& ShowMasterTranspose(App& app);
// The view across the window above the bottom bar; the window's mixer frame makes room.
LyravoxDJctl& ShowDeckView(App& app);
// Another view is chosen: the deck view goes, and the mixer frame comes back if it was shown
// when the deck view came.
void LeaveDeckView(App& app);

}  // namespace deckpanels
