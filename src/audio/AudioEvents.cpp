// Posting of the audio component's events; any thread.
#include "audio/AudioEvents.h"

#include <utility>

namespace audio {

void AudioEvents::PostEnded(int player) {
  QMetaObject::invokeMethod(this, [this, player] { emit PlaybackEnded(player); }, Qt::QueuedConnection);
}

void AudioEvents::PostLoadFinished(int player) {
  QMetaObject::invokeMethod(this, [this, player] { emit LoadFinished(player); }, Qt::QueuedConnection);
}

void AudioEvents::PostLoadFailed(int player, const QString& message) {
  QMetaObject::invokeMethod(this, [this, player, message] { emit LoadFailed(player, message); },
                            Qt::QueuedConnection);
}

void AudioEvents::PostLevels(int player, int left, int right) {
  QMetaObject::invokeMethod(this, [this, player, left, right] { emit Levels(player, left, right); },
                            Qt::QueuedConnection);
}

namespace {

template <typename Signal>
void Queue(AudioEvents* events, Signal raise) {
  QMetaObject::invokeMethod(events, std::move(raise), Qt::QueuedConnection);
}

}  // namespace

void AudioEvents::PostBpmDetected(int player, float bpm) {
  Queue(this, [this, player, bpm] { emit BpmDetected(player, bpm); });
}

void AudioEvents::PostWaveformStarted(int player) {
  Queue(this, [this, player] { emit WaveformStarted(player); });
}

void AudioEvents::PostWaveformProgress(int player, int percent) {
  Queue(this, [this, player, percent] { emit WaveformProgress(player, percent); });
}

void AudioEvents::PostExportStarted() {
  Queue(this, [this] { emit ExportStarted(); });
}

void AudioEvents::PostExportProgress(int percent) {
  Queue(this, [this, percent] { emit ExportProgress(percent); });
}

void AudioEvents::PostExportFinished(int player) {
  Queue(this, [this, player] { emit ExportFinished(player); });
}

void AudioEvents::PostDjPanelAction(int deck) {
  Queue(this, [this, deck] { emit DjPanelAction(deck); });
}

void AudioEvents::PostStartPosition(int positionMs) {
  Queue(this, [this, positionMs] { emit StartPosition(positionMs); });
}

}  // namespace audio
