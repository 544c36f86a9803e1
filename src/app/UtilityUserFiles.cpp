// The user sound and user kit files: UserSounds.lpg and the exported .usr files, UserDrums.lud
// and the exported .udk kits, and the names they give the sound menus. User-interface thread.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/UserSoundFiles.h"

namespace {

constexpr int kErrorTitle = 112;    // "Error!"
constexpr int kWarningTitle = 115;  // "Warning!"
constexpr int kOkText = 92;         // "OK"
constexpr int kInvalidFile = 157;   // "*  - Invalid file"
constexpr int kOverwrite = 217;     // "Existing file, overwrite?"
constexpr char kAppTitle[] = "Lyravox";
constexpr char kSoundsFile[] = "UserSounds.lpg";
constexpr char kKitsFile[] = "UserDrums.lud";
constexpr char kSoundsFilter[] = "Lyravox User Program  (*.usr)|*.usr";
constexpr char kSoundsExportName[] = "LyravoxUser";
constexpr int kFirstUserName = 128;

bool ValidKit(int kit) { return kit >= 1 && kit <= UserSoundBank::kCount; }

// The first 24 of the 32 characters, as the sound menus show a name.
SoundName MenuName(const UserName& name) {
  SoundName shown;
  std::copy_n(name.begin(), shown.size(), shown.begin());
  return shown;
}

// A file cut short would replace what it lacks with empty records: an import refuses it.
bool WholeFile(const std::string& path, size_t bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size >= bytes;
}

// The file's bytes; a missing file is made, empty, as opening it for its slots would.
bool ReadSlots(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (!Utility::FileExistsByAttr(path)) return platform::WriteFileAtomic(path, {});
  return platform::ReadWholeFile(path, bytes);
}

// Written whole, a longer old file's tail kept; a failure leaves the old file and says so.
bool WriteSlots(App& app, const std::string& path, std::string bytes) {
  if (platform::WriteFileKeepingTail(path, std::move(bytes))) return true;
  app.dialogs().Error(app.LangText(kErrorTitle), "File access error.\r\nCannot save : " + path);
  return false;
}

}  // namespace

std::string Utility::UserSoundsPath() const { return app_.InProgramFolder(kSoundsFile); }
std::string Utility::UserKitsPath() const { return app_.InProgramFolder(kKitsFile); }

// ---- User sounds ----

bool Utility::LoadUserSounds() { return ReadUserSoundsFile(UserSoundsPath()); }

bool Utility::ReadUserSoundsFile(const std::string& path) {
  std::string bytes;
  if (!ReadSlots(path, bytes)) return false;
  UserSoundBank& bank = app_.userSounds();
  userfiles::DecodeSounds(bytes, bank);
  SoundNameTables& names = app_.soundNames();
  for (int n = 1; n <= UserSoundBank::kCount; ++n)
    names.instrumentNames[size_t(kFirstUserName - 1 + n)] = MenuName(bank.userSounds[size_t(n)].Name);
  return true;
}

bool Utility::SaveUserSounds() { return WriteUserSoundsFile(UserSoundsPath()); }

bool Utility::WriteUserSoundsFile(const std::string& path) {
  return WriteSlots(app_, path, userfiles::EncodeSounds(app_.userSounds()));
}

// No default extension: the file is written under the name exactly as chosen.
void Utility::ExportUserSounds() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.SaveFile(std::string(), JoinPath(app_.folders().User(), kSoundsExportName),
                                       platform::ToolkitFilter(kSoundsFilter));
  if (!chosen || chosen->empty()) return;
  if (FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kWarningTitle), app_.LangText(kOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  WriteUserSoundsFile(*chosen);
}

// Any file is read whole into the 96 sounds, short ones too; only a cancel or a file that
// cannot be read leaves the sounds and UserSounds.lpg as they were.
bool Utility::ImportUserSounds() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.OpenFile(std::string(), std::string(), platform::ToolkitFilter(kSoundsFilter));
  if (!chosen || chosen->empty() || !WholeFile(*chosen, userfiles::kWholeSoundsBytes) ||
      !ReadUserSoundsFile(*chosen)) {
    dialogs.Message(app_.LangText(kWarningTitle), app_.LangText(kInvalidFile), platform::MsgIcon::Critical,
                    platform::MsgButtons::Ok);
    return false;
  }
  dialogs.Message(kAppTitle, app_.LangText(kOkText), platform::MsgIcon::None, platform::MsgButtons::Ok);
  SaveUserSounds();
  return true;
}

// ---- User kits ----

void Utility::InitUserKits() {
  UserSoundBank& bank = app_.userSounds();
  for (int k = 0; k <= UserSoundBank::kCount; ++k) {
    bank.userKits[size_t(k)] = UserSoundBank::DefaultKit(k);
    bank.kitNotes[size_t(k)] = UserSoundBank::DefaultKitNotes();
  }
  app_.options().InitNoteTables();
}

// Kits the file does not cover keep the defaults just given.
bool Utility::LoadUserKits() {
  InitUserKits();
  std::string bytes;
  if (!ReadSlots(UserKitsPath(), bytes)) return false;
  UserSoundBank& bank = app_.userSounds();
  for (size_t k = 1; k <= size_t(UserSoundBank::kCount); ++k)
    userfiles::DecodeKit(bytes, (k - 1) * userfiles::kKitBytes, bank.userKits[k], bank.kitNotes[k]);
  RefreshUserKitNames();
  return true;
}

bool Utility::SaveUserKits() {
  const UserSoundBank& bank = app_.userSounds();
  std::string bytes;
  bytes.reserve(userfiles::kKitsFileBytes);
  for (size_t k = 1; k <= size_t(UserSoundBank::kCount); ++k) bytes += userfiles::EncodeKit(bank.userKits[k], bank.kitNotes[k]);
  return WriteSlots(app_, UserKitsPath(), std::move(bytes));
}

bool Utility::ExportUserKit(int kit, const std::string& path) {
  if (!ValidKit(kit)) return false;
  const UserSoundBank& bank = app_.userSounds();
  return WriteSlots(app_, path, userfiles::EncodeKit(bank.userKits[size_t(kit)], bank.kitNotes[size_t(kit)]));
}

// What a short file lacks reads as the kit slot's default; UserDrums.lud is not written.
bool Utility::ImportUserKit(int kit, const std::string& path) {
  if (!ValidKit(kit) || !WholeFile(path, userfiles::kWholeKitBytes)) return false;
  std::string bytes;
  if (!ReadSlots(path, bytes)) return false;
  UserKitRecord head = UserSoundBank::DefaultKit(kit);
  UserKitNotes notes = UserSoundBank::DefaultKitNotes();
  userfiles::DecodeKit(bytes, 0, head, notes);
  UserSoundBank& bank = app_.userSounds();
  bank.userKits[size_t(kit)] = head;
  bank.kitNotes[size_t(kit)] = notes;
  app_.soundNames().kitNames[size_t(kFirstUserName - 1 + kit)] = MenuName(head.Name);
  return true;
}

void Utility::RefreshUserKitNames() {
  const UserSoundBank& bank = app_.userSounds();
  SoundNameTables& names = app_.soundNames();
  for (int k = 1; k <= UserSoundBank::kCount; ++k)
    names.kitNames[size_t(kFirstUserName - 1 + k)] = MenuName(bank.userKits[size_t(k)].Name);
}
