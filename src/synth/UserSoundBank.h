// The user sounds and user drum kits, as far as the synthesizer engine reaches them.
// User-interface thread.
#pragma once

#include <cstdint>

struct UserSoundBank {
  // -1 while a user kit's note settings are loaded and sent; a device reset clears it.
  int16_t userKitActive = 0;
};
