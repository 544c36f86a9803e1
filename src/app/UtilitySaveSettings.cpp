// Saving the playing song's tempo, muted channels, transposition and volume back to its row of
// table Songs, so that its next load applies them. User-interface thread; the tick only reads
// the values saved here.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr uint8_t kVideo = 3;
constexpr int kTextVirtuallySaved = 166;

using Column = std::pair<const char*, platform::DbValue>;

}  // namespace

std::string Utility::MutedChannelList() const {
  std::string list;
  for (int ch = 1; ch <= 16; ++ch) {
    if (!app_.channelOverrides().Channel(ch).Mute) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(ch);
  }
  return list;
}

// The columns go in one transaction: a song is saved whole or not at all, and the confirmation
// shows only what was committed. A database that cannot be written says so instead.
void Utility::SaveSongSettings() {
  const KindedSong& current = app_.playlist().CurrentSong;
  const int32_t id = current.cell.id;
  if (id == 0) return;
  SongSettings& song = app_.songSettings();
  std::vector<Column> columns;
  std::string confirmation = app_.LangText(kTextVirtuallySaved);
  switch (current.kind) {
    case kMidiSong: {
      if (song.BaseTempo == 0) song.BaseTempo = app_.midi().tempoMap().Bpm[0];
      const auto tempo = static_cast<int64_t>(std::floor(song.BaseTempo * song.TempoFactor));
      const std::string muted = MutedChannelList();
      const int64_t transpose = int64_t{song.MidiTransposition} - song.MasterTranspose;
      const int64_t volume = uint8_t{song.SongVolume};
      columns = {{"TempoP", tempo}, {"ChOff", muted}, {"Transpose", transpose}, {"Volume", volume}};
      confirmation += "  (Choff :" + muted + "  Tempo :" + std::to_string(tempo) + "  Key Transpose :" +
                      std::to_string(transpose) + " Volume :" + std::to_string(volume) + ")";
      break;
    }
    case kAudioSong:
    case kVideo: {
      const int64_t transpose = int64_t{song.AudioTransposition} - song.MasterTranspose;
      const int64_t volume = app_.settings().AudioVol;
      columns = {{"Transpose", transpose}, {"Volume", volume}};
      if (current.kind == kAudioSong) {
        // Single precision, as the song keeps it; a half goes to the even neighbour.
        const float percent = app_.audioState().TempoFactor * 100.0f;
        columns.emplace_back("TempoP", static_cast<int64_t>(std::nearbyint(percent)));
      }
      confirmation += "  (Key Transpose :" + std::to_string(transpose) + "  Volume :" + std::to_string(volume) + ")";
      break;
    }
    default:
      return;
  }

  platform::DataControl& view = app_.mainwData1();
  view.SetRecordSource("SELECT * FROM Songs WHERE ID = " + std::to_string(id));
  platform::SqlDatabase* db = view.Database();
  bool saved = false;
  std::string reason;
  if (db) {
    platform::SqlDatabase::Transaction transaction(*db);
    saved = transaction.Started();
    for (const Column& column : columns) {
      if (!saved) break;
      saved = db->Execute(std::string("UPDATE Songs SET ") + column.first + " = ? WHERE ID = ?",
                          {column.second, int64_t{id}});
    }
    saved = saved && transaction.Commit();
    if (!saved) reason = db->LastError();
  } else {
    reason = view.LastError();
  }
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  if (!saved) {
    w.ShowStatus("Nothing saved: " + (reason.empty() ? std::string("the database cannot be written") : reason));
    return;
  }
  view.Refresh();
  w.ShowStatusInKaraokeColour(confirmation);
}
