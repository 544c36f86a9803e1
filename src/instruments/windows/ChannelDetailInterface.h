// The channel strip beside the main window's 16-channel panel: one MIDI channel's sound, bank,
// output, mixer values, mute, solo and restore on its first page, the song's drum parts on
// the second and the user sounds on the third. Every edit acts on the live channel state at
// once and is not saved with the song; only the user sounds go to their file.
// User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <bitset>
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
class StripPicture;
class vbkFlat;

class ChannelDetailInterface : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFamilies = 28;
  static constexpr int kDrumParts = 8;
  static constexpr int kUserFamilies = 12;
  static constexpr int kUserSlots = 8;
  static constexpr int kUserSliders = 8;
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
  void CheckTimer2_Timer();

  // Drum Editing (ChannelDetailDrums.cpp). Parts count from 1.
  void CmdDrumEdit_Click();
  void RefreshDrumParts();
  void ScanUsedDrumNotes();
  void ApplyDrumPartsIfShown();
  void DmKey_Click(int part);
  void DMfromSelector_Click(int note);
  void DMkeyTo_Click(int part, int note);
  void DMdyn_Change(int part, int value);
  void DMdyn_Reset(int part);
  void ResetNote_Click();
  void PrWOld_Click(int part);
  void PrWNew_Click(int part);
  void DrawDrumView();

  // Sound Editor (ChannelDetailUserSounds.cpp). Families and slots count from 0 here.
  void CmdGoUser_Click();
  void SelectFirstUserSound();
  void SelectUserFamily(int family);
  void USERPROG_Click(int slot);
  void LoadUserSoundIntoEditor(int n);
  void SaveEditedUserSound();
  void cmdExp_Click();
  void VbkFlat2_Click();
  void SendEditedSound(int channel);
  void PictureTest_MouseDown(int x, int y);
  void PictureTest_MouseUp();
  // The strip's key events: the Ctrl test of the edited sound.
  void SoundEditor_KeyDown(int16_t keyCode);
  void SoundEditor_KeyUp();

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
  vbkFlat* vbkFlat1;  // to the drum page
  QTimer* CheckTimer;
  int16_t SoloFlag = 0;  // -1 while the solo button has soloed a channel

  // Drum Editing; index part - 1.
  StripPicture* DrumView;  // the song's drum notes, lit as they play
  std::array<QLabel*, kDrumParts> DmKey{};
  std::array<QComboBox*, kDrumParts> DMkeyTo{};
  std::array<OptionSlider*, kDrumParts> DMdyn{};
  std::array<QPushButton*, kDrumParts> PrWOld{};
  std::array<QPushButton*, kDrumParts> PrWNew{};
  QComboBox* DMfromSelector;  // the source-note chooser, shown over the part's label
  QPushButton* ResetNote;
  QPushButton* CmdPrev;
  QPushButton* CmdGoUser;
  QTimer* CheckTimer2;
  int DrumPartEdited = 1;
  std::bitset<128> UsedDrumNotes;

  // Sound Editor.
  std::array<QPushButton*, kUserFamilies> EditFam{};
  std::array<QPushButton*, kUserSlots> USERPROG{};
  QLineEdit* TextName;
  QLineEdit* TEXTPCG;
  QLineEdit* TEXTMSB;
  QLineEdit* TEXTLSB;
  // Slider6 … Slider13: the sound's controller values 1..8.
  std::array<OptionSlider*, kUserSliders> UserSliders{};
  QPushButton* CmdSaveSound;
  QPushButton* cmdExp;
  vbkFlat* VbkFlat2;  // import
  QPushButton* cmdDrumEdit;
  StripPicture* PictureTest;  // the test keyboard
  int UserFamily = 1;  // 1..12
  int UserSlot = 1;    // 1..8
  uint8_t TestNote = 0;
  int16_t CtrlHeld = 0;  // -1 while the Ctrl test sounds

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildManagerPage();
  void BuildSoundControls();
  void BuildSliders(int top);
  void BuildDrumPage();
  void BuildSoundEditorPage();
  void BuildUserSoundControls(int top);
  vbkFlat* FlatButton(QWidget* page, const char* name, const char* caption, int left, int top, int width, int height);
  void PlayDrumPreview(uint8_t note, int part);  // at the part's level
  void PaintTestKeyboard();
  void UserNumberBox_Change(QLineEdit* box);
  bool PageInPlace(const QGroupBox* page) const;
  void InstallSoundEditorKeys();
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
