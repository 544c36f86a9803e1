// Posting of the audio component's events; any thread.
#include "audio/AudioEvents.h"

#include <mutex>

#include "audio/QueuedCall.h"

namespace audio {

// Turns each Post call into a closure that emits the matching signal and passes it to
// PostQueuedCall with this object, so the emit happens when the closure runs. The closures hold
// their arguments by value. QueuedCallHandover returns one process-wide mutex, built on the first
// call, which C++ keeps to a single construction even when several threads arrive together.
std::mutex& QueuedCallHandover() {
  static std::mutex handover;
  return handover;
}

void AudioEvents::PostEnded(int player) {
  PostQueuedCall(this, [this, player] { emit PlaybackEnded(player); });
}

void AudioEvents::PostLoadFinished(int player) {
  PostQueuedCall(this, [this, player] { emit LoadFinished(player); });
}

// The capture copies the QString although the parameter is a reference: a caller may pass a
// temporary, as AudioGraph::FinishLoad does, which is gone once the call returns.
void AudioEvents::PostLoadFailed(int player, const QString& message) {
  PostQueuedCall(this, [this, player, message] { emit LoadFailed(player, message); });
}

void AudioEvents::PostLevels(int player, int left, int right) {
  PostQueuedCall(this, [this, player, left, right] { emit Levels(player, left, right); });
}

void AudioEvents::PostBpmDetected(int player, float bpm) {
  PostQueuedCall(this, [this, player, bpm] { emit BpmDetected(player, bpm); });
}

void AudioEvents::PostWaveformStarted(int player) {
  PostQueuedCall(this, [this, player] { emit WaveformStarted(player); });
}

void AudioEvents::PostWaveformProgress(int player, int percent) {
  PostQueuedCall(this, [this, player, percent] { emit WaveformProgress(player, percent); });
}

void AudioEvents::PostExportStarted() {
  PostQueuedCall(this, [this] { emit ExportStarted(); });
}

void AudioEvents::PostExportProgress(int percent) {
  PostQueuedCall(this, [this, percent] { emit ExportProgress(percent); });
}

void AudioEvents::PostExportFinished(int player) {
  PostQueuedCall(this, [this, player] { emit ExportFinished(player); });
}

void AudioEvents::PostDjPanelAction(int deck) {
  PostQueuedCall(this, [this, deck] { emit DjPanelAction(deck); });
}

void AudioEvents::PostStartPosition(int positionMs) {
  PostQueuedCall(this, [this, positionMs] { emit StartPosition(positionMs); });
}

}  // namespace audio
