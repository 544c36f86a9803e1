// The extra voices: where they come from, the sound menu's items, the file ExtraSND.lexv and
// the voice lists that share its format. User-interface thread.
#include <algorithm>
#include <cstring>
#include <utility>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

constexpr int kTextError = 112;    // "Error!"
constexpr int kTextWarning = 115;  // "Warning!"
constexpr int kTextOverwrite = 217;  // "Existing file, overwrite?"
constexpr char kLoadFailed[] = "Error while loading extra sounds";
constexpr char kExtraSoundsFile[] = "ExtraSND.lexv";
constexpr char kBuiltInBank[] = "Hi_q2.dat";
constexpr char kVoiceListFilter[] = "Lyravox Voice List  (*.lxvl)|*.lxvl";
constexpr char kVoiceListName[] = "Extra_Voices";
constexpr int kUserBanksFrom = 17;

}  // namespace

bool UserSuoni::VoicesFromSoundFont(const Settings& s) {
  // The comparison is exact, letter case included: "HI_Q2.DAT" is another SoundFont.
  return s.SoundFonts && (s.CSF2.empty() || s.CSF2.ends_with(kBuiltInBank));
}

std::string UserSuoni::ExtraSoundsPath() const { return app_.InProgramFolder(kExtraSoundsFile); }

void UserSuoni::LoadExtraSounds() {
  RemakeMenuItems();
  if (!VoicesFromSoundFont(app_.settings())) LoadExtraSoundsFile(ExtraSoundsPath());
}

// The first removal that finds no item ends the removal: at the first call none exists yet.
void UserSuoni::RemakeMenuItems() {
  if (!MenuSeams.RemoveItem || !MenuSeams.CreateItem) return;
  for (int item = 1; item <= SoundNameTables::kSlots; ++item)
    if (!MenuSeams.RemoveItem(item)) break;
  for (int item = 1; item <= SoundNameTables::kSlots; ++item) MenuSeams.CreateItem(item);
}

void UserSuoni::FillExtraVoiceMenu(uint8_t family) {
  if (!MenuSeams.ShowItem || !MenuSeams.HideItem) return;
  for (int item = 1; item <= SoundNameTables::kSlots; ++item) {
    const ExtraVoiceRecord* voice = family < kUserBanksFrom ? &tables().extraVoices[family][size_t(item)] : nullptr;
    if (voice && !voice->Empty())
      MenuSeams.ShowItem(item, ShownName(voice->Name));
    else
      MenuSeams.HideItem(item);
  }
}

// ---- The file ----

// What a longer old file held past the last slot stays behind the new slots.
bool UserSuoni::SaveExtraSoundsFile(const std::string& path) {
  std::string bytes(kFileBytes, '\0');
  size_t at = 0;
  for (const auto& family : tables().extraVoices)
    for (size_t slot = 1; slot < family.size(); ++slot, at += kSlotBytes) {
      const ExtraVoiceRecord& voice = family[slot];
      std::memcpy(&bytes[at], voice.Name.data(), voice.Name.size());
      bytes[at + 24] = char(voice.Program);
      bytes[at + 25] = char(voice.MSB);
      bytes[at + 26] = char(voice.LSB);
    }
  if (platform::WriteFileKeepingTail(path, std::move(bytes))) return true;
  app_.dialogs().Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + path);
  return false;
}

// A missing file is made, empty. A slot that lies wholly or partly past the end reads as the
// zero bytes it lacks: a short or new file gives empty voices, not a failure.
bool UserSuoni::LoadExtraSoundsFile(const std::string& path) {
  std::string bytes;
  const bool missing = !Utility::NormalFileExists(path);
  const bool read = missing ? platform::WriteFileAtomic(path, {}) : platform::ReadWholeFile(path, bytes);
  if (!read) {
    app_.dialogs().Message(kLoadFailed, app_.LangText(kTextError), platform::MsgIcon::Critical,
                           platform::MsgButtons::Ok);
    return false;
  }
  size_t at = 0;
  for (auto& family : tables().extraVoices)
    for (size_t slot = 1; slot < family.size(); ++slot, at += kSlotBytes) {
      char record[kRecordBytes] = {};
      if (at < bytes.size()) std::memcpy(record, bytes.data() + at, std::min(kRecordBytes, bytes.size() - at));
      ExtraVoiceRecord& voice = family[slot];
      std::memcpy(voice.Name.data(), record, voice.Name.size());
      voice.Program = uint8_t(record[24]);
      voice.MSB = uint8_t(record[25]);
      voice.LSB = uint8_t(record[26]);
    }
  return true;
}

// ---- Voice lists ----

// No default extension: the list is written under the name exactly as chosen.
void UserSuoni::ExportVoiceList() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.SaveFile(std::string(), JoinPath(app_.folders().User(), kVoiceListName),
                                       platform::ToolkitFilter(kVoiceListFilter));
  if (!chosen || chosen->empty()) return;
  if (app_.utility().FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  SaveExtraSoundsFile(*chosen);
}

// The list becomes the program's ExtraSND.lexv only when the editor is closed with OK.
void UserSuoni::ImportVoiceList() {
  const auto chosen =
      app_.dialogs().OpenFile(std::string(), std::string(), platform::ToolkitFilter(kVoiceListFilter));
  if (chosen && !chosen->empty()) LoadExtraSoundsFile(*chosen);
}
