// Reading the bank file into the bank selections. User-interface thread.
#include "app/App.h"
#include "app/ConstLang.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "synth/BankSelectTable.h"

namespace {

constexpr size_t kRecordBytes = 6;  // use-MSB i16, use-LSB i16, MSB, LSB
constexpr size_t kChannels = 16;
constexpr int kTextError = 112;

int16_t Int16At(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

}  // namespace

void Utility::LoadBankFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes) || bytes.size() < kChannels * kRecordBytes) {
    app_.dialogs().Error(app_.LangText(kTextError), "Bank not loaded, reinstall Lyravox");
    return;
  }
  BankSelectTable& table = app_.bankSelect();
  for (size_t ch = 1; ch <= kChannels; ++ch) {
    const size_t at = (ch - 1) * kRecordBytes;
    BankSelect& b = table.channel[ch];
    b.useMsb = Int16At(bytes, at);
    b.useLsb = Int16At(bytes, at + 2);
    b.msb = static_cast<uint8_t>(bytes[at + 4]);
    b.lsb = static_cast<uint8_t>(bytes[at + 5]);
  }
}
