// Which loader a song reaches by its type and the way it arrives, and the song kind of a type.
#include <gtest/gtest.h>

#include <string>

#include "app/SongLoaders.h"

namespace {

using Kind = SongLoaders::Kind;
using Way = SongLoaders::Way;
using Route = SongLoaders::Route;

// Used in failure messages only. The switch has no default, so a compiler can warn when a Way is
// added; the "?" covers a value outside the enumeration.
const char* WayName(Way way) {
  switch (way) {
    case Way::List: return "list";
    case Way::Dialog: return "dialog";
    case Way::Drop: return "drop";
    case Way::HandOff: return "hand-off";
  }
  return "?";
}

// An empty route, {}, stands for a song that no loader takes on that way.
struct RouteCase {
  Way way;
  std::string type;  // the entry's type field on the list way, else taken from the path
  std::string path;
  Route route;
};

TEST(SongDispatch, EachWayTakesItsOwnTypes) {
  // The same type can end differently by way. A CDG entry of the list keeps its path, the dialog
  // turns Song.CDG into Song.mp3, and a drop or hand-off takes no CDG at all. MGV and AGV are
  // taken from the list but not from the dialog. Upper and lower case count the same.
  const RouteCase cases[] = {
      {Way::List, "KAR", "/s/a.kar", {Kind::Midi, "/s/a.kar"}},
      {Way::List, "mgv", "/s/groove.mid", {Kind::Midi, "/s/groove.mid"}},
      {Way::List, "AGV", "/s/loop.mp3", {Kind::Audio, "/s/loop.mp3"}},
      // A CD+G entry already names its MP3.
      {Way::List, "CDG", "/s/b.mp3", {Kind::Audio, "/s/b.mp3"}},
      {Way::List, "WMV", "/s/v.wmv", {Kind::Video, "/s/v.wmv"}},
      {Way::List, "RTF", "/s/sheet.rtf", {Kind::Text, "/s/sheet.rtf"}},
      {Way::List, "gif", "/s/p.gif", {Kind::Picture, "/s/p.gif"}},
      {Way::List, "", "", {}},
      {Way::List, "OGG", "/s/o.ogg", {}},
      {Way::Dialog, "", "/s/Song.CDG", {Kind::Audio, "/s/Song.mp3"}},
      {Way::Dialog, "", "/s/a.mid", {Kind::Midi, "/s/a.mid"}},
      {Way::Dialog, "", "/s/v.WMV", {Kind::Video, "/s/v.WMV"}},
      {Way::Dialog, "", "/s/g.mgv", {}},
      {Way::Dialog, "", "/s/g.agv", {}},
      {Way::Dialog, "", "/s/intro.txt", {Kind::Text, "/s/intro.txt"}},
      {Way::Dialog, "", "/s/x.doc", {}},
      {Way::Dialog, "", "id", {}},
      {Way::Drop, "", "/s/a.cdg", {}},
      {Way::Drop, "", "/s/v.wmv", {}},
      {Way::Drop, "", "/s/v.flv", {Kind::Video, "/s/v.flv"}},
      {Way::Drop, "", "/s/w.wav", {Kind::Audio, "/s/w.wav"}},
      {Way::Drop, "", "/s/p.bmp", {Kind::Picture, "/s/p.bmp"}},
      {Way::HandOff, "", "/s/a.kar", {Kind::Midi, "/s/a.kar"}},
      {Way::HandOff, "", "/s/o.flac", {Kind::Audio, "/s/o.flac"}},
      {Way::HandOff, "", "/s/v.webm", {Kind::Video, "/s/v.webm"}},
      {Way::HandOff, "", "/s/a.cdg", {}},
      {Way::HandOff, "", "/s/t.txt", {}},
  };
  for (const RouteCase& c : cases) {
    // On the list way the type field decides, not the file name: "mgv" with groove.mid goes to
    // Midi. The other ways have only the path, and one without an extension, such as "id", reaches
    // no loader.
    const std::string type = c.way == Way::List ? c.type : SongLoaders::TypeOfPath(c.path);
    const Route route = SongLoaders::RouteOf(c.way, type, c.path);
    EXPECT_EQ(int(route.kind), int(c.route.kind)) << WayName(c.way) << " " << c.path;
    // Checked apart from the kind, since a route may name another file than the one given.
    EXPECT_EQ(route.path, c.route.path) << WayName(c.way) << " " << c.path;
  }
}

TEST(SongDispatch, SongKindOfABookedType) {
  // 1 is MIDI, 2 audio, 3 video, and 4 is shared by texts and pictures. Unknown, blank and empty
  // types give 0.
  const std::pair<const char*, uint8_t> cases[] = {
      {"KAR", 1}, {"mgv", 1}, {"CDG", 2}, {"agv", 2}, {"WMV", 3}, {"Rtf", 4}, {"GIF", 4},
      {"DOC", 0}, {"OGG", 0}, {"   ", 0}, {"", 0},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(SongLoaders::SongKindOf(type), kind) << type;
}

}  // namespace
