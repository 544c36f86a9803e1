// A program ready to read the timed lyrics of audio songs: no karaoke offset, a song one
// minute long, files written into its folder, and the syllable table at hand.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "support/AppFixture.h"

// A few bytes that stand for the audio of an MP3.
inline const std::string kMp3Audio = std::string("\xFF\xFB\x90\x00", 4) + std::string(200, '\x55');

class AudioLyricSong : public AppFixture {
 protected:
  using Syls = std::vector<std::pair<int32_t, std::string>>;

  AudioLyricSong() {
    S().OFFSETKAR = 0;
    app().audioState().PlayLengthMs = 60000;
  }
  KarEngine& Kar() { return app().karEngine(); }
  LyricModel& M() { return app().lyricModel(); }
  AudioSyllableTable& T() { return Kar().AudioSyllables; }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = home() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Times and texts of the syllables `from` to `to`.
  Syls Syllables(int32_t from, int32_t to) {
    Syls out;
    for (int32_t i = from; i <= to; ++i) out.emplace_back(T().Times[size_t(i)], T().Texts[size_t(i)]);
    return out;
  }
};
