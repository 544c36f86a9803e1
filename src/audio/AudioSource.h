// Sound made in the program (the synthesizer's streams) that a player plays in place of a
// file. The audio thread calls it.
#pragma once

namespace audio {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Audio thread: writes up to `frames` interleaved stereo frames at the output rate and
  // returns how many; fewer means the sound has ended. Never waits, allocates or locks.
  virtual int Render(float* out, int frames) = 0;
};

}  // namespace audio
