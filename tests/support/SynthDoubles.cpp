/*
 * Turns synthesizer calls into lines of text without playing or loading anything. The overrides
 * format their arguments with Line and append the result through Add; Calls and ClearCalls work on
 * the same list. One mutex guards that list, the font counter and InitStream's answer. It is not
 * recursive, so a method must release it before it calls Add.
 */
#include "support/SynthDoubles.h"

#include <sstream>

#include "support/MidiDoubles.h"

namespace {

template <class... Args>
std::string Line(const char* name, const Args&... args) {
  std::ostringstream out;
  out << name;
  ((out << ' ' << args), ...);
  return out.str();
}

}  // namespace

// The copy is made under the lock, so a test can walk it while other threads go on recording.
std::vector<std::string> RecordingSynthesizer::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingSynthesizer::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void RecordingSynthesizer::SetInitResult(int result) {
  std::lock_guard lock(mutex_);
  initResult_ = result;
}

void RecordingSynthesizer::Add(std::string line) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(line));
}

// The answer is copied once, so the recorded line and the returned value agree even if
// SetInitResult runs in between.
int RecordingSynthesizer::InitStream(int stream, int sampleRate) {
  int result;
  {
    std::lock_guard lock(mutex_);
    result = initResult_;
  }
  Add(Line("InitStream", stream, sampleRate, "=", result));
  return result;
}

void RecordingSynthesizer::SetPolyphony(int stream, int notes) { Add(Line("SetPolyphony", stream, notes)); }
void RecordingSynthesizer::CloseStream(int stream) { Add(Line("CloseStream", stream)); }
void RecordingSynthesizer::ReopenStream(int stream) { Add(Line("ReopenStream", stream)); }
void RecordingSynthesizer::LeavePlayer(int stream) { Add(Line("LeavePlayer", stream)); }

void RecordingSynthesizer::DropStream(int stream) { Add(Line("DropStream", stream)); }

// IDs count up from 1 on each call, also for a repeated path, and the file is never opened.
// Concurrent loads get different IDs, but their lines may land in either order.
int32_t RecordingSynthesizer::LoadFont(const std::string& path) {
  int32_t font;
  {
    std::lock_guard lock(mutex_);
    font = nextFont_++;
  }
  Add(Line("LoadFont", path, "=", font));
  return font;
}

void RecordingSynthesizer::BindDefaultBank(int stream, int32_t font, int slot) {
  Add(Line("BindDefaultBank", stream, font, slot));
}
void RecordingSynthesizer::DefaultBanksBound(int stream) { Add(Line("DefaultBanksBound", stream)); }
void RecordingSynthesizer::BindUserFont(int stream, int32_t font) { Add(Line("BindUserFont", stream, font)); }
void RecordingSynthesizer::SetUserFontPath(const std::string& path) { Add(Line("SetUserFontPath", path)); }
void RecordingSynthesizer::ReleaseFont(int stream, int32_t font) { Add(Line("ReleaseFont", stream, font)); }
void RecordingSynthesizer::SetFontVolume(int32_t font, float volume) { Add(Line("SetFontVolume", font, volume)); }

// The answer is an empty name, and the recorded line carries no "=" part.
std::string RecordingSynthesizer::PresetName(int32_t font, int program, int bank) {
  Add(Line("PresetName", font, program, bank));
  return {};
}

void RecordingSynthesizer::ChannelEvent(int stream, int code, int value, int channel) {
  Add(Line("ChannelEvent", stream, code, value, channel));
}

void RecordingSynthesizer::TuneKey(int stream, int value, int key, int channel) {
  Add(Line("TuneKey", stream, value, key, channel));
}

// The bytes are copied and formatted before the call returns, so the caller may reuse its buffer.
void RecordingSynthesizer::ShortMessage(int stream, const uint8_t* bytes, int length) {
  Add(Line("ShortMessage", stream, HexBytes(std::vector<uint8_t>(bytes, bytes + length))));
}
