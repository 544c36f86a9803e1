// The entry points through which a song named outside the song lists (on the command line
// or in a hand-off from a later start) is loaded by its type. The MIDI loader and the audio
// loader plug in here. User-interface thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct KindedSong;

class SongLoaders {
 public:
  using Loader = std::function<void(const std::string& path)>;
  enum class Kind { None, Midi, Audio, Video };

  // By the extension, upper-cased: MID and KAR are MIDI songs, MP3, WAV, OGG and FLAC audio
  // songs, MP4, AVI, MPG, MPEG, FLV, WMV, MKV and WEBM video songs; everything else has no
  // loader here.
  static Kind KindOf(std::string_view path);

  // The text without the double quotes that surround it whole, as a shell or a file manager
  // may have quoted a path; quotes anywhere else are part of the file's name.
  static std::string WithoutQuotes(std::string_view text);

  // MidiEngine.OpenSong(path, keep options false, events only false).
  void SetMidiLoader(Loader loader) { midi_ = std::move(loader); }
  // AudioEngine.LoadAudioSong(path).
  void SetAudioLoader(Loader loader) { audio_ = std::move(loader); }

  // Video_Files.LoadVideoSong(path).
  void SetVideoLoader(Loader loader) { video_ = std::move(loader); }

  // Hands the path to the loader of its kind.
  void Load(Kind kind, const std::string& path) const;
  // A file opened directly becomes the current song of its kind (1 MIDI, 2 audio, 3 video),
  // outside the database, so the transport acts on it.
  static void MakeCurrent(KindedSong& current, Kind kind, const std::string& path);

 private:
  Loader midi_;
  Loader audio_;
  Loader video_;
};
