// The bank file: the bank selections of the 16 channels written to and read from Bank.lbk and
// the personal .pbk files, one 128-byte slot per channel. User-interface thread.
#include <dirent.h>
#include <strings.h>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "synth/BankSelectTable.h"

namespace {

constexpr size_t kSlotBytes = 128;
constexpr size_t kRecordBytes = 6;  // use-MSB i16, use-LSB i16, MSB, LSB
constexpr size_t kChannels = 16;
// The last slot may end right after its record.
constexpr size_t kShortestFile = (kChannels - 1) * kSlotBytes + kRecordBytes;
// What earlier builds put into a new program folder: 96 zero bytes, read as no override.
constexpr size_t kEarlierEmptyFile = 96;
constexpr int kTextError = 112;
constexpr char kBankFileName[] = "Bank.lbk";

int16_t Int16At(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

void PutInt16(std::string& b, size_t at, int16_t value) {
  b[at] = static_cast<char>(static_cast<uint16_t>(value) & 0xFF);
  b[at + 1] = static_cast<char>(static_cast<uint16_t>(value) >> 8);
}

bool EarlierEmptyFile(const std::string& bytes) {
  return bytes.size() == kEarlierEmptyFile && bytes.find_first_not_of('\0') == std::string::npos;
}

}  // namespace

std::string Utility::BankFilePath() const {
  // File names on this system tell letter case apart; the program's own names do not.
  const std::string folder = app_.folders().Root();
  std::string found;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, kBankFileName) != 0) continue;
      found = entry->d_name;
      if (found == kBankFileName) break;  // the OK button's spelling first, when both are there
    }
    ::closedir(dir);
  }
  return app_.InProgramFolder(found.empty() ? kBankFileName : found);
}

bool Utility::SaveBankFile(const std::string& path) {
  std::string bytes(kChannels * kSlotBytes, '\0');
  const BankSelectTable& table = app_.bankSelect();
  for (size_t ch = 1; ch <= kChannels; ++ch) {
    const size_t at = (ch - 1) * kSlotBytes;
    const BankSelect& b = table.channel[ch];
    PutInt16(bytes, at, b.useMsb);
    PutInt16(bytes, at + 2, b.useLsb);
    bytes[at + 4] = static_cast<char>(b.msb.load());
    bytes[at + 5] = static_cast<char>(b.lsb.load());
  }
  if (platform::WriteFileAtomic(path, bytes)) return true;
  app_.dialogs().Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + path);
  return false;
}

// A file that does not hold all 16 records changes no channel: half a table would force the
// banks of some channels from one file and the rest from another.
bool Utility::LoadBankFile(const std::string& path) {
  std::string bytes;
  const bool read = platform::ReadWholeFile(path, bytes);
  if (read && EarlierEmptyFile(bytes)) bytes.assign(kShortestFile, '\0');
  if (!read || bytes.size() < kShortestFile) {
    app_.dialogs().Error(app_.LangText(kTextError), "Bank not loaded, reinstall Lyravox");
    return false;
  }
  BankSelectTable& table = app_.bankSelect();
  for (size_t ch = 1; ch <= kChannels; ++ch) {
    const size_t at = (ch - 1) * kSlotBytes;
    BankSelect& b = table.channel[ch];
    b.useMsb = Int16At(bytes, at);
    b.useLsb = Int16At(bytes, at + 2);
    b.msb = static_cast<uint8_t>(bytes[at + 4]);
    b.lsb = static_cast<uint8_t>(bytes[at + 5]);
  }
  return true;
}
