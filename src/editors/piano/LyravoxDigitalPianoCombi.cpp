// The digital piano's bank and current combi: loading and saving the bank, selecting a combi,
// applying it to the controls and the layer channels, and the 200 ms tick that copies the
// controls into it. User-interface thread.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "app/App.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr char kWorkingBank[] = "defcombi.dcmb";
constexpr int kErrorTitle = 112;

uint8_t DataByte(int value) { return uint8_t(std::clamp(value, 0, 127)); }

int ListNumber(const QComboBox& list, int fallback) {
  bool ok = false;
  const int n = list.currentText().toInt(&ok);
  return ok ? n : fallback;
}

}  // namespace

bool LyravoxDigitalPiano::LoadCOMBIBANK(const std::string& path) {
  if (ReadCombiBank(path, bank_) == BankRead::Ok) return true;
  app_.dialogs().Error(app_.LangText(kErrorTitle), "Bank not loaded, reinstall Lyravox");
  return false;
}

bool LyravoxDigitalPiano::SaveCombiBank(const std::string& path) { return WriteCombiBank(path, bank_); }

void LyravoxDigitalPiano::LoadDefaultBank() {
  const std::string path = app_.InProgramFolder(kWorkingBank);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) WriteCombiBank(path, FreshCombiBank());
  LoadCOMBIBANK(path);
  // The number shown stays the combi heard.
  if (!layers().SetCurrent(bank_[layers().CombiNumber])) NotValidCombi();
}

void LyravoxDigitalPiano::InitCombi() { layers().SetCurrent(CombiRecord{}); }

// ---- Selecting a combi ----

bool LyravoxDigitalPiano::COMBI_CHANGE(uint8_t n) {
  if (n >= kCombis) return false;
  layers().CombiNumber = n;
  SelectCombi();
  return true;
}

void LyravoxDigitalPiano::COMBI_UP() {
  KeyboardLayers& l = layers();
  if (l.CombiNumber < kCombis - 1) ++l.CombiNumber;
  SelectCombi();
}

void LyravoxDigitalPiano::COMBI_DOWN() {
  KeyboardLayers& l = layers();
  if (l.CombiNumber > 0) --l.CombiNumber;
  SelectCombi();
}

// Also when the number did not move: the combi is reloaded and sent again.
void LyravoxDigitalPiano::SelectCombi() {
  if (!layers().SetCurrent(bank_[layers().CombiNumber])) {
    NotValidCombi();
    return;
  }
  app_.midi().ResetControllers();
  ApplyCombi();
}

void LyravoxDigitalPiano::NotValidCombi() {
  app_.dialogs().Message(kAppTitle, "NOT VALID COMBI, FILE READING ERROR , IF PERSIST REINSTALL LYRAVOX",
                         platform::MsgIcon::None, platform::MsgButtons::Ok);
}

// ---- Applying the current combi ----

int LyravoxDigitalPiano::ShownVolume(int volume) const {
  const int songVolume = app_.songSettings().SongVolume;
  // Int(song volume / 100 x volume x 1.27) in whole numbers, so 100 and 100 give 127 exactly.
  return std::min(songVolume * volume * 127 / 10000, 127);
}

void LyravoxDigitalPiano::SendController(int channel, int controller, int value) {
  app_.newMidi().SendShortMessage(uint8_t(0xB0 + channel - 1), uint8_t(controller), DataByte(value));
}

void LyravoxDigitalPiano::ApplyCombi() {
  const std::shared_ptr<const CombiRecord> current = layers().Current();
  const CombiRecord& c = *current;
  lblName->setText(QString::fromStdString(c.Name));
  lblNum->setText(QStringLiteral("%1").arg(layers().CombiNumber, 3, 10, QLatin1Char('0')));
  ComboChIn->setCurrentIndex(c.ChannelIn);
  // A selection in the preset lists goes to the synthesizer as a click there does.
  ComboREV->setCurrentIndex(c.RevPreset);
  ComboREV_Click();
  ComboCHO->setCurrentIndex(c.ChoPreset);
  ComboCHO_Click();
  for (int i = 0; i < kLayers; ++i) ShowLayer(c, i);
  for (int i = 0; i < kLayers; ++i) SendLayer(c, i);
}

void LyravoxDigitalPiano::ShowLayer(const CombiRecord& c, int i) {
  const size_t l = size_t(i);
  const int channel = c.OutChannel[l];
  ComboDevOut[l]->setCurrentIndex(channel - 1);
  CheckMute[l]->setChecked(c.Mute[l] == -1);
  DPkeyFrom[l]->setCurrentIndex(c.KeyFrom[l]);
  DPkeyTo[l]->setCurrentIndex(c.KeyTo[l]);
  DPvelFrom[l]->setCurrentIndex(c.VelFrom[l] - 1);
  DPvelTo[l]->setCurrentIndex(c.VelTo[l] - 1);
  DPTranspose[l]->setText(QString::number(int(c.Transpose[l]) - 64));
  ChannelOverride& o = app_.channelOverrides().Channel(channel);
  o.Pan = c.Pan[l];
  o.Reverb = c.Reverb[l];
  o.Chorus = c.Chorus[l];
  o.Resonance = c.Resonance[l];
  o.Cutoff = c.Cutoff[l];
  o.Attack = c.Attack[l];
  o.Release = c.Release[l];
  o.VolumeLevel = c.Volume[l];
  ChannelPortamento[size_t(channel - 1)] = c.Portamento[l];
  ChVol[l]->setText(QString::number(ShownVolume(c.Volume[l])));
}

void LyravoxDigitalPiano::SendLayer(const CombiRecord& c, int i) {
  const size_t l = size_t(i);
  const int channel = c.OutChannel[l];
  const std::pair<int, int> controllers[] = {
      {7, ShownVolume(c.Volume[l])}, {10, c.Pan[l]},    {72, c.Release[l]}, {71, c.Resonance[l]}, {91, c.Reverb[l]},
      {93, c.Chorus[l]},             {74, c.Cutoff[l]}, {73, c.Attack[l]},  {0, c.BankMSB[l]},    {32, c.BankLSB[l]}};
  for (const auto& [controller, value] : controllers) SendController(channel, controller, value);
  app_.newMidi().SendShortMessage(uint8_t(0xC0 + channel - 1), c.Program[l], 0);
  SendController(channel, 5, c.Portamento[l]);
  SendController(channel, 65, c.Portamento[l] != 0 ? 127 : 0);
  ChannelOverride& o = app_.channelOverrides().Channel(channel);
  o.BankMsb = c.BankMSB[l];
  o.BankLsb = c.BankLSB[l];
  o.Program = c.Program[l];
}

// ---- The tick ----

// Volume and the sound controllers stay: the volume clicks and STORE carry them.
void LyravoxDigitalPiano::StatusTimer_Timer() {
  ChangeCurrent([this](CombiRecord& c) {
    if (ComboChIn->currentIndex() >= 0) c.ChannelIn = uint8_t(ComboChIn->currentIndex());
    for (int i = 0; i < kLayers; ++i) {
      const size_t l = size_t(i);
      c.OutChannel[l] = uint8_t(std::clamp(ListNumber(*ComboDevOut[l], c.OutChannel[l]), 1, 16));
      const int channel = c.OutChannel[l];
      // Without a song the main window's label waits for the next play; the sound just
      // picked for the layer shows at once.
      mainw_.ShowChannelProgramName(channel);
      PCNG[l]->setText(mainw_.PCNG[size_t(channel - 1)]->text());
      c.Mute[l] = CheckMute[l]->isChecked() ? -1 : 0;
      if (DPkeyFrom[l]->currentIndex() >= 0) c.KeyFrom[l] = uint8_t(DPkeyFrom[l]->currentIndex());
      if (DPkeyTo[l]->currentIndex() >= 0) c.KeyTo[l] = uint8_t(DPkeyTo[l]->currentIndex());
      c.VelFrom[l] = uint8_t(std::clamp(ListNumber(*DPvelFrom[l], c.VelFrom[l]), 1, 127));
      c.VelTo[l] = uint8_t(std::clamp(ListNumber(*DPvelTo[l], c.VelTo[l]), 1, 127));
      c.Transpose[l] = DataByte(DPTranspose[l]->text().toInt() + 64);
      const ChannelOverride& o = app_.channelOverrides().Channel(channel);
      c.BankMSB[l] = DataByte(o.BankMsb);
      c.BankLSB[l] = DataByte(o.BankLsb);
      // A user sound or kit has no program change that could carry it.
      if (o.Program >= 0 && o.Program <= 127) c.Program[l] = uint8_t(o.Program.load());
      const int values[kSoundLabels] = {o.Pan,    o.Reverb, o.Chorus,  o.Resonance,
                                        o.Cutoff, o.Attack, o.Release, ChannelPortamento[size_t(channel - 1)]};
      for (int k = 0; k < kSoundLabels; ++k) Sound[size_t(k)][l]->setText(QString::number(values[k]));
    }
  });
}
