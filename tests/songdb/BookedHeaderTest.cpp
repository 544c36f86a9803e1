// The booked song's stored header: the next-song labels, the tempo factor and transposition
// the loaders take over, the melody flag, the key name and the booked song's video flag.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <optional>

#include "StoredSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"

using platform::DbValue;

namespace {

// Books songs as the next one and checks what their stored header puts on the next-song labels and
// into the values kept for the later takeover. Book fills the NextSong cell and calls
// LoadBookedSongHeader; the tests then read the labels through Label and the booked fields through
// Song(). The chord and video settings are set before booking, because they decide how the row is
// shown. Booking again has to replace what the previous booking left.
class BookedHeader : public StoredSong {
 protected:
  SongSettings& Song() { return app().songSettings(); }
  std::string Label(QLabel* label) { return label->text().toStdString(); }
  // The title on the label is the one given here, not one from the row. An id of 0 books a file
  // that has no row in the database.
  void Book(int32_t id, const std::string& title, const std::string& path, const std::string& type) {
    app().playlist().NextSong.cell = SongCell{title, path, type, id, 0, ""};
    app().options().LoadBookedSongHeader();
  }
};

// An empty tempo or tempoP leaves that column out of the row. The two labels are the file's tempo
// and the tempo that results from the choice.
struct TempoCase {
  const char* name;
  const char* type;
  const char* path;
  std::optional<int64_t> tempo;
  std::optional<double> tempoP;
  const char* baseLabel;
  const char* resultLabel;
  double factor;
};

// TempoP has two meanings. For MIDI it is a tempo, divided by the file's: 132 / 120 = 1.1. For
// audio and video it is a percentage: 90 / 100 = 0.9.
TEST_F(BookedHeader, TempoLabelsAndFactorFollowTheBookedType) {
  // The CDG row has a Tempo of 100 and still shows "N/D", so its tempo is treated like an MP3's. A
  // file tempo of 0 can't be divided by, so the factor stays at 1.0 although 120 is stored. The
  // MP4 shows 100 and 110 as plain numbers without a percent sign.
  const TempoCase cases[] = {
      {"MIDI at 132 of 120", "MID", "/s/a.mid", 120, 132.0, "120", "132", 1.1},
      {"MP3 at 90 percent", "MP3", "/s/a.mp3", std::nullopt, 90.0, "N/D", "90%", 0.9},
      {"CDG carries its MP3 path", "CDG", "/s/a.mp3", 100, 95.0, "N/D", "95%", 0.95},
      {"WAV without a chosen tempo", "WAV", "/s/a.wav", std::nullopt, std::nullopt, "N/D", "100%", 1.0},
      {"video of another file type", "MP4", "/s/a.mp4", std::nullopt, 110.0, "100", "110", 1.1},
      {"MIDI without a chosen tempo", "KAR", "/s/a.kar", 96, std::nullopt, "96", "96", 1.0},
      {"MIDI with a file tempo of 0", "MID", "/s/a.mid", 0, 120.0, "0", "0", 1.0},
  };
  for (const TempoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Columns columns = {{"Type", std::string(c.type)}};
    if (c.tempo) columns.emplace_back("Tempo", *c.tempo);
    if (c.tempoP) columns.emplace_back("TempoP", *c.tempoP);
    Book(AddSong(columns), "Booked", c.path, c.type);
    EXPECT_EQ(Label(W().LblTempo_2), c.baseLabel);
    EXPECT_EQ(Label(W().LblTempo2_2), c.resultLabel);
    EXPECT_NEAR(Song().BookedTempoFactor, c.factor, 1e-6);
  }
}

TEST_F(BookedHeader, RowFillsTheNextSongAreaAndTheValuesToTakeOver) {
  // Added to the row's -3 for the booked transposition, which makes -2.
  Song().MasterTranspose = 1;
  S().ChrdTransposition = true;
  S().ChrdNotate = 0;
  const int32_t id = AddSong({{"Interpreter", std::string("Singer")}, {"Author", std::string("Writer")},
                              {"Transpose", int64_t{-3}}, {"ChOff", std::string("2,4")}, {"Extra1", std::string("Am")},
                              {"Locators", int64_t{1}}});
  // Slot 2 gets a position and a name. The '1' in LocStruct is a jump mark that the booked copy
  // must not show.
  AddLocatorRow(id, {{"Loc2", int64_t{4000}}, {"Name2", std::string("Chorus")}, {"StartLoc", int64_t{2}},
                     {"LocStruct", std::string("x1xxxxxxxxxxxxxxxxxx")}});
  Book(id, "Title in the grid", "/s/a.mid", "MID");
  EXPECT_EQ(Label(W().labelTitleNext), "Title in the grid");
  EXPECT_EQ(Label(W().LabelInterpreter2), "Singer");
  EXPECT_EQ(Label(W().LabelAuthor2), "Writer");
  // The key moves by the row's own -3 and not by the total of -2, which would give Gm.
  EXPECT_EQ(Label(W().LabelKey2), "F#m");  // Am moved down with the song
  EXPECT_EQ(Label(W().Labeltonalita2), "-2");
  EXPECT_EQ(Song().BookedTransposition, -2);
  // Channel 4 is in the row's ChOff list "2,4", so the flag is -1 and the button is checked with
  // it.
  EXPECT_EQ(Song().NextSongMelodyOff, -1);
  EXPECT_TRUE(W().vbkMic2->isChecked());
  // A reference, so the checks after the second booking see the cleared slots and not a copy of
  // the first booking.
  const SongLocators& loc = app().songLocators();
  EXPECT_EQ(loc.NextSlots[2].Position, 4000);
  EXPECT_EQ(loc.NextSlots[2].Label, "Chorus");
  EXPECT_EQ(loc.NextSlots[1].JumpAlways, 'x');  // the booked copy carries no jump marks
  EXPECT_EQ(loc.NextStartSlot, 2);
  // The buttons count from 0 and the slots from 1, so this is the button of slot 2.
  EXPECT_TRUE(W().CmdLoc2[1]->isEnabled());

  // A song outside the database clears what the last booking showed.
  Book(0, "file.mp3", "/s/file.mp3", "MP3");
  EXPECT_EQ(Label(W().LabelInterpreter2), "");
  EXPECT_EQ(Label(W().LabelAuthor2), "");
  EXPECT_EQ(Label(W().LabelKey2), "");
  // Without a row just the master transposition of 1 is left.
  EXPECT_EQ(Label(W().Labeltonalita2), "1");
  EXPECT_EQ(Label(W().LblTempo_2), "N/D");
  EXPECT_EQ(Label(W().LblTempo2_2), "100%");
  EXPECT_EQ(Song().BookedTempoFactor, 1.0);
  EXPECT_EQ(Song().NextSongMelodyOff, 0);
  EXPECT_EQ(loc.NextSlots[2].Position, 0);
  EXPECT_EQ(loc.NextStartSlot, 0);
}

// The list is read as whole numbers: "14" contains the digit 4 but doesn't mute channel 4. An
// empty list gives 0.
TEST_F(BookedHeader, MelodyFlagComesFromChannelFourOnly) {
  const struct {
    const char* muted;
    int16_t melodyOff;
  } cases[] = {{"2,4", -1}, {"14", 0}, {"4", -1}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.muted);
    Book(AddSong({{"ChOff", std::string(c.muted)}}), "Booked", "/s/a.mid", "MID");
    EXPECT_EQ(Song().NextSongMelodyOff, c.melodyOff);
  }
}

// Two independent settings shape the name. ChrdTransposition decides whether the key moves with
// the song: C with +2 becomes D, or stays C when it is off. ChrdNotate 1 switches to the syllable
// names even without a move, so F#m becomes FA#m. A key of four 0xFF bytes counts as unset and
// shows "-" whatever the transposition.
TEST_F(BookedHeader, KeyNameFollowsTheTranspositionAndTheNoteNames) {
  const struct {
    bool transposeChords;
    int notation;
    const char* key;
    int64_t transpose;
    const char* shown;
  } cases[] = {
      {true, 0, "C", 2, "D"},   {true, 1, "C", 2, "RE"},   {false, 0, "C", 2, "C"},  {true, 0, "Bb", 2, "C"},
      {true, 0, "Am", -2, "Gm"}, {false, 1, "F#m", 0, "FA#m"}, {true, 0, "\xFF\xFF\xFF\xFF", 3, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.transpose));
    S().ChrdTransposition = c.transposeChords;
    S().ChrdNotate = c.notation;
    Book(AddSong({{"Extra1", std::string(c.key)}, {"Transpose", c.transpose}}), "Booked", "/s/a.mid", "MID");
    EXPECT_EQ(Label(W().LabelKey2), c.shown);
  }
}

// The booked song's video is its own: the playing song's companion video stays as it was.
TEST_F(BookedHeader, BookedMediaDecidesTheBookedVideoFlagOnly) {
  const struct {
    const char* media;
    uint8_t videoSetting;
    bool related;
  } cases[] = {{"/v/clip.mp4", 0, true}, {"/v/clip.WMV", 1, true}, {"/v/clip.mp4", 4, false},
               {"/p/picture.jpg", 0, false}, {"", 0, false}};
  for (const auto& c : cases) {
    // Running a case with both states of the playing song shows that its flag is neither raised
    // nor cleared by a booking.
    for (const bool playingVideo : {false, true}) {
      SCOPED_TRACE(std::string(c.media) + (playingVideo ? " over a song with a video" : ""));
      S().VideoASSt = c.videoSetting;
      Song().BackgroundVideo = playingVideo;
      // Starts at the opposite of the expected value, so a load that leaves the flag alone fails
      // in both directions.
      Song().BookedVideoFlag = !c.related;
      Book(AddSong({{"Media", std::string(c.media)}}), "Booked", "/s/a.mid", "MID");
      EXPECT_EQ(Song().BookedVideoFlag, c.related);
      EXPECT_EQ(Song().BackgroundVideo, playingVideo);
    }
  }
}

}  // namespace
