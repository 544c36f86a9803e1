// The debug console on the real main window: Shift+Ctrl+D loads and shows it, its refresh
// shows what the synthesizer was handed, the audio component's last error and the errors
// caught elsewhere; its buttons reset the sound module, clear, and take the switches over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <system_error>
#include <stdexcept>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/LastError.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "mainwindow/FormDebug.h"
#include "mainwindow/Mainw.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/MidiDoubles.h"
#include "support/SmfBuilder.h"
#include "support/SynthDoubles.h"
#include "synth/SoundFontseVSTi.h"

namespace {

// The program's own synthesizer engine in front of a synthesizer that records.
class DebugWindow : public WindowSong {
 protected:
  // Takes out the ready-made synth and puts a recording synthesizer below it, so messages pass
  // through the program's own engine and the tests can read what reached the far end.
  DebugWindow()
      : WindowSong([](PlatformLayers& layers) {
          layers.synth = nullptr;
          layers.synthesizer = std::make_unique<RecordingSynthesizer>();
        }) {
    LastError::Take();  // what the start-up left behind
  }
  // The last error is static and outlives the window, so it is emptied here too, or the next test
  // would find an error from this one.
  ~DebugWindow() override { LastError::Take(); }

  // The keys go to the widget with the focus, as they would from a keyboard, and to the main
  // window when nothing has it.
  void ShiftCtrlD() {
    const auto modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, modifiers);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, modifiers);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &W();
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  // Loads the console on first use. Its Close button unloads it, so a test that closes it must
  // call this again and drop the old reference.
  FormDebug& D() {
    if (!app().FormDebugLoaded()) ShiftCtrlD();
    return app().formDebug();
  }
  std::string Text(const QLabel* label) { return label->text().toStdString(); }
  // The unchecked cast holds because the constructor installed this very type.
  RecordingSynthesizer& recorded() { return static_cast<RecordingSynthesizer&>(app().synthesizer()); }
};

TEST_F(DebugWindow, ShiftCtrlDShowsTheConsoleModelessOnTopWithoutACloseBox) {
  ASSERT_FALSE(app().FormDebugLoaded());
  ShiftCtrlD();
  ASSERT_TRUE(app().FormDebugLoaded());
  FormDebug& d = app().formDebug();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.isModal());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Debug Console"));
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed border";
  // At 15 twips a pixel, 6435 / 15 = 429 and 4995 / 15 = 333.
  EXPECT_EQ(d.size(), QSize(429, 333)) << "6435 x 4995 twips";
  EXPECT_TRUE(d.RSTimer1->isActive());
  EXPECT_EQ(d.RSTimer1->interval(), 10);
  // Only "Close" ends it.
  d.close();
  // A plain close request is turned down, so the window is still there afterwards.
  EXPECT_TRUE(d.isVisible());
}

TEST_F(DebugWindow, TheRefreshShowsTheLastSynthesizerMessageTheEventCountAndTheAddresses) {
  // Two messages are sent because the label must show the later one: 0xB3 is 179 in decimal, hence
  // "179 7 90".
  app().synthEngine().SendSynthShortMessage(0x90, 60, 100);
  app().synthEngine().SendSynthShortMessage(0xB3, 7, 90);
  Open(Song("two.mid", SmfBuilder()
                                  .Track()
                                  .NoteOn(0, 1, 60, 100)
                                  .NoteOff(480, 1, 60)
                                  .NoteOn(0, 1, 62, 100)
                                  .NoteOff(480, 1, 62)
                                  .Bytes()));
  FormDebug& d = D();
  d.RSTimer1_Timer();
  EXPECT_EQ(Text(d.LabelMidiData), "179 7 90");
  // The addresses differ from run to run, so the expected text is made from the live objects, in
  // hexadecimal behind 0x.
  const auto hex = [](const volatile void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return std::string(text);
  };
  EXPECT_EQ(Text(d.LabelAddress), hex(&app().synthEngine().state().shortMessage));
  EXPECT_EQ(Text(d.LabelMadd), hex(&app().songClock().EventIndex));
  EXPECT_EQ(Text(d.labelSYProcAddress), hex(&app().synth()));
  // Makes sure the song was really loaded, as the next check alone would also hold for an empty
  // list showing 0.
  EXPECT_GT(app().midi().eventList().Count, 2);
  EXPECT_EQ(Text(d.LabelTotalMsg), std::to_string(app().midi().eventList().Count));
}

TEST_F(DebugWindow, TwoErrorsBetweenTicksMakeOneLineTheLast) {
  FormDebug& d = D();
  // This first tick takes whatever was pending, so the log below starts with the errors made here.
  d.RSTimer1_Timer();
  LastError::Record(LastError::kOutOfRange, "first place", 2);
  // The second through the real path: the shortcut step that fails and goes on.
  app().utility().shortcutSeams().ShowDebugConsole = [] { throw std::invalid_argument("no console"); };
  // The console is already loaded, and the replaced step now throws when the shortcut calls it.
  // The failure is caught on the way, so the key press returns normally and leaves an error behind
  // that replaces "first place".
  ShiftCtrlD();
  d.RSTimer1_Timer();
  d.RSTimer1_Timer();
  // The system code is whatever the failing thread's last system call left.
  const std::string first = d.TextMidiExcept->toPlainText().toStdString();
  // rfind with position 0 tests the start of the text. The number 5 belongs to invalid_argument,
  // and the code after d: is left unchecked. One line break in all shows that the second tick,
  // finding nothing new, added no line.
  EXPECT_EQ(first.rfind("| e:5 s:shortcut step d:", 0), 0u) << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
  LastError::Record(LastError::kOutOfMemory, "third place", 12);
  d.RSTimer1_Timer();
  EXPECT_EQ(d.TextMidiExcept->toPlainText().toStdString(), first + "| e:7 s:third place d:12\n");
}

TEST_F(DebugWindow, TheAudioErrorStaysUntilClearAndClearEmptiesTheLog) {
  FormDebug& d = D();
  app().synthEngine().SendSynthShortMessage(0x90, 60, 100);
  d.RSTimer1_Timer();
  EXPECT_EQ(Text(d.LabelLE), "0") << "no error: the design's text stays";

  // The failed open is kept by the audio component, while the Record below goes to the other
  // store. One tick must show the first in the label and the second in the log.
  EXPECT_FALSE(app().audioComponent().Open(0, songs.file("missing.mp3")));
  LastError::Record(LastError::kOtherFailure, "somewhere", 0);
  d.RSTimer1_Timer();
  const std::string shown = Text(d.LabelLE);
  EXPECT_EQ(shown.rfind("1 Cannot open", 0), 0u) << shown;
  // The label adds the last synthesizer message to the audio error; 144 is 0x90 from the note sent
  // above.
  EXPECT_NE(shown.find("\nMidi 144 60 100\nAddress 0x"), std::string::npos) << shown;
  EXPECT_FALSE(d.TextMidiExcept->toPlainText().isEmpty());

  d.Command3->click();
  EXPECT_EQ(Text(d.LabelLE), "");
  EXPECT_TRUE(d.TextMidiExcept->toPlainText().isEmpty());
  // The box and the stored log are separate, and Clear has to empty both.
  EXPECT_TRUE(d.ErrorLog().isEmpty());
}

TEST_F(DebugWindow, TheResetGoesToEveryPortWithTheSynthesizerOffAndToTheSynthesizerWhenOn) {
  FormDebug& d = D();
  const std::string reset(newMIDI::ResetMessageText(S().ResetMode));
  struct Case {
    bool synthesizer;
    std::vector<std::string> onEachPort;
    bool synthReset;
  };
  // With the synthesizer off, the reset text goes to each port and not to the synthesizer; with it
  // on, the ports get nothing.
  const Case cases[] = {{false, {reset}, false}, {true, {}, true}};
  for (const Case& c : cases) {
    S().SoundFonts = c.synthesizer;
    // Both records are emptied after the switch is set and right before the click, so what they
    // hold then comes from the reset.
    ClearSent();
    recorded().ClearCalls();
    d.Command4->click();
    EXPECT_EQ(Port(0), c.onEachPort) << c.synthesizer;
    EXPECT_EQ(Port(1), c.onEachPort) << c.synthesizer;
    const auto calls = recorded().Calls();
    // The wanted call is counted among the others, because a reset may make further calls that do
    // not matter here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ChannelEvent 13 49 4 0"), c.synthReset ? 1 : 0) << c.synthesizer;
  }
}

TEST_F(DebugWindow, CloseTakesTheSwitchesOverAndLetsTheWindowGo) {
  struct Case {
    const char* text1;
    const char* text2;
    bool videoOnDx, debug;
    int32_t main, monitor;
  };
  // The number at the start of the text is read and the rest dropped: "12x" gives 12, " -3.6e1z"
  // gives -36, and "abc" or an empty text gives 0. Halves go to the even neighbour, so 2.5 becomes
  // 2 but 3.5 becomes 4.
  const Case cases[] = {
      {"abc", "12x", true, true, 0, 12},
      {" -3.6e1z", "2.5", false, false, -36, 2},
      {"3.5", "", true, false, 4, 0},
  };
  for (const Case& c : cases) {
    FormDebug& d = D();
    // From the second case on, this checks that a newly loaded console shows what the case before
    // left behind.
    EXPECT_EQ(d.TextDX1->text().toInt(), app().videoDebug().mainStyle) << "the load shows the kept values";
    EXPECT_EQ(d.CheckDX->isChecked(), S().VideoOnDx);
    d.CheckDX->setChecked(c.videoOnDx);
    // The box is clicked only when it must change, since a click always flips it. A click also
    // sends the clicked signal, which setChecked does not.
    if (d.CheckDXDebug->isChecked() != c.debug) d.CheckDXDebug->click();
    EXPECT_EQ(app().videoDebug().debug, c.debug) << "the debug switch follows the box at once";
    d.TextDX1->setText(QString::fromLatin1(c.text1));
    d.TextDX2->setText(QString::fromLatin1(c.text2));
    d.Command1->click();
    EXPECT_EQ(S().VideoOnDx, c.videoOnDx) << c.text1;
    EXPECT_EQ(app().videoDebug().mainStyle, c.main) << c.text1;
    EXPECT_EQ(app().videoDebug().monitorStyle, c.monitor) << c.text2;
    EXPECT_FALSE(app().FormDebugLoaded());
    // A deferred delete waits for the event loop, which does not run here. Sending it by hand
    // destroys the old window before the next case loads a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

namespace {

TEST(LastErrorRecord, CaughtFailuresAreNumberedByTheirKindWithTheSystemCode) {
  LastError::Take();
  struct Case {
    std::function<void()> fail;
    int32_t number, systemCode;
  };
  // The specific kinds must be told apart before their base classes: overflow_error is a
  // runtime_error and still gets 6, where a plain runtime_error gets 1. A system_error also gets 1
  // but brings its own code, ENOENT. Something that is no standard exception, like the thrown 3,
  // gets 51.
  const Case cases[] = {
      {[] { throw std::out_of_range("x"); }, 9, 0},
      {[] { throw std::invalid_argument("x"); }, 5, 0},
      {[] { throw std::overflow_error("x"); }, 6, 0},
      {[] { throw std::bad_alloc(); }, 7, 0},
      {[] { throw std::runtime_error("x"); }, 1, 0},
      {[] { throw std::system_error(ENOENT, std::generic_category()); }, 1, ENOENT},
      {[] { throw 3; }, 51, 0},
  };
  for (const Case& c : cases) {
    // Without this, an earlier system call could leave a code that shows up where 0 is expected.
    errno = 0;
    try {
      c.fail();
    } catch (...) {
      // It is given just the place and finds the kind from the exception being handled, so it has
      // to be called inside the catch block.
      LastError::RecordCaught("a step");
    }
    const auto entry = LastError::Take();
    ASSERT_TRUE(entry.has_value()) << c.number;
    EXPECT_EQ(entry->number, c.number);
    EXPECT_EQ(entry->source, "a step");
    EXPECT_EQ(entry->systemCode, c.systemCode) << c.number;
    EXPECT_FALSE(LastError::Take().has_value()) << "taken is cleared";
  }
}

}  // namespace
