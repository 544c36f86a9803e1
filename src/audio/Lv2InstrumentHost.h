// The instrument host on LV2 (lilv), with the instrument's X11 editor through suil. "A
// plug-in" is an LV2 plug-in URI, a bundle folder, or a file inside a bundle (then the
// bundle's first instrument by URI). One instrument per stream; it renders on the stream's
// audio player as an AudioSource. Threads as InstrumentHost says; the audio thread renders.
#pragma once

struct LilvPluginImpl;
using LilvPlugin = LilvPluginImpl;

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "audio/EventQueue.h"
#include "audio/InstrumentHost.h"
#include "audio/InstrumentMidi.h"

namespace audio {

class AudioComponent;

class Lv2InstrumentHost final : public InstrumentHost {
 public:
  // The largest block the instrument is run with; longer renders are run in pieces.
  static constexpr int kMaxBlock = 1024;
  // Packets of MIDI waiting for the audio thread; a sender finding it full drops its own.
  static constexpr int kQueuePackets = 4096;

  // `audio` plays the instruments; it must outlive this.
  explicit Lv2InstrumentHost(AudioComponent& audio);
  ~Lv2InstrumentHost() override;
  Lv2InstrumentHost(const Lv2InstrumentHost&) = delete;
  Lv2InstrumentHost& operator=(const Lv2InstrumentHost&) = delete;

  int32_t Load(int stream, const std::string& plugin, int sampleRate, int channels) override;
  void Activate(int stream, int32_t handle) override;
  void Release(int stream) override;
  InstrumentLoadError LastError() const override { return lastError_; }
  std::string LastErrorText() const override { return lastErrorText_; }

  bool Editor(int stream, int32_t handle, bool open, uintptr_t window) override;
  InstrumentEditorSize EditorSize(int stream, int32_t handle) override;
  bool EditorOpen(int stream) const override;
  void EditorIdle(int stream) override;

  void ChannelEvent(int stream, int code, int value, int channel) override;
  void ShortMessage(int stream, uint8_t status, uint8_t data1, uint8_t data2) override;

  // The URI of the loaded instrument, empty when none is.
  std::string LoadedUri() const;

  class World;
  class Instrument;
  class EditorUi;

 private:
  int32_t Fail(InstrumentLoadError error, std::string text);
  const LilvPlugin* FindInstrument(const std::string& plugin);
  void CloseEditor();
  void Send(const InstrumentPacket& packet);

  AudioComponent& audio_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Instrument> instrument_;
  std::unique_ptr<EditorUi> editor_;
  EventQueue<InstrumentPacket> queue_{kQueuePackets};
  std::atomic<int> stream_{0};  // the stream the instrument is on
  bool attached_ = false;      // its player renders it
  int32_t nextHandle_ = 1;
  // The handle of the instrument that plays now; 0: events are dropped.
  std::atomic<uint32_t> live_{0};
  // The control values as the editor last set them, from the defaults on.
  std::vector<float> editorValues_;
  InstrumentLoadError lastError_ = InstrumentLoadError::kNone;
  std::string lastErrorText_;
};

}  // namespace audio
