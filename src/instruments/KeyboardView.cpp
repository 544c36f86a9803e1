// The keyboard view's key states from the sequencer's note table. User-interface thread.
#include "instruments/KeyboardView.h"

#include "sequencer/NoteOnTable.h"

namespace keyboardview {

KeyStates ComputeKeyStates(const NoteOnTable& notes, const ShownChannels& shown) {
  KeyStates states{};
  for (int note = 0; note < kNotes; ++note) {
    int16_t state = kDark;
    for (int channel = 1; channel <= kChannels; ++channel) {
      if (shown[size_t(channel - 1)] && notes.IsOn(channel, note)) {
        state = kLit;
        break;
      }
    }
    states[size_t(note)] = state;
  }
  return states;
}

}  // namespace keyboardview
