// Where the main window hosts the sample pads: in the song list's place, made at the first
// show. User-interface thread.
#pragma once

#include <cstdint>

class App;
class SamplePlayer;

namespace samplepads {

// The panel, made hidden on the main window at its first use.
SamplePlayer& Panel(App& app);
// The panel while it is shown, else null.
SamplePlayer* Shown(App& app);
// Shows the panel where the song list stands (the list goes), or closes it as its Close
// button does.
void Show(App& app, bool show);
// The digit keys while the panel shows: 1 to 9 fire pads 1 to 9, 0 pad 10.
void DigitKey(App& app, int digit);

}  // namespace samplepads
