// What the performer's keys do to the mix while a song plays: the mixer and its channel keys,
// the digit keys, the song volume, the vocal remover, the drum groups, the second track, the
// booked song's key, the lyric line of CC31-timed songs, the booking and the loop exit.
// User-interface thread; the drum-group factors are also read by the sequencer tick, one
// atomic byte each.
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "editors/pads/SamplePadsHost.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/DrumGroupEnable.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr int16_t kSecondTrack = 17;  // the audio player of the second track
constexpr int kTextChannelKeys = 581;  // "Keys 1..0,Q..Y for on/off Channels 1..10,11..16"

// Modifier states, compared whole.
constexpr int16_t kNoModifier = 0;
constexpr int16_t kShift = 1;
constexpr int16_t kCtrl = 2;

// "Key 1..0": what the digit keys do when no panel and no channel-keys mode takes them.
constexpr uint8_t kDigitsAsLocators = 0;
constexpr uint8_t kDigitsAsChannels = 1;

constexpr int32_t kMaxBookedTransposition = 12;
constexpr int32_t kLastLyricLine = 2000;

// Each direction checks only its own limit: a volume above 100 that a song brought with it
// goes to 100 on a step up, and down by the step from where it is.
int32_t SteppedVolume(int32_t volume, int32_t step) {
  const int32_t next = volume + step;
  if (step > 0 && next > 100) return 100;
  if (step < 0 && next < 0) return 0;
  return next;
}

std::string PercentMessage(const char* caption, int32_t value) {
  return std::string(caption) + std::to_string(value) + "%";
}

// Parts first..last of the drum groups: each button and each factor inverted on its own, so a
// pair that was in step stays in step.
void InvertDrumParts(App& app, size_t first, size_t last) {
  Mainw& w = app.mainw();
  DrumGroupEnable& groups = app.drumGroupEnable();
  for (size_t i = first; i <= last; ++i) {
    w.CheckDrum[i]->setChecked(Mainw::ButtonValue(*w.CheckDrum[i]) == 0);
    groups.Group[i] = groups.Group[i] ? 0 : 1;
  }
}

// The second-track slider's picture: on or off.
void ShowSecondTrackOn(Mainw& w, bool on) { w.Slider2ndTrk->setProperty("muted", !on); }

}  // namespace

void Utility::ToggleMixerFrame(bool withChannelKeys) {
  Mainw& w = app_.mainw();
  if (withChannelKeys) {
    // The frame is about to be shown when it is hidden now.
    w.ChannelKeysMode = w.FrameMixer->isHidden() ? -1 : 0;
    w.ShowStatus(app_.LangText(kTextChannelKeys));
    w.LabelSave->setVisible(w.ChannelKeysMode != 0);
  } else {
    w.ChannelKeysMode = 0;
  }
  w.LabelUseKey->setVisible(w.ChannelKeysMode != 0);
  w.FrameMixer->setVisible(w.FrameMixer->isHidden());
  w.CheckMixer->setChecked(!w.FrameMixer->isHidden());
  app_.karEngine().LayoutSidePanes();
}

void Utility::DigitKeyAction(int16_t keyCode, int16_t shift) {
  const int n = keyCode - '0';
  if (n < 0 || n > 9) return;
  // The key 0 is the tenth slot and channel.
  const auto slot = static_cast<uint8_t>(n == 0 ? 10 : n);
  Mainw& w = app_.mainw();
  if (w.Panels.DrummerShown) {
    if (w.METRO_COMMAND) w.METRO_COMMAND(static_cast<uint8_t>(n));
    return;
  }
  if (w.Panels.SamplePadsShown) {
    samplepads::DigitKey(app_, n);
    return;
  }
  if (w.ChannelKeysMode) {
    w.ChVol_Click(slot);
    return;
  }
  const Settings& s = app_.settings();
  if (s.Key1to0 == kDigitsAsChannels) {
    w.ChVol_Click(slot);
    return;
  }
  if (s.Key1to0 != kDigitsAsLocators) return;
  if (shift == kCtrl) {
    w.CmdLoc2_MouseDown(slot - 1, Qt::LeftButton);
    return;
  }
  if (shift != kNoModifier && shift != kShift) return;
  // "LOCmode" on: Shift jumps at once and the plain digit waits for the bar; off: the reverse.
  if ((shift == kShift) == s.LOCmode) GoToLocator(slot, false);
  else QueueLocatorJump(slot);
}

void Utility::StepSongVolume(int32_t step) {
  Mainw& w = app_.mainw();
  int32_t volume = 0;
  if (app_.playlist().CurrentSong.kind == kMidiSong) {
    SongSettings& song = app_.songSettings();
    volume = SteppedVolume(static_cast<uint8_t>(song.SongVolume), step);
    song.SongVolume = static_cast<uint8_t>(volume);
    // The step may leave the fader's range; the fader only shows where it went.
    const QSignalBlocker quiet(w.SliderMidiVol);
    w.SliderMidiVol->setValue(volume);
    app_.midi().ApplyChannelVolumes();
  } else {
    Settings& s = app_.settings();
    volume = SteppedVolume(s.AudioVol, step);
    s.AudioVol = volume;
    const QSignalBlocker quiet(w.SliderAudioVol);  // the step is the active deck's alone
    w.SliderAudioVol->setValue(volume);
    app_.audioEngine().SetPlayerVolume(app_.audioState().ActiveDeck, static_cast<int16_t>(volume));
  }
  // Shown at a limit too, so the performer sees that the key was taken.
  w.ShowStatus(PercentMessage("Song volume set: ", volume));
}

void Utility::ToggleVocalRemover() {
  Mainw& w = app_.mainw();
  AudioSongState& a = app_.audioState();
  const int32_t level = a.VocalRemoverLevel > 50 ? 0 : 100;
  w.SetSliderValue(*w.SliderVocalRemover, level);
  w.ShowStatus(PercentMessage("Vocal Remover set: ", level));
}

void Utility::StepBookedTranspose(int32_t step) {
  int32_t& booked = app_.songSettings().BookedTransposition;
  const int32_t next = booked + step;
  // At a limit nothing changes, not even the labels.
  if (next < -kMaxBookedTransposition || next > kMaxBookedTransposition) return;
  booked = next;
  Mainw& w = app_.mainw();
  w.Labeltonalita2->setText(QString::number(next));
  // The label may be Latin: it is moved through its letter form and shown as the options say.
  const std::string key =
      MelodyBarE_accordi::TransposeKeyLabel(w.LabelKey2->text().toStdString(), step, app_.settings().ChrdNotate);
  w.LabelKey2->setText(QString::fromStdString(key));
}

void Utility::StepLyricLine(int32_t step) {
  LyricModel& lyrics = app_.lyricModel();
  const int32_t before = lyrics.CurrentLine;
  if (step > 0 && lyrics.CurrentLine < kLastLyricLine) ++lyrics.CurrentLine;
  else if (step < 0 && lyrics.CurrentLine > 1) --lyrics.CurrentLine;
  // The display tick draws the new line from the rows marked here.
  if (lyrics.CurrentLine != before) lyrics.RowRedraw.fill(-1);
}

// Every later decision on the booked song (end of song, Next, cross-fade) asks whether a song
// is booked, so cancelling clears the booking along with its labels.
void Utility::CancelBooking() { app_.mainw().ShowNothingBooked(); }

void Utility::RequestLoopExit() {
  app_.songLocators().SkipNextJump = -1;
  app_.mainw().ShowStatus("EXIT LOOP");
}

// The kit: bass drum, snare, toms, hi-hat and cymbals.
void Utility::ToggleDrumKitGroups() { InvertDrumParts(app_, 0, 4); }

void Utility::TogglePercussionGroups() { InvertDrumParts(app_, 5, 7); }

void Utility::ToggleSecondTrack() {
  Mainw& w = app_.mainw();
  AudioSongState& a = app_.audioState();
  QSlider& slider = *w.Slider2ndTrk;
  const bool mute = slider.value() > 1;
  if (a.SecondAudioTrack) {
    AudioEngine& engine = app_.audioEngine();
    if (mute) {
      slider.setValue(1);
      engine.SetPlayerVolume(kSecondTrack, 0);
      ShowSecondTrackOn(w, false);
      secondTrackLevel_ = a.SecondTrackVolume;
      a.SecondTrackVolume = 1;
    } else {
      // The track keeps its level as percent + 1 (1 is silent): the player gets the percent,
      // as the song's load gave it, so a restore brings back the very volume it had.
      a.SecondTrackVolume = static_cast<uint8_t>(std::max<int16_t>(secondTrackLevel_, 1));
      engine.SetPlayerVolume(kSecondTrack, static_cast<int16_t>(a.SecondTrackVolume - 1));
      ShowSecondTrackOn(w, true);
      slider.setValue(secondTrackLevel_);
    }
    return;
  }
  if (!app_.playState().CompanionMidi) return;
  SongSettings& song = app_.songSettings();
  Settings& s = app_.settings();
  if (mute) {
    slider.setValue(1);
    song.SongVolume = 1;
    s.MidiVol = 1;
    app_.midi().ApplyChannelVolumes();
    ShowSecondTrackOn(w, false);
    secondTrackLevel_ = a.MidiSecondTrackVolume;
    a.MidiSecondTrackVolume = 1;
  } else {
    const auto level = static_cast<uint8_t>(std::clamp<int16_t>(secondTrackLevel_, 0, 255));
    a.MidiSecondTrackVolume = level;
    song.SongVolume = level;
    s.MidiVol = level;
    app_.midi().ApplyChannelVolumes();
    ShowSecondTrackOn(w, true);
    slider.setValue(secondTrackLevel_);
  }
}
