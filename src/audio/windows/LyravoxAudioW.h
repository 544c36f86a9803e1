// The audio settings window: the master levels of the players, the fine tuning of audio songs,
// and the decks' compressor and enhancer. Every control acts on the players at once; only OK
// writes the settings file. User-interface thread.
#pragma once

#include <QWidget>
#include <array>

class App;
class DspEffectsGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class LyravoxAudioW : public QWidget {
  Q_OBJECT

 public:
  // A fixed tool window over `owner`, without a taskbar entry.
  LyravoxAudioW(App& app, QWidget& owner);
  ~LyravoxAudioW() override;

  // The one window over `owner`, made on first use, loaded and shown modal; an open one is only
  // brought forward.
  static LyravoxAudioW& Open(App& app, QWidget& owner);

  // Master levels and tuning
  QSlider* SliderCHGain;     // "AudioMVOL", players 0..16
  QSlider* SliderCHGain2nd;  // "AudioMVOL2", the second track
  QComboBox* ComboTuning;    // "-100" .. "100" cents
  // The decks' compressor and enhancer (the group's controls)
  DspEffectsGroup* Effects;
  QCheckBox* CheckAudioComp;
  std::array<QSlider*, 3> LSECSl{};
  std::array<QLabel*, 3> LabelLSEC{};
  QCheckBox* CheckEnhancer;
  std::array<QSlider*, 3> LSEENSl{};
  std::array<QLabel*, 3> LabelEnh{};
  QPushButton* cmdOK;
  QPushButton* CMDAnnulla;

  // Set while Form_Load fills the controls.
  bool Loading() const { return loading_; }

 public slots:
  void Form_Load();
  void Form_Unload();
  void SliderCHGain_Change(int value);
  void SliderCHGain2nd_Change(int value);
  void ComboTuning_Click();
  void CmdOk_Click();
  void CmdAnnulla_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildVolumes();
  QWidget* BuildEffects();

  App& app_;
  bool loading_ = false;
  bool loaded_ = false;  // between Form_Load and Form_Unload
};
