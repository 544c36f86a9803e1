// The Auto Chords window's save: the grid's chords as chord events in the song file they were
// found for. User-interface thread.
#include <QTableWidget>
#include <cmath>

#include "app/App.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "songtools/windows/AutoChords.h"

namespace {

constexpr int kTextWarning = 115;
constexpr int kTextSaveQuestion = 215;
constexpr int kTextSaveChords = 521;
constexpr char kOtherSong[] = "The chords were found for another song: load it again to save them into it.";

}  // namespace

void AutoChords::CommandSAVEfile_Click() {
  // The event list the chords go into must be the song they were found for.
  if (app_.midi().SongPath() != computedFor_ || computedFor_.empty()) {
    app_.dialogs().Warning(app_.LangText(kTextWarning), kOtherSong);
    return;
  }
  ChordTable& table = app_.chordTable();
  std::fill(table.Names.begin(), table.Names.end(), std::string());
  std::fill(table.Times.begin(), table.Times.end(), 0);
  SyncroKaraoke& sync = app_.syncro();
  sync.DropChordEvents();
  SyncTable& entries = sync.Table;
  const int rows = MSHFlexChords->rowCount();
  for (int r = 1; r < rows && r < int(entries.Texts.size()); ++r) {
    std::string name = Cell(r, 0).toStdString();
    std::erase(name, '%');
    entries.Texts[size_t(r)] = "%" + name;
    entries.Times[size_t(r)] = int32_t(std::nearbyint(Cell(r, 1).toDouble()));
  }
  // The start entry is written too: what an earlier recording left there (a chord recording's
  // "%" at its first tap) would become a chord without a name.
  entries.Texts[0].clear();
  entries.Times[0] = 0;
  entries.ChordMode = -1;
  const platform::MsgAnswer answer = app_.dialogs().Message(app_.LangText(kTextSaveQuestion), app_.LangText(kTextSaveChords),
                                                            platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  if (answer == platform::MsgAnswer::Yes) {
    app_.midi().StopAll();
    sync.SaveSyncToMidi(LabelFile->text().toStdString(), rows - 1);
    sync.SaveSyncToMidi(computedFor_, 0);
  }
  entries.ChordMode = 0;
  close();
}
