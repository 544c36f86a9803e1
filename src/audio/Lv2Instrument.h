// Inside the LV2 instrument host: the lilv world with the URID map the instruments and their
// editors share, and one instrument instance with its port buffers, which the audio thread
// renders. Built and freed on the user-interface thread; Render on the audio thread.
#pragma once

#include "audio/Lv2Calls.h"
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <suil/suil.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/EventQueue.h"
#include "audio/InstrumentMidi.h"
#include "audio/Lv2InstrumentHost.h"

namespace audio {

class Lv2InstrumentHost::World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Reads the bundle's description once; its URI.
  std::string LoadBundle(std::string folder);
  // Every plug-in installed on the system's LV2 path, read once.
  void LoadInstalled();
  const LilvPlugins* Plugins() const { return Lv2()->lilv_world_get_all_plugins(world); }
  // Any thread: the instruments may map URIs while they run.
  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid);

  LilvWorld* world;
  LV2_URID_Map map;
  LV2_URID_Unmap unmap;
  struct Nodes {
    LilvNode *instrumentClass, *audioPort, *controlPort, *cvPort, *atomPort, *inputPort, *outputPort, *midiEvent,
        *atomSupports, *connectionOptional, *x11Ui, *rdfType;
  } nodes;
  struct Urids {
    LV2_URID sequence, chunk, midiEvent, atomInt, atomFloat, minBlock, maxBlock, nominalBlock, sequenceSize,
        sampleRate;
  } urids;

 private:
  std::mutex mapLock_;
  std::unordered_map<std::string, LV2_URID> ids_;
  std::vector<const std::string*> uris_;  // by id - 1, the keys of ids_
  std::set<std::string> bundles_;
  bool installedLoaded_ = false;
};

class Lv2InstrumentHost::Instrument final : public AudioSource {
 public:
  // The host features an instrument may require; any other it requires refuses it.
  static const std::set<std::string>& OfferedFeatures();

  Instrument(World& world, const LilvPlugin* plugin, EventQueue<InstrumentPacket>& queue, uint32_t generation,
             double sampleRate);
  ~Instrument() override;
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;

  // False when lilv could not make the instance.
  bool Instantiate();
  void Activate();
  const LilvPlugin* plugin() const { return plugin_; }
  LilvInstance* instance() const { return instance_; }
  uint32_t generation() const { return generation_; }
  // User-interface thread: what the editor shows at its start.
  float ControlValue(uint32_t port) const { return port < controls_.size() ? controls_[port] : 0.0f; }
  bool IsControlInput(uint32_t port) const;

  // Audio thread.
  int Render(float* out, int frames) override;

 private:
  enum class PortKind { Control, Audio, Cv, AtomMidiIn, AtomIn, AtomOut, Other };
  struct Port {
    PortKind kind = PortKind::Other;
    bool input = false;
    std::vector<uint64_t> atom;  // atom ports, 8-byte aligned
  };
  void ScanPorts();
  void ConnectPorts();
  // Every input sequence empty, the output sequences their room, and the queued MIDI of this
  // load into the MIDI input, as much as fits.
  void FillInputs();
  bool Append(LV2_Atom_Sequence* seq, const uint8_t* bytes, uint32_t size);
  void ApplyPacket(const InstrumentPacket& p, LV2_Atom_Sequence* seq, bool& full);
  void RunBlock(float* out, int frames);

  World& world_;
  const LilvPlugin* plugin_;
  EventQueue<InstrumentPacket>& queue_;
  const uint32_t generation_;
  const double sampleRate_;
  LilvInstance* instance_ = nullptr;
  bool active_ = false;
  std::vector<Port> ports_;
  std::vector<float> controls_;  // by port index
  std::vector<std::vector<float>> buffers_;  // audio and CV, by port index
  std::vector<uint32_t> audioOut_;  // audio output ports in order
  std::vector<float> silence_;
  std::optional<InstrumentPacket> held_;  // did not fit into the last block's sequence
  // Features and the options that they point at: alive as long as the instance.
  int32_t minBlock_ = 1, maxBlock_ = kMaxBlock, sequenceSize_ = 0;
  float rate_ = 0;
  std::vector<LV2_Options_Option> options_;
  LV2_Feature mapFeature_{}, unmapFeature_{}, optionsFeature_{}, boundedFeature_{};
  std::vector<const LV2_Feature*> features_;
};

// The instrument's editor inside a native window of ours (user-interface thread).
class Lv2InstrumentHost::EditorUi {
 public:
  EditorUi(World& world, Instrument& instrument, Lv2InstrumentHost& host, std::vector<float>& values)
      : world_(world), instrument_(instrument), host_(host), values_(values) {}
  ~EditorUi() {
    if (ui_) Lv2()->suil_instance_free(ui_);
    if (suilHost_) Lv2()->suil_host_free(suilHost_);
  }
  EditorUi(const EditorUi&) = delete;
  EditorUi& operator=(const EditorUi&) = delete;

  bool Open(uintptr_t window);
  void Idle() {
    if (idle_) idle_->idle(Lv2()->suil_instance_get_handle(ui_));
  }

  uintptr_t window = 0;
  InstrumentEditorSize size;

 private:
  static void PortWrite(SuilController controller, uint32_t port, uint32_t bufferSize, uint32_t protocol,
                        const void* buffer);
  static uint32_t PortIndex(SuilController controller, const char* symbol);
  static int Resize(LV2UI_Feature_Handle handle, int width, int height);

  World& world_;
  Instrument& instrument_;
  Lv2InstrumentHost& host_;
  std::vector<float>& values_;
  SuilHost* suilHost_ = nullptr;
  SuilInstance* ui_ = nullptr;
  const LV2UI_Idle_Interface* idle_ = nullptr;
  LV2UI_Resize resize_{};
};

}  // namespace audio
