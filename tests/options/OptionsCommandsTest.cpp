// The options window's own commands: the factory reset, the preset for slow computers, the
// device refresh buttons, and the settings export and import, each answered as a user answers
// its question or picker, then seen in lxopt.ini, in memory and in the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "app/StartupFlags.h"
#include "options/OpzioniW.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

using platform::DialogKind;
using platform::MsgAnswer;

constexpr const char* kResetQuestion = "Warning all settings will be reset. Proceed ?";
constexpr const char* kPresetQuestion =
    "In order to optimize the speed of execution, lyravox options will be set to the minimum level\r\n"
    "Use this setting on very slow computers, or if you experience serious problems\r\n"
    "Continue?";
constexpr const char* kSaveAndClose = "Save and close program or cancel";
constexpr const char* kInvalidFile = "*  - Invalid file";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// The keys of the records whose lines differ between two settings texts.
std::vector<std::string> DifferingKeys(const std::string& a, const std::string& b) {
  const std::vector<std::string> left = Lines(a), right = Lines(b);
  std::vector<std::string> keys;
  for (size_t n = 0; n < SettingRecords().size(); ++n) {
    const std::string l = n < left.size() ? left[n] : std::string();
    const std::string r = n < right.size() ? right[n] : std::string();
    if (l != r) keys.push_back(SettingRecords()[n].key);
  }
  return keys;
}

// One record's value by its key as the file holds it: a number (a Boolean as -1 or 0) or a text.
struct RecordValue {
  const char* key;
  std::optional<double> number;
  const char* text = nullptr;
};

FieldRef Field(Settings& s, const char* key) {
  const SettingRecord* record = SettingRecordByKey(key);
  EXPECT_NE(record, nullptr) << key;
  return record->field(s);
}

bool Holds(Settings& s, const RecordValue& v) {
  const FieldRef field = Field(s, v.key);
  if (v.text) return *std::get<std::string*>(field) == v.text;
  return SettingNumber(field) == *v.number;
}

class OptionsCommands : public OptionsWindow {
 protected:
  std::string SettingsFile() { return ReadFileBytes(app().options().FilePath()); }
  std::string LangDef() { return ReadFileBytes(app().InProgramFolder("lang.def")); }
  static Settings Parsed(const std::string& bytes) {
    Settings s;
    EXPECT_TRUE(ParametriOpzioni::ParseFile(bytes, s)) << "a whole settings file";
    return s;
  }
  // The song loaded and started as the program does it.
  void PlayNewSong() {
    SmfBuilder song(0, 500);
    song.NoteOn(0, 1, 60, 90).NoteOff(1000, 1, 60);
    const std::string path = songs_.file("song.mid");
    WriteFileBytes(path, song.Bytes());
    ASSERT_TRUE(app().midi().OpenSong(path, false, false));
    app().midi().PlaySong();
    ASSERT_TRUE(bool(app().timer().state().Running)) << "the song plays";
  }
  // The settings shown by every list of the window, by the list's name.
  std::map<QString, QStringList> AllListEntries() {
    std::map<QString, QStringList> lists;
    for (const QComboBox* list : O().findChildren<QComboBox*>()) lists[list->objectName()] = Entries(*list);
    return lists;
  }

  TempFolder songs_;
  TempFolder elsewhere_;
};

// ---- Reset ----

// Not factory values, so that the reset shows in every one of them.
void NotFactory(Settings& s) {
  s.Watch = true;
  s.RisTimer = 15;
  s.ModalitaKaraoke = 2;
  s.KaraokeFont = "Serif";
  s.Fps = 3;
  s.RowsSlist = 6;
  s.MidiSwait = 100;
}

TEST_F(OptionsCommands, TheFactoryResetStoresEveryFactoryValueOnlyWhenConfirmed) {
  SaveSettings([](Settings&) {});
  const std::string factory = SettingsFile();
  for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    SaveSettings(NotFactory);
    Open();
    const std::string fileBefore = SettingsFile();
    const std::string memoryBefore = ParametriOpzioni::FormatFile(S());
    const std::string langBefore = LangDef();
    ASSERT_FALSE(langBefore.empty()) << "lang.def is there";
    const std::string codeBefore = app().lang().CurrentCode();
    ASSERT_NE(fileBefore, factory);
    dialogs().clearShown();
    dialogs().AnswerMessage(answer);
    O().Command3->click();
    EXPECT_TRUE(ShowedDialog("Warning!", kResetQuestion));
    EXPECT_EQ(LangDef(), langBefore);
    EXPECT_EQ(app().lang().CurrentCode(), codeBefore);
    if (answer == MsgAnswer::No) {
      EXPECT_EQ(SettingsFile(), fileBefore);
      EXPECT_EQ(ParametriOpzioni::FormatFile(S()), memoryBefore);
      ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
      O().close();
      continue;
    }
    EXPECT_EQ(DifferingKeys(SettingsFile(), factory), std::vector<std::string>{}) << "lxopt.ini";
    // Two records are derived in memory, never read from the file: the load sets the timer
    // accuracy from the timer mode, and applying lays the song list out on the main window,
    // which sets its width.
    std::vector<std::string> inMemory = DifferingKeys(ParametriOpzioni::FormatFile(S()), factory);
    std::erase_if(inMemory, [](const std::string& key) { return key == "TimerAccuracy" || key == "SlistWidth"; });
    EXPECT_EQ(inMemory, std::vector<std::string>{}) << "memory";
    EXPECT_FALSE(app().OpzioniWLoaded()) << "the reset closes the window";
  }
}

// ---- Preset for slow computers ----

const RecordValue kPreset[] = {
    {"RisTimer", 20},          {"Usa Sfondo", 0},     {"Light event", 0},   {"BallBnc", 0},
    {"DoubleBuffer", 0},       {"Modalita Karaoke", 0}, {"k-style", 0},      {"SelMidiCTRL", -1},
    {"MBARSCROLL", 0},         {"CDGcustBK", 0},      {"CDGBorder", 0},     {"midiComp", 0},
    {"AudioFastLoad", -1},     {"ImageKar", {}, ""},  {"Karaoke Font", {}, "Arial"}, {"MidiSwait", 200},
    {"Frameskip", -1},         {"Fps", 2},            {"MTTASK MidiEngine", 1}, {"wavkf", 0},
};

TEST_F(OptionsCommands, ThePresetForSlowComputersStoresItsValuesOnlyWhenConfirmed) {
  const std::string picture = elsewhere_.file("back.png");
  QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture));
  for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    SaveSettings([&](Settings& s) {
      s.RisTimer = 10;
      s.UsaSfondo = true;
      s.LightEvent = 1;
      s.BallBnc = true;
      s.DoubleBuffer = true;
      s.ModalitaKaraoke = 1;
      s.KStyle = 2;
      s.SelMidiCTRL = false;
      s.MBARSCROLL = true;
      s.CDGcustBK = true;
      s.CDGBorder = true;
      s.MidiComp = true;
      s.AudioFastLoad = false;
      s.ImageKar = picture;
      s.KaraokeFont = "Serif";
      s.MidiSwait = 0;
      s.Frameskip = false;
      s.Fps = 3;
      s.MTTaskMidiEngine = 2;
      s.Wavkf = true;
      // Left on, the styled menus are kept by Apply: only the preset switches them off.
      s.Styledmenu = true;
      // The song is started by hand below, not by its load.
      s.Autostart = 0;
    });
    Open();
    app().startupFlags().StyledMenusActive = -1;
    const std::string fileBefore = SettingsFile();
    const std::string memoryBefore = ParametriOpzioni::FormatFile(S());
    {
      Settings stored = Parsed(fileBefore);
      for (const RecordValue& v : kPreset) ASSERT_FALSE(Holds(stored, v)) << v.key << " differs before";
    }
    dialogs().clearShown();
    dialogs().AnswerMessage(answer);
    O().CMDAUTO->click();
    EXPECT_TRUE(ShowedDialog("Warning!", kPresetQuestion));
    if (answer == MsgAnswer::No) {
      EXPECT_EQ(SettingsFile(), fileBefore);
      EXPECT_EQ(ParametriOpzioni::FormatFile(S()), memoryBefore);
      EXPECT_EQ(app().startupFlags().StyledMenusActive, -1);
      ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
      O().close();
      continue;
    }
    Settings stored = Parsed(SettingsFile());
    for (const RecordValue& v : kPreset) EXPECT_TRUE(Holds(stored, v)) << v.key << " in lxopt.ini";
    EXPECT_EQ(app().startupFlags().StyledMenusActive, 0);
    EXPECT_FALSE(app().OpzioniWLoaded()) << "the preset closes the window";

    const size_t startsBefore = timers().starts.size();
    PlayNewSong();
    if (HasFatalFailure()) return;
    EXPECT_EQ(app().timer().state().TimerMode.load(), 1);
    EXPECT_EQ(app().timer().state().Period.load(), 20);
    ASSERT_EQ(timers().starts.size(), startsBefore + 1);
    EXPECT_FALSE(timers().starts.back().eventLoop) << "a timer thread of ours";
    EXPECT_FALSE(timers().starts.back().options.realTimePriority);
    EXPECT_EQ(timers().starts.back().options.periodMs, 20);
    const double before = clock().NowMs();
    Tick(3);
    EXPECT_EQ(clock().NowMs() - before, 60) << "three ticks of 20 ms";
    app().midi().StopAll();
  }
}

// ---- Device refresh ----

TEST_F(OptionsCommands, MidiRefreshReadsBothPortListsAgainAndSelectsTheFirstPort) {
  OpzioniW& w = Open();
  for (QComboBox* list : {w.OutputDevCombo, w.OutputDevMetronomo}) {
    ASSERT_EQ(list->count(), 2);
    list->setCurrentIndex(1);
  }
  midiPorts().SetPortNames({"Synth X", "Synth Y", "Synth Z"});
  w.CmdCheckNewMidi->click();
  const QStringList expected{"Device name(default)1: Synth X", "Device name2: Synth Y", "Device name3: Synth Z"};
  for (QComboBox* list : {w.OutputDevCombo, w.OutputDevMetronomo}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_EQ(Entries(*list), expected);
    EXPECT_EQ(list->currentIndex(), 0);
  }
  w.close();
}

struct AudioRefreshCase {
  const char* name;
  bool lowLatencyTicked;
  std::optional<MsgAnswer> answer;  // none: no question
  bool restarted;
  bool lowLatencyStored;  // in lxopt.ini; checked when the answer saves it
};

TEST_F(OptionsCommands, AudioRefreshRestartsThePlayersUnlessTheLowLatencyDriverIsKept) {
  const AudioRefreshCase cases[] = {
      {"low-latency driver off", false, std::nullopt, true, false},
      {"low-latency driver kept", true, MsgAnswer::Ok, false, true},
      {"low-latency driver given up", true, MsgAnswer::Cancel, true, false},
  };
  const QStringList outputs{"Speakers", "Headphones"};
  for (const AudioRefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpzioniW& w = Open();
    w.ComboAudio->setCurrentIndex(1);
    // An entry no output has shows whether a list was read again.
    for (QComboBox* list : {w.ComboAudio, w.ComboAudio2, w.ComboAudio3, w.ComboAudio4}) list->addItem("Gone");
    w.CheckAsioDriver->setChecked(c.lowLatencyTicked);
    w.AudioSetupChanged = 0;
    const int opens = audio().openCount(0);
    dialogs().clearShown();
    if (c.answer) dialogs().AnswerMessage(*c.answer);
    w.CmdCheckNewAudio->click();
    if (c.answer) {
      ASSERT_EQ(dialogs().shown().size(), 1u);
      EXPECT_EQ(dialogs().shown()[0].title, "Info");
      EXPECT_EQ(dialogs().shown()[0].text, kSaveAndClose);
      EXPECT_EQ(dialogs().shown()[0].buttons, platform::MsgButtons::OkCancel);
    } else {
      EXPECT_TRUE(dialogs().shown().empty()) << "no question";
    }
    ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
    if (c.restarted) {
      EXPECT_EQ(audio().openCount(0) - opens, 1) << "one restart of the players";
      for (QComboBox* list : {w.ComboAudio, w.ComboAudio2, w.ComboAudio3, w.ComboAudio4})
        EXPECT_EQ(Entries(*list), outputs) << list->objectName().toStdString();
      EXPECT_EQ(w.ComboAudio->currentIndex(), 0);
      EXPECT_EQ(w.AudioSetupChanged, -1);
      EXPECT_FALSE(S().AsioDriver);
      EXPECT_FALSE(w.CheckAsioDriver->isChecked());
    } else {
      EXPECT_EQ(audio().openCount(0), opens) << "no restart";
      EXPECT_EQ(Parsed(SettingsFile()).AsioDriver, c.lowLatencyStored);
    }
    w.close();
    // The next opening starts from a file without the driver, which no JACK output carries.
    SaveSettings([](Settings&) {});
  }
}

// ---- Export ----

TEST_F(OptionsCommands, ExportCopiesTheSettingsAsStoredFromTheWindowAndClosesIt) {
  OpzioniW& w = Open();
  ASSERT_FALSE(w.CheckWatch->isChecked());
  w.CheckWatch->click();
  const std::string target = elsewhere_.file("mine.700");
  dialogs().clearShown();
  dialogs().AnswerSaveFile(target);
  w.vbkExport->click();
  ASSERT_EQ(dialogs().shown().size(), 1u) << "the picker only";
  EXPECT_EQ(dialogs().shown()[0].kind, DialogKind::SaveFile);
  EXPECT_EQ(dialogs().shown()[0].text, app().folders().User() + "/Options.700") << "the proposed file";
  const std::string copy = ReadFileBytes(target);
  EXPECT_EQ(copy, SettingsFile());
  EXPECT_TRUE(Parsed(copy).Watch) << "the window's values saved before the copy";
  EXPECT_FALSE(app().OpzioniWLoaded()) << "the export closes the window";
}

struct UnconfirmedExportCase {
  const char* name;
  bool existing;
  std::optional<std::string> picked;  // filled with the target path when set
};

TEST_F(OptionsCommands, AnExportNotConfirmedChangesNothing) {
  const std::string target = elsewhere_.file("old.700");
  const UnconfirmedExportCase cases[] = {
      {"existing file, not overwritten", true, target},
      {"picker cancelled", false, std::nullopt},
  };
  for (const UnconfirmedExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existing) WriteFileBytes(target, "old bytes");
    OpzioniW& w = Open();
    w.CheckWatch->click();
    const std::string fileBefore = SettingsFile();
    dialogs().clearShown();
    dialogs().AnswerSaveFile(c.picked);
    if (c.existing) dialogs().AnswerMessage(MsgAnswer::No);
    w.vbkExport->click();
    if (c.existing) {
      ASSERT_EQ(dialogs().shown().size(), 2u);
      EXPECT_EQ(dialogs().shown()[1].title, "Warning!");
      EXPECT_EQ(dialogs().shown()[1].text, "Existing file, overwrite?");
      EXPECT_EQ(ReadFileBytes(target), "old bytes");
    } else {
      EXPECT_EQ(dialogs().shown().size(), 1u) << "no message after the picker";
    }
    EXPECT_EQ(SettingsFile(), fileBefore);
    EXPECT_FALSE(S().Watch) << "the window's values are not stored";
    ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
    w.close();
  }
}

// ---- Import ----

TEST_F(OptionsCommands, ImportReplacesTheSettingsFileAndShowsItsValuesInTheOpenWindow) {
  app().options().SetDefaultOptions();
  Settings imported = S();
  imported.Watch = true;
  imported.Fps = 3;
  imported.RisTimer = 15;
  const std::string bytes = ParametriOpzioni::FormatFile(imported);
  const std::string source = elsewhere_.file("mine.700");
  WriteFileBytes(source, bytes);
  SaveSettings([](Settings&) {});

  OpzioniW& w = Open();
  ASSERT_FALSE(w.CheckWatch->isChecked());
  const std::map<QString, QStringList> listsBefore = AllListEntries();
  ASSERT_EQ(w.ComboKar->count(), 5);
  std::string fileAtOk;
  dialogs().clearShown();
  dialogs().AnswerOpenFile(source);
  // The box after the picker sees the file as it is when the user reads "OK".
  dialogs().WhileNextShows([&] { dialogs().WhileNextShows([&] { fileAtOk = SettingsFile(); }); });
  w.vbkimport->click();
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[0].kind, DialogKind::OpenFile);
  EXPECT_EQ(dialogs().shown()[0].text, app().folders().User());
  EXPECT_TRUE(ShowedDialog("Info", "OK"));
  EXPECT_EQ(fileAtOk, bytes) << "copied before the box";
  EXPECT_EQ(SettingsFile(), bytes);
  ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
  EXPECT_TRUE(w.CheckWatch->isChecked());
  EXPECT_EQ(w.ComboFps->currentIndex(), 3);
  EXPECT_EQ(w.ComboKar->count(), 5);
  EXPECT_EQ(AllListEntries(), listsBefore) << "each list holds its entries once";

  w.Command1->click();
  EXPECT_FALSE(app().OpzioniWLoaded());
  EXPECT_EQ(SettingsFile(), bytes) << "Cancel keeps the imported settings";
}

struct RefusedImportCase {
  const char* name;
  bool textFile;  // else the picker is cancelled
};

TEST_F(OptionsCommands, ImportRefusesAnythingButASettingsFile) {
  const std::string notes = elsewhere_.file("notes.700");
  WriteFileBytes(notes, "just some notes\r\nnot settings\r\n");
  const RefusedImportCase cases[] = {{"a text file", true}, {"picker cancelled", false}};
  for (const RefusedImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpzioniW& w = Open();
    const std::string fileBefore = SettingsFile();
    dialogs().clearShown();
    dialogs().AnswerOpenFile(c.textFile ? std::optional<std::string>(notes) : std::nullopt);
    w.vbkimport->click();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[1].title, "Warning!");
    EXPECT_EQ(dialogs().shown()[1].text, kInvalidFile);
    EXPECT_EQ(SettingsFile(), fileBefore);
    ASSERT_TRUE(app().OpzioniWLoaded()) << "the window stays";
    w.close();
  }
}

}  // namespace
