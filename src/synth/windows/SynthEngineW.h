// The synthesizer's settings window: polyphony, volume, reverb and chorus levels, the drum
// kit's effect mode, the fine tuning, the compressor and enhancer of the synthesizer's player
// and, hidden, the custom reverb and chorus with their presets. Most controls act on the
// running synthesizer at once; OK stores the rest and writes the settings file.
// User-interface thread.
#pragma once

#include <QWidget>
#include <array>

class App;
class DspEffectsGroup;
class OptionSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class SynthEngineW : public QWidget {
  Q_OBJECT

 public:
  // A fixed tool window over `owner`, without a taskbar entry.
  SynthEngineW(App& app, QWidget& owner);
  ~SynthEngineW() override;

  // The one window over `owner`, made on first use, loaded and shown modal; an open one is only
  // brought forward.
  static SynthEngineW& Open(App& app, QWidget& owner);

  // The compressor and enhancer of player 13 (the group's controls)
  DspEffectsGroup* Frame1;
  QCheckBox* CheckLseComp;
  std::array<QSlider*, 3> LSECSl{};
  std::array<QLabel*, 3> LabelLSEC{};
  QCheckBox* CheckEnhancer;
  std::array<QSlider*, 3> LSEENSl{};
  std::array<QLabel*, 3> LabelEnh{};
  // Polyphony, drum-kit effect mode, fine tuning
  QComboBox* ComboPoly;
  QComboBox* ComboEffDrums;
  QComboBox* ComboTuning;
  // Volume and the two effect levels
  OptionSlider* SliderCHGain;
  OptionSlider* SoundFrev;
  OptionSlider* SoundFCho;
  // Custom reverb and chorus, laid out hidden
  QCheckBox* CheckCustEFF;
  QGroupBox* FrameEff;
  QComboBox* ComboREV;
  QComboBox* ComboCHO;
  std::array<OptionSlider*, 4> ReverbSL{};
  std::array<QLabel*, 4> LabelRev{};
  std::array<OptionSlider*, 5> ChorusSL{};
  std::array<QLabel*, 5> LabelCho{};
  QPushButton* cmdOK;
  QPushButton* CMDAnnulla;

  bool Loading() const { return loading_; }
  bool Filling() const { return filling_; }

 public slots:
  void Form_Load();
  void Form_Unload();
  void ComboTuning_Click();
  void SliderCHGain_Change(int value);
  void SoundFrev_Change(int value);
  void SoundFCho_Change(int value);
  void ReverbSL_Change(int index, int value);
  void ChorusSL_Change(int index, int value);
  void ComboREV_Click(int index);
  void ComboCHO_Click(int index);
  void cmdOK_Click();
  void CMDAnnulla_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildEffects();
  QWidget* BuildChoices();
  QWidget* BuildLevels();
  QWidget* BuildCustomEffects();
  OptionSlider* Slider(const QString& name, int minimum, int maximum, QWidget* parent);
  // The slider takes `value` and its change runs once, whether the value moved or not.
  void MoveTo(OptionSlider* slider, int value);
  void ChangeOf(OptionSlider* slider, int value);

  App& app_;
  bool loading_ = false;
  bool filling_ = false;
  bool loaded_ = false;  // between Form_Load and Form_Unload
};
