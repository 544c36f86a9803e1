/*
 * Turns calls to the host into lines of text, added under a lock, so a test can compare what
 * reached the host and in which order. Loads answer with whatever SetLoadResult stored, and no
 * plug-in is really loaded.
 */
#include "support/InstrumentDoubles.h"

#include <cstdio>

namespace {

std::string Hex(uint8_t b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

}  // namespace

// Returns a copy, so the caller can read the list while other threads go on adding to it.
std::vector<std::string> RecordingInstrumentHost::Calls() const {
  const std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingInstrumentHost::ClearCalls() {
  const std::lock_guard lock(mutex_);
  calls_.clear();
}

void RecordingInstrumentHost::Add(std::string line) {
  const std::lock_guard lock(mutex_);
  calls_.push_back(std::move(line));
}

// These three are written without the lock, so set them before another thread starts to call Load.
void RecordingInstrumentHost::SetLoadResult(int32_t handle, audio::InstrumentLoadError error, std::string text) {
  handle_ = handle;
  error_ = error;
  errorText_ = std::move(text);
}

int32_t RecordingInstrumentHost::Load(int stream, const std::string& plugin, int sampleRate, int channels) {
  Add("Load " + std::to_string(stream) + " " + plugin + " " + std::to_string(sampleRate) + " " +
      std::to_string(channels) + " = " + std::to_string(handle_));
  return handle_;
}

void RecordingInstrumentHost::Activate(int stream, int32_t handle) {
  Add("Activate " + std::to_string(stream) + " " + std::to_string(handle));
}

void RecordingInstrumentHost::Release(int stream) {
  // One flag serves all streams, so releasing any stream makes EditorOpen answer false for the
  // others as well.
  editorOpen_ = false;
  Add("Release " + std::to_string(stream));
}

bool RecordingInstrumentHost::Editor(int stream, int32_t handle, bool open, uintptr_t) {
  editorOpen_ = open;
  Add("Editor " + std::to_string(stream) + " " + std::to_string(handle) + (open ? " open" : " close"));
  return true;
}

audio::InstrumentEditorSize RecordingInstrumentHost::EditorSize(int stream, int32_t handle) {
  Add("EditorSize " + std::to_string(stream) + " " + std::to_string(handle));
  return editorSize_;
}

// Leaves no line, so repeated idle calls do not fill the record.
void RecordingInstrumentHost::EditorIdle(int) {}

void RecordingInstrumentHost::ChannelEvent(int stream, int code, int value, int channel) {
  Add("ChannelEvent " + std::to_string(stream) + " " + std::to_string(code) + " " + std::to_string(value) + " " +
      std::to_string(channel));
}

void RecordingInstrumentHost::ShortMessage(int stream, uint8_t status, uint8_t data1, uint8_t data2) {
  Add("ShortMessage " + std::to_string(stream) + " " + Hex(status) + " " + Hex(data1) + " " + Hex(data2));
}
