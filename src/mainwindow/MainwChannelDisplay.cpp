// The live indicators beside the lyrics: the 16 channel LEDs with their program names and
// volumes, the blinking button of a pending locator jump and the count-down with its flashing.
// User-interface thread, on every display tick; the sequencer writes what it reads without
// locks, so a stale value only delays a lamp by one tick.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "instruments/Midi_Input.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "synth/UserSuoni.h"

namespace {

const QColor kLedLit(0, 192, 0);
const QColor kLedDark(48, 63, 44);
const QColor kInputLit(255, 0, 0);
const QColor kInputDark(64, 0, 0);
const QColor kCountdownYellow(255, 255, 0);
const QColor kCountdownRed(255, 0, 0);
constexpr double kFlashBelowMs = -10000;

// Style sheets are parsed on every assignment; an unchanged lamp keeps its own.
void SetLampColour(QFrame& lamp, const QColor& colour) {
  if (lamp.property("fillColour").value<QColor>() == colour) return;
  lamp.setProperty("fillColour", colour);
  lamp.setStyleSheet(QStringLiteral("background: %1; border: 1px solid rgb(90, 100, 110);").arg(colour.name()));
}

void SetTextColour(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

}  // namespace

void Mainw::DRAW_MIDI_LED_INFO() {
  const bool ledsOn = !app_.settings().Noled;
  const ChannelRuntimeState& runtime = app_.midi().channelRuntime();
  for (int ch = 1; ch <= 16; ++ch) {
    const ChannelRuntime& c = runtime.Channel(ch);
    const auto i = static_cast<size_t>(ch - 1);
    SetLampColour(*ShActiv[i], ledsOn && c.Active.load() == -1 ? kLedLit : kLedDark);
    ShowChannelProgramName(ch);
    ChVol[i]->setText(QString::number(c.LastVolume.load()));
  }
  // Each burst of input lights the lamp for one tick.
  std::atomic<int16_t>& received = app_.midiInput().InputReceived;
  if (ledsOn && received.load() == -1) {
    received = 0;
    SetLampColour(*ShapeIN, kInputLit);
  } else {
    SetLampColour(*ShapeIN, kInputDark);
  }
  PlayState& play = app_.playState();
  const uint8_t slot = play.PendingJumpSlot.load();
  if (ledsOn && play.PendingJump && slot >= 1 && slot <= CmdLoc1.size()) {
    QPushButton& button = *CmdLoc1[slot - 1u];
    button.setVisible(button.isHidden());
  }
}

void Mainw::ShowChannelProgramName(int channel) {
  const ChannelOverride& o = app_.channelOverrides().Channel(channel);
  const int32_t program = o.Program.load();
  const uint8_t msb = o.BankMsb.load();
  const uint8_t lsb = o.BankLsb.load();
  std::string caption = app_.userSuoni().ChannelProgramName(channel, program, msb, lsb);
  if (ShowProgramNumbers != 0) {
    const int32_t shown = app_.settings().PCfrom1 ? program + 1 : program;
    caption = std::string("(").append(std::to_string(shown)) + "," + std::to_string(msb) + "," + std::to_string(lsb) + ")" +
              caption;
  }
  PCNG[static_cast<size_t>(channel - 1)]->setText(QString::fromStdString(caption));
}

std::string Mainw::CountdownText() {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  const AudioSongState& audio = app_.audioState();
  double remaining = 0;
  if (kind == 1) {
    const MidiEventList& list = app_.midi().eventList();
    remaining = app_.songClock().Clock.load() - list.Time[static_cast<size_t>(list.Count)];
  } else if (kind == 2) {
    remaining = static_cast<double>(audio.AudioPosition) - audio.LengthMs[0];
  } else if (kind == 3) {
    // The video loader keeps the video's length in the audio song's length field.
    remaining = static_cast<double>(audio.VideoPosition) - audio.LengthMs[0];
  } else {
    return {};
  }
  RemainingTime = static_cast<int32_t>(remaining);
  if (app_.settings().Flashcw && remaining > kFlashBelowMs) {
    SetTextColour(*LabelCountDown, CountdownPhase == -1 ? kCountdownYellow : kCountdownRed);
    CountdownPhase = CountdownPhase == -1 ? int16_t{0} : int16_t{-1};
  }
  return CountdownFor(remaining);
}
