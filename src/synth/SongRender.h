// A MIDI song rendered to a WAV file by the synthesizer's render stream (player 14): the file
// is read by our reader and its messages are played into the stream as it renders, a slice at
// a time from the user-interface thread's event loop, so the window answers and the live
// outputs go on. The audio component's export events tell the render's start, its progress
// and its end. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioComponent.h"

class QTimer;
class SoundFontseVSTi;

namespace audio {
class Synthesizer;
}

class SongRender {
 public:
  static constexpr int kPlayer = 14;

  // A channel message of the song at its frame of the render (44.1 kHz).
  struct Message {
    int64_t frame = 0;
    std::array<uint8_t, 3> bytes{};
    uint8_t length = 0;
  };
  struct Song {
    std::vector<Message> messages;  // in time order
    int64_t endFrame = 0;           // the last event's frame, the end of track included
  };
  // The file's channel messages, merged over its tracks and timed by its tempo map. Nothing
  // when it cannot be read as a MIDI file, with the reason in `error`.
  static std::optional<Song> ReadSong(const std::string& path, std::string& error);

  SongRender(audio::AudioComponent& audio, audio::Synthesizer& synth, SoundFontseVSTi& engine);
  ~SongRender();
  SongRender(const SongRender&) = delete;
  SongRender& operator=(const SongRender&) = delete;

  // The song on the player: 0 once the file was read and the render stream is up with its
  // fonts; 1 when the file cannot be read, 2 when the stream cannot play it.
  int Open(const std::string& path);
  // Starts rendering the open song into `wavPath`; ExportStarted follows, ExportProgress in
  // percent of the song, then ExportFinished(14) once, whether it worked or not (LastError
  // says). The target is replaced only by a whole file. False when nothing could start (no
  // ExportFinished then).
  bool Render(const std::string& wavPath);
  // Ends a render under way without writing its file; ExportFinished follows as for a failure.
  void Stop();
  // Ends a render, releases the song and takes the render stream down.
  void Close();
  bool Rendering() const { return job_ != nullptr; }
  bool IsOpen() const { return open_; }
  // Why the last render wrote no file; empty when it worked.
  const std::string& LastError() const { return error_; }

 private:
  void Slice();
  void Finish(bool keep, const std::string& why);
  void SendDue();

  audio::AudioComponent& audio_;
  audio::Synthesizer& synth_;
  SoundFontseVSTi& engine_;
  std::unique_ptr<QTimer> slices_;
  Song song_;
  size_t next_ = 0;
  bool open_ = false;
  int lastPercent_ = -1;
  audio::AudioComponent::OfflineJobPtr job_;
  std::string error_;
};
