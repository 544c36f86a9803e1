// The lock files of EffettiGrafici: mdevices.ini with the 16 channels' output ports and
// othlock.ini with the other locks and the volume and EQ sliders, both in the program folder.
// User-interface thread.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "platform/ValueLineFile.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

namespace {

constexpr char kDeviceLockFile[] = "mdevices.ini";
constexpr char kOtherLockFile[] = "othlock.ini";
constexpr int64_t kLastPort = kMaxMidiOutputPorts - 1;
constexpr int64_t kLastCoverPreset = 10;  // the cover list holds presets 0..10
constexpr int64_t kMaxVolume = 100;
constexpr int64_t kMaxBandGain = 15;

// A 32-bit value; a number beyond it does not stand in its line.
std::optional<int32_t> Whole32(const std::optional<int64_t>& n) {
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*n);
}

// The channel's device label for a locked port: the device table's text for the port, its
// first seven characters as the caption.
void ShowLockedDevice(App& app, int channel, uint8_t port) {
  if (!app.MainwLoaded()) return;
  const QString text = QString::fromStdString(app.newMidi().ports().deviceTable[port].text);
  QLabel& label = *app.mainw().DevOut[static_cast<size_t>(channel - 1)];
  label.setText(text.left(7).trimmed());
  label.setToolTip(QStringLiteral("Midi out device ") + text);
}

// What othlock.ini holds, read whole before anything is applied.
struct OtherLocks {
  int32_t volume = 0;
  std::array<int32_t, 3> bands{};
};

}  // namespace

void EffettiGrafici::SaveDeviceLocks() {
  platform::ValueLineWriter out;
  for (int channel = 1; channel <= 16; ++channel)
    out.Number(app_.channelOverrides().Channel(channel).OutputPort).EndLine();
  platform::WriteFileAtomic(app_.InProgramFolder(kDeviceLockFile), out.bytes());
}

// A bad line ends the read; what was read before it stays, and so does the file: nothing the
// user can reach writes it again.
void EffettiGrafici::ReadDeviceLocks() {
  LockFlags& locks = app_.lockFlags();
  Mainw* window = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  if (!app_.settings().AllowMMout) {
    locks.deviceLock = false;
    if (window) {
      window->CheckLock->setChecked(false);
      window->CheckLock->setEnabled(false);
    }
    return;
  }
  const std::string path = app_.InProgramFolder(kDeviceLockFile);
  if (!app_.utility().FileExists(path)) return;
  std::optional<platform::ValueLineReader> file = platform::ValueLineReader::FromFile(path);
  if (!file) return;
  for (int channel = 1; channel <= 16; ++channel) {
    if (!file->NextLine()) return;
    const std::optional<int64_t> port = file->Number();
    if (!port || *port < 0 || *port > kLastPort) return;
    app_.channelOverrides().Channel(channel).OutputPort = static_cast<uint8_t>(*port);
    ShowLockedDevice(app_, channel, static_cast<uint8_t>(*port));
  }
  locks.deviceLock = true;
  if (window) window->CheckLock->setChecked(true);
}

void EffettiGrafici::SaveOtherLocks() {
  if (!app_.MainwLoaded()) return;
  const Mainw& w = app_.mainw();
  const LockFlags& locks = app_.lockFlags();
  platform::ValueLineWriter out;
  out.Flag(locks.volumeLock).EndLine();
  out.Flag(locks.eqLock).EndLine();
  out.Flag(locks.coverLock).EndLine();
  out.Number(locks.coverPreset).EndLine();
  out.Number(w.SliderAudioVol->value()).EndLine();
  for (const QSlider* band : w.SliderEq) out.Number(band->value()).EndLine();
  out.Flag(locks.autolockKeyboard).EndLine();
  platform::WriteFileAtomic(app_.InProgramFolder(kOtherLockFile), out.bytes());
}

// The flags take each line as it is read; the sliders, buttons and cover list change only
// once the whole file has been read. A cover preset outside the list's range would index past
// its table, so it makes its line bad.
void EffettiGrafici::ReadOtherLocks() {
  LockFlags& locks = app_.lockFlags();
  const std::string path = app_.InProgramFolder(kOtherLockFile);
  std::optional<OtherLocks> read;
  if (app_.utility().FileExists(path)) {
    std::optional<platform::ValueLineReader> file = platform::ValueLineReader::FromFile(path);
    if (!file) return;
    const auto flag = [&file](bool& into) {
      if (!file->NextLine()) return false;
      const std::optional<bool> value = file->Flag();
      if (value) into = *value;
      return value.has_value();
    };
    const auto number = [&file](int64_t low, int64_t high) -> std::optional<int32_t> {
      if (!file->NextLine()) return std::nullopt;
      const std::optional<int32_t> value = Whole32(file->Number());
      if (!value) return std::nullopt;
      return static_cast<int32_t>(std::clamp<int64_t>(*value, low, high));
    };
    if (!flag(locks.volumeLock) || !flag(locks.eqLock) || !flag(locks.coverLock)) return;
    if (!file->NextLine()) return;
    const std::optional<int32_t> preset = Whole32(file->Number());
    if (!preset || *preset < 0 || *preset > kLastCoverPreset) return;
    locks.coverPreset = *preset;
    OtherLocks values;
    const std::optional<int32_t> volume = number(0, kMaxVolume);
    if (!volume) return;
    values.volume = *volume;
    for (int32_t& band : values.bands) {
      const std::optional<int32_t> gain = number(-kMaxBandGain, kMaxBandGain);
      if (!gain) return;
      band = *gain;
    }
    if (!flag(locks.autolockKeyboard)) return;
    read = values;
  }
  // Lines 2 and 3 only keep the line positions: after a read the EQ and cover are locked.
  locks.eqLock = true;
  locks.coverLock = true;
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  if (read) {
    // The sliders' own handlers take the values to the decks, the settings and the song.
    w.SetSliderValue(*w.SliderAudioVol, read->volume);
    w.CheckLockVol->setChecked(locks.volumeLock);
    for (size_t band = 0; band < read->bands.size(); ++band) w.SetSliderValue(*w.SliderEq[band], read->bands[band]);
    w.ComboCover->setCurrentIndex(locks.coverPreset);
    w.ComboCover_Click(locks.coverPreset);
  }
  w.CheckLockEq->setChecked(true);
  w.CheckLockCover->setChecked(true);
}
