// The mixer panel: what its sliders' values reach (decks, MIDI channels, sound module or
// synthesizer), their resets and focus looks, its buttons, the holders' effect lists, and the
// talk-over key on the focus target. Driven through the real controls and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "instruments/windows/ChannelDetailInterface.h"
#include "WindowSong.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/SongListLayout.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SkinSlider.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/EffectPresetCalls.h"
#include "support/PopupMenus.h"
#include "support/SmfBuilder.h"
#include "support/SynthDoubles.h"

namespace {

using Strings = std::vector<std::string>;

// The value of CurrentSong.kind for a MIDI song. The volume test below uses 2 for an audio song.
constexpr int kMidiSong = 1;

// Channels 1 and 3 with their own volume controllers, so that both have a last volume.
std::string TwoVolumes() {
  // Controller 7 is the channel volume. The two values differ, 100 and 80, so that a mix-up of the
  // channels would show. The note-on with velocity 0 ends the note.
  SmfBuilder smf(0, 500);
  smf.Controller(0, 1, 7, 100);
  smf.Controller(0, 3, 7, 80);
  smf.NoteOn(0, 1, 60, 100);
  smf.NoteOn(1000, 1, 60, 0);
  return smf.Bytes();
}

// Sends the double-click event alone, without the press and release that a real mouse would
// produce before it.
void DoubleClick(QWidget& target) {
  const QPointF at = QPointF(target.rect().center());
  QMouseEvent event(QEvent::MouseButtonDblClick, at, target.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

// Delivers the focus event without moving the real focus, so it does not depend on the test window
// being active.
void Focus(QWidget& target, QEvent::Type type) {
  QFocusEvent event(type, Qt::MouseFocusReason);
  QApplication::sendEvent(&target, &event);
}

// The tests move the real sliders and buttons and then read what arrived in the settings, the
// decks, the song's state or the MIDI ports.
class MixerPanel : public WindowSong {
 protected:
  // The settings choose output through MIDI device 1 without sound fonts. With AudioMVOL at 100,
  // the tests expect a deck's volume to equal the slider's value. A derived fixture can pass a
  // change of the platform layers.
  explicit MixerPanel(LayerChange change = nullptr) : WindowSong(std::move(change)) {
    S().AudioMVOL = 100;
    S().MidiDevice = 1;
    S().SoundFonts = false;
  }
  float Volume(int deck) { return app().audioComponent().Volume(deck); }
  float Band(int deck, float centre) { return app().audioComponent().EqBand(deck, centre); }
  // A hidden label counts as empty, whatever text it still holds.
  std::string Status() { return W().LabelSave->isHidden() ? "" : W().LabelSave->text().toStdString(); }

  // A key on the focus target, as the window system delivers it; a held key repeats with
  // releases and presses marked as repeats.
  void Key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
    // Only P carries text; the arrow keys have none.
    const QString text = key == Qt::Key_P ? QStringLiteral("p") : QString();
    QKeyEvent event(type, key, modifiers, text, repeat);
    QApplication::sendEvent(W().Picture1, &event);
  }
  void PressP(Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Key(QEvent::KeyPress, Qt::Key_P, modifiers); }
  // The release comes first, as in a held key's repeat. Code that took it for a real release would
  // end the talk-over here.
  void RepeatP() {
    Key(QEvent::KeyRelease, Qt::Key_P, Qt::NoModifier, true);
    Key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, true);
  }
  void ReleaseP(Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Key(QEvent::KeyRelease, Qt::Key_P, modifiers); }

  // The CC7 values sent to each channel since the last ClearSent, as "channel value".
  Strings VolumesSent() {
    // A message such as "B2 07 28" is cut by position: 07 at 3 is the controller, the digit 2 at 1
    // is the channel counted from 0, and the rest from 6 is the value. The result is "3 28", with
    // the value left in hexadecimal as in VolumeAt.
    Strings out;
    for (const Sent& s : SentSince(0xB0, 0xBF))
      if (s.hex.substr(3, 2) == "07") out.push_back(std::to_string(std::stoi(s.hex.substr(1, 1), nullptr, 16) + 1) + " " + s.hex.substr(6));
    return out;
  }
  // What the program sends for a channel's volume at a master level.
  std::string VolumeAt(int channel, int master) {
    // The channel's own level is a percentage and so is the master. With a level of 100, a last
    // volume of 80 and a master of 50 the result is 40, which gives "28". The level is a double,
    // so nothing is cut off before the rounding.
    const double level = app().channelOverrides().Channel(channel).VolumeLevel;
    const int last = M().channelRuntime().Channel(channel).LastVolume;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", unsigned(std::nearbyint(level / 100 * last * master / 100)));
    return std::to_string(channel) + " " + hex;
  }
  // Every channel that has had a volume, at a master level.
  Strings VolumesAt(int master) {
    // Channels are listed in ascending order and those without a volume are left out. Comparing
    // this with VolumesSent therefore also checks the order and that no channel is sent twice.
    Strings out;
    for (int channel = 1; channel <= 16; ++channel)
      if (M().channelRuntime().Channel(channel).LastVolume > 0) out.push_back(VolumeAt(channel, master));
    return out;
  }
};

// ---- What the sliders reach ----

TEST_F(MixerPanel, AudioVolumeReachesBothDecksUnlessACompanionVideoHoldsThem) {
  struct Case {
    const char* what;
    int kind;
    bool video;
    float deckVolume;  // both decks, from 30
  };
  // Only a MIDI song with its background video keeps the decks at 30. The same flag on an audio
  // song changes nothing.
  const Case cases[] = {{"an audio song", 2, false, 80}, {"a MIDI song", kMidiSong, false, 80},
                        {"a MIDI song with its companion video", kMidiSong, true, 30},
                        {"an audio song with a related video", 2, true, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from 30, on the slider and on both decks. The later move to 80 is
    // then a real change, without which a QSlider gives no signal.
    W().SliderAudioVol->setValue(30);
    for (int deck : {0, 1}) app().audioEngine().SetPlayerVolume(int16_t(deck), 30);
    app().playlist().CurrentSong.kind = uint8_t(c.kind);
    app().songSettings().BackgroundVideo = c.video;
    W().SliderAudioVol->setValue(80);
    EXPECT_FLOAT_EQ(Volume(0), c.deckVolume);
    EXPECT_FLOAT_EQ(Volume(1), c.deckVolume);
    // The setting follows the slider even when the decks are held.
    EXPECT_EQ(S().AudioVol, 80);
  }
}

TEST_F(MixerPanel, MidiVolumeResendsEveryChannelsVolumeScaled) {
  Open(Song("two.mid", TwoVolumes()));
  app().playlist().CurrentSong.kind = kMidiSong;
  // If no channel had a volume, the sent and the expected lists could both be empty and the test
  // would prove nothing.
  ASSERT_GT(M().channelRuntime().Channel(3).LastVolume, 0) << "the song's controllers set the channels' volumes";
  W().SliderMidiVol->setValue(50);
  EXPECT_EQ(int(uint8_t(app().songSettings().SongVolume)), 50);
  EXPECT_EQ(S().MidiVol, 50);
  EXPECT_EQ(VolumesSent(), VolumesAt(50));
}

TEST_F(MixerPanel, EqualiserBandsActOnBothDecksGainAndVocalRemoverOnTheActiveOne) {
  for (uint8_t active : {0, 1}) {
    SCOPED_TRACE("active deck " + std::to_string(active));
    const int other = 1 - active;
    app().audioState().ActiveDeck = active;
    // The inactive deck gets known values first, so that a change reaching it by mistake would be
    // seen.
    app().audioComponent().SetGain(other, 100);
    app().audioComponent().SetVocalRemover(other, 0);
    // The value depends on the round, -5 and then -6, so that the slider really moves both times.
    // The 200 Hz band is read as well, to show that the neighbour stays at 0.
    W().SliderEq[1]->setValue(-5 - active);
    for (int deck : {0, 1}) {
      EXPECT_FLOAT_EQ(Band(deck, 1500.0f), float(-5 - active));
      EXPECT_FLOAT_EQ(Band(deck, 200.0f), 0.0f);
    }
    EXPECT_EQ(app().options().songEqBands().Gain[1], -5 - active);
    W().SliderCHGain->setValue(150 - active);
    // The deck's gain is twice the slider's value less 100: 150 gives 200, 149 gives 198, and the
    // middle position 100 stays 100. AudioState keeps the slider's own value.
    EXPECT_FLOAT_EQ(app().audioComponent().Gain(active), float(2 * (150 - active) - 100));
    EXPECT_FLOAT_EQ(app().audioComponent().Gain(other), 100.0f);
    EXPECT_EQ(app().audioState().Gain, 150 - active);
    W().SliderVocalRemover->setValue(30 + active);
    EXPECT_FLOAT_EQ(app().audioComponent().VocalRemover(active), float(30 + active));
    EXPECT_FLOAT_EQ(app().audioComponent().VocalRemover(other), 0.0f);
  }
}

TEST_F(MixerPanel, DoubleClickResetsGainEffectLevelsAndBandsButNotTheVolumes) {
  struct Case {
    const char* what;
    QSlider* slider;
    // Where both numbers are equal, the double-click is expected to change nothing.
    int moved, reset;
    // Reads the value in effect, so a reset that only moved the knob would fail.
    std::function<int()> applied;
  };
  const Case cases[] = {
      {"gain", W().SliderCHGain, 170, 100, [&] { return app().audioState().Gain; }},
      {"reverb", W().SoundFrev, 40, 100, [&] { return int(S().Revlev); }},
      {"chorus", W().SoundFCho, 40, 100, [&] { return int(S().Cholev); }},
      {"band 2", W().SliderEq[2], 9, 0, [&] { return app().options().songEqBands().Gain[2]; }},
      {"audio volume", W().SliderAudioVol, 40, 40, [&] { return S().AudioVol; }},
      {"MIDI volume", W().SliderMidiVol, 40, 40, [&] { return int(S().MidiVol); }},
      {"vocal remover", W().SliderVocalRemover, 40, 40, [&] { return app().audioState().VocalRemoverLevel; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.slider->setValue(c.moved);
    DoubleClick(*c.slider);
    EXPECT_EQ(c.slider->value(), c.reset);
    EXPECT_EQ(c.applied(), c.reset);
  }
}

TEST_F(MixerPanel, ReverbResetSendsTheModuleMessageAt100) {
  W().SoundFrev->setValue(60);
  // Drops the message sent by the move to 60, so that only the reset's remains.
  midiPorts().ClearSent();
  DoubleClick(*W().SoundFrev);
  // 64 is the level, 100 in hexadecimal. The 28 after it is the checksum: 40, 01, 33 and 64 add up
  // to 216, and 40 more makes 256, a multiple of 128.
  EXPECT_EQ(Port(1), Strings{"F0 41 10 42 12 40 01 33 64 28 F7"});
  EXPECT_EQ(S().Revlev, 100);
  // A reset of a slider already at its default still sends the level.
  DoubleClick(*W().SoundFrev);
  // A QSlider gives no signal when its value stays the same, so the reset cannot rely on the
  // slider's move to send the level.
  EXPECT_EQ(Port(1).size(), 2u);
}

class MixerPanelOnSynth : public MixerPanel {
 protected:
  MixerPanelOnSynth()
      : MixerPanel([](PlatformLayers& layers) {
          // The change is passed to the base fixture, which puts the recorder in the synthesizer's
          // place. LevelEvents relies on this for its cast.
          layers.synth = nullptr;
          layers.synthesizer = std::make_unique<RecordingSynthesizer>();
        }) {
    // This has to come after the base constructor, which turns sound fonts off.
    S().SoundFonts = true;
  }
  Strings LevelEvents() {
    Strings out;
    // rfind with position 0 tests whether the call starts with the text. The blank at the end of
    // the prefix keeps longer numbers out.
    for (const std::string& call : static_cast<RecordingSynthesizer&>(app().synthesizer()).Calls())
      if (call.rfind("ChannelEvent 13 31 ", 0) == 0 || call.rfind("ChannelEvent 13 37 ", 0) == 0) out.push_back(call);
    return out;
  }
};

TEST_F(MixerPanelOnSynth, ReverbAndChorusGoToTheSynthesizerWithTheSlidersValue) {
  W().SoundFrev->setValue(60);
  W().SoundFCho->setValue(180);
  midiPorts().ClearSent();
  DoubleClick(*W().SoundFrev);
  // The values pass unscaled, even 180. ClearSent empties the MIDI ports and not the recorder, so
  // the two moves are still listed before the reset.
  EXPECT_EQ(LevelEvents(), (Strings{"ChannelEvent 13 31 60 0", "ChannelEvent 13 37 180 0", "ChannelEvent 13 31 100 0"}));
  EXPECT_EQ(Port(1), Strings{}) << "no module message while the synthesizer plays";
}

// ---- Focus looks, buttons and lists ----

TEST_F(MixerPanel, SlidersShowTheFocusKnobWhileTheyHoldTheFocus) {
  app().utility().LoadSkinPictures();
  const SkinPictures& skin = app().skin();
  // Pictures that were missing or identical would let the comparisons below pass without any
  // change of the knob.
  ASSERT_FALSE(skin.SliderPicture.isNull());
  ASSERT_NE(skin.SliderPicture, skin.SliderFocusPicture);
  for (QSlider* slider : {W().SliderAudioVol, W().SliderEq[0], W().SoundFCho, W().SliderEFXSecond[1]}) {
    SCOPED_TRACE(slider->objectName().toStdString());
    auto& skinned = static_cast<SkinSlider&>(*slider);
    Focus(*slider, QEvent::FocusIn);
    EXPECT_EQ(skinned.KnobPicture(), skin.SliderFocusPicture);
    Focus(*slider, QEvent::FocusOut);
    EXPECT_EQ(skinned.KnobPicture(), skin.SliderPicture);
  }
}

TEST_F(MixerPanel, CompressorButtonSetsTheSettingAndTheTicksCopy) {
  // Each click toggles, so the button is expected to start switched off. The setting and the copy
  // in the play state have to agree after both clicks.
  for (bool on : {true, false}) {
    W().CheckComp->click();
    EXPECT_EQ(S().MidiComp, on);
    EXPECT_EQ(bool(M().playState().VelocityCompressor), on);
  }
}

TEST_F(MixerPanel, ListLockBringsTheShownListBackAndKeepsIt) {
  // Locking must bring back list 3 and not switch to another one.
  app().playlist().SongListNumber = 3;
  W().CheckLockList->click();
  EXPECT_TRUE(W().Panels.SongListLocked);
  EXPECT_EQ(app().playlist().SongListNumber, 3);
  EXPECT_FALSE(W().FrameList->isHidden()) << "the shown list came back";
  W().CheckLockList->click();
  EXPECT_FALSE(W().Panels.SongListLocked);
}

TEST_F(MixerPanel, FolderButtonPopsTheFolderMenu) {
  EXPECT_EQ(MenuPoppedDuring([&] { W().Command8->click(); }), "popFolder");
}

TEST_F(MixerPanel, EffectListsApplyTheirPresetOnlyAboveLevelZeroAndUnguarded) {
  EffectPresetCalls effects(app().audioEngine().hooks());
  auto& applied = effects.calls;
  // With deck 1 active, the deck's effects are expected on player 1 and those of its second track
  // on 17, which is 16 more. The preset number is the list's index plus one.
  app().audioState().ActiveDeck = 1;
  struct Case {
    const char* what;
    QComboBox* list;
    QSlider* level;
    int levelValue, index;
    bool guard;
    std::vector<EffectPresetCalls::Call> expected;
  };
  const Case cases[] = {
      {"deck echo", W().Comboefxa, W().SliderEFXMaster[0], 60, 4, false, {{"echo", 1, 5, 60, false}}},
      {"deck reverb", W().ComboefxB, W().SliderEFXMaster[1], 35, 2, false, {{"reverb", 1, 3, 35, false}}},
      {"second track echo", W().Comboefxc, W().SliderEFXSecond[0], 10, 11, false, {{"echo", 17, 12, 10, false}}},
      {"second track reverb", W().Comboefxd, W().SliderEFXSecond[1], 100, 7, false, {{"reverb", 17, 8, 100, false}}},
      {"level 0", W().Comboefxa, W().SliderEFXMaster[0], 0, 2, false, {}},
      {"the loader's guard", W().ComboefxB, W().SliderEFXMaster[1], 50, 5, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the level is set, so a preset call caused by the level slider itself would be
    // recorded too.
    applied.clear();
    c.level->setValue(c.levelValue);
    app().audioState().EffectsLoading = c.guard;
    // A combo box signals only a changed index. When a list is used twice its index differs, 4
    // then 2 and 2 then 5, so the empty results come from level 0 and from the guard.
    c.list->setCurrentIndex(c.index);
    EXPECT_EQ(applied, c.expected);
  }
  // The last case leaves the guard raised.
  app().audioState().EffectsLoading = false;
}

// ---- Talk-over ----

class TalkOver : public MixerPanel {
 protected:
  // The sliders are set once the song is open and marked as MIDI, and ClearSent then drops what
  // that sent. The tests start from 90 and 70 with nothing recorded; 25 is the level to which
  // talk-over lowers both.
  TalkOver() {
    Open(Song("two.mid", TwoVolumes()));
    app().playlist().CurrentSong.kind = kMidiSong;
    S().TkoVol = 25;
    W().SliderAudioVol->setValue(90);
    W().SliderMidiVol->setValue(70);
    ClearSent();
  }
  struct Levels {
    int audio, midi;
    float deck;
    bool operator==(const Levels&) const = default;
  };
  // Reads the stored volumes and deck 0, not the sliders, because talk-over leaves the sliders
  // alone.
  Levels Now() { return {S().AudioVol, int(uint8_t(app().songSettings().SongVolume)), Volume(0)}; }
};

TEST_F(TalkOver, HoldingPLowersAudioAndMidiAndReleasingRestoresThem) {
  PressP();
  EXPECT_EQ(Now(), (Levels{25, 25, 25.0f}));
  EXPECT_EQ(Status(), "* TALK OVER *");
  EXPECT_EQ(W().SliderAudioVol->value(), 90) << "the sliders stay where the user left them";
  EXPECT_EQ(W().SliderMidiVol->value(), 70);
  EXPECT_EQ(VolumesSent(), VolumesAt(25));
  // If a repeated press saved the levels again, 25 would replace 90 and 70 as the levels to return
  // to, and the check after the release would fail.
  RepeatP();
  RepeatP();
  EXPECT_EQ(Now(), (Levels{25, 25, 25.0f}));
  ReleaseP();
  EXPECT_EQ(Now(), (Levels{90, 70, 90.0f}));
  EXPECT_TRUE(W().LabelSave->isHidden());
  EXPECT_EQ(W().LabelSave->text().toStdString(), "");
}

TEST_F(TalkOver, PDoesNothingWithShiftWithAPanelShownOrWithoutItsPress) {
  struct Case {
    const char* what;
    // `after` undoes what `before` changed, since the cases share one window.
    std::function<void()> before, press, after;
  };
  const Case cases[] = {
      {"Shift+P", [] {}, [&] { PressP(Qt::ShiftModifier); ReleaseP(Qt::ShiftModifier); }, [] {}},
      {"the song list shown", [&] { W().FrameList->show(); }, [&] { PressP(); ReleaseP(); },
       [&] { W().FrameList->hide(); }},
      {"the channel strip shown", [&] { W().ChannelDetailInterface->show(); }, [&] { PressP(); ReleaseP(); },
       [&] { W().ChannelDetailInterface->hide(); }},
      {"the edit view", [&] { W().Panels.EditView = true; }, [&] { PressP(); ReleaseP(); },
       [&] { W().Panels.EditView = false; }},
      // The focus came to the target while P was held elsewhere.
      {"a release without its press", [] {}, [&] { ReleaseP(); }, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    c.press();
    EXPECT_EQ(Now(), (Levels{90, 70, 90.0f}));
    // The levels alone would not be enough, because a talk-over that began and ended normally also
    // finishes at 90 and 70. That nothing was sent shows that it never began.
    EXPECT_EQ(VolumesSent(), Strings{});
    c.after();
  }
}

TEST_F(TalkOver, ArrowKeysBringTheShownListBack) {
  app().playlist().SongListNumber = 2;
  // The key only brings the list back; it does not step on to another one, so the number stays 2.
  Key(QEvent::KeyPress, Qt::Key_Down);
  EXPECT_FALSE(W().FrameList->isHidden());
  EXPECT_EQ(app().playlist().SongListNumber, 2);
}

}  // namespace
