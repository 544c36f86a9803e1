// The compressor and enhancer group of the audio settings windows: a check box and three
// sliders each, the value labels and their rules, and the double-click resets. The window that
// holds it says which settings the group edits and what applies them. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QSlider;

// The settings one group edits.
struct DspEffectValues {
  bool& compressorOn;
  float& compressorGain;
  float& compressorThreshold;
  float& compressorRatio;
  bool& enhancerOn;
  float& enhancerGain;
  float& enhancerStep;  // the frequency step; the label shows the centre in Hz
  float& enhancerWidth;
};

class DspEffectsGroup : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<DspEffectValues()> values;
    // Each applies its effect on the window's players; `present` when it is there already.
    std::function<void(bool on, bool present)> applyCompressor;
    std::function<void(bool on, bool present)> applyEnhancer;
    // While it says so, the check boxes and sliders do nothing.
    std::function<bool()> loading;
  };

  // `title` over the frame; the compressor's check box with its caption and name.
  DspEffectsGroup(const char* title, const char* compressorCaption, const char* compressorName, Hooks hooks,
                  QWidget* parent);

  QCheckBox* CheckComp;
  std::array<QSlider*, 3> LSECSl{};  // gain, threshold, ratio step (ratio = step / 5)
  std::array<QLabel*, 3> LabelLSEC{};
  QCheckBox* CheckEnhancer;
  std::array<QSlider*, 3> LSEENSl{};  // gain, frequency step, width
  std::array<QLabel*, 3> LabelEnh{};

  // The check boxes, sliders and labels from the settings, applying nothing.
  void Fill();

 public slots:
  void CheckComp_Click();
  void CheckEnhancer_Click();
  void LSECSl_Scroll(int index, int value);
  void LSEENSl_Scroll(int index, int value);
  void LSECSl_Reset(int index);
  void LSEENSl_Reset(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSlider* EffectSlider(const char* name, int index, int minimum, int maximum);

  Hooks hooks_;
};
