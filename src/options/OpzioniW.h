// The options window: the editor of the settings store, eight pages of which the user reaches
// 0, 1, 2 and 4, and a hidden holder whose controls carry their settings through each opening.
// Built anew at each opening (App loads it, its close lets it go). User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class App;
class ColorSwatch;
class LinesBox;
class NumberBox;
class OptionSlider;
class PageButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
struct OptionControl;
struct Settings;

class OpzioniW : public QWidget {
  Q_OBJECT

 public:
  explicit OpzioniW(App& app);
  ~OpzioniW() override;

  // Load and close
  // Prepares the window at each opening; run again by the settings import, it fills every list
  // anew, each entry once.
  void Form_Load();
  void LocalizeOptionsDialog();
  // Runs however the window is closed (Cancel, Esc, the close box, the program's exit): what
  // was loaded is unloaded, the main window and, but at the exit, the MIDI devices come back.
  void Form_Unload();
  // The close of the program's exit: the same, but the MIDI devices the exit closed stay closed.
  void CloseAtExit();
  void ClearNowPlaying();
  void Command1_Click();  // Cancel

  // Showing the settings and the devices
  void ShowSettings();
  // The stored device numbers checked against the lists, reset where beyond them (with a
  // message), then selected.
  void CheckDevices();
  void READ_MIDI_DEVICE_INFO();
  void READ_AUDIO_DEVICE_INFO();
  // The handlers that act while the window loads
  void ComboPosSlist_Click();
  void ComboStretch_Click();
  void CheckSlistBold_Click();
  void ComboFonts_Click();
  void SynthEngine_Click();
  void MidiAndSynth_Click();
  void ComboMidiInputs_Click();

  // Storing and applying
  // Every control into its setting, the language into lang.def, the store into lxopt.ini.
  void DialogToOptions();
  // The settings brought into the running program; each step goes on after a failing one.
  void ApplyOptions();
  void CmdAPPLY_Click();
  void ComboLanguage_Click();

  // Commands (OpzioniWCommands.cpp)
  void Command3_Click();  // factory reset
  void CMDAUTO_Click();   // the preset for slow computers
  void CmdCheckNewMidi_Click();
  void CmdCheckNewAudio_Click();
  // The first activation in the run presses the first page button.
  void Form_Activate();
  void vbkExport_Click();
  void vbkimport_Click();

  // Pickers (OpzioniWPickers.cpp)
  void PickSwatchColour(ColorSwatch* swatch);
  void CmdFont_Click();
  void ComboTema_Click();
  void CmdSythSf2_Click();
  void CmdSythDefault_Click();

  // Pages
  void ShowOptionsPage(int16_t page);
  // The karaoke font sample in "Karaoke Font", "Mbld" and "Mitlc"; its size stays.
  void ShowFontSample();

  // Editors
  // Each slider with a mirror label: the label shows the value, and the audio sliders mark the
  // audio set-up changed once the window has loaded.
  void SliderChanged(OptionSlider* slider);
  void SliderReset(OptionSlider* slider);
  void NumberBox_DblClick(NumberBox* box);
  void NumberBox_Validate(NumberBox* box);
  void LbColor_DblClick(int index);
  void TextSysEx_Validate();
  // The SysEx text check: pairs of hex digits, one blank or "|" between them; a last byte of one
  // digit is refused too, as it would go out as a broken message.
  static bool IsBadSysExText(const std::string& text);

  // The window's state besides its controls (-1 set)
  int16_t IsLoading = 0;
  int16_t AudioSetupChanged = 0;
  int16_t LanguageChanged = 0;
  std::string SoundFontFile;  // the chosen SoundFont; empty for the default bank
  // Whether a screen font equals "SLISTFONT" exactly, noted while the font list is built.
  bool SongListFontFound = false;

  // Pages and page buttons
  std::array<QGroupBox*, 8> Frame{};
  QGroupBox* FrameNotUsed;
  std::array<PageButton*, 8> Option1{};

  // Page 0: general
  QComboBox* ComboLanguage;
  QComboBox* ComboFps;
  std::array<QComboBox*, 3> ComboMelody{};  // 0 on page 0, 1 and 2 in the holder
  QComboBox* ComboRowList;
  QComboBox* ComboListOrder;
  QComboBox* ComboCellHeight;
  QComboBox* ComboSlistCol;
  QComboBox* ComboMaxCarCell;
  QCheckBox* NOStartSubito;
  QCheckBox* CheckFrameSkip;
  QCheckBox* CheckWatch;
  QCheckBox* CheckRand;
  QCheckBox* CheckAutoUpgrade;
  QCheckBox* CheckMelodyBar;
  QCheckBox* CheckdblBuff;
  QCheckBox* CheckStop;
  std::array<ColorSwatch*, 12> SongListColor{};  // 0..5 on page 0, 6..11 on page 6
  std::array<QPushButton*, 12> CmdChCol{};
  std::array<QLabel*, 12> LabelClSl{};
  std::array<QLabel*, 11> SlistLabel{};  // 0, 1, 3, 4, 9 on page 0; 2, 5..8, 10 on page 6
  std::array<QLabel*, 2> LabelGen{};
  std::array<QLabel*, 3> LabelOG{};  // 2 on page 0, 0 and 1 in the holder
  QLabel* LabelInterfaccia;
  std::array<QFrame*, 2> LineGen{};

  // Page 1: MIDI
  QComboBox* OutputDevCombo;
  QPushButton* CmdCheckNewMidi;
  OptionSlider* SliderRis;
  QLabel* LabelRistimer;
  QComboBox* ComboMTask;
  QComboBox* ComboWaitPrimaNota;
  QComboBox* SysCombo;
  QCheckBox* CheckDedavu;
  QCheckBox* CheckSysex;
  QCheckBox* MidiReset;
  QCheckBox* CheckMidiComp;
  QCheckBox* Primanota;
  NumberBox* LabelMaxDyn;
  NumberBox* LabelMinDyn;
  NumberBox* labelbaseVol;
  QLabel* LabelStabilize;
  QLabel* Label13;
  QLabel* Label9;
  QLabel* LabelMtask;
  std::array<QLabel*, 2> Label33{};  // 0 on page 1, 1 in the holder
  QLabel* Label11;
  QLabel* Label1;
  QLabel* Label12;

  // Page 2: audio and video
  QComboBox* ComboAudio;
  QPushButton* CmdCheckNewAudio;
  OptionSlider* SliderFw;
  QLabel* labelGrFW;
  OptionSlider* SliderAudioBuff;
  QLabel* LabelBuff;
  OptionSlider* SliderAD;
  QLabel* LblAD;
  QCheckBox* CheckVideoEngine;
  QCheckBox* CheckNoDistTempo;
  QCheckBox* CheckAudioSync;
  QCheckBox* CheckPreload;
  QCheckBox* CheckFastLoad;
  QCheckBox* CheckAudioSilence;
  QLabel* Label30;
  QLabel* Label31;
  QLabel* Label2;
  QLabel* LabelBff;
  std::array<QLabel*, 2> Label3{};  // 0 on page 2, 1 in the holder

  // Page 3: chords and text (in the holder)
  QComboBox* ComboNotation;
  QComboBox* ComboBarSize;
  QComboBox* ComboChordBarCells;
  QCheckBox* CheckNoBass;
  QCheckBox* CheckChoTrans;
  QCheckBox* CheckGEM;
  QCheckBox* CheckChordMel;
  QCheckBox* CheckTxtKmon;
  std::array<QCheckBox*, 2> CheckTXTRTF{};
  QCheckBox* CheckScrollChord;
  std::array<ColorSwatch*, 6> ShapeCho{};
  std::array<QPushButton*, 6> CommandCD{};
  std::array<ColorSwatch*, 3> ShapeTXT{};
  std::array<QPushButton*, 3> CmdTXTCOL{};
  QPushButton* CMD_TXTFNT;
  std::array<QLabel*, 5> Label22{};  // 0, 1 on page 4; 2 in the holder; 3, 4 on page 3
  QLabel* LabelNotazione;
  QLabel* Label19;
  std::array<QLabel*, 7> LabelCB{};
  std::array<QLabel*, 1> LabelTextRTF{};
  std::array<QLabel*, 3> LabelTxtCol{};

  // Page 4: karaoke and pictures
  QComboBox* ComboTema;
  QComboBox* ComboKar;
  QComboBox* ComboKar2;
  QComboBox* ComboStretch;
  QComboBox* ComboExtraDim;
  QCheckBox* CheckCodify;
  QCheckBox* CheckSfondo;
  OptionSlider* SliderKarOffset;
  QLabel* LabeloffsetValue;
  QPushButton* CmdFont;
  QLabel* LabelFont;
  ColorSwatch* ShapeColor;
  QPushButton* CustCol;
  std::array<ColorSwatch*, 5> LbColor{};
  std::array<ColorSwatch*, 2> ShapeKarColor{};
  std::array<ColorSwatch*, 2> ShapeBackColor{};
  ColorSwatch* ShapeOutColor;
  ColorSwatch* ShapeExtraColor;
  std::array<QPushButton*, 6> CmdKarCol{};
  std::array<QLabel*, 2> LabelKB{};
  std::array<QLabel*, 2> LabelKO{};
  QLabel* LabelKS;
  QLabel* LabelExColor;
  QLabel* ColorPers;
  std::array<QLabel*, 2> LabelAbbK{};
  QLabel* Label5;
  QLabel* LabelkarOffset;
  QLabel* Label7;
  QLabel* Label8;

  // Page 5: CD+G
  QCheckBox* CheckCDGBkg;
  QCheckBox* CheckCDGBorder;
  OptionSlider* SliderCDGR;
  OptionSlider* SliderCDGG;
  OptionSlider* sliderCDGB;
  OptionSlider* SliderCDGD;
  QLabel* LblCDGD;
  QLabel* Label36;
  QLabel* Label14;
  QLabel* Label15;
  QLabel* Label16;
  QLabel* Label10;
  QLabel* Label17;

  // Page 6: song list
  QComboBox* ComboFonts;
  QComboBox* ComboSlistWidth;
  QComboBox* ComboStileGriglia;
  QComboBox* ComboStileTesto;
  QComboBox* ComboTipoRic;
  QComboBox* ComboInterpMet;
  QComboBox* ComboPosSlist;
  QCheckBox* CheckSlistBold;
  QCheckBox* CheckStyleDisable;
  QCheckBox* CheckKarIco;
  QCheckBox* CheckLesList;
  QCheckBox* CheckPreloadSlsit;
  QCheckBox* CheckSlistExec;
  QCheckBox* CheckIntP;
  QCheckBox* CheckSlistMon;

  // Page 7: MIDI 2 (in the holder)
  QComboBox* ComboSysExMode;
  QComboBox* ComboSysSleep;
  LinesBox* TextSysEx;
  QCheckBox* CheckIgnoraSysex;
  QCheckBox* CheckPc1;
  QCheckBox* CheckOnlySelectedCtr;
  QCheckBox* noteOFF;
  QCheckBox* LightLoad;
  QCheckBox* CheckMidiOptimize;
  QCheckBox* CheckSysList;
  QCheckBox* CheckAllowMultiOut;
  QLabel* LabelSysSleep;
  QLabel* LabelSysexEsempio;

  // The holder's own controls
  QComboBox* ComboSpacebar;
  QComboBox* ComboTast10;
  QComboBox* ComboTablet;
  QComboBox* ComboSearchPos;
  QComboBox* ComboWait;
  QComboBox* ComboAutoMix;
  QComboBox* ComboTko;
  QComboBox* ComboMetS1;
  QComboBox* ComboMetS2;
  QComboBox* ComboMidiInputs;
  QComboBox* ComboIgnoreTrack;
  QComboBox* ComboMetMethod;
  QComboBox* ComboKeySens;
  QComboBox* ComboInitMet;
  QComboBox* ComboMedia;
  QComboBox* ComboVideoAssMon;
  QComboBox* ComboMediaImg;
  QComboBox* OutputDevMetronomo;
  QComboBox* ComboAudio2;  // secondary (cue) device
  QComboBox* ComboAudio3;  // second track
  QComboBox* ComboAudio4;  // synthesizer
  QCheckBox* CheckCanGain;
  QCheckBox* CheckDoubleEsc;
  QCheckBox* CheckHideTablet;
  QCheckBox* CheckContrastoElevato;
  QCheckBox* CheckStartChord;
  QCheckBox* CheckStartMelody;
  QCheckBox* CheckLed;
  QCheckBox* CheckVU;
  QCheckBox* CheckCountDown;
  QCheckBox* Check_stopAnchePre;
  QCheckBox* CheckLocMelody;
  QCheckBox* Check_Usa_tacche_metr;
  QCheckBox* MidiAndSynth;
  QCheckBox* CheckLocMode;
  QCheckBox* CheckMetric;
  QCheckBox* UltimaNota;
  QCheckBox* SynthEngine;
  QCheckBox* CheckUseSecondDevice;
  QCheckBox* CheckAsioDriver;
  QCheckBox* CheckAudioComp;
  QCheckBox* CheckForceWaveKar;
  QCheckBox* CheckVideoProp;
  QCheckBox* CheckAssoLoop;
  QCheckBox* CheckVideoOnlyKar;
  QCheckBox* CheckNoExtVideo;
  QCheckBox* CheckSign;
  QCheckBox* CheckFixKarMon;
  QCheckBox* CheckLogKmon;
  QCheckBox* CheckVisPrenKaromn;
  std::array<NumberBox*, 2> VolMetT{};
  NumberBox* MeShT;
  OptionSlider* SliderIN;
  QLabel* LabelIN;
  OptionSlider* SliderOUT;
  QLabel* LabelOUT;
  QPushButton* CmdMetTest;
  QPushButton* CmdSythSf2;
  QPushButton* CmdSythDefault;
  QPushButton* Command6;
  QPushButton* Command7;
  std::array<QPushButton*, 2> CmdBanner{};
  QLabel* KarImg;
  QLabel* ImageBanner;
  QLabel* LabelWlse;
  std::array<QLabel*, 2> LabelSpaceBar{};
  QLabel* LabelTast10;
  QLabel* LabelAutomIX;
  std::array<QLabel*, 3> LabelmidiInput{};
  QLabel* Label21;
  QLabel* LabelB_iniziali;
  QLabel* LabelMetSnds;
  QLabel* Label34;
  QLabel* Label18;
  QLabel* LabelShMet;
  QLabel* LabelSO;
  QLabel* LabelSI;
  QLabel* LabelColoriSl;
  QLabel* LabelSfMon;

  // Outside the pages
  QPushButton* CmdAPPLY;
  QPushButton* Command1;
  QPushButton* Command3;
  QPushButton* CMDAUTO;
  QPushButton* vbkExport;
  QPushButton* vbkimport;
  QLabel* Label4;
  QLabel* Logo2;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  App& app_;
  bool unloaded_ = false;
  bool closingAtExit_ = false;
  // Whether the last transfer saved the settings file; when it could not, applying keeps the
  // choices in memory instead of reading the old file back.
  bool settingsSaved_ = true;

  // Building (OpzioniWPages.cpp)
  void BuildPageButtons();
  void BuildPage0();
  void BuildPage1();
  void BuildPage2();
  void BuildPage3();
  void BuildPage4();
  void BuildPage5();
  void BuildPage6();
  void BuildPage7();
  void BuildHolder();
  void BuildCommands();
  void ConnectEditors();
  void ConnectLoadHandlers();
  void ConnectChangeMarks();
  void ConnectCommands();
  void ConnectPickers();
  void PickPicture(std::string& setting, QLabel* picture, bool choose);
  void MarkAudioSetupChanged();
  // Storing and applying (OpzioniWTransfer.cpp, OpzioniWApply.cpp)
  void StoreSetting(const OptionControl& row, Settings& next);
  void ReloadSettingsAndChannels();
  // Showing the settings (OpzioniWShow.cpp)
  void ShowSetting(const OptionControl& row);
  void ShowSlistWidth();
  void ShowSynthesizerSwitches();
  void ShowSecondDevice();
  void ShowTextFontSample();
  // The lists of choices (OpzioniWLists.cpp)
  void FillChoiceLists();
  void FillFontList();
};
