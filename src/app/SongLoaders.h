// The one dispatcher from a song's type and the way it arrives to the loader that plays it:
// grid cells and the booked song, the open-file dialog, a dropped file, a path opened by type,
// the command line and the hand-off of a later start. The MIDI, audio, video, text and picture
// loaders plug in here. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class App;
struct KindedSong;
struct SongCell;

class SongLoaders {
 public:
  explicit SongLoaders(App& app) : app_(app) {}

  // True when the loader took the file (it exists and could be opened): from then on the
  // load replaces the playing song, whatever else goes wrong. A refused file leaves the playing
  // song as it was and says so itself.
  using Loader = std::function<bool(const std::string& path)>;
  enum class Kind { None, Midi, Audio, Video, Text, Picture };

  // How a song arrives; each way takes its own set of types.
  enum class Way {
    List,      // a grid cell or the booked song: the entry's type field
    Dialog,    // the open-file dialog, and a path opened by type: the path's extension
    Drop,      // a file dropped on the main window
    HandOff,   // the command line, and the path a later start hands over
  };

  // The loader a song goes to and the path it is given.
  struct Route {
    Kind kind = Kind::None;
    std::string path;
    bool operator==(const Route&) const = default;
  };

  // The upper-cased last three characters of the path (all of a shorter one).
  static std::string TypeOfPath(std::string_view path);
  // Song kind by type: MID, KAR, MGV 1; MP3, CDG, WAV, AGV 2; MPG, AVI, FLV, MP4, WMV 3; TXT,
  // RTF, BMP, JPG, GIF 4; any other type 0. Letter case does not matter.
  static uint8_t SongKindOf(std::string_view type);
  // Where a song of `type` arriving by `way` goes. A CDG file chosen in the dialog plays the
  // MP3 of the same name; a CDG grid entry already holds that path. Kind None: nothing loads.
  static Route RouteOf(Way way, std::string_view type, const std::string& path);
  // The loader kind of a path arriving by the command line or a hand-off.
  static Kind KindOf(std::string_view path);

  // The file beside `path` whose name is path's with its last three characters replaced by
  // `lastThree`, in whatever case those stand on disk (the lower-case one first); "" for none.
  static std::string BesideAnyCase(const std::string& path, std::string_view lastThree);

  // The text without the double quotes that surround it whole, as a shell or a file manager
  // may have quoted a path; quotes anywhere else are part of the file's name.
  static std::string WithoutQuotes(std::string_view text);

  // A loader that returns nothing is taken to accept every file.
  template <typename F>
  void SetLoader(Kind kind, F loader) {
    if (Loader* slot = Slot(kind)) *slot = Accepting(std::move(loader));
  }
  // MidiEngine.OpenSong(path, keep options false, events only false).
  template <typename F>
  void SetMidiLoader(F loader) { SetLoader(Kind::Midi, std::move(loader)); }
  // AudioEngine.LoadAudioSong(path).
  template <typename F>
  void SetAudioLoader(F loader) { SetLoader(Kind::Audio, std::move(loader)); }
  // Video_Files.LoadVideoSong(path).
  template <typename F>
  void SetVideoLoader(F loader) { SetLoader(Kind::Video, std::move(loader)); }
  // Utility.OpenTextSong(path) and Utility.OpenImageSong(path).
  template <typename F>
  void SetTextLoader(F loader) { SetLoader(Kind::Text, std::move(loader)); }
  template <typename F>
  void SetPictureLoader(F loader) { SetLoader(Kind::Picture, std::move(loader)); }

  // Whether a loader of the kind is set.
  bool HasLoader(Kind kind) const;
  // Hands the path to the loader of its kind; false when there is none or it refused the file.
  bool Load(Kind kind, const std::string& path) const;
  bool Load(const Route& route) const { return Load(route.kind, route.path); }

  // Loads `song` by the route, with `current` holding `song` while its loader runs (the loaders
  // read the current song's ID and type). A refused file, or a type no loader takes, leaves
  // `current` as it was, so the playing song's settings are never saved into another song's row.
  bool LoadAsCurrent(KindedSong& current, const SongCell& song, const Route& route) const;

  // A grid cell or the booked song, by its type field, as the current song.
  bool LoadListSong(const SongCell& song);
  // A file outside the lists, by its extension as `way` takes it: the take-over of the booked
  // song's settings and its preloaded audio end, and the file plays as the current song without
  // a song ID or type (so no list's settings are read or saved for it). False when the way does
  // not take the type or the loader refused the file.
  bool LoadFile(Way way, const std::string& path);

 private:
  template <typename F>
  static Loader Accepting(F loader) {
    if constexpr (std::is_invocable_r_v<bool, F&, const std::string&> &&
                  !std::is_void_v<std::invoke_result_t<F&, const std::string&>>) {
      return Loader(std::move(loader));
    } else {
      return [loader = std::move(loader)](const std::string& path) mutable {
        loader(path);
        return true;
      };
    }
  }
  Loader* Slot(Kind kind);
  const Loader* Find(Kind kind) const;

  App& app_;
  Loader midi_;
  Loader audio_;
  Loader video_;
  Loader text_;
  Loader picture_;
};
