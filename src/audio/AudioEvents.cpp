// Posting of the audio component's events; any thread.
#include "audio/AudioEvents.h"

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

}  // namespace audio
