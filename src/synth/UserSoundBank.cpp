// The user sound bank's defaults and its names. User-interface thread.
#include "synth/UserSoundBank.h"

#include "platform/Cp1252.h"

UserName FixedUserName(std::string_view utf8) {
  UserName name;
  cp1252::FillFixedField(utf8, name.data(), name.size());
  return name;
}

// The length is passed because the array has no terminating NUL.
std::string StoredUserName(const UserName& name) {
  return cp1252::ToUtf8(std::string_view(name.data(), name.size()));
}

// The number goes into the name only; program and bank stay 0.
UserKitRecord UserSoundBank::DefaultKit(int k) {
  UserKitRecord head;
  head.Name = FixedUserName("User Kit " + std::to_string(k));
  return head;
}

UserKitNotes UserSoundBank::DefaultKitNotes() {
  UserKitNotes notes{};
  // Only Sound depends on the note: note 36 gets Sound 36, while its volume stays 100 and its tune
  // 64 from the member defaults.
  for (int n = 0; n < 128; ++n) notes[size_t(n)].Sound = uint8_t(n);
  return notes;
}

UserSoundBank::UserSoundBank() {
  // Runs from 0 to 96 inclusive, so the unused slot 0 holds valid defaults too.
  for (int k = 0; k <= kCount; ++k) {
    userKits[size_t(k)] = DefaultKit(k);
    kitNotes[size_t(k)] = DefaultKitNotes();
  }
  // liveReverb and liveChorus are absent here because their member initializers already set them
  // to 0.
  for (int n = 0; n < 128; ++n) {
    liveSoundMap[n].store(static_cast<uint8_t>(n));
    liveVolume[n].store(100);
    liveTune[n].store(kNeutralTune);
    liveCutoff[n].store(kNeutralFilter);
    liveResonance[n].store(kNeutralFilter);
  }
}
