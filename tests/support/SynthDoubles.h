// A synthesizer that remembers every call made to it, in order. Any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "audio/Synthesizer.h"

class RecordingSynthesizer final : public audio::Synthesizer {
 public:
  // Each call as one line: its name and arguments, and " = result" where it answers;
  // "LoadFont /home/H_dataI.dat = 1", "BindDefaultBank 13 1 0", "ShortMessage 13 C3 05".
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // What InitStream answers from now on.
  void SetInitResult(int result);

  int InitStream(int stream, int sampleRate) override;
  void SetPolyphony(int stream, int notes) override;
  void CloseStream(int stream) override;
  void ReopenStream(int stream) override;
  void LeavePlayer(int stream) override;
  void DropStream(int stream) override;
  int32_t LoadFont(const std::string& path) override;
  void BindDefaultBank(int stream, int32_t font, int slot) override;
  void DefaultBanksBound(int stream) override;
  void BindUserFont(int stream, int32_t font) override;
  void SetUserFontPath(const std::string& path) override;
  void ReleaseFont(int stream, int32_t font) override;
  void SetFontVolume(int32_t font, float volume) override;
  std::string PresetName(int32_t font, int program, int bank) override;
  void ChannelEvent(int stream, int code, int value, int channel) override;
  void TuneKey(int stream, int value, int key, int channel) override;
  void ShortMessage(int stream, const uint8_t* bytes, int length) override;

 private:
  void Add(std::string line);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  int32_t nextFont_ = 1;
  int initResult_ = 0;
};
