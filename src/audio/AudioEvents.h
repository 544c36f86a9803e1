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
  // The analysers, the export renderer on player 14 and the DJ panel post these.
  void PostBpmDetected(int player, float bpm);
  void PostWaveformStarted(int player);
  void PostWaveformProgress(int player, int percent);
  void PostExportStarted();
  void PostExportProgress(int percent);
  void PostExportFinished(int player);
  void PostDjPanelAction(int deck);
  void PostStartPosition(int positionMs);

 signals:
  // The player has played its last frame.
  void PlaybackEnded(int player);
  // An asynchronous open has finished, or has failed (with a message for the user).
  void LoadFinished(int player);
  void LoadFailed(int player, const QString& message);
  // Peaks of the last 50 ms of a playing player, 0 to 32767 per side.
  void Levels(int player, int left, int right);
  // The tempo found in a deck's song, beats per minute.
  void BpmDetected(int player, float bpm);
  // A deck's waveform analysis has begun, and how far it has come, percent.
  void WaveformStarted(int player);
  void WaveformProgress(int player, int percent);
  // A song rendered to a WAV file: begun, percent done, ended.
  void ExportStarted();
  void ExportProgress(int percent);
  void ExportFinished(int player);
  // The DJ panel asks for an action on a deck.
  void DjPanelAction(int deck);
  // Where the next start of an audio song begins, ms.
  void StartPosition(int positionMs);
};

}  // namespace audio
