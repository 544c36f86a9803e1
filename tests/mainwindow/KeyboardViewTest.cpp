// The keyboard view: its openers and the View item's mark, the channel buttons and "keypno",
// the keys a playing song lights at each 20 ms tick (and keeps while paused), the notes that
// are not the song's, and the piano's pixels for a given set of key states at two sizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "instruments/StyleDef.h"
#include "instruments/StylePlayer.h"
#include "instruments/windows/FormKeyboard.h"
#include "instruments/windows/PianoKeys.h"
#include "instruments/windows/TunerW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "support/EventLoop.h"
#include "support/ShownPixels.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kMelody = 60;
constexpr int kKick = 36;

// 120 BPM: channel 1 holds note 60 and channel 10 note 36 from the start for 8 s.
std::string HeldNotes() {
  SmfBuilder smf(0, 480);
  smf.Tempo(0, 500000);
  smf.NoteOn(0, 1, kMelody, 90).NoteOn(0, 10, kKick, 90).NoteOff(480 * 16, 1, kMelody).NoteOff(0, 10, kKick);
  return smf.Bytes();
}

class KeyboardView : public WindowSong {
 protected:
  KeyboardView() {
    S().DelayMS = 0;
    S().SysExSleep = 0;
  }
  FormKeyboard* Find() { return W().findChild<FormKeyboard*>(); }
  FormKeyboard& Opened() {
    app().browseW().Item(QStringLiteral("popKeyboard"))->trigger();
    FormKeyboard* view = Find();
    EXPECT_TRUE(view && view->isVisible());
    return *view;
  }
  QAction& ViewItem() { return *app().browseW().Item(QStringLiteral("PopPianoKey")); }
  // The song loaded as the grid loads it and started with the Play button, ticked until both
  // of its notes sound.
  void PlayHeldNotes() {
    Open(Song("held.mid", HeldNotes()));
    app().playlist().CurrentSong.kind = 1;
    W().vbkPlay->click();
    ASSERT_TRUE(bool(app().timer().state().Running));
    NoteOnTable& notes = M().noteOnTable();
    TickUntil([&] { return notes.IsOn(1, kMelody) && notes.IsOn(10, kKick); }, 500);
    ASSERT_TRUE(notes.IsOn(1, kMelody) && notes.IsOn(10, kKick));
  }
  static bool Lit(const FormKeyboard& view, int note) { return view.Piano->KeyStates()[size_t(note)] != 0; }
  static QImage Screen(QWidget& window) { return ShownPixels(window); }
};

TEST_F(KeyboardView, ItsOpenersShowItAboveTheOthersAndTheViewItemsMarkFollowsIt) {
  struct Case {
    const char* how;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Tools item", [&] { app().browseW().Item(QStringLiteral("popKeyboard"))->trigger(); }, [&] { Find()->close(); }},
      {"View item", [&] { ViewItem().trigger(); }, [&] { ViewItem().trigger(); }},
      {"quick button 3", [&] { W().quickIco[3]->click(); }, [&] { W().quickIco[3]->click(); }},
  };
  W().show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    W().LabelSave->hide();
    c.open();
    EXPECT_FALSE(W().LabelSave->isVisibleTo(&W())) << W().LabelSave->text().toStdString();
    FormKeyboard* view = Find();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->windowTitle().toStdString(), "Lyravox Piano");
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->Label4[0]->text().toStdString(), "Midi Tracks");
    EXPECT_TRUE(ViewItem().isChecked());
    EXPECT_EQ(W().focusWidget(), W().Picture1) << "the focus goes back to the main window";
    c.close();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(ViewItem().isChecked());
  }
}

// The buttons take "keypno" at the opening; with channel 10 off its notes never light, and
// switched on they light at the next tick. The switch is kept in the settings file.
TEST_F(KeyboardView, ChannelButtonsChooseTheChannelsThatLight) {
  FormKeyboard& view = Opened();
  for (int j = 0; j < 16; ++j) EXPECT_EQ(view.BtrCheck[size_t(j)]->isChecked(), j != 9) << "channel " << j + 1;
  PlayHeldNotes();
  for (int tick = 0; tick < 5; ++tick) {
    Tick(2);
    view.TimerPiano_Timer();
    EXPECT_TRUE(Lit(view, kMelody));
    EXPECT_FALSE(Lit(view, kKick)) << "a note of a channel switched off";
  }
  view.BtrCheck[9]->click();
  EXPECT_TRUE(S().KeyPno[9]);
  EXPECT_FALSE(Lit(view, kKick)) << "nothing changes before the tick";
  view.TimerPiano_Timer();
  EXPECT_TRUE(Lit(view, kKick));
  view.BtrCheck[0]->click();
  view.TimerPiano_Timer();
  EXPECT_FALSE(Lit(view, kMelody));
  for (int note = 0; note < 128; ++note) EXPECT_EQ(Lit(view, note), note == kKick) << note;
  ASSERT_TRUE(app().options().SaveOptions());
  Settings file;
  bool existed = false;
  ASSERT_TRUE(app().options().ReadOptionsFile(file, existed));
  EXPECT_FALSE(file.KeyPno[0]);
  EXPECT_TRUE(file.KeyPno[9]);
  // The next opening shows what was chosen.
  view.close();
  FormKeyboard& again = Opened();
  EXPECT_FALSE(again.BtrCheck[0]->isChecked());
  EXPECT_TRUE(again.BtrCheck[9]->isChecked());
}

TEST_F(KeyboardView, APausedSongKeepsItsKeys) {
  FormKeyboard& view = Opened();
  PlayHeldNotes();
  view.TimerPiano_Timer();
  ASSERT_TRUE(Lit(view, kMelody));
  W().vbkPause->click();
  ASSERT_TRUE(bool(app().playState().Paused));
  ASSERT_FALSE(M().noteOnTable().IsOn(1, kMelody)) << "the pause released the song's notes";
  for (int tick = 0; tick < 3; ++tick) view.TimerPiano_Timer();
  EXPECT_TRUE(Lit(view, kMelody));
  W().vbkPause->click();
  W().vbkSTOP->click();
  view.TimerPiano_Timer();
  EXPECT_FALSE(Lit(view, kMelody)) << "stopped, nothing is held";
}

// Only the song's notes are in the sequencer's table: MIDI input, the drum styles and the
// tuner play past it, even on the channels shown.
TEST_F(KeyboardView, NotesThatAreNotTheSongsNeverLight) {
  FormKeyboard& view = Opened();
  view.BtrCheck[9]->click();  // every channel shown
  S().MidiIn = 1;
  S().KeySens = 0;
  app().midiInput().OpenMidiInput();
  ClearSent();
  ASSERT_TRUE(midiInPorts().Feed({0x90, 62, 100}));
  ASSERT_FALSE(SentSince(0x90, 0x9F).empty()) << "the input played";
  view.TimerPiano_Timer();
  S().MTTaskMidiEngine = 0;
  StyleDef presets;
  presets.ParseStylePresets();
  const StylePreset& metronome = presets.Preset(0, 0);
  StylePlayer player(app(), timers(), app().newMidi());
  player.SetPreset(metronome.name, metronome.meter, metronome.tempo);
  player.Load_Style(app().folders().Styles() + "/" + metronome.file);
  ClearSent();
  player.START_();
  for (int step = 0; step < 50; ++step) {
    timers().Live().Fire();
    view.TimerPiano_Timer();
    for (int note = 0; note < 128; ++note) ASSERT_FALSE(Lit(view, note)) << "style note " << note;
  }
  player.STOP_();
  EXPECT_FALSE(SentSince(0x99, 0x99).empty()) << "the style played";
  app().browseW().Item(QStringLiteral("PopTuner"))->trigger();
  TunerW* tuner = W().findChild<TunerW*>();
  ASSERT_NE(tuner, nullptr);
  tuner->PlayString(1);
  view.TimerPiano_Timer();
  for (int note = 0; note < 128; ++note) EXPECT_FALSE(Lit(view, note)) << note;
  tuner->AllStop_Click();
}

// Given fixed states, the piano lights exactly those keys on the screen, one pixel read per
// key, and again once the window has another size.
TEST_F(KeyboardView, ThePianoShowsTheStatesItIsGiven) {
  FormKeyboard& view = Opened();
  view.TimerPiano->stop();  // only the states given here
  keyboardview::KeyStates states{};
  for (int note = 0; note < 128; ++note)
    if (note % 3 == 0 || note % 7 == 1 || note == 127) states[size_t(note)] = keyboardview::kLit;
  view.Piano->SetKeyStates(states);
  for (const QSize size : {QSize(1280, 190), QSize(700, 120)}) {
    SCOPED_TRACE(size.width());
    view.resize(size);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen(view).size() == view.size(); }));
    view.repaint();
    EXPECT_EQ(view.Piano->geometry(),
              QRect(0, view.PicturePiano->y(), size.width(), size.height() - view.PicturePiano->y()));
    const QImage screen = Screen(view);
    for (int note = 0; note < 128; ++note) {
      const QPoint at = view.Piano->mapTo(&view, view.Piano->KeyPoint(note));
      EXPECT_EQ(QColor(screen.pixel(at)), PianoKeys::KeyColour(note, states[size_t(note)] != 0)) << "note " << note;
    }
  }
  // A new set repaints the keys that changed.
  states.fill(keyboardview::kDark);
  states[size_t(kMelody)] = keyboardview::kLit;
  view.Piano->SetKeyStates(states);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    const QImage screen = Screen(view);
    return QColor(screen.pixel(view.Piano->mapTo(&view, view.Piano->KeyPoint(0)))) == PianoKeys::KeyColour(0, false);
  }));
  const QImage screen = Screen(view);
  for (int note = 0; note < 128; ++note)
    EXPECT_EQ(QColor(screen.pixel(view.Piano->mapTo(&view, view.Piano->KeyPoint(note)))),
              PianoKeys::KeyColour(note, note == kMelody))
        << "note " << note;
}

}  // namespace
