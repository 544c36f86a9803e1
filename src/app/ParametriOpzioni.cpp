// The settings store and the text format of lxopt.ini. User-interface thread.
#include "app/ParametriOpzioni.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "app/Utility.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextInfo = 117;
constexpr int kTextFirstTimeInUse = 118;
constexpr int kTextOptionNotFound = 119;
constexpr int kTextError = 112;
constexpr int kTextWarning = 115;

// ---- Reading: the file is a stream of comma- and line-separated fields ----

class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : s_(text) {}

  // The next field, or nothing at the end of the text.
  std::optional<std::string_view> Next() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    if (i_ >= s_.size()) return std::nullopt;
    if (s_[i_] == '"') {
      const size_t start = ++i_;
      const size_t close = s_.find('"', start);
      const size_t end = close == std::string_view::npos ? s_.size() : close;
      i_ = end == s_.size() ? end : end + 1;
      // Whatever stands between the closing quote and the separator is not part of the value.
      while (i_ < s_.size() && !IsSeparator(s_[i_])) ++i_;
      ConsumeSeparator();
      return s_.substr(start, end - start);
    }
    const size_t start = i_;
    while (i_ < s_.size() && !IsSeparator(s_[i_])) ++i_;
    std::string_view field = s_.substr(start, i_ - start);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    ConsumeSeparator();
    return field;
  }

 private:
  static bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
  void ConsumeSeparator() {
    if (i_ >= s_.size()) return;
    if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') i_ += 2;
    else ++i_;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// The leading number of a field with '.' as decimal point, whatever the user's locale;
// 0 when the field does not start with a number.
double NumberOf(std::string_view field) {
  if (field == "#TRUE#") return -1;
  if (field == "#FALSE#") return 0;
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

template <typename Int>
bool StoreInteger(double v, Int* out) {
  const double r = std::nearbyint(v);
  if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
    return false;
  *out = static_cast<Int>(r);
  return true;
}

// Converts one value field into its record; false when the value is out of range.
bool StoreField(const SettingRecord& rec, Settings& s, std::string_view field) {
  const FieldRef ref = rec.field(s);
  if (auto p = std::get_if<std::string*>(&ref)) {
    **p = cp1252::DecodeFileText(field);
    return true;
  }
  if (auto p = std::get_if<bool*>(&ref)) {
    **p = NumberOf(field) != 0;
    return true;
  }
  const double v = NumberOf(field);
  if (auto p = std::get_if<float*>(&ref)) {
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
    **p = float(v);
    return true;
  }
  if (auto p = std::get_if<int32_t*>(&ref)) return StoreInteger(v, *p);
  if (auto p = std::get_if<int16_t*>(&ref)) return StoreInteger(v, *p);
  if (auto p = std::get_if<uint8_t*>(&ref)) return StoreInteger(v, *p);
  return false;
}

// ---- Writing ----

// At most seven significant digits, no trailing zeros, no digit before the point below 1.
std::string SingleText(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  std::string t(buf, r.ptr);
  if (t.rfind("0.", 0) == 0) t.erase(0, 1);
  else if (t.rfind("-0.", 0) == 0) t.erase(1, 1);
  return t;
}

std::string ValueText(const SettingRecord& rec, Settings& s) {
  const FieldRef ref = rec.field(s);
  if (auto p = std::get_if<std::string*>(&ref)) {
    std::string text = cp1252::EncodeFileText(**p);
    // The format cannot hold these; such values are refused when set, so this is a last guard.
    std::erase_if(text, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
    return '"' + text + '"';
  }
  if (auto p = std::get_if<bool*>(&ref)) return **p ? "#TRUE#" : "#FALSE#";
  if (auto p = std::get_if<float*>(&ref)) return SingleText(**p);
  if (auto p = std::get_if<int32_t*>(&ref)) return std::to_string(**p);
  if (auto p = std::get_if<int16_t*>(&ref)) return std::to_string(**p);
  if (auto p = std::get_if<uint8_t*>(&ref)) return std::to_string(unsigned(**p));
  return "0";
}

}  // namespace

ParametriOpzioni::ParametriOpzioni(App& app) : app_(app), settings_(std::make_unique<Settings>()) {}

ParametriOpzioni::~ParametriOpzioni() = default;

std::string ParametriOpzioni::FilePath() const { return app_.InProgramFolder("lxopt.ini"); }

bool ParametriOpzioni::ParseFile(std::string_view bytes, Settings& out) {
  FieldReader reader(bytes);
  for (const SettingRecord& rec : SettingRecords()) {
    const auto value = reader.Next();
    const auto key = reader.Next();  // a label only: records are matched by position
    if (!value || !key) return false;
    if (!StoreField(rec, out, *value)) return false;
  }
  return true;
}

std::string ParametriOpzioni::FormatFile(const Settings& settings) {
  Settings& s = const_cast<Settings&>(settings);  // the record table hands out writable refs
  std::string text;
  text.reserve(8192);
  for (const SettingRecord& rec : SettingRecords()) {
    text += ValueText(rec, s);
    text += ",\"";
    text += rec.key;
    text += "\"\r\n";
  }
  return text;
}

void ParametriOpzioni::LoadOptions() {
  Settings loaded;
  bool fileExisted = false;
  if (!ReadOptionsFile(loaded, fileExisted)) {
    LoadDefaultsAfterReadError(fileExisted);
    return;
  }
  TakeOptions(std::move(loaded));
}

bool ParametriOpzioni::ReadOptionsFile(Settings& out, bool& fileExisted) const {
  std::string bytes;
  fileExisted = platform::ReadWholeFile(FilePath(), bytes);
  return fileExisted && ParseFile(bytes, out);
}

void ParametriOpzioni::TakeOptions(Settings&& loaded) {
  CheckSettings(loaded);
  const std::unique_lock swap(swapLock_);
  *settings_ = std::move(loaded);
  DeriveValues();
}

void ParametriOpzioni::LoadDefaultsAfterReadError(bool fileExisted) {
  // Keep the unreadable file, so that one bad hand-edited value does not lose every setting.
  if (fileExisted) {
    const std::string path = FilePath();
    std::rename(path.c_str(), (path + ".bad").c_str());
  }
  SetDefaultOptions();
  SaveOptions();
  app_.dialogs().Info(app_.LangText(kTextInfo) + "-" + app_.LangText(kTextFirstTimeInUse),
                      app_.LangText(kTextOptionNotFound));
}

void ParametriOpzioni::DeriveValues() {
  Settings& s = *settings_;
  derived_.lyricSizeStep = 1;
  derived_.label11ForeColor = 0x281700;
  derived_.pcngOpenBackColor = 0x716442;
  derived_.pcngClosedBackColor = 0x1C1C15;
  s.TimerAccuracy = s.MTTaskMidiEngine == 2 ? 5 : 100;
  s.PreloadV = true;
  derived_.vocalRemoverParam = 200;
  if (!app_.utility().FileExists(s.ImageKar)) s.ImageKar.clear();
}

bool ParametriOpzioni::SaveOptions() {
  std::string error;
  const std::string path = FilePath();
  if (platform::WriteFileAtomic(path, FormatFile(*settings_), &error)) {
    saveFailureShown_ = false;
    return true;
  }
  // The old file stays as it was; say so once until a save succeeds again.
  if (saveFailureShown_) return false;
  saveFailureShown_ = true;
  app_.dialogs().Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + path);
  return false;
}

void ParametriOpzioni::SetDefaultOptions() {
  Settings& s = *settings_;
  const std::unique_lock swap(swapLock_);
  for (const SettingRecord& rec : SettingRecords()) {
    const FieldRef ref = rec.field(s);
    if (auto p = std::get_if<std::string*>(&ref)) {
      **p = rec.def.kind == Default::Kind::ProgramFolder ? app_.ProgramFolder() : rec.def.text;
      continue;
    }
    const double v = rec.def.number;
    std::visit(
        [v](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>) *field = v != 0;
          else if constexpr (!std::is_same_v<T, std::string>) *field = static_cast<T>(v);
        },
        ref);
  }
}

bool ParametriOpzioni::CanStoreText(std::string_view value) {
  return value.find_first_of("\"\r\n") == std::string_view::npos;
}

bool ParametriOpzioni::SetTextSetting(std::string& setting, const std::string& value) {
  if (!CanStoreText(value)) {
    app_.dialogs().Warning(app_.LangText(kTextWarning),
                           "This text cannot be stored: it holds a double quote or a line break.");
    return false;
  }
  setting = value;
  return true;
}
