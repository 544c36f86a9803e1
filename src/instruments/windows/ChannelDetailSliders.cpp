// The channel strip's thirteen sliders and the lock box: a move stores the value and sends
// its controller, a double-click resets it; values the refresh sets send nothing.
// User-interface thread.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <atomic>
#include <tuple>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "options/OptionControls.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

namespace {
// Each row is 15 pixels high and its widgets take 14 of them, so one pixel separates neighbouring
// sliders.
constexpr int kRow = 15;
// Indexed by the same slider number as the captions, the object names and the list in SoundValue,
// so a change of order must be made in all four. Index 2, for example, is "Attack :", SliderAtkCh,
// controller 73 and ch.Attack.
constexpr uint8_t kSoundControllers[ChannelDetailInterface::kSoundSliders] = {74, 71, 73, 72, 75, 77, 76};
const char* const kSoundCaptions[ChannelDetailInterface::kSoundSliders] = {
    "CutOff:", "Timbre:", "Attack :", "Release :", "Decay:", "Mod:", "Mod Fq:"};
const char* const kSoundNames[ChannelDetailInterface::kSoundSliders] = {
    "SliderCffCh", "SliderResCh", "SliderAtkCh", "SliderRelCh", "SliderDecCh", "SliderVibCh", "SliderVibRCh"};
// The middle of the 0..127 range, used as the reset value of pan, the sound sliders and Dyn.
constexpr uint8_t kNeutral = 64;

// Returns a reference into the channel's override, so assigning to the result stores the value.
// The index is not checked here: callers must have limited it to 0..kSoundSliders - 1.
std::atomic<uint8_t>& SoundValue(ChannelOverride& ch, int slider) {
  std::atomic<uint8_t>* values[] = {&ch.Cutoff, &ch.Resonance, &ch.Attack, &ch.Release,
                                    &ch.Decay,  &ch.VibratoDepth, &ch.VibratoRate};
  return *values[slider];
}
}  // namespace

// A caption, the slider and, for the five mixer rows, its value label; the lock box under them.
void ChannelDetailInterface::BuildSliders(int top) {
  int row = 0;
  // Captures row by reference and advances it, so the order of the add calls is the order on
  // screen.
  const auto add = [&](const char* caption, const char* name, int minimum, int maximum, QLabel** value) {
    const int y = top + row++ * kRow;
    auto* label = new QLabel(QString::fromLatin1(caption), Frame1);
    label->setGeometry(4, y, 76, kRow - 1);
    auto* slider = new OptionSlider(minimum, maximum, Frame1);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setOrientation(Qt::Horizontal);
    slider->setGeometry(82, y, 172, kRow - 1);
    // Rows without a value label pass nullptr, and nothing is created in the right-hand column.
    if (value) {
      *value = new QLabel(Frame1);
      (*value)->setGeometry(258, y, 38, kRow - 1);
    }
    return std::pair{slider, label};
  };
  SliderChVol = add("Volume :", "SliderChVol", 1, 100, &LabelVOLUME).first;
  SliderPanch = add("Pan :", "SliderPanch", 0, 127, &LabelPAN).first;
  SliderRevCh = add("Reverb :", "SliderRevCh", 0, 127, &LabelREVERB).first;
  SliderChoCh = add("Chorus :", "SliderChoCh", 0, 127, &LabelCHORUS).first;
  SliderKeyCH = add("Key :", "SliderKeyCH", -12, 12, &LabelKey).first;
  for (int i = 0; i < kSoundSliders; ++i) {
    const auto [slider, label] = add(kSoundCaptions[i], kSoundNames[i], 0, 127, nullptr);
    SoundSliders[size_t(i)] = slider;
    SoundLabels[size_t(i)] = label;
    // The slider number is captured by value because the lambda outlives the loop. Connecting
    // after add means that setting up the slider reaches no handler.
    connect(slider, &QSlider::valueChanged, this, [this, i](int v) { SoundSlider_Change(i, v); });
    connect(slider, &OptionSlider::ResetRequested, this, [this, i] { SoundSlider_Reset(i); });
  }
  std::tie(SliderVibDCh, LabelDyn) = add("Dyn :", "SliderVibDCh", 0, 127, nullptr);
  CheckNoTranspose = new QCheckBox(Frame1);
  CheckNoTranspose->setObjectName(QStringLiteral("CheckNoTranspose"));
  // Thirteen rows have been added by now, so the box stands at top + 13 * 15 + 2 = top + 197.
  CheckNoTranspose->setGeometry(4, top + row * kRow + 2, 292, 18);
  // Qt emits pressed before it flips the check mark on release, so the handler does not read the
  // box but has the stored state toggled.
  connect(CheckNoTranspose, &QCheckBox::pressed, this, &ChannelDetailInterface::CheckNoTranspose_MouseDown);
  connect(SliderChVol, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderChVol_Change);
  connect(SliderPanch, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderPanch_Change);
  connect(SliderRevCh, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderRevCh_Change);
  connect(SliderChoCh, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderChoCh_Change);
  connect(SliderVibDCh, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderVibDCh_Change);
  connect(SliderKeyCH, &QSlider::valueChanged, this, &ChannelDetailInterface::SliderKeyCH_Change);
  connect(SliderChVol, &OptionSlider::ResetRequested, this, &ChannelDetailInterface::SliderChVol_Reset);
  connect(SliderPanch, &OptionSlider::ResetRequested, this, &ChannelDetailInterface::SliderPanch_Reset);
  connect(SliderVibDCh, &OptionSlider::ResetRequested, this, &ChannelDetailInterface::SliderVibDCh_Reset);
  connect(SliderKeyCH, &OptionSlider::ResetRequested, this, &ChannelDetailInterface::SliderKeyCH_Reset);
}

// The override keeps the slider's own 1..100 level. The controller byte is worked out from that
// level, the channel's last volume and the MidiVol setting, so the two numbers can differ. Channel
// 0 means that there is no channel to act on.
void ChannelDetailInterface::SliderChVol_Change(int value) {
  const int c = Channel();
  if (c == 0) return;
  app_.channelOverrides().Channel(c).VolumeLevel = uint8_t(value);
  const uint8_t v = ChannelStrip::VolumeController(value, app_.midi().channelRuntime().Channel(c).LastVolume,
                                                    app_.settings().MidiVol);
  // Channels count from 1 while the status byte counts from 0: channel 1 sends 0xB0 and channel 10
  // sends 0xB9.
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(0xB0 + c - 1), 7, v);
}

// Pan, reverb and chorus: the slider's value replaces the song's from now on.
void ChannelDetailInterface::MixerSlider_Change(MixerValue which, int value) {
  const int c = Channel();
  if (c == 0) return;
  ChannelOverride& ch = app_.channelOverrides().Channel(c);
  // The three arrays are indexed by MixerValue, so their entries must stay in the order pan,
  // reverb, chorus.
  static constexpr uint8_t kControllers[] = {10, 91, 93};
  std::atomic<uint8_t>* values[] = {&ch.Pan, &ch.Reverb, &ch.Chorus};
  // These are signed 16-bit values so that -1, no override, can stand beside the controller range
  // 0..127. Storing -1 below is what lets the slider's value count instead of the song's.
  std::atomic<int16_t>* overrides[] = {&ch.PanOverride, &ch.ReverbOverride, &ch.ChorusOverride};
  *values[which] = uint8_t(value);
  *overrides[which] = -1;
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(0xB0 + c - 1), kControllers[which], uint8_t(value));
}

void ChannelDetailInterface::SliderPanch_Change(int value) { MixerSlider_Change(Pan, value); }
void ChannelDetailInterface::SliderRevCh_Change(int value) { MixerSlider_Change(Reverb, value); }
void ChannelDetailInterface::SliderChoCh_Change(int value) { MixerSlider_Change(Chorus, value); }

// The index is checked before it reaches SoundValue and the controller table, neither of which
// checks it.
void ChannelDetailInterface::SoundSlider_Change(int slider, int value) {
  const int c = Channel();
  if (c == 0 || slider < 0 || slider >= kSoundSliders) return;
  SoundValue(app_.channelOverrides().Channel(c), slider) = uint8_t(value);
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(0xB0 + c - 1), kSoundControllers[slider], uint8_t(value));
}

// Unlike the other sliders, this one only stores its value: no controller is sent from here.
void ChannelDetailInterface::SliderVibDCh_Change(int value) {
  const int c = Channel();
  if (c != 0) app_.channelOverrides().Channel(c).Mdl = uint8_t(value);
}

// The key is handed over whole, as -12..12, and nothing is stored or sent here.
void ChannelDetailInterface::SliderKeyCH_Change(int value) {
  const int c = Channel();
  if (c != 0) ChannelStrip::ChangeKey(app_.midi(), c, value);
}

// A reset stores and sends even when the slider already stands at its default.
namespace {
// Qt emits valueChanged only when the value really changes, so setValue alone would do nothing on
// a slider already at its default. Blocking the signal and calling change directly runs the
// handler exactly once in both cases; without the blocker, a slider that moves would store and
// send twice.
template <typename Change>
void ResetTo(QSlider* slider, int value, Change change) {
  const QSignalBlocker quiet(slider);
  slider->setValue(value);
  change(value);
}
}  // namespace

// The default is read from the settings at each reset, so a changed BaseMidiVol counts at once.
void ChannelDetailInterface::SliderChVol_Reset() {
  ResetTo(SliderChVol, app_.settings().BaseMidiVol, [this](int v) { SliderChVol_Change(v); });
}
void ChannelDetailInterface::SliderPanch_Reset() {
  ResetTo(SliderPanch, kNeutral, [this](int v) { SliderPanch_Change(v); });
}
// The check is needed here as well, since SoundSliders is indexed before SoundSlider_Change can
// refuse the number.
void ChannelDetailInterface::SoundSlider_Reset(int slider) {
  if (slider < 0 || slider >= kSoundSliders) return;
  ResetTo(SoundSliders[size_t(slider)], kNeutral, [this, slider](int v) { SoundSlider_Change(slider, v); });
}
void ChannelDetailInterface::SliderVibDCh_Reset() {
  ResetTo(SliderVibDCh, kNeutral, [this](int v) { SliderVibDCh_Change(v); });
}
// Zero is the middle of the -12..12 range.
void ChannelDetailInterface::SliderKeyCH_Reset() {
  ResetTo(SliderKeyCH, 0, [this](int v) { SliderKeyCH_Change(v); });
}

void ChannelDetailInterface::CheckNoTranspose_MouseDown() {
  const int c = Channel();
  if (c != 0) ChannelStrip::ToggleNoTranspose(app_.midi(), c);
}
