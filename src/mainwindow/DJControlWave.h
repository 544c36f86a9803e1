// The DJ panel's scrolling waveform of one deck: the deck's peak summary around its playing
// position, drawn inside the deck's waveform area. User-interface thread.
#pragma once

#include <QWidget>
#include <cstdint>

#include "audio/DeckAnalysis.h"

class QTimer;

// Songs this long or longer get no waveform: its extraction would take too long.
constexpr int32_t kDjWaveLimitMs = 480000;

namespace audio {
class AudioComponent;
}

// How a waveform view draws, read and written whole. Colours are 0x00BBGGRR values.
struct WaveScrollerSettings {
  int32_t Background = 0x000000;   // behind the waveform
  int16_t Border = 1;              // 0: no frame around the view
  int32_t WaveColour = 0x00FF00;   // the peaks
  int32_t GridColour = 0x404040;   // the second marks
  int16_t CursorWidth = 1;         // pixels of the playing-position line
  int32_t CursorShown = 1;         // 0: no playing-position line
  int32_t GridSeconds = 1;         // seconds between marks; 0 none
};

class DjWaveView : public QWidget {
 public:
  DjWaveView(audio::AudioComponent& component, int deck, QWidget* parent);

  void GetSettings(WaveScrollerSettings& settings) const { settings = settings_; }
  void SetSettings(const WaveScrollerSettings& settings);
  // Milliseconds across the view.
  void SetSpan(int32_t ms);
  // On: the view follows the deck's position and shows its summary once there is one.
  void SetOn(bool on);
  bool IsOn() const { return on_; }
  // The deck's summary is read again: a new extraction has started.
  void Reset();
  // One step of the scroll: picks up a finished summary and repaints.
  void Scroll();

  const audio::WaveformSummary& Summary() const { return summary_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  audio::AudioComponent& component_;
  int deck_;
  WaveScrollerSettings settings_;
  int32_t spanMs_ = 10000;
  bool on_ = false;
  audio::WaveformSummary summary_;
  QTimer* scrollTimer_;
};
