// The check of the settings the program divides by, indexes a table with or runs its clock on,
// made once where the settings are read. User-interface thread, while the sequencer timer is
// stopped.
//
// | setting             | used as                                         | refused        | takes |
// |---------------------|-------------------------------------------------|----------------|-------|
// | "RisTimer"          | the tick's period; the clock step is period x   | below 1        | 10    |
// |                     | tempo, so 0 would leave the song standing still |                |       |
// | "MTTASK MidiEngine" | the timer mode, an index into its 5 back-ends;  | above 4        | 1     |
// |                     | outside them the timer never starts             |                |       |
// | "RowsSlist"         | divides the 120000 cells of a song list and     | below 1, above | 5     |
// |                     | sizes the song grid                             | 120000         |       |
// | "MainCols"          | divides the list's width into columns           | 0              | 5     |
// | "KmonCols"          | divides the monitor's width and the song list   | 0              | 5     |
// |                     | into pages of columns                           |                |       |
// | "Fps"               | an index into the display rates (0 to 3)        | outside 0..3   | 1     |
// | "BaseMidiVol"       | divides the channel volumes the export window   | 0              | 75    |
// |                     | shows in per cent                               |                |       |
//
// Every other number stays as stored: where it is used it only picks a branch, is clamped by
// the library it goes to (polyphony, gains), or is a port or a wait that already takes nothing
// when out of reach.
#include <array>
#include <cstdint>
#include <variant>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"

namespace {

constexpr int32_t kListCells = 120000;
constexpr int kTimerModes = 5;
constexpr int kDisplayRates = 4;

// The factory default of the record that holds `field`.
template <typename T>
T DefaultOf(Settings& s, T* field) {
  for (const SettingRecord& rec : SettingRecords()) {
    const FieldRef ref = rec.field(s);
    if (auto p = std::get_if<T*>(&ref); p && *p == field) return static_cast<T>(rec.def.number);
  }
  return T{};
}

template <typename T, typename Refused>
void Check(Settings& s, T& field, Refused refused) {
  if (refused(field)) field = DefaultOf(s, &field);
}

}  // namespace

void ParametriOpzioni::CheckSettings(Settings& s) {
  Check(s, s.RisTimer, [](int32_t v) { return v < 1; });
  Check(s, s.MTTaskMidiEngine, [](uint8_t v) { return v >= kTimerModes; });
  Check(s, s.RowsSlist, [](int32_t v) { return v < 1 || v > kListCells; });
  Check(s, s.MainCols, [](uint8_t v) { return v == 0; });
  Check(s, s.KmonCols, [](uint8_t v) { return v == 0; });
  Check(s, s.Fps, [](int32_t v) { return v < 0 || v >= kDisplayRates; });
  Check(s, s.BaseMidiVol, [](uint8_t v) { return v == 0; });
  // The monitor's chord grid divides by the cells; its layouts index a table by the mode.
  Check(s, s.Chordbarcells, [](uint8_t v) { return v < 3 || v > 8; });
  Check(s, s.KaraokeMonitorMode, [](uint8_t v) { return v < 1 || v > 5; });
  // The staff view divides its beats by the measures of a page.
  for (int32_t& measures : s.SheetMes) Check(s, measures, [](int32_t v) { return v < 1; });
}
