// The digital piano: a panel of the main window, right of the mixer, that turns the MIDI input
// into a four-layer live keyboard. While it is shown the input plays through the layers of the
// current combi; the panel shows that combi, sends each layer's sound to its channel, keeps
// the current combi in step with its controls every 200 ms, and selects, stores, copies,
// exports and imports combis of its bank of 128. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "instruments/CombiBank.h"

class App;
class KeyboardLayers;
class Mainw;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class vbkFlat;

class LyravoxDigitalPiano : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLayers = 4;
  static constexpr int kStatusPeriodMs = 200;
  // The sound-controller labels of a layer, in the order of their columns.
  enum SoundLabel { kPan, kRev, kCho, kRes, kCut, kAtk, kRel, kPtm, kSoundLabels };

  LyravoxDigitalPiano(App& app, Mainw& mainw, QWidget* parent);
  ~LyravoxDigitalPiano() override;

  // ---- Public members (LyravoxDigitalPianoCombi.cpp) ----
  // Reads the bank file into the bank; a file that cannot be read, or is not a whole bank of
  // valid combis, is refused with a box and changes nothing.
  bool LoadCOMBIBANK(const std::string& path);
  // Makes combi n current and sends it; false, and nothing changed, above 127.
  bool COMBI_CHANGE(uint8_t n);
  void COMBI_UP();
  void COMBI_DOWN();

  // ---- The bank and the current combi ----
  // The whole bank to `path`, or nothing; false when it could not be written.
  bool SaveCombiBank(const std::string& path);
  // The working bank (written fresh when the program folder has none), then the numbered
  // combi current.
  void LoadDefaultBank();
  // The fresh combi current; the bank and the combi number stay.
  void InitCombi();
  // Shows the current combi in the controls and sends it to its four layer channels.
  void ApplyCombi();
  void FillLists();
  void FillEffectLists();
  // Copies the controls into a new current combi.
  void StatusTimer_Timer();

  // ---- Show and hide (LyravoxDigitalPiano.cpp) ----
  void UserControl_Show();
  void UserControl_Hide();
  void CmdClose_Click();

  // ---- Bank commands (LyravoxDigitalPianoBank.cpp) ----
  void vbkSTORE_Click();
  void vbkCopy_Click();
  void vbkExport_Click();
  void vbkimport_Click();
  void vbkFlat2_Click();  // Reset Combi

  // ---- Layer sound (LyravoxDigitalPianoLayers.cpp); buttons are the released one ----
  void SoundLabel_MouseUp(SoundLabel kind, int layer, Qt::MouseButton button);
  void ChVol_MouseUp(int layer, Qt::MouseButton button);
  void DPTranspose_MouseUp(int layer, Qt::MouseButton button);
  void CheckMute_Click(int layer);
  void PCNG_Click(int layer);
  void ComboREV_Click();
  void ComboCHO_Click();
  // Portamento time of channels 1 to 16 at [channel - 1].
  std::array<int32_t, 16> ChannelPortamento{};

  const CombiBank& bank() const { return bank_; }

  // ---- Controls; (i) one per layer ----
  QLabel *lblName, *lblNum;
  QPushButton *CombiDec, *CombiInc;
  QLabel* LabelInput;
  QComboBox *ComboChIn, *ComboREV, *ComboCHO;
  QLabel *LabelRev, *LabelCho, *LabelOut, *LabelRange;
  std::array<QLabel*, kLayers> PCNG{}, ChVol{}, DPTranspose{};
  std::array<QComboBox*, kLayers> ComboDevOut{}, DPkeyFrom{}, DPkeyTo{}, DPvelFrom{}, DPvelTo{};
  std::array<QPushButton*, kLayers> CheckMute{};
  std::array<std::array<QLabel*, kLayers>, kSoundLabels> Sound{};  // LPan(i) is Sound[kPan][i] ...
  QLabel *Label1, *Label2;
  vbkFlat *vbkSTORE, *vbkCopy, *vbkExport, *vbkimport, *CmdClose;
  QPushButton *vbkFlat2, *ButtonExit;
  QTimer* StatusTimer;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildLayerRow(int layer, int top);
  void BuildCommands();
  void FocusBack();
  KeyboardLayers& layers();
  // The current combi with `change` made, swapped in whole.
  template <typename Change>
  void ChangeCurrent(Change change);
  // The layer's output channel in the current combi, 1-16.
  int LayerChannel(int layer);
  // Int(song volume / 100 x volume x 1.27), held to a data byte.
  int ShownVolume(int volume) const;
  void SendController(int channel, int controller, int value);
  void SendLayer(const CombiRecord& combi, int layer);
  void ShowLayer(const CombiRecord& combi, int layer);
  // The controllers that STORE takes from the channels into the current combi.
  void TakeChannelSounds(CombiRecord& combi);
  void SelectCombi();
  void NotValidCombi();

  App& app_;
  Mainw& mainw_;
  CombiBank bank_ = FreshCombiBank();
};

template <typename Change>
void LyravoxDigitalPiano::ChangeCurrent(Change change) {
  CombiRecord next = *layers().Current();
  change(next);
  layers().SetCurrent(next);
}
