// The guitar tuner opened from the Tools menu: what each string sends on channel 4 and when
// its hold ends on the hand-moved clock, the neck picture's bands, the keys, the sliders and
// their resets, a press during a hold, and what OK, Cancel and Escape leave in the settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/GuitarTuner.h"
#include "instruments/windows/TunerW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "support/EventLoop.h"
#include "support/MidiDoubles.h"
#include "support/ShownPixels.h"
#include "synth/SoundNameTables.h"

namespace {

using Strings = std::vector<std::string>;

// A note-on on channel 4.
std::string NoteOn(int note, int velocity) {
  char text[12];
  std::snprintf(text, sizeof text, "93 %02X %02X", note, velocity);
  return text;
}

// The six strings' note-offs, high E first, at a transposition.
Strings Stops(int transposition = 0) {
  Strings out;
  for (int note : tuner::kOpenNotes) out.push_back(NoteOn(note + transposition, 0));
  return out;
}

// The note-on of string index 0..5 at the stored velocity, untransposed.
std::string Started(int index) { return NoteOn(tuner::kOpenNotes[size_t(index)], 0x6E); }

class Tuner : public WindowSong {
 protected:
  TunerW& OpenFromMenu() {
    app().browseW().Item(QStringLiteral("PopTuner"))->trigger();
    auto* window = W().findChild<TunerW*>();
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // What went out since the last ClearSent, as hex.
  Strings Hex() {
    Strings out;
    for (const Sent& s : SentSince()) out.push_back(s.hex);
    return out;
  }
  // Moves the clock on and lets the hold's timer fire, as its single shot would.
  void After(double ms, TunerW& w) {
    clock().advance(ms);
    w.TimerHold_Timer();
  }
  static void Key(QWidget& target, int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
  }
  static void DoubleClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &click);
  }
  static QImage Screen(QWidget& window) { return ShownPixels(window); }
};

TEST_F(Tuner, ToolsItemOpensItModalWithTheStoredValues) {
  S().TSUST = 25;
  S().TDYN = 90;
  S().TTRANS = -3;
  S().TPATCH = 30;
  W().LabelSave->hide();
  TunerW& w = OpenFromMenu();
  EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << W().LabelSave->text().toStdString();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.windowTitle().toStdString(), "Guitar Tuner");
  ASSERT_EQ(w.ComboSound->count(), 128);
  for (int p : {0, 30, 127}) {
    const std::string name = ShownName(app().soundNames().instrumentNames[size_t(p)]);
    EXPECT_FALSE(name.empty()) << p;
    EXPECT_EQ(w.ComboSound->itemText(p).toStdString(), name) << p;
  }
  EXPECT_EQ(w.ComboSound->currentIndex(), 30);
  EXPECT_EQ(w.TunerSust->value(), 25);
  EXPECT_EQ(w.LabelSust->text(), QLocale().toString(2.5) + QStringLiteral(" s"));
  EXPECT_EQ(w.labelDyn->text().toStdString(), "90");
  EXPECT_EQ(w.LabelTransp->text().toStdString(), "-3");
  EXPECT_TRUE(Hex().empty()) << "opening sends nothing";
  for (QWidget* shape : w.ShapeNote) EXPECT_FALSE(shape->isVisible());
}

// Each string's messages and the moment its hold ends, from a key, the picture or a call.
TEST_F(Tuner, AStringSoundsOnChannelFourForItsHold) {
  struct Case {
    const char* name;
    int transposition, hold;  // stored before the window opens
    std::function<void(TunerW&)> press;
    int note;  // of the note-on at velocity 110 (0x6E) after bank 0 and program 24
    double holdMs;
  };
  const auto key = [](int qtKey) { return [qtKey](TunerW& w) { Key(*w.ComboSound, qtKey); }; };
  const auto picture = [](int yTwips) { return [yTwips](TunerW& w) { w.Image1_MouseDown(yTwips); }; };
  const auto call = [](int string) { return [string](TunerW& w) { w.PlayString(string); }; };
  const Case cases[] = {
      {"string 2, stored defaults", 0, 20, key(Qt::Key_2), 0x3B, 2000},
      {"transposed down an octave, string 1", -12, 20, key(Qt::Key_1), 52, 2000},
      {"transposed down an octave, string 6", -12, 20, picture(600), 28, 2000},
      {"shortest hold", 0, 1, call(3), 55, 100},
      {"longest hold", 0, 100, key(Qt::Key_6), 40, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().TTRANS = c.transposition;
    S().TSUST = c.hold;
    TunerW& w = OpenFromMenu();
    ClearSent();
    const double pressedAt = clock().NowMs();
    c.press(w);
    Strings expected = Stops(c.transposition);
    for (const char* message : {"B3 00 00", "B3 20 00", "C3 18"}) expected.push_back(message);
    expected.push_back(NoteOn(c.note, 0x6E));
    EXPECT_EQ(Hex(), expected);
    ClearSent();
    After(c.holdMs - 1, w);
    EXPECT_TRUE(Hex().empty()) << "ended early";
    After(1, w);
    const std::vector<Sent> ended = SentSince();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].hex, NoteOn(c.note, 0));
    EXPECT_DOUBLE_EQ(ended[0].ms - pressedAt, c.holdMs);
    for (QWidget* shape : w.ShapeNote) EXPECT_FALSE(shape->isVisible());
    w.close();
  }
}

// The label writes the hold with the locale's decimal comma; the hold itself is the slider's.
TEST_F(Tuner, AHoldWrittenWithADecimalCommaLastsItsTenths) {
  struct LocaleKept {
    QLocale saved;
    ~LocaleKept() { QLocale::setDefault(saved); }
  } kept;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  S().TSUST = 25;
  TunerW& w = OpenFromMenu();
  EXPECT_EQ(w.LabelSust->text().toStdString(), "2,5 s");
  w.PlayString(1);
  ClearSent();
  After(2499, w);
  EXPECT_TRUE(Hex().empty());
  After(1, w);
  EXPECT_EQ(Hex(), Strings{"93 40 00"});
}

// The picture's rows lie on the 550-twip bands, string 6 at the top; a press outside the
// bands plays nothing, and the sounding string's shape shows on the screen.
TEST_F(Tuner, ThePictureBandsPlayTheirStrings) {
  TunerW& w = OpenFromMenu();
  const std::pair<int, int> presses[] = {{549, 0},  {550, 6},  {1099, 6}, {1100, 5},
                                         {3299, 2}, {3300, 1}, {3750, 1}, {3751, 0}};
  for (const auto& [yTwips, string] : presses) {
    SCOPED_TRACE(yTwips);
    ClearSent();
    w.Image1_MouseDown(yTwips);
    const Strings sent = Hex();
    if (string == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent.back(), Started(string - 1));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return Screen(w).size() == w.size(); }));
  for (int index = 0; index < tuner::kStrings; ++index) {
    SCOPED_TRACE(index);
    const int row = GuitarNeck::RowY(index);
    const int top = (tuner::kStrings - index) * tuner::kBandTwips;
    EXPECT_GE(row * tuner::kTwipsPerPixel, top);
    EXPECT_LE(row * tuner::kTwipsPerPixel, std::min(top + tuner::kBandTwips - 1, tuner::kLastBandTwips));
    // A real press on the row, through the picture's own mouse handling.
    ClearSent();
    const QPointF at(w.Image1->width() / 2.0, row + 0.5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.Image1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.Image1, &press);
    const Strings sent = Hex();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Started(index));
    // Only the sounding string's shape shows on the screen.
    const auto shapesShown = [&] {
      const QImage screen = Screen(w);
      for (int k = 0; k < tuner::kStrings; ++k) {
        const QRgb at = screen.pixel(w.ShapeNote[size_t(k)]->geometry().center() + w.Image1->pos());
        const bool yellow = qRed(at) > 200 && qGreen(at) > 170 && qBlue(at) < 80;
        if (yellow != (k == index)) return false;
      }
      return true;
    };
    EXPECT_TRUE(ProcessEventsUntil(shapesShown, 2000));
  }
}

TEST_F(Tuner, MovingTheTranspositionSilencesEveryChannelAndResetsRestoreTheirValues) {
  TunerW& w = OpenFromMenu();
  w.PlayString(1);
  ClearSent();
  w.SliderTr->setValue(5);
  Strings soundOff;
  for (int c = 0; c < 16; ++c) {
    char text[12];
    std::snprintf(text, sizeof text, "%02X 78 00", 0xB0 + c);
    soundOff.push_back(text);
  }
  EXPECT_EQ(Hex(), soundOff);
  EXPECT_EQ(w.LabelTransp->text().toStdString(), "5");
  w.TunerSust->setValue(7);
  w.TunerDyn->setValue(64);
  EXPECT_EQ(w.LabelSust->text(), QLocale().toString(0.7) + QStringLiteral(" s"));
  EXPECT_EQ(w.labelDyn->text().toStdString(), "64");
  ClearSent();
  for (OptionSlider* slider : {w.TunerSust, w.TunerDyn, w.SliderTr}) DoubleClick(*slider);
  EXPECT_EQ(w.TunerSust->value(), TunerW::kSustainReset);
  EXPECT_EQ(w.LabelSust->text().toStdString(), "3 s");
  EXPECT_EQ(w.TunerDyn->value(), TunerW::kDynamicReset);
  EXPECT_EQ(w.labelDyn->text().toStdString(), "110");
  EXPECT_EQ(w.SliderTr->value(), 0);
  EXPECT_EQ(w.LabelTransp->text().toStdString(), "0");
  EXPECT_EQ(Hex(), soundOff) << "the transposition's reset silences as its move does";
  // A reset of a slider that stands at its default already still applies it.
  ClearSent();
  DoubleClick(*w.SliderTr);
  EXPECT_EQ(Hex(), soundOff);
  // The reset values play: 3 s, velocity 110, untransposed.
  ClearSent();
  const double at = clock().NowMs();
  w.PlayString(4);
  EXPECT_EQ(Hex().back(), "93 32 6E");
  ClearSent();
  After(3000, w);
  ASSERT_EQ(SentSince().size(), 1u);
  EXPECT_DOUBLE_EQ(SentSince()[0].ms - at, 3000);
}

// A press during a hold stops every string and holds its own; the first hold's end cuts nothing.
TEST_F(Tuner, ASecondPressTakesTheHoldOver) {
  TunerW& w = OpenFromMenu();
  const double first = clock().NowMs();
  w.PlayString(1);
  clock().advance(1500);
  w.PlayString(1);
  const size_t pressed = SentSince().size();
  After(500, w);  // 2.0 s after the first press
  EXPECT_EQ(SentSince().size(), pressed) << "the first hold's end cut the second note";
  EXPECT_TRUE(w.ShapeNote[0]->isVisible());
  After(1499, w);
  EXPECT_EQ(SentSince().size(), pressed);
  After(1, w);
  const std::vector<Sent> sent = SentSince();
  ASSERT_EQ(sent.size(), pressed + 1);
  EXPECT_EQ(sent.back().hex, "93 40 00");
  EXPECT_DOUBLE_EQ(sent.back().ms - first, 3500);
  // Over the whole run no more than one note 64 sounded at once.
  int sounding = 0, most = 0;
  for (const Sent& m : sent) {
    if (m.hex.rfind("93 40 ", 0) != 0) continue;
    sounding = m.hex == "93 40 00" ? 0 : sounding + 1;
    most = std::max(most, sounding);
  }
  EXPECT_EQ(most, 1);
  // Stop (and its key) silences all six at once and leaves no hold behind.
  w.PlayString(2);
  ClearSent();
  Key(*w.CmdOk, Qt::Key_Backslash);
  EXPECT_EQ(Hex(), Stops());
  for (QWidget* shape : w.ShapeNote) EXPECT_FALSE(shape->isVisible());
  ClearSent();
  After(5000, w);
  EXPECT_TRUE(Hex().empty());
}

TEST_F(Tuner, OnlyOkStoresTheFourValues) {
  struct Case {
    const char* name;
    std::function<void(TunerW&)> leave;
    bool stored;
  };
  const Case cases[] = {
      {"Cancel", [](TunerW& w) { w.CmdAnnulla->click(); }, false},
      {"Escape", [](TunerW& w) { Key(*w.ComboSound, Qt::Key_Escape); }, false},
      {"OK", [](TunerW& w) { w.CmdOk->click(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().options().SetDefaultOptions();
    S().SoundFonts = false;
    ASSERT_TRUE(app().options().SaveOptions());
    TunerW& w = OpenFromMenu();
    w.TunerSust->setValue(45);
    w.TunerDyn->setValue(77);
    w.SliderTr->setValue(-7);
    w.ComboSound->setCurrentIndex(40);
    EXPECT_EQ(w.focusWidget(), w.CmdAnnulla) << "choosing an instrument moves the focus";
    w.PlayString(5);
    ClearSent();
    c.leave(w);
    EXPECT_FALSE(w.isVisible());
    if (std::string(c.name) == "Escape") {
      EXPECT_EQ(Hex(), Stops(-7)) << "Escape stops the six strings";
    }
    Settings file;
    bool existed = false;
    ASSERT_TRUE(app().options().ReadOptionsFile(file, existed));
    for (const Settings* s : {&S(), &file}) {
      EXPECT_EQ(s->TSUST, c.stored ? 45 : 20);
      EXPECT_EQ(s->TDYN, c.stored ? 77 : 110);
      EXPECT_EQ(s->TTRANS, c.stored ? -7 : 0);
      EXPECT_EQ(s->TPATCH, c.stored ? 40 : 24);
    }
  }
}

}  // namespace
