// The mixer panel's sliders and buttons, the holders' effect lists, and the focus target
// Picture1 with its talk-over key. User-interface thread.
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>

#include "instruments/windows/ChannelDetailInterface.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/Synthesizer.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutKeyTable.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SkinSlider.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"
#include "synth/SoundFontseVSTi.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr int16_t kSecondTrackPlayer = 17;
constexpr int kLevelDefault = 100;  // gain, reverb and chorus
constexpr int kBandDefault = 0;
constexpr int16_t kFirstArrowKey = 37;
constexpr int16_t kLastArrowKey = 40;
constexpr int16_t kTalkOverKey = 80;  // P
constexpr char kTalkOverText[] = "* TALK OVER *";

// A Roland GS parameter message: F0 41 10 42 12, the address, the value, the checksum, F7.
// A level above 127 cannot stand in a SysEx message and is sent as 127.
std::string GsParameterText(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t level) {
  const int value = std::min<int>(level, 127);
  const int checksum = (128 - (a1 + a2 + a3 + value) % 128) % 128;
  char text[64];
  std::snprintf(text, sizeof text, "F0 41 10 42 12 %02X %02X %02X %02X %02X F7", a1, a2, a3, value, checksum);
  return text;
}

// The synthesizer takes the level itself; a MIDI port takes the GS message on the default port.
void SendEffectLevel(App& app, int synthCode, uint8_t addressLow, uint8_t level) {
  const Settings& s = app.settings();
  if (s.SoundFonts)
    app.synthesizer().ChannelEvent(SoundFontseVSTi::kSynthStream, synthCode, level, 0);
  else
    app.newMidi().SendHexSysEx(s.MidiDevice, GsParameterText(0x40, 0x01, addressLow, level));
}

uint8_t SliderByte(const QSlider& slider) { return static_cast<uint8_t>(std::clamp(slider.value(), 0, 255)); }

}  // namespace

std::vector<QSlider*> Mainw::SkinnedSliders() const {
  return {SliderAudioVol,     SliderMidiVol,      SliderEq[0],        SliderEq[1],       SliderEq[2],
          SoundFrev,          SoundFCho,          SliderCHGain,       SliderVocalRemover, SliderEFXMaster[0],
          SliderEFXMaster[1], SliderEFXSecond[0], SliderEFXSecond[1]};
}

void Mainw::ConnectMixerHandlers() {
  const auto handler = [this](QSlider* slider, void (Mainw::*change)(int16_t)) {
    connect(slider, &QSlider::valueChanged, this, [this, change](int value) { (this->*change)(int16_t(value)); });
  };
  handler(SliderAudioVol, &Mainw::SliderAudioVol_Change);
  handler(SliderMidiVol, &Mainw::SliderMidiVol_Change);
  handler(SliderCHGain, &Mainw::SliderCHGain_Change);
  handler(SliderVocalRemover, &Mainw::SliderVocalRemover_Change);
  connect(SoundFrev, &QSlider::valueChanged, this, [this](int value) { SendReverbLevel(uint8_t(value)); });
  connect(SoundFCho, &QSlider::valueChanged, this, [this](int value) { SendChorusLevel(uint8_t(value)); });
  // Set in code too, as the start-up does from the setting: the tick's copy follows.
  connect(CheckComp, &QPushButton::toggled, this, &Mainw::CheckComp_Click);
  connect(CheckLockList, &QPushButton::clicked, this, &Mainw::CheckLockList_Click);
  connect(Command8, &QPushButton::clicked, this, &Mainw::Command8_Click);
  const std::array<QComboBox*, 4> effects = {Comboefxa, ComboefxB, Comboefxc, Comboefxd};
  for (size_t k = 0; k < effects.size(); ++k)
    connect(effects[k], &QComboBox::currentIndexChanged, this, [this, k] { Comboefx_Click(int(k)); });
  for (QSlider* slider : SkinnedSliders()) {
    slider->setFocusPolicy(Qt::ClickFocus);
    slider->installEventFilter(this);
  }
  Picture1->installEventFilter(this);
}

bool Mainw::MixerEvent(QObject* watched, QEvent* event) {
  if (watched == Picture1) {
    if (event->type() == QEvent::FocusIn) Picture1_GotFocus();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      const int16_t code = app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key));
      const int16_t shift = shortcutkeys::ModifierState(key.modifiers());
      if (event->type() == QEvent::KeyPress) Picture1_KeyDown(code, shift);
      // A held key's repeats come as releases and presses: only the last release is the key's.
      else if (!key.isAutoRepeat()) Picture1_KeyUp(code, shift);
    }
    return false;
  }
  // The skinned sliders are exactly those of the mixer and the effect holders.
  auto* slider = qobject_cast<SkinSlider*>(watched);
  if (!slider) return false;
  const SkinPictures& skin = app_.skin();
  if (event->type() == QEvent::FocusIn) slider->SetKnobPicture(skin.SliderFocusPicture);
  if (event->type() == QEvent::FocusOut) slider->SetKnobPicture(skin.SliderPicture);
  if (event->type() == QEvent::MouseButtonDblClick) {
    Slider_Reset(slider);
    return true;
  }
  return false;
}

// ---- Value handlers ----

void Mainw::SliderAudioVol_Change(int16_t value) {
  // A MIDI song's companion video holds the decks; its own level is not the song's.
  const bool companionVideo =
      app_.playlist().CurrentSong.kind == kMidiSong && app_.songSettings().BackgroundVideo;
  if (!companionVideo)
    for (int16_t deck : {0, 1}) app_.audioEngine().SetPlayerVolume(deck, value);
  app_.settings().AudioVol = value;
}

void Mainw::SliderMidiVol_Change(int16_t value) {
  const auto level = static_cast<uint8_t>(std::clamp<int>(value, 0, 255));
  app_.songSettings().SongVolume = level;
  app_.settings().MidiVol = level;
  app_.midi().ApplyChannelVolumes();
}

void Mainw::SliderEq_Scroll(int band, int16_t value) {
  if (band < 0 || band >= int(SongEqBands::kCentreHz.size())) return;
  const float centre = SongEqBands::kCentreHz[size_t(band)];
  for (audio::AudioPlayerNumber deck : {0, 1}) app_.audioComponent().SetEqBand(deck, centre, float(value));
  app_.options().songEqBands().Gain[size_t(band)] = value;
}

void Mainw::SliderCHGain_Change(int16_t value) {
  AudioSongState& a = app_.audioState();
  app_.audioEngine().SetPlayerGain(a.ActiveDeck, value);
  a.Gain = value;
}

void Mainw::SliderVocalRemover_Change(int16_t value) {
  app_.audioEngine().SetVocalRemover(app_.audioState().ActiveDeck, value);
}

void Mainw::SendReverbLevel(uint8_t level) {
  app_.settings().Revlev = level;
  SendEffectLevel(app_, audio::SynthEvent::kReverbLevel, 0x33, level);
}

void Mainw::SendChorusLevel(uint8_t level) {
  app_.settings().Cholev = level;
  SendEffectLevel(app_, audio::SynthEvent::kChorusLevel, 0x3A, level);
}

void Mainw::SetSliderValue(QSlider& slider, int value) {
  const int before = slider.value();
  slider.setValue(value);
  if (slider.value() == before) emit slider.valueChanged(slider.value());
}

void Mainw::Slider_Reset(QSlider* slider) {
  if (slider == SliderCHGain || slider == SoundFrev || slider == SoundFCho) {
    SetSliderValue(*slider, kLevelDefault);
    return;
  }
  for (QSlider* band : SliderEq)
    if (slider == band) SetSliderValue(*slider, kBandDefault);
}

// ---- Buttons and lists ----

void Mainw::CheckComp_Click() {
  if (Picture1->isVisible()) Picture1->setFocus();
  const bool on = ButtonValue(*CheckComp) == 1;
  app_.settings().MidiComp = on;
  app_.playState().VelocityCompressor.Set(on);
}

void Mainw::CheckLockList_Click() {
  OpenSongList(app_.playlist().SongListNumber);
  Panels.SongListLocked = ButtonValue(*CheckLockList) != 0;
}

void Mainw::Command8_Click() {
  BrowseW& menus = app_.browseW();
  menus.PopupMenu(menus.Menu(QStringLiteral("popFolder")), this);
  if (Picture1->isVisible()) Picture1->setFocus();
}

// The audio loader fills these lists with the effect guard up and applies the effects itself;
// the MIDI loader leaves the guard down, so that each list applies its own.
void Mainw::Comboefx_Click(int which) {
  if (app_.audioState().EffectsLoading) return;
  struct Effect {
    QComboBox* presets;
    QSlider* level;
    bool echo;
    bool secondTrack;
  };
  const std::array<Effect, 4> effects = {{{Comboefxa, SliderEFXMaster[0], true, false},
                                          {ComboefxB, SliderEFXMaster[1], false, false},
                                          {Comboefxc, SliderEFXSecond[0], true, true},
                                          {Comboefxd, SliderEFXSecond[1], false, true}}};
  if (which < 0 || which >= int(effects.size())) return;
  const Effect& e = effects[size_t(which)];
  if (e.level->value() > 0 && e.presets->currentIndex() >= 0) {
    const AudioHooks& hooks = app_.audioEngine().hooks();
    const auto& apply = e.echo ? hooks.ApplyEchoPreset : hooks.ApplyReverbPreset;
    const int16_t player = e.secondTrack ? kSecondTrackPlayer : int16_t(app_.audioState().ActiveDeck);
    if (apply) apply(player, uint8_t(e.presets->currentIndex() + 1), SliderByte(*e.level), false);
  }
  if (Picture1->isVisible()) Picture1->setFocus();
}

// ---- The focus target ----

void Mainw::Picture1_GotFocus() {
  if (app_.viewFlags().catalogueShown) ShowCatalogueAgain();
  if (!FrameList->isHidden() && ButtonValue(*CheckLockList) == 1) MSfilesGrid->setFocus();
}

bool Mainw::TalkOverAllowed(int16_t shift) const {
  const PanelFlags panels = WithViewFlags(Panels, app_.viewFlags());
  return shift == 0 && FrameList->isHidden() && ChannelDetailInterface->isHidden() && !app_.syncro().SyncActive &&
         !panels.EditView && !panels.MediaExplorerShown;
}

void Mainw::Picture1_KeyDown(int16_t keyCode, int16_t shift) {
  if (keyCode >= kFirstArrowKey && keyCode <= kLastArrowKey) {
    OpenSongList(app_.playlist().SongListNumber);
    return;
  }
  if (keyCode != kTalkOverKey || !TalkOverAllowed(shift)) return;
  // The sliders never move with the talk-over, so a repeat saves the same positions again.
  TalkOver = {true, SliderByte(*SliderAudioVol), SliderByte(*SliderMidiVol)};
  const int16_t level = app_.settings().TkoVol;
  SliderAudioVol_Change(level);
  SliderMidiVol_Change(level);
  ShowStatus(kTalkOverText);
}

void Mainw::Picture1_KeyUp(int16_t keyCode, int16_t shift) {
  // A release whose press went elsewhere has nothing saved: the levels stay as they are.
  if (keyCode != kTalkOverKey || !TalkOverAllowed(shift) || !TalkOver.held) return;
  TalkOver.held = false;
  SliderAudioVol_Change(TalkOver.audio);
  SliderMidiVol_Change(TalkOver.midi);
  LabelSave->hide();
  LabelSave->clear();
}
