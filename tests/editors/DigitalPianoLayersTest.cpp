// The digital piano's layer sound controls: the sound-controller, volume and transposition
// labels as the mouse button is released over them, the mute button, the program label that
// opens the instrument picker, and the effect presets that reach the synthesizer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "DigitalPiano.h"
#include "app/ViewFlags.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SynthDoubles.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthEngineState.h"
#include "synth/windows/EasyInstrument.h"

namespace {

using Strings = std::vector<std::string>;
using L = LyravoxDigitalPiano;

TEST_F(DigitalPiano, SoundLabelsStepTheirChannelsValueWithinItsRangeAndSendIt) {
  Toggle();
  // Layer 2 plays on channel 6.
  P().ComboDevOut[1]->setCurrentIndex(5);
  // The combo counts from 0, so index 5 is channel 6, and the tick takes it over. MIDI also
  // numbers channels from 0 in the status byte, hence B5 in the messages below.
  P().StatusTimer_Timer();
  ChannelOverride& ch6 = app().channelOverrides().Channel(6);
  struct Case {
    L::SoundLabel label;
    std::atomic<uint8_t>* value;
    int from;
    Qt::MouseButton button;
    int to;
    Strings sent;
  };
  // At either end of the range the value stays put but is sent all the same, as it is for the
  // middle button, which changes nothing: 50 goes out as 32 in hex. A left click on 64 gives 65,
  // sent as 41.
  const Case cases[] = {
      {L::kPan, &ch6.Pan, 127, Qt::LeftButton, 127, {"B5 0A 7F"}},
      {L::kPan, &ch6.Pan, 0, Qt::RightButton, 0, {"B5 0A 00"}},
      {L::kPan, &ch6.Pan, 64, Qt::LeftButton, 65, {"B5 0A 41"}},
      {L::kRev, &ch6.Reverb, 10, Qt::RightButton, 9, {"B5 5B 09"}},
      {L::kCho, &ch6.Chorus, 0, Qt::LeftButton, 1, {"B5 5D 01"}},
      {L::kRes, &ch6.Resonance, 64, Qt::LeftButton, 65, {"B5 47 41"}},
      {L::kCut, &ch6.Cutoff, 64, Qt::RightButton, 63, {"B5 4A 3F"}},
      {L::kAtk, &ch6.Attack, 1, Qt::RightButton, 0, {"B5 49 00"}},
      {L::kRel, &ch6.Release, 126, Qt::LeftButton, 127, {"B5 48 7F"}},
      {L::kRel, &ch6.Release, 50, Qt::MiddleButton, 50, {"B5 48 32"}},
  };
  for (const Case& c : cases) {
    const std::string what = P().Sound[c.label][1]->objectName().toStdString() + " from " + std::to_string(c.from);
    *c.value = uint8_t(c.from);
    // Cleared after the value is set and right before the click, so the comparison sees the
    // click's messages alone.
    ClearSent();
    Release(*P().Sound[c.label][1], c.button);
    EXPECT_EQ(c.value->load(), c.to) << what;
    EXPECT_EQ(Hex(), c.sent) << what;
  }
  // Portamento: the time and the switch; only this panel keeps the time.
  struct PortamentoCase {
    Qt::MouseButton button;
    int to;
    Strings sent;
  };
  // The rows depend on their order, each starting from the time the one before left. Controller 05
  // carries the time and 41 the switch, which goes off only when the time is back at 0; a further
  // right click stays there and sends both again.
  const PortamentoCase portamento[] = {
      {Qt::LeftButton, 1, {"B5 05 01", "B5 41 7F"}},
      {Qt::LeftButton, 2, {"B5 05 02", "B5 41 7F"}},
      {Qt::RightButton, 1, {"B5 05 01", "B5 41 7F"}},
      {Qt::RightButton, 0, {"B5 05 00", "B5 41 00"}},
      {Qt::RightButton, 0, {"B5 05 00", "B5 41 00"}},
  };
  for (const PortamentoCase& c : portamento) {
    ClearSent();
    Release(*P().Sound[L::kPtm][1], c.button);
    // This array counts channels from 0, unlike Channel(6) above, so channel 6 is entry 5.
    EXPECT_EQ(P().ChannelPortamento[5], c.to);
    EXPECT_EQ(Hex(), c.sent) << c.to;
  }
  // The labels show their channel's values at the next tick.
  ch6.Pan = 99;
  P().StatusTimer_Timer();
  EXPECT_EQ(P().Sound[L::kPan][1]->text().toStdString(), "99");
}

TEST_F(DigitalPiano, VolumeLabelStopsAtFullLevelAndCarriesTheChannelVolumeIntoTheCombi) {
  Toggle();
  ChannelOverride& ch1 = app().channelOverrides().Channel(1);
  ASSERT_EQ(P().ChVol[0]->text().toStdString(), "127");
  struct Case {
    int songVolume;
    Qt::MouseButton button;
    int volume;  // the channel's and the combi's afterwards
    const char* shown;
    const char* sent;
  };
  // The level sent is 127 scaled by both percentages with the fraction cut: 99 at song volume 100
  // gives 125.7, so 125 or 7D, and 101 at 50 gives 64.1, so 64 or 40. A left click is held back
  // while the label reads 127. In the fourth row that reading is out of date, so the click only
  // refreshes it to 63 and the next one raises the volume.
  const Case cases[] = {
      {100, Qt::LeftButton, 100, "127", "B0 07 7F"},   // full already: nothing changes
      {100, Qt::RightButton, 99, "125", "B0 07 7D"},
      {100, Qt::LeftButton, 100, "127", "B0 07 7F"},
      {50, Qt::LeftButton, 100, "63", "B0 07 3F"},     // the label still showed full level
      {50, Qt::LeftButton, 101, "64", "B0 07 40"},     // half the song volume leaves room
  };
  for (const Case& c : cases) {
    app().songSettings().SongVolume = uint8_t(c.songVolume);
    ClearSent();
    Release(*P().ChVol[0], c.button);
    EXPECT_EQ(ch1.VolumeLevel.load(), c.volume) << c.shown;
    EXPECT_EQ(Current().Volume[0], c.volume) << c.shown;
    EXPECT_EQ(P().ChVol[0]->text().toStdString(), c.shown);
    EXPECT_EQ(Hex(), Strings{c.sent}) << c.shown;
  }
  // A volume the song volume no longer scales below full level goes out as a data byte.
  ch1.VolumeLevel = 200;
  // The click takes the level down to 199 and carries it into the combi. At song volume 100 that
  // would scale to 252, more than the 127 a MIDI data byte can hold, so 7F is expected when the
  // combi is applied.
  Release(*P().ChVol[0], Qt::RightButton);
  app().songSettings().SongVolume = 100;
  ClearSent();
  P().ApplyCombi();
  EXPECT_EQ(Hex().front(), "B0 07 7F");
}

TEST_F(DigitalPiano, TranspositionStopsAtTwoOctavesAndEveryClickSilencesTheChannel) {
  Toggle();
  QLabel& label = *P().DPTranspose[0];
  ASSERT_EQ(label.text().toStdString(), "0");
  // Six clicks more than the 24 semitones allowed. Those past the limit change nothing but must
  // still send controller 78, which is All Sound Off.
  for (int k = 0; k < 30; ++k) {
    ClearSent();
    Release(label, Qt::LeftButton);
    EXPECT_EQ(Hex(), Strings{"B0 78 00"}) << k;
  }
  EXPECT_EQ(label.text().toStdString(), "24");
  P().StatusTimer_Timer();
  // The combi stores the transposition around 64, so 24 becomes 88 and, further down, -24 becomes
  // 40.
  EXPECT_EQ(Current().Transpose[0], 88);
  // From 24 down to -24 takes 48 clicks; the other 12 press against the lower limit.
  for (int k = 0; k < 60; ++k) Release(label, Qt::RightButton);
  EXPECT_EQ(label.text().toStdString(), "-24");
  P().StatusTimer_Timer();
  EXPECT_EQ(Current().Transpose[0], 40);
  // The mute button silences its layer's channel too; the tick takes it.
  ClearSent();
  P().CheckMute[0]->click();
  EXPECT_EQ(Hex(), Strings{"B0 78 00"});
  // The click silences the channel at once, but the combi still holds the old state until the
  // tick, which then stores -1 for a muted layer.
  EXPECT_EQ(Current().Mute[0], 0);
  P().StatusTimer_Timer();
  EXPECT_EQ(Current().Mute[0], -1);
}

TEST_F(DigitalPiano, TheProgramLabelOpensThePickerForItsChannelAtItsLowerRightCorner) {
  Toggle();
  W().show();
  P().ComboDevOut[1]->setCurrentIndex(9);  // layer 2 on channel 10
  P().StatusTimer_Timer();
  struct Case {
    int layer, channel;
    uint8_t mode;  // the picker's: 1 the kits
  };
  // Channel 10 is the drum channel in General MIDI, so the picker must offer kits there and
  // ordinary programs on channel 1. Going from layer 2 back to layer 1 also shows that the
  // highlight leaves the layer chosen before.
  for (const Case& c : {Case{1, 10, 1}, Case{0, 1, 0}}) {
    EasyInstrument& picker = *W().EasyInstrument;
    picker.hide();
    Release(*P().PCNG[size_t(c.layer)], Qt::LeftButton);
    EXPECT_TRUE(picker.isVisibleTo(&W())) << c.channel;
    EXPECT_EQ(app().viewFlags().SelectedChannel, c.channel);
    EXPECT_EQ(picker.LabelCH->text().toStdString(), std::to_string(c.channel));
    EXPECT_EQ(picker.Family[0]->text(), EasyInstrument::FamilyCaption(c.mode, 0)) << c.channel;
    const QLabel& label = *P().PCNG[size_t(c.layer)];
    // The picker's position is compared in the main window's coordinates, so the label's lower
    // right corner is mapped into them first.
    EXPECT_EQ(picker.pos(), label.mapTo(&W(), QPoint(label.width(), label.height()))) << c.channel;
    for (int l = 0; l < 4; ++l) {
      const bool chosen = l == c.layer;
      EXPECT_EQ(P().ChVol[size_t(l)]->palette().color(QPalette::Window),
                chosen ? QColor(128, 64, 64) : QColor(64, 64, 64)) << l;
      if (chosen) EXPECT_EQ(P().PCNG[size_t(l)]->palette().color(QPalette::Window), QColor(64, 0, 0));
    }
  }
}

// The synthesizer is a recording one, so what the presets send to it can be read.
class DigitalPianoOnSynth : public DigitalPiano {
 protected:
  DigitalPianoOnSynth()
      : DigitalPiano([](PlatformLayers& layers) { layers.synthesizer = std::make_unique<RecordingSynthesizer>(); }) {
    // Fills the preset tables before a test takes its expected values from them.
    app().synthEngine().FillEffectPresets();
  }
  // Keeps just the channel events and then empties the record, so each call returns what has
  // happened since the last one.
  Strings Events() {
    Strings out;
    for (const std::string& call : static_cast<RecordingSynthesizer&>(app().synthesizer()).Calls())
      if (call.rfind("ChannelEvent ", 0) == 0) out.push_back(call);
    static_cast<RecordingSynthesizer&>(app().synthesizer()).ClearCalls();
    return out;
  }
  static std::string Event(int code, int32_t value) {
    return "ChannelEvent 13 " + std::to_string(code) + " " + std::to_string(value) + " 0";
  }
};

TEST_F(DigitalPianoOnSynth, PresetsReachTheSynthesizerOnlyWithCustomEffects) {
  const SynthEngineState& synth = app().synthEngine().state();
  const ReverbPreset& r = synth.reverbPresets[3];
  const ChorusPreset& c = synth.chorusPresets[7];
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom);
    S().CustomEff = custom;
    Toggle();
    // The result is dropped on purpose: it clears away what showing the piano sent, leaving the
    // presets' events alone for the comparison.
    Events();
    P().ComboREV->setCurrentIndex(3);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it itself.
    emit P().ComboREV->activated(3);
    P().ComboCHO->setCurrentIndex(7);
    emit P().ComboCHO->activated(7);
    // Compared as a list, so the order counts too: four reverb values first, then five for the
    // chorus. Without custom effects nothing may be sent.
    const Strings expected = custom ? Strings{Event(27, r.Time), Event(28, r.Delay), Event(29, r.LowPass),
                                              Event(30, r.HiPass), Event(33, c.Delay), Event(34, c.Depth),
                                              Event(35, c.Rate), Event(36, c.FeedBack), Event(38, c.ChoRev)}
                                    : Strings{};
    EXPECT_EQ(Events(), expected);
    // Hiding gives the synthesizer its own parameters back.
    Toggle();
    EXPECT_EQ(Events().size(), custom ? 11u : 0u);
  }
}

}  // namespace
