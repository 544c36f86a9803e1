// The audio component's events. Any thread posts them; they reach the user-interface thread
// as queued signals, in the order they were posted.
#pragma once

#include <QObject>
#include <QString>

namespace audio {

class AudioEvents final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void PostEnded(int player);
  void PostLoadFinished(int player);
  void PostLoadFailed(int player, const QString& message);
  void PostLevels(int player, int left, int right);

 signals:
  // The player has played its last frame.
  void PlaybackEnded(int player);
  // An asynchronous open has finished, or has failed (with a message for the user).
  void LoadFinished(int player);
  void LoadFailed(int player, const QString& message);
  // Peaks of the last 50 ms of a playing player, 0 to 32767 per side.
  void Levels(int player, int left, int right);
};

}  // namespace audio
