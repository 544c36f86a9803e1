// The digital piano's layer sound controls: volume, transposition, mute, the sound-controller
// labels, the program label that opens the instrument picker, and the synthesizer's reverb and
// chorus presets. A click changes the channel's value at once and sends it; the tick, a volume
// click or STORE carries it into the current combi. User-interface thread.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/Synthesizer.h"
#include "editors/piano/LyravoxDigitalPiano.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthEngineState.h"
#include "synth/windows/EasyInstrument.h"

namespace {

constexpr int kSynthStream = SoundFontseVSTi::kSynthStream;
constexpr int kDrumChannel = 10;
constexpr int kMaxTranspose = 24;
const QColor kChosenProgram(64, 0, 0), kChosenVolume(128, 64, 64), kVolumeBack(64, 64, 64);

// Left raises, right lowers, within [low, high]; any other button leaves the value.
int Stepped(int value, Qt::MouseButton button, int low, int high) {
  if (button == Qt::LeftButton && value < high) return value + 1;
  if (button == Qt::RightButton && value > low) return value - 1;
  return value;
}

void SetBack(QLabel& label, const QColor& colour) {
  QPalette p = label.palette();
  p.setColor(QPalette::Window, colour);
  label.setPalette(p);
}

}  // namespace

int LyravoxDigitalPiano::LayerChannel(int layer) { return layers().Current()->OutChannel[size_t(layer)]; }

void LyravoxDigitalPiano::SoundLabel_MouseUp(SoundLabel kind, int layer, Qt::MouseButton button) {
  const int channel = LayerChannel(layer);
  if (kind == kPtm) {
    int32_t& time = ChannelPortamento[size_t(channel - 1)];
    time = Stepped(time, button, 0, 127);
    SendController(channel, 5, time);
    SendController(channel, 65, time >= 1 ? 127 : 0);
    return;
  }
  ChannelOverride& o = app_.channelOverrides().Channel(channel);
  struct Target {
    std::atomic<uint8_t>* value;
    int controller;
  };
  const Target targets[] = {{&o.Pan, 10},      {&o.Reverb, 91}, {&o.Chorus, 93}, {&o.Resonance, 71},
                            {&o.Cutoff, 74},   {&o.Attack, 73}, {&o.Release, 72}};
  const Target& t = targets[kind];
  *t.value = uint8_t(Stepped(*t.value, button, 0, 127));
  SendController(channel, t.controller, *t.value);
}

void LyravoxDigitalPiano::ChVol_MouseUp(int layer, Qt::MouseButton button) {
  const size_t l = size_t(layer);
  const int channel = LayerChannel(layer);
  std::atomic<uint8_t>& volume = app_.channelOverrides().Channel(channel).VolumeLevel;
  const int shown = ChVol[l]->text().toInt();
  if (button == Qt::LeftButton && shown < 127 && volume < 255) ++volume;
  if (button == Qt::RightButton && shown > 1 && volume > 0) --volume;
  const uint8_t level = volume;
  ChangeCurrent([&](CombiRecord& c) { c.Volume[l] = level; });
  const int v = ShownVolume(level);
  ChVol[l]->setText(QString::number(v));
  SendController(channel, 7, v);
}

void LyravoxDigitalPiano::DPTranspose_MouseUp(int layer, Qt::MouseButton button) {
  QLabel& label = *DPTranspose[size_t(layer)];
  label.setText(QString::number(Stepped(label.text().toInt(), button, -kMaxTranspose, kMaxTranspose)));
  // Notes held under the old transposition would never hear their note-off.
  app_.midi().SoundOffChannel(LayerChannel(layer));
}

void LyravoxDigitalPiano::CheckMute_Click(int layer) {
  app_.midi().SoundOffChannel(LayerChannel(layer));
  FocusBack();
}

void LyravoxDigitalPiano::PCNG_Click(int layer) {
  const QColor menuText = QApplication::palette().color(QPalette::ButtonText);
  for (size_t l = 0; l < kLayers; ++l) {
    const bool chosen = int(l) == layer;
    SetBack(*PCNG[l], chosen ? kChosenProgram : menuText);
    SetBack(*ChVol[l], chosen ? kChosenVolume : kVolumeBack);
  }
  const int channel = LayerChannel(layer);
  app_.viewFlags().SelectedChannel = uint8_t(channel);
  // The picker lies on the main window and opens at the label's lower right corner.
  const QLabel& label = *PCNG[size_t(layer)];
  EasyInstrument& picker = *mainw_.EasyInstrument;
  picker.move(label.mapTo(&mainw_, QPoint(label.width(), label.height())));
  picker.show();
  picker.raise();
  picker.INIT(channel == kDrumChannel ? 1 : 0);
}

// The preset goes to the synthesizer only while the custom effects are on; hiding the panel
// gives the synthesizer its own parameters back.
void LyravoxDigitalPiano::ComboREV_Click() {
  const int preset = ComboREV->currentIndex();
  if (!app_.settings().CustomEff || preset < 0) return;
  namespace E = audio::SynthEvent;
  const ReverbPreset& r = app_.synthEngine().state().reverbPresets[size_t(preset)];
  const std::pair<int, int32_t> events[] = {
      {E::kReverbTime, r.Time}, {E::kReverbDelay, r.Delay}, {E::kReverbLowPass, r.LowPass}, {E::kReverbHiPass, r.HiPass}};
  for (const auto& [code, value] : events) app_.synthesizer().ChannelEvent(kSynthStream, code, value, 0);
}

void LyravoxDigitalPiano::ComboCHO_Click() {
  const int preset = ComboCHO->currentIndex();
  if (!app_.settings().CustomEff || preset < 0) return;
  namespace E = audio::SynthEvent;
  const ChorusPreset& c = app_.synthEngine().state().chorusPresets[size_t(preset)];
  const std::pair<int, int32_t> events[] = {{E::kChorusDelay, c.Delay},
                                            {E::kChorusDepth, c.Depth},
                                            {E::kChorusRate, c.Rate},
                                            {E::kChorusFeedBack, c.FeedBack},
                                            {E::kChorusToReverb, c.ChoRev}};
  for (const auto& [code, value] : events) app_.synthesizer().ChannelEvent(kSynthStream, code, value, 0);
}
