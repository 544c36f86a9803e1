// The digital piano's bank commands: STORE, COPY, Export, Import and Reset Combi. A bank file is
// written whole or not at all, and a file that is not a whole bank of valid combis never
// replaces the working bank. User-interface thread.
#include <QComboBox>
#include <QLabel>
#include <filesystem>
#include <optional>

#include "app/App.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "instruments/Midi_Input.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr char kWorkingBank[] = "defcombi.dcmb";
constexpr char kBankFilter[] = "Lyravox Digital Piano Bank  (*.cmb)";
constexpr int kErrorTitle = 112, kWarningTitle = 115, kInvalidFile = 157, kOverwrite = 217, kSaveFailed = 247;

// Clamping comes before the cast because a bare cast wraps: 256 would become 0 and -1 would become
// 255, where this gives 127 and 0.
uint8_t DataByte(int value) { return uint8_t(std::clamp(value, 0, 127)); }

// The first 32 characters of the answer, filled with blanks.
std::string CombiName(const std::string& answer) {
  // leftJustified pads but does not cut, so left has to shorten the text first. "Piano" keeps its
  // 5 characters and gains 27 blanks.
  QString name = QString::fromStdString(answer).left(int(CombiRecord::kNameLength));
  return name.leftJustified(int(CombiRecord::kNameLength), QLatin1Char(' ')).toStdString();
}

}  // namespace

// Reads the live values of each layer's output channel, so c.OutChannel must already hold 1 to 16;
// channel 10 takes its portamento from ChannelPortamento[9]. Layers that share a channel get the
// same values.
void LyravoxDigitalPiano::TakeChannelSounds(CombiRecord& c) {
  for (size_t l = 0; l < kLayers; ++l) {
    const int channel = c.OutChannel[l];
    const ChannelOverride& o = app_.channelOverrides().Channel(channel);
    c.Pan[l] = DataByte(o.Pan);
    c.Reverb[l] = DataByte(o.Reverb);
    c.Chorus[l] = DataByte(o.Chorus);
    c.Resonance[l] = DataByte(o.Resonance);
    c.Cutoff[l] = DataByte(o.Cutoff);
    c.Attack[l] = DataByte(o.Attack);
    c.Release[l] = DataByte(o.Release);
    c.Portamento[l] = DataByte(ChannelPortamento[size_t(channel - 1)]);
  }
}

// The tick runs first because it also settles each layer's OutChannel, which TakeChannelSounds
// then uses to pick the channels it reads.
void LyravoxDigitalPiano::vbkSTORE_Click() {
  KeyboardLayers& keyboard = layers();
  // What the controls show, also when the tick has not taken it yet.
  StatusTimer_Timer();
  const std::optional<std::string> answer =
      app_.dialogs().InputText("Store", "Write current COMBI ?", lblName->text().toStdString());
  // Cancel and an empty name both drop the unsaved edits: the bank's combi becomes current again,
  // and ApplyCombi puts its values back in the controls and on the channels.
  if (!answer || answer->empty()) {
    keyboard.SetCurrent(bank_[keyboard.CombiNumber]);
    ApplyCombi();
    return;
  }
  const std::string name = CombiName(*answer);
  lblName->setText(QString::fromStdString(name));
  // Adds what the tick leaves out: the name, the two presets and the sound controllers. Volume is
  // already in the combi from the volume clicks.
  ChangeCurrent([&](CombiRecord& c) {
    c.Name = name;
    // currentIndex is -1 when nothing is selected; max stores preset 0 then, not 255.
    c.RevPreset = uint8_t(std::max(ComboREV->currentIndex(), 0));
    c.ChoPreset = uint8_t(std::max(ComboCHO->currentIndex(), 0));
    TakeChannelSounds(c);
  });
  // The change is made in a copy and written to disk before bank_ takes it, so after a failed
  // write bank_ still holds the old combi. The current combi keeps the new name and sounds.
  CombiBank next = bank_;
  next[keyboard.CombiNumber] = *keyboard.Current();
  if (!WriteCombiBank(app_.InProgramFolder(kWorkingBank), next)) {
    app_.dialogs().Error(app_.LangText(kErrorTitle), app_.LangText(kSaveFailed));
    return;
  }
  bank_ = std::move(next);
}

// In memory only: a later STORE or Export writes it.
void LyravoxDigitalPiano::vbkCopy_Click() {
  const std::optional<std::string> answer =
      app_.dialogs().InputText("Copy", "Copy current COMBI to (0-127)", lblNum->text().toStdString());
  bool number = false;
  // Both a cancelled box and text that is not a number leave number false, so one test covers
  // them.
  const int target = answer ? QString::fromStdString(*answer).trimmed().toInt(&number) : 0;
  if (!number || target < 1 || target > 127) {
    app_.dialogs().Message(kAppTitle, "Cancelled or Position non valid", platform::MsgIcon::None,
                           platform::MsgButtons::Ok);
    return;
  }
  // Copies the current combi with its edits, not the bank's entry for it. The combi number stays,
  // so the panel does not move to the target.
  bank_[size_t(target)] = *layers().Current();
  app_.dialogs().Message(kAppTitle, QStringLiteral("Copied in %1").arg(target, 3, 10, QLatin1Char('0')).toStdString(),
                         platform::MsgIcon::None, platform::MsgButtons::Ok);
}

void LyravoxDigitalPiano::vbkExport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const std::optional<std::string> path =
      dialogs.SaveFile("Export ..", app_.InProgramFolder("USER/DP_CombiBank"), kBankFilter);
  if (!path) return;
  std::error_code error;
  if (std::filesystem::exists(*path, error) &&
      dialogs.Message(app_.LangText(kWarningTitle), app_.LangText(kOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // Writes bank_, so edits to the current combi that were not stored are not in the exported file.
  if (!SaveCombiBank(*path)) dialogs.Error(app_.LangText(kErrorTitle), app_.LangText(kSaveFailed));
}

void LyravoxDigitalPiano::vbkimport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const std::optional<std::string> path = dialogs.OpenFile(".. Import", app_.InProgramFolder("USER"), kBankFilter);
  std::string bytes;
  CombiBank checked;
  // The tests run left to right, so the working bank file is replaced only after the bytes have
  // decoded as a valid bank. The decoded copy serves only this test; LoadDefaultBank fills bank_
  // from the file just written.
  if (!path || !platform::ReadWholeFile(*path, bytes) || DecodeCombiBank(bytes, checked) != BankRead::Ok ||
      !platform::WriteFileAtomic(app_.InProgramFolder(kWorkingBank), bytes)) {
    dialogs.Message(app_.LangText(kWarningTitle), app_.LangText(kInvalidFile), platform::MsgIcon::Critical,
                    platform::MsgButtons::Ok);
    return;
  }
  FillLists();
  LoadDefaultBank();
  // Precedes ApplyCombi, as in SelectCombi, so that the combi's controllers are sent after the
  // reset.
  app_.midi().ResetControllers();
  ApplyCombi();
}

// The bank's entry is untouched, so selecting the same number again brings the stored combi back
// unless STORE has run since.
void LyravoxDigitalPiano::vbkFlat2_Click() {
  InitCombi();
  ApplyCombi();
}
