// The analyses of a player's file that the DJ panel asks for, each on a worker thread of its
// own, one of each kind per player: the tempo (SoundTouch's beat detector over the file from
// its start) and the waveform (the lowest and highest sample of every 10 ms). Started and
// stopped on the user-interface thread, where their events arrive: an analysis stopped or
// replaced there sends nothing more, even what it had sent already.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace audio {

class AudioEvents;

struct WavePeak {
  float low = 0, high = 0;  // over both sides
};

// A file's waveform for the panel's scrolling view.
struct WaveformSummary {
  static constexpr int kWindowFrames = 441;  // 10 ms at the output rate
  std::vector<WavePeak> peaks;  // one per window from the file's start, the last one shorter
  int64_t frames = 0;           // how much of the file the peaks cover
};

class DeckAnalysis {
 public:
  DeckAnalysis(AudioEvents& events, int players);
  // Stops every analysis.
  ~DeckAnalysis();
  DeckAnalysis(const DeckAnalysis&) = delete;
  DeckAnalysis& operator=(const DeckAnalysis&) = delete;

  // The tempo of `path`, told as BpmDetected (0 when no beat is found or the file cannot be
  // read). A detection still running on the player is stopped first.
  void DetectBpm(int player, const std::string& path);
  // The waveform of `path`: WaveformStarted, then WaveformProgress from 0 to 100, the summary
  // kept from 100 on. An extraction still running on the player is stopped first.
  void StartWaveform(int player, const std::string& path);
  // Ends the player's extraction and drops its summary; its events still on their way are
  // not delivered.
  void StopWaveform(int player);
  // The player's finished summary, empty while none is.
  WaveformSummary Waveform(int player) const;

 private:
  struct Job {
    std::thread thread;
    std::atomic<bool> stop{false};
  };
  // Stops the job and waits for its thread, which leaves at its next block.
  static void End(std::unique_ptr<Job>& job);
  bool Valid(int player) const { return player >= 0 && player < int(bpm_.size()); }
  void RunBpm(int player, uint64_t serial, const std::string& path, const std::atomic<bool>& stop);
  void RunWaveform(int player, uint64_t serial, const std::string& path, const std::atomic<bool>& stop);
  void PostBpm(int player, uint64_t serial, float bpm);
  void PostWaveform(int player, uint64_t serial, int percent);

  AudioEvents& events_;
  std::unique_ptr<QObject> context_;  // where the workers' posts wait; dropped with it
  std::vector<std::unique_ptr<Job>> bpm_, wave_;
  // The analysis whose events are still wanted, per player. User-interface thread.
  std::vector<uint64_t> bpmSerial_, waveSerial_;
  mutable std::mutex summaryMutex_;  // between the extraction's end and the panel's reads
  std::vector<WaveformSummary> summaries_;
};

}  // namespace audio
