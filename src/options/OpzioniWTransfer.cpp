// The options window's controls stored back into the settings, the inverse of showing them:
// the language into lang.def and the whole store into lxopt.ini. A control that holds nothing
// its setting can take (a list without a selection, a number beyond the setting's type) leaves
// that setting as it was. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "options/OptionControls.h"
#include "options/OptionRules.h"
#include "options/OpzioniW.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"

namespace {

// Gathers the window's controls into a copy of the settings and then puts the copy in place of the
// live ones. DialogToOptions runs StoreSetting over the same OptionControls table that
// ShowSettings uses, adds the controls that need their own conversion, writes the language file,
// swaps the copy in under the swap lock and saves. Until that swap the changes stay in the copy,
// except the language code, which goes straight into the startup flags.
constexpr const char* kLanguageCodes[] = {"EN", "IT", "DE", "FR", "ES"};
// Indexed by the entry of ComboSlistWidth. A changed width must still fall in its own entry's
// range in ShowSlistWidth, or the window would show another entry than the one chosen.
constexpr int32_t kSongListWidths[] = {1600, 2200, 3000, 4000, 6000, 8000, 10000};

// The number a text starts with, to the nearest whole number, halves to the even neighbour.
double TextNumber(const QString& text) { return std::nearbyint(Utility::LeadingNumber(text.toStdString())); }

// The whole text as a whole number, a sign allowed; nothing when it is not one.
std::optional<double> WholeText(const QString& text) {
  bool ok = false;
  // toInt refuses trailing text and numbers beyond 32 bits, so " 12 " gives 12 while "12 ms" gives
  // nothing.
  const int32_t value = text.trimmed().toInt(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

double BoxValue(const QCheckBox& box) { return box.isChecked() ? 1 : 0; }

}  // namespace

void OpzioniW::StoreSetting(const OptionControl& row, Settings& next) {
  const SettingRecord* record = SettingRecordByKey(row.key);
  QObject* control = findChild<QObject*>(QString::fromLatin1(row.control.data(), qsizetype(row.control.size())));
  // Rows not marked as transferred are shown by ShowSetting but not written back here.
  if (!record || !control || !row.transferred) return;
  const FieldRef field = record->field(next);
  // Stays empty when the control offers nothing usable, and the field in the copy then keeps its
  // value.
  std::optional<double> value;
  switch (row.rule) {
    case OptionRule::Index: {
      const int position = qobject_cast<QComboBox*>(control)->currentIndex();
      // Undoes the offset of ShowSetting: with an offset of 1, entry 0 stores -1.
      if (position >= 0) value = position - row.offset;
      break;
    }
    case OptionRule::Text: {
      const auto* list = qobject_cast<QComboBox*>(control);
      // Only the leading number counts, so the suffix that ShowSetting joined on falls away.
      if (list->currentIndex() >= 0) value = TextNumber(list->currentText());
      break;
    }
    case OptionRule::On:
      value = qobject_cast<QCheckBox*>(control)->isChecked() ? -1 : 0;
      break;
    case OptionRule::OnIf0:
    case OptionRule::OffIfMinus1:
      // One inverse serves both rules, so a value other than 0 or -1 is not kept: a stored 5 under
      // OffIfMinus1 shows checked and comes back as 0.
      value = qobject_cast<QCheckBox*>(control)->isChecked() ? 0 : -1;
      break;
    case OptionRule::Same:
      value = BoxValue(*qobject_cast<QCheckBox*>(control));
      break;
    case OptionRule::OneMinus:
      value = 1 - BoxValue(*qobject_cast<QCheckBox*>(control));
      break;
    case OptionRule::Colour:
      value = qobject_cast<ColorSwatch*>(control)->FillColor();
      break;
    case OptionRule::Slider:
    case OptionRule::SliderValue: {
      const auto* mirror = findChild<QLabel*>(QString::fromLatin1(row.mirror.data(), qsizetype(row.mirror.size())));
      // The carrier says where the value lives: in the slider's position, or in the label beside
      // it, which can hold more than the slider. A row carried by a missing label stores nothing.
      if (row.carrier == OptionCarrier::Control) value = qobject_cast<OptionSlider*>(control)->value();
      if (row.carrier == OptionCarrier::LabelNumber && mirror) value = TextNumber(mirror->text());
      if (row.carrier == OptionCarrier::LabelWhole && mirror) value = WholeText(mirror->text());
      break;
    }
    case OptionRule::Number:
      value = TextNumber(qobject_cast<QLineEdit*>(control)->text());
      break;
    case OptionRule::WholeNumber:
      value = WholeText(qobject_cast<QLineEdit*>(control)->text());
      break;
  }
  if (value) SetSettingNumber(field, *value);
}

void OpzioniW::DialogToOptions() {
  ParametriOpzioni& options = app_.options();
  // Working on a copy keeps other readers from seeing a half-stored set of options.
  Settings next = app_.settings();
  for (const OptionControl& row : OptionControls()) StoreSetting(row, next);
  const auto storeText = [&](std::string& setting, const QComboBox& list) {
    if (list.currentIndex() >= 0) options.SetTextSetting(setting, list.currentText().toStdString());
  };
  storeText(next.ListOrder, *ComboListOrder);
  storeText(next.SLISTFONT, *ComboFonts);
  const auto storeNumber = [](auto& setting, const QComboBox& list, double factor) {
    // The number is rounded before the factor applies: "15 %" gives 15, then 0.15 for ScLine.
    if (list.currentIndex() >= 0) SetSettingNumber(&setting, TextNumber(list.currentText()) * factor);
  };
  storeNumber(next.MaxCellChars, *ComboMaxCarCell, 1);
  storeNumber(next.ScLine, *ComboExtraDim, 0.01);
  next.FFAudioMs = SliderFw->value() * 1000;
  const int width = ComboSlistWidth->currentIndex();
  if (width >= 0 && width < int(std::size(kSongListWidths))) next.SlistWidth = kSongListWidths[width];
  const auto storePosition = [](auto& setting, const QComboBox& list) {
    if (list.currentIndex() >= 0) SetSettingNumber(&setting, list.currentIndex());
  };
  storePosition(next.MidiDevice, *OutputDevCombo);
  storePosition(next.DeviceMetronomo, *OutputDevMetronomo);
  storePosition(next.AudioDevice, *ComboAudio);
  storePosition(next.SecondTrackAudioDevice, *ComboAudio3);
  storePosition(next.LseDevice, *ComboAudio4);
  storePosition(next.MidiIn, *ComboMidiInputs);
  // The box decides over the list, which shows entry 0 even when no second device is in use.
  if (!CheckUseSecondDevice->isChecked()) next.AudioDeviceSec = -1;
  else storePosition(next.AudioDeviceSec, *ComboAudio2);
  next.SoundFonts = SynthEngine->isChecked();
  next.MidiLse = MidiAndSynth->isChecked();
  const QFont textFont = Label22[4]->font();
  options.SetTextSetting(next.TxtFont, textFont.family().toStdString());
  next.Txtbd = textFont.bold();
  next.Txti = textFont.italic();
  // Qt reports -1 for a font sized in pixels; the stored size then stays.
  if (textFont.pointSizeF() > 0) next.Txts = int32_t(std::lround(textFont.pointSizeF()));
  options.SetTextSetting(next.CSF2, SoundFontFile);
  LabelFont->setText(QString::fromStdString(next.KaraokeFont));
  app_.playlist().SongListNumber = 0;
  std::string& code = app_.startupFlags().LanguageCode;
  const int language = ComboLanguage->currentIndex();
  if (language >= 0 && language < int(std::size(kLanguageCodes))) code = kLanguageCodes[language];
  // Written even without a selected language, and then holds the code that was already in use.
  app_.utility().SaveTextFile(app_.InProgramFolder("lang.def"), code);
  {
    // A song handed over while the window is open ticks on, and its tick reads the settings.
    BusyScope busy(app_.playState());
    // The lock covers just the move, and both guards end with this block, before the slower save.
    // After the move, next must not be read again.
    const std::unique_lock swap(options.SwapLock());
    app_.settings() = std::move(next);
  }
  settingsSaved_ = options.SaveOptions();
}
