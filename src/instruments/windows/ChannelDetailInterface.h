// The channel strip beside the main window's 16-channel panel: one MIDI channel's sound, bank,
// output, mixer values, mute, solo and restore, on the first of three pages. Every edit acts
// on the live channel state at once and is not saved with the song. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class App;
class Mainw;
class OptionSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class ChannelDetailInterface : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFamilies = 28;
  // The pages that are not in place wait this far to the right.
  static constexpr int kPageAside = 600;

  ChannelDetailInterface(App& app, Mainw& mainWindow);
  ~ChannelDetailInterface() override;

  // Pages, fill and refresh (ChannelDetailInterface.cpp).
  void UserControl_Show();
  void UserControl_FirstPage();
  void UpdateDeviceAndSoundGroups();
  void CheckTimer_Timer();
  void Activer_MouseDown();
  void CmdSolo_Click();
  void cmdRestore_Click();
  void LabelDevice_Click();
  void cmbCh_Click(int index);
  void CmdClose_Click();

  // Instrument picker and bank entry (ChannelDetailSounds.cpp).
  void SetFamilyCaptions(uint8_t mode);
  void Family_Click(int index);
  void EditPc_Click();
  void CmdOK_Click();
  void Discard_Click();
  void PCTEST_MouseDown();
  void PCTEST_MouseUp();

  // Sliders and the lock (ChannelDetailSliders.cpp). The change handlers store and send as a
  // user's move does; the reset handlers set the default and run the change handler.
  void SliderChVol_Change(int value);
  void SliderPanch_Change(int value);
  void SliderRevCh_Change(int value);
  void SliderChoCh_Change(int value);
  void SoundSlider_Change(int slider, int value);  // index into SoundSliders
  void SliderVibDCh_Change(int value);
  void SliderKeyCH_Change(int value);
  void SliderChVol_Reset();
  void SliderPanch_Reset();
  void SoundSlider_Reset(int slider);
  void SliderVibDCh_Reset();
  void SliderKeyCH_Reset();
  void CheckNoTranspose_MouseDown();

  // Pages.
  QGroupBox* Frame1;  // "Channel Manager"
  QGroupBox* Frame2;  // "Drum Editing"
  QGroupBox* Frame3;  // "Sound Editor"
  // Channel Manager.
  QComboBox* cmbCh;
  QLabel* LabelTipo;
  QLabel* lblPc;
  QLabel* LabelInstrName;
  QLabel* LabelChan;  // kept blank
  std::array<QPushButton*, kFamilies> Family{};
  QPushButton* EditPc;
  QWidget* FrameBank;
  QLineEdit* E_PC;
  QLineEdit* E_MSB;
  QLineEdit* E_LSB;
  QPushButton* CmdOK;
  QPushButton* Discard;
  QPushButton* PCTEST;
  QLabel* LabelDeviceTitle;  // "Track midi Device"
  QLabel* LabelDevice;
  OptionSlider* SliderChVol;
  OptionSlider* SliderPanch;
  OptionSlider* SliderRevCh;
  OptionSlider* SliderChoCh;
  OptionSlider* SliderKeyCH;
  QLabel* LabelVOLUME;
  QLabel* LabelPAN;
  QLabel* LabelREVERB;
  QLabel* LabelCHORUS;
  QLabel* LabelKey;
  // Cutoff, resonance, attack, release, decay, vibrato depth, vibrato rate.
  enum SoundSlider { Cutoff, Resonance, Attack, Release, Decay, VibratoDepth, VibratoRate, kSoundSliders };
  std::array<OptionSlider*, kSoundSliders> SoundSliders{};  // SliderCffCh … SliderVibRCh
  std::array<QLabel*, kSoundSliders> SoundLabels{};
  OptionSlider* SliderVibDCh;
  QLabel* LabelDyn;
  QCheckBox* CheckNoTranspose;
  QPushButton* Activer;
  QPushButton* CmdSolo;
  QPushButton* cmdRestore;
  QPushButton* CmdClose;
  QTimer* CheckTimer;
  int16_t SoloFlag = 0;  // -1 while the solo button has soloed a channel

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildManagerPage();
  void BuildSoundControls();
  void BuildSliders(int top);
  void ShowPage(QGroupBox* page);
  enum MixerValue { Pan, Reverb, Chorus };
  void MixerSlider_Change(MixerValue which, int value);
  void ShowBankFrame(bool shown);
  void BankBox_Change(QLineEdit* box);
  void SendBankBoxes(int channel);
  int Channel() const;  // SelectedChannel when 1..16, else 0
  void ShowProgram(int channel);

  App& app_;
  Mainw& w_;
};
