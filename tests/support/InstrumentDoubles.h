// A plug-in instrument host that remembers every call made to it, in order. Any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "audio/InstrumentHost.h"

class RecordingInstrumentHost final : public audio::InstrumentHost {
 public:
  // Each call as one line: "Load 13 /p/x.lv2 44100 16 = 1", "ChannelEvent 13 1 5 2",
  // "ShortMessage 13 B0 07 64".
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // What the next loads answer: a handle, or 0 with the error and its text.
  void SetLoadResult(int32_t handle, audio::InstrumentLoadError error = audio::InstrumentLoadError::kNone,
                     std::string text = "");
  // The size an opened editor asks for.
  void SetEditorSize(audio::InstrumentEditorSize size) { editorSize_ = size; }

  int32_t Load(int stream, const std::string& plugin, int sampleRate, int channels) override;
  void Activate(int stream, int32_t handle) override;
  void Release(int stream) override;
  audio::InstrumentLoadError LastError() const override { return error_; }
  std::string LastErrorText() const override { return errorText_; }
  bool Editor(int stream, int32_t handle, bool open, uintptr_t window) override;
  audio::InstrumentEditorSize EditorSize(int stream, int32_t handle) override;
  bool EditorOpen(int stream) const override { return editorOpen_; }
  void EditorIdle(int stream) override;
  void ChannelEvent(int stream, int code, int value, int channel) override;
  void ShortMessage(int stream, uint8_t status, uint8_t data1, uint8_t data2) override;

 private:
  void Add(std::string line);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  int32_t handle_ = 1;
  audio::InstrumentLoadError error_ = audio::InstrumentLoadError::kNone;
  std::string errorText_;
  audio::InstrumentEditorSize editorSize_;
  bool editorOpen_ = false;
};
