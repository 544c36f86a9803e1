// The sound name tables and the extra voices: their filling at start-up and after the options
// are applied, the name a channel shows, the extra-voice file and the voice lists, and the
// sound menu's extra-voice items, which the menu window makes and fills through the seams it
// assigns. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class App;
struct Settings;
struct SoundNameTables;

class UserSuoni {
 public:
  explicit UserSuoni(App& app);

  // The file of 2,176 slots of 128 bytes: family k div 128, voice slot k mod 128 + 1.
  static constexpr size_t kSlotBytes = 128;
  static constexpr size_t kRecordBytes = 27;
  static constexpr size_t kFileSlots = 17 * 128;
  static constexpr size_t kFileBytes = kFileSlots * kSlotBytes;

  // Name tables
  // The General MIDI and kit names, the synthesizer's names while it is the sound engine with
  // its variations as extra voices, the user sounds' and kits' names from their files, then
  // the extra voices from the file where they belong. A user file that cannot be read ends it
  // there.
  void InitSoundTables();
  // The first extra voice with exactly this program and bank, all 24 characters; "*_empty"
  // when there is none.
  std::string ExtraVoiceName(int32_t program, uint8_t msb, uint8_t lsb) const;
  // What a channel label shows: on channel 10 the kit name at bank 0, else the extra voice;
  // elsewhere the extra voice under a bank select for a General MIDI program, else the
  // instrument name (user sounds lie above 127). A name that begins with NUL shows nothing.
  std::string ChannelProgramName(int channel, int32_t program, uint8_t msb, uint8_t lsb) const;

  // Extra voices
  // While the synthesizer plays the built-in banks the extra voices are its variations, and
  // the file is neither read nor edited.
  static bool VoicesFromSoundFont(const Settings& s);
  // Families 1-16 from the instrument SoundFont's banks 1-16, program by program.
  void ReadSoundFontVariations();
  // The 128 menu items made anew, then the program folder's ExtraSND.lexv unless the voices
  // come from the SoundFont.
  void LoadExtraSounds();
  // Items 1-128 for one family (0 the drums, 1-16 the General MIDI families); above 16 every
  // item is hidden.
  void FillExtraVoiceMenu(uint8_t family);
  // The whole table to a file, or from one; false (after the error box) when it failed. A
  // failed write leaves the old file whole and shows "File access error." with the path.
  bool SaveExtraSoundsFile(const std::string& path);
  bool LoadExtraSoundsFile(const std::string& path);
  // The whole table as a voice list (.lxvl) through the save and open dialogs.
  void ExportVoiceList();
  void ImportVoiceList();
  std::string ExtraSoundsPath() const;

  // The sound menu's extra-voice items 1-128, set by the menu window when it is built.
  struct ExtraVoiceMenuSeams {
    // Removes item n; false when there is none.
    std::function<bool(int item)> RemoveItem;
    // Makes item n as a hidden copy of the template item 0.
    std::function<void(int item)> CreateItem;
    // Gives item n its caption and shows it.
    std::function<void(int item, const std::string& caption)> ShowItem;
    // Hides item n; its caption stays.
    std::function<void(int item)> HideItem;
  };
  ExtraVoiceMenuSeams MenuSeams;

 private:
  SoundNameTables& tables();
  const SoundNameTables& tables() const;
  void FillGeneralMidiNames();
  void ReadSynthesizerNames();
  void RemakeMenuItems();

  App& app_;
};
