// What Apply brings into the running program: a choice made in the options window as a user
// makes it, confirmed, and then seen where the program uses it (the next song's timer and
// port, the audio players' device, the lyric drawing, the song list, the display rate, the
// main window's language and the monitor font menu).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/SongListLayout.h"
#include "audio/AudioComponent.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/CoverNames.h"
#include "support/SmfBuilder.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

// One tick per millisecond: a note at 100 ms, lines of lyrics from 150 ms on, the song going on
// to 2,000 ms.
std::string SongWithLyrics() {
  SmfBuilder s(0, 500);
  s.Program(0, 1, 5).NoteOn(100, 1, 60, 90).NoteOff(50, 1, 60);
  for (const char* text : {"Hel", "lo ", "world", "/Se", "cond", "/Third", "/Fourth", "/Fifth"}) s.Lyric(100, text);
  s.NoteOn(1000, 1, 62, 80).NoteOff(1000, 1, 62);
  return s.Bytes();
}

QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The bounding box of the pixels of one colour between two heights of the picture.
QRect Painted(const QImage& picture, int top, int bottom, int32_t bgr) {
  QRect box;
  for (int y = std::max(0, top); y < std::min(picture.height(), bottom); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (Rgb(bgr) & 0xFFFFFF)) box = box.united(QRect(x, y, 1, 1));
  return box;
}

std::vector<std::string> ListTexts(const QComboBox& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.itemText(i).toStdString());
  return texts;
}

class OptionsApplied : public OptionsWindow {
 protected:
  OptionsApplied() : OptionsWindow({"Speakers", "Headphones", "Studio"}) {}

  // Apply, confirmed: the window stores, applies and goes.
  void Apply() {
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    O().CmdAPPLY->click();
    EXPECT_EQ(dialogs().pendingAnswers(), 0u) << "the confirmation was asked";
    EXPECT_FALSE(app().OpzioniWLoaded()) << "Apply closes the window";
  }
  // The song loaded as the program loads it, then started: what went out before is forgotten.
  void PlayNewSong(const std::string& bytes, const std::string& name = "song.kar") {
    const std::string path = songs_.file(name);
    WriteFileBytes(path, bytes);
    app().midi().OpenSong(path, false, false);
    midiPorts().ClearSent();
    app().midi().PlaySong();
    ASSERT_TRUE(bool(app().timer().state().Running)) << "the song plays";
  }
  // Every message that went to `port`, as hex, whose status is a note-on.
  std::vector<std::string> NoteOnsAt(int port) {
    std::vector<std::string> notes;
    for (const std::string& m : Port(port))
      if (m.rfind("9", 0) == 0) notes.push_back(m);
    return notes;
  }
  // How often each output's stream was opened so far.
  std::vector<int> Opens() {
    std::vector<int> opens;
    for (int device = 0; device < 3; ++device) opens.push_back(audio().openCount(device));
    return opens;
  }
  static void Choose(QComboBox* list, const char* entry) {
    ASSERT_NE(list, nullptr);
    const int index = list->findText(QString::fromUtf8(entry));
    ASSERT_GE(index, 0) << entry << " in " << ::testing::PrintToString(ListTexts(*list));
    list->setCurrentIndex(index);
  }

  TempFolder songs_;
};

class OptionsAppliedCase;

struct ApplyCase {
  const char* name;
  // Stored in the settings file before the window opens.
  std::function<void(Settings&)> stored;
  // What the user does in the open window.
  std::function<void(OptionsAppliedCase&)> choose;
  // What the running program shows of it after Apply.
  std::function<void(OptionsAppliedCase&)> check;
};

// A failing row is named, not dumped as bytes.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class OptionsAppliedCase : public OptionsApplied, public ::testing::WithParamInterface<ApplyCase> {
 public:
  // The rows of the table, written outside the fixture, reach it through these.
  using OptionsApplied::app;
  using OptionsApplied::audio;
  using OptionsApplied::Choose;
  using OptionsApplied::clock;
  using OptionsApplied::Find;
  using OptionsApplied::NoteOnsAt;
  using OptionsApplied::Opens;
  using OptionsApplied::PlayNewSong;
  using OptionsApplied::S;
  using OptionsApplied::Tick;
  using OptionsApplied::TickUntil;
  using OptionsApplied::timers;
  using OptionsApplied::W;
  std::vector<int> opensBefore;
};

const ApplyCase kCases[] = {
    {"TimerModeAndPeriodRunTheNextSong", nullptr,
     [](OptionsAppliedCase& t) {
       t.Choose(t.Find<QComboBox>("ComboMTask"), "High priority");
       ASSERT_EQ(t.Find<QComboBox>("ComboMTask")->currentIndex(), 2);
       t.Find<OptionSlider>("SliderRis")->setValue(15);
     },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.S().MTTaskMidiEngine, 2);
       EXPECT_EQ(t.S().RisTimer, 15);
       const size_t startsBefore = t.timers().starts.size();
       t.PlayNewSong(SongWithLyrics());
       EXPECT_EQ(t.app().timer().state().TimerMode.load(), 2);
       EXPECT_EQ(t.app().timer().state().Period.load(), 15);
       ASSERT_EQ(t.timers().starts.size(), startsBefore + 1);
       const auto& start = t.timers().starts.back();
       EXPECT_FALSE(start.eventLoop) << "a timer thread of ours, not the event loop";
       EXPECT_TRUE(start.options.realTimePriority);
       EXPECT_EQ(start.options.periodMs, 15);
       const int64_t before = t.clock().NowMs();
       t.Tick(4);
       EXPECT_EQ(t.clock().NowMs() - before, 60) << "four ticks of 15 ms";
       EXPECT_GT(t.app().songClock().Clock.load(), 0) << "the song moves on its ticks";
     }},
    {"SecondMidiPortPlaysTheNextSong", nullptr,
     [](OptionsAppliedCase& t) {
       auto* ports = t.Find<QComboBox>("OutputDevCombo");
       ASSERT_EQ(ports->count(), 2);
       EXPECT_TRUE(ports->itemText(1).contains(QStringLiteral("Port B"))) << ports->itemText(1).toStdString();
       ports->setCurrentIndex(1);
     },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.S().MidiDevice, 1);
       t.PlayNewSong(SongWithLyrics(), "song.mid");
       t.TickUntil([&] { return !t.NoteOnsAt(1).empty() || !t.NoteOnsAt(0).empty(); }, 100);
       EXPECT_EQ(t.NoteOnsAt(1), std::vector<std::string>{"90 3C 5A"});
       EXPECT_TRUE(t.NoteOnsAt(0).empty()) << "nothing of the song on the first port";
     }},
    {"AnotherAudioOutputRestartsThePlayersOnIt",
     nullptr,
     [](OptionsAppliedCase& t) {
       auto* outputs = t.Find<QComboBox>("ComboAudio");
       ASSERT_EQ(outputs->count(), 3);
       ASSERT_EQ(outputs->currentIndex(), 0);
       outputs->setCurrentIndex(2);
       t.opensBefore = t.Opens();
     },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.S().AudioDevice, 2);
       // One restart opens each output in use after it once more (the synthesizer's stream and
       // the second track stay on the first output), and no other.
       const std::vector<int> opens = t.Opens();
       ASSERT_EQ(t.opensBefore.size(), opens.size());
       for (int device = 0; device < 3; ++device)
         EXPECT_EQ(opens[size_t(device)], t.opensBefore[size_t(device)] + (t.audio().isOpen(device) ? 1 : 0))
             << "output " << device;
       EXPECT_EQ(t.app().audioComponent().PlayerDevice(0), 2);
       EXPECT_EQ(t.app().audioComponent().PlayerDevice(1), 2);
       EXPECT_TRUE(t.audio().isOpen(2));
     }},
    {"KaraokeModeAndStyleDrawTheNextLyrics",
     [](Settings& s) {
       s.ModalitaKaraoke = 0;
       s.KStyle = 0;
     },
     [](OptionsAppliedCase& t) {
       ASSERT_EQ(t.Find<QComboBox>("ComboKar")->currentIndex(), 0);
       ASSERT_EQ(t.Find<QComboBox>("ComboKar2")->currentIndex(), 0);
       t.Find<QComboBox>("ComboKar")->setCurrentIndex(1);
       t.Choose(t.Find<QComboBox>("ComboKar2"), "With Shadow");
       ASSERT_EQ(t.Find<QComboBox>("ComboKar2")->currentIndex(), 1);
     },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.S().ModalitaKaraoke, 1);
       EXPECT_EQ(t.S().KStyle, 1);
       t.W().show();
       t.PlayNewSong(SongWithLyrics());
       t.Tick(40);  // 400 ms: the first line's syllables are due
       t.W().TimerLed_Tick();
       EXPECT_EQ(t.app().lyricModel().PageMark, 4) << "the modern mode draws a page of four lines";
       // The second line, unsung in row 2, has its shadow 2 pixels to its left.
       const auto& rows = t.app().karEngine().Layout.rows;
       const QImage& picture = t.app().karEngine().Canvas().Image();
       const QRect text = Painted(picture, rows[2].top, rows[3].top, t.S().BackText[0]);
       const QRect shadow = Painted(picture, rows[2].top, rows[3].top, t.S().OutColorShadow);
       ASSERT_FALSE(text.isEmpty()) << "the second line is drawn";
       ASSERT_FALSE(shadow.isEmpty()) << "the second line has a shadow";
       EXPECT_EQ(text.left() - shadow.left(), 2);
     }},
    {"SixRowsOpenSongListOne", nullptr,
     [](OptionsAppliedCase& t) { t.Choose(t.Find<QComboBox>("ComboRowList"), "6 Rows"); },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.S().RowsSlist, 6);
       EXPECT_EQ(t.app().options().songGridLayout().RowsPerColumn, 6);
       SongRows rows(t.app());
       for (int song = 0; song < 8; ++song)
         rows.Add({{"Title", "Song " + std::to_string(song)}, {"Songlist", int64_t{1}}, {"Karaoke", std::string("Y")}});
       t.W().OpenSongList(1);
       EXPECT_EQ(t.app().playlist().SongGrid.GridRows, 6);
       ASSERT_NE(t.W().MSfilesGrid->model(), nullptr);
       EXPECT_EQ(t.W().MSfilesGrid->model()->rowCount(), 6) << "eight songs in columns of six";
       EXPECT_EQ(t.W().MSfilesGrid->model()->columnCount(), 2);
     }},
    {"SlowDisplayRateTicksTheLedsEvery400Ms", nullptr,
     [](OptionsAppliedCase& t) { t.Choose(t.Find<QComboBox>("ComboFps"), "Slow 400ms"); },
     [](OptionsAppliedCase& t) { EXPECT_EQ(t.W().TimerLed->interval(), 400); }},
    {"ItalianFillsTheMainWindowsListsAtOnce", nullptr,
     [](OptionsAppliedCase& t) {
       t.Find<QComboBox>("ComboLanguage")->setCurrentIndex(1);
       ASSERT_EQ(t.Find<QComboBox>("ComboLanguage")->currentText().toStdString(), "Italiano");
       // Lists emptied here show that Apply fills them again.
       for (QComboBox* list : {t.W().ComboCover, t.W().Comboefxa, t.W().ComboefxB}) list->clear();
     },
     [](OptionsAppliedCase& t) {
       EXPECT_EQ(t.app().lang().CurrentCode(), "IT");
       for (const auto& [code, names] : CoverNamesByLanguage()) {
         if (code != "IT") continue;
         EXPECT_EQ(ListTexts(*t.W().ComboCover), names);
       }
       EXPECT_EQ(t.W().ComboefxB->count(), 8) << "the reverb presets";
       EXPECT_EQ(t.W().Comboefxa->count(), 12) << "the echo presets";
       EXPECT_EQ(t.W().ComboefxB->itemText(1).toStdString(), "Small reverb") << "the same in every language";
     }},
};

TEST_P(OptionsAppliedCase, TheChoiceIsInForceInTheRunningProgramAfterApply) {
  const ApplyCase& c = GetParam();
  if (c.stored) SaveSettings(c.stored);
  Open();
  c.choose(*this);
  if (HasFatalFailure()) return;
  Apply();
  c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Choices, OptionsAppliedCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsApplied, WithNoAudioControlTouchedTheAudioPlayersAreNotRestarted) {
  Open();
  Find<QComboBox>("ComboFps")->setCurrentIndex(0);
  const std::vector<int> before = Opens();
  const int deck = app().audioComponent().PlayerDevice(0);
  Apply();
  EXPECT_EQ(Opens(), before);
  EXPECT_EQ(app().audioComponent().PlayerDevice(0), deck);
}

// Texts set in between (here the German ones) stay: with the language untouched Apply does not
// load the texts of the stored language again.
TEST_F(OptionsApplied, WithTheLanguageUntouchedApplyLeavesTheTextsInUse) {
  Open();
  ASSERT_EQ(Find<QComboBox>("ComboLanguage")->currentText().toStdString(), "English");
  app().lang().SetLanguage("DE");
  Apply();
  EXPECT_EQ(app().lang().CurrentCode(), "DE");
}

TEST_F(OptionsApplied, OnlyTheStoredMonitorFontSizeIsTickedInTheMenu) {
  struct FontCase {
    int points;
    const char* ticked;  // none: no item
  };
  for (const FontCase c : {FontCase{40, "40 pt."}, FontCase{41, nullptr}}) {
    SCOPED_TRACE(c.points);
    SaveSettings([&](Settings& s) { s.KarMonitorFont = uint8_t(c.points); });
    Open();
    for (QAction* item : app().browseW().basekmn) item->setChecked(true);
    Apply();
    std::vector<std::string> ticked;
    for (const QAction* item : app().browseW().basekmn)
      if (item->isChecked()) ticked.push_back(item->text().toStdString());
    EXPECT_EQ(ticked, c.ticked ? std::vector<std::string>{c.ticked} : std::vector<std::string>{});
  }
}

}  // namespace

namespace {

// The sound names are built again: the kit names of the alternate set, and the extra voices
// the file holds now.
TEST_F(OptionsApplied, ApplyRebuildsTheSoundNames) {
  UserSuoni& names = app().userSuoni();
  ASSERT_EQ(names.ChannelProgramName(10, 3, 0, 0), "* UNKNOWN KIT           ");
  ExtraVoiceRecord& voice = app().soundNames().extraVoices[1][1];
  voice.Name = FixedSoundName("Warm Keys");
  voice.MSB = 8;
  ASSERT_TRUE(names.SaveExtraSoundsFile(names.ExtraSoundsPath()));
  voice = {};
  Open();
  Find<QCheckBox>("CheckDedavu")->setChecked(true);
  Apply();
  EXPECT_EQ(names.ChannelProgramName(10, 3, 0, 0), "HIP-HOP SET             ");
  EXPECT_EQ(names.ChannelProgramName(1, 0, 8, 0), "Warm Keys               ");
}

}  // namespace
