// Where the main window hosts the pre-listening panel: a small tool window over it, made at
// its first show. User-interface thread.
#pragma once

#include <cstdint>

class App;
class PreAscolto;

namespace prelisten {

// The panel, made hidden over the main window at its first use.
PreAscolto& Panel(App& app);
// Shows the panel near the main window's top right corner, or closes it keeping the cue.
void Show(App& app, bool show);
// H and J while the panel shows: "Test (H)" and "Set (J)".
void Key(App& app, int16_t keyCode);

}  // namespace prelisten
