// The booked song's stored header: what the next-song area shows of the song that follows,
// and the values the song loaders take over when it starts through the next-song path.
// User-interface thread; it runs while the current song plays and touches none of its state.
#include <QLabel>
#include <cmath>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/SongLoaders.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "monitor/MelodyBar.h"
#include "platform/SqlDatabase.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongRowText.h"
#include "songdb/SongSettings.h"

namespace {

using namespace songrow;

constexpr uint8_t kMidiSong = 1;

// What one run reads of the booked row; the defaults are a song outside the database.
struct BookedHeader {
  std::string interpreter;
  std::string author;
  int32_t baseTempo = 100;
  double tempoFactor = 1.0;
  int32_t transpose = 0;
  std::string muteList;
  std::string keyName;
  std::string media;
};

// The chosen tempo over the file's for a MIDI song, a percentage for any other; no chosen
// tempo (or a file tempo of 0) plays the song at its own tempo.
double BookedTempoFactor(const std::string& type, int32_t baseTempo, std::optional<double> chosen) {
  if (!chosen) return 1.0;
  if (SongLoaders::SongKindOf(type) == kMidiSong) {
    if (baseTempo <= 0) return 1.0;
    return static_cast<float>(*chosen / baseTempo);
  }
  return static_cast<float>(*chosen / 100.0);
}

}  // namespace

void ParametriOpzioni::LoadBookedSongHeader() {
  App& app = app_;
  const SongCell& next = app.playlist().NextSong.cell;
  SongSettings& song = app.songSettings();
  BookedHeader h;
  ClearBookedLocators();
  if (next.id != 0) {
    if (std::optional<platform::RecordSet> row = ReadSongRow(next.id)) {
      const auto field = [&](const char* name) -> const platform::DbValue& { return row->Field(name); };
      if (auto t = Text(field("Interpreter"))) h.interpreter = *t;
      if (auto t = Text(field("Author"))) h.author = *t;
      if (auto t = Whole(field("Tempo"))) h.baseTempo = ClampToInt32(*t);
      h.tempoFactor = BookedTempoFactor(UpperType(next.type), h.baseTempo, Real(field("TempoP")));
      if (auto t = Whole(field("Transpose"))) h.transpose = ClampToInt32(*t);
      if (auto t = Text(field("ChOff"))) h.muteList = *t;
      if (auto t = Text(field("Media"))) h.media = *t;
      if (auto t = Text(field("Extra1"))) h.keyName = IsUnsetKeyName(*t) ? "-" : *t;
      if (platform::DbInt(field("Locators")) != 0) LoadBookedSongLocators();
    }
  }
  app.midi().SetMelodyFlagFromList(h.muteList);
  std::string key = h.keyName;
  const int32_t keySteps = settings_->ChrdTransposition ? h.transpose : 0;
  if (keySteps != 0 || settings_->ChrdNotate == 1)
    key = MelodyBarE_accordi::TransposeKeyLabel(key, keySteps, settings_->ChrdNotate);
  song.BookedInterpreter = h.interpreter;
  song.BookedAuthor = h.author;
  song.BookedTempoFactor = h.tempoFactor;
  song.BookedTransposition = h.transpose + song.MasterTranspose;
  app.utility().RefreshNextSongLocatorButtons();
  song.BookedVideoFlag = IsVideoType(UpperExtension(h.media)) && settings_->VideoASSt != kVideoAssNoRelatedVideos;
  if (!app.MainwLoaded()) return;
  Mainw& w = app.mainw();
  w.LabelAuthor2->setText(QString::fromStdString(h.author));
  w.LabelInterpreter2->setText(QString::fromStdString(h.interpreter));
  w.LabelKey2->setText(QString::fromStdString(key));
  w.labelTitleNext->setText(QString::fromStdString(next.title));
  w.Labeltonalita2->setText(QString::number(song.BookedTransposition));
  const std::string fileType = UpperExtension(next.path);
  if (fileType == "MP3" || fileType == "WAV") {
    w.LblTempo_2->setText(QStringLiteral("N/D"));
    w.LblTempo2_2->setText(QString::number(std::lround(h.tempoFactor * 100)) + QStringLiteral("%"));
  } else {
    w.LblTempo_2->setText(QString::number(h.baseTempo));
    w.LblTempo2_2->setText(QString::number(static_cast<int64_t>(std::floor(h.tempoFactor * h.baseTempo))));
  }
}
