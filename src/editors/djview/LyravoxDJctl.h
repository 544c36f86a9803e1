// The DJ deck view: one frame per song deck ("DJ player 1" for deck 0, "DJ player 2" for
// deck 1) with the deck's song, speed, scrolling waveform and an equaliser of that deck alone,
// and a small mixer frame. While it is shown the song lists hold audio songs only and the
// main window draws no lyrics (the view flag). User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class App;
class DjWaveView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;

class LyravoxDJctl : public QWidget {
  Q_OBJECT

 public:
  LyravoxDJctl(App& app, QWidget* parent);

  // Called when the view is shown; there is nothing it must fetch.
  void GETTING_INFO() {}
  // The active deck's side copies the main window's song and mixer values.
  void RefreshActiveDeck();

  void UserControl_Show();
  void UserControl_Hide();
  // Band 0, 1 or 2 of deck 0's (SliderEq1) or deck 1's (SliderEq2) equaliser.
  void SliderEq1_Change(int band, int value);
  void SliderEq2_Change(int band, int value);

  // The tempo change of deck 0 and deck 1 in percent as last read (0: the song's own speed).
  float Deck1Tempo = 0;
  float Deck2Tempo = 0;

  // ---- Controls; the deck frames hold the same set, suffix 1 for deck 0, 2 for deck 1 ----
  QGroupBox *FrameDeck1, *FrameDeck2, *FrameMix;
  QLabel *labelTitle1, *labelTitle2, *labelInterpreter1, *labelInterpreter2;
  QLabel *LabelSpeed1, *LabelSpeed2, *labelBPM1, *labelBPM2;
  QSlider *SliderTempo1, *SliderTempo2;
  std::array<QSlider*, 3> SliderEq1{}, SliderEq2{};
  QSlider *SliderCHGain1, *SliderCHGain2;
  QCheckBox *CheckLockDeck1, *CheckLockDeck2;
  std::array<QSlider*, 2> SliderTime{};
  DjWaveView *PWave1, *PWave2;
  QSlider *SliderCh1Vol, *SliderCh2Vol, *SliderFader;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct DeckControls {
    QGroupBox* frame;
    QLabel *title, *interpreter, *speed, *bpm;
    QSlider* tempo;
    std::array<QSlider*, 3>* eq;
    QSlider* gain;
    QCheckBox* lock;
    QSlider* time;
    DjWaveView* wave;
    QSlider* volume;
    float* tempoRead;
  };
  DeckControls Deck(int deck);
  void BuildDeck(int deck, const char* caption);
  void BuildMixer();
  void PlaceFrames();
  void SetDeckBand(int deck, int band, int value);
  // A loaded deck without a summary gets one; the view shows it once it is there.
  void StartSummary(int deck);
  void DeckLoaded(int deck);

  App& app_;
};
