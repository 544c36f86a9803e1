// The LV2 instrument's own editor: an X11 editor made through suil inside a native window of
// ours, its size as it asks for it, the control values it changes, and its idle call, which
// the window's timer makes. User-interface thread.
#include <lv2/instance-access/instance-access.h>

#include <cstring>

#include "audio/Lv2Instrument.h"

namespace audio {

namespace {

std::string PathOf(const LilvNode* fileUri) {
  char* path = Lv2()->lilv_file_uri_parse(Lv2()->lilv_node_as_uri(fileUri), nullptr);
  std::string text = path ? path : "";
  Lv2()->lilv_free(path);
  return text;
}

}  // namespace

// A control value the editor sets reaches the instrument through the queue, as MIDI does.
void Lv2InstrumentHost::EditorUi::PortWrite(SuilController controller, uint32_t port, uint32_t bufferSize,
                                           uint32_t protocol, const void* buffer) {
  auto* self = static_cast<EditorUi*>(controller);
  // Protocol 0 carries one plain float. Other protocols, other sizes and ports that are no control
  // inputs are dropped before values_ is indexed.
  if (protocol != 0 || bufferSize != sizeof(float) || !self->instrument_.IsControlInput(port)) return;
  InstrumentPacket p;
  p.controlPort = int32_t(port);
  std::memcpy(&p.controlValue, buffer, sizeof(float));
  self->values_[port] = p.controlValue;
  self->host_.Send(p);
}

// Lets the editor name a port by its symbol. The name node is only a search key and is freed at
// once; the port found belongs to the plug-in and stays valid.
uint32_t Lv2InstrumentHost::EditorUi::PortIndex(SuilController controller, const char* symbol) {
  auto* self = static_cast<EditorUi*>(controller);
  LilvNode* name = Lv2()->lilv_new_string(self->world_.world, symbol);
  const LilvPort* port = Lv2()->lilv_plugin_get_port_by_symbol(self->instrument_.plugin(), name);
  Lv2()->lilv_node_free(name);
  return port ? Lv2()->lilv_port_get_index(self->instrument_.plugin(), port) : LV2UI_INVALID_PORT_INDEX;
}

int Lv2InstrumentHost::EditorUi::Resize(LV2UI_Feature_Handle handle, int width, int height) {
  auto* self = static_cast<EditorUi*>(handle);
  // Clamped before narrowing to 16 bits, so 40000 becomes 32767 and -5 becomes 0 instead of
  // wrapping.
  self->size = {int16_t(std::clamp(width, 0, 32767)), int16_t(std::clamp(height, 0, 32767))};
  return 0;
}

bool Lv2InstrumentHost::EditorUi::Open(uintptr_t parent) {
  const LilvPlugin* plugin = instrument_.plugin();
  LilvUIs* uis = Lv2()->lilv_plugin_get_uis(plugin);
  const LilvUI* chosen = nullptr;
  const LilvNode* type = nullptr;
  // The first editor that suil can embed in an X11 window wins. The call also fills in type, which
  // suil needs later to load it.
  for (LilvIter* i = Lv2()->lilv_uis_begin(uis); !Lv2()->lilv_uis_is_end(uis, i); i = Lv2()->lilv_uis_next(uis, i)) {
    const LilvUI* ui = Lv2()->lilv_uis_get(uis, i);
    if (Lv2()->lilv_ui_is_supported(ui, Lv2()->suil_ui_supported, world_.nodes.x11Ui, &type)) {
      chosen = ui;
      break;
    }
  }
  if (!chosen) {
    Lv2()->lilv_uis_free(uis);
    return false;
  }
  // Copied out as strings because the chosen editor and its nodes belong to uis, which is freed
  // below.
  const std::string uiUri = Lv2()->lilv_node_as_uri(Lv2()->lilv_ui_get_uri(chosen));
  const std::string typeUri = Lv2()->lilv_node_as_uri(type);
  const std::string bundle = PathOf(Lv2()->lilv_ui_get_bundle_uri(chosen));
  const std::string binary = PathOf(Lv2()->lilv_ui_get_binary_uri(chosen));
  Lv2()->lilv_uis_free(uis);

  window = parent;
  // Set before the instance is made, as the editor may ask for a size while it is being built. A
  // member, since it may ask again after Open returns.
  resize_ = {this, &Resize};
  const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
  const LV2_Feature resizeFeature{LV2_UI__resize, &resize_};
  const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
  const LV2_Feature mapFeature{LV2_URID__map, &world_.map};
  const LV2_Feature unmapFeature{LV2_URID__unmap, &world_.unmap};
  // The editor gets the plug-in's raw handle, so it must be gone before the instrument is; Release
  // closes it first for that reason.
  const LV2_Feature accessFeature{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instrument_.instance())};
  const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &idleFeature, &mapFeature,
                                   &unmapFeature,  &accessFeature, nullptr};
  // The two null callbacks are port subscriptions, which are not offered: the editor is sent port
  // values only by the loop at the end of Open.
  suilHost_ = Lv2()->suil_host_new(&PortWrite, &PortIndex, nullptr, nullptr);
  ui_ = Lv2()->suil_instance_new(suilHost_, this, LV2_UI__X11UI,
                                 Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_uri(plugin)), uiUri.c_str(),
                                 typeUri.c_str(), bundle.c_str(), binary.c_str(), features);
  if (!ui_) return false;
  idle_ = static_cast<const LV2UI_Idle_Interface*>(Lv2()->suil_instance_extension_data(ui_, LV2_UI__idleInterface));
  // The editor starts showing the values the instrument plays with.
  for (uint32_t port = 0; port < values_.size(); ++port)
    if (instrument_.IsControlInput(port)) Lv2()->suil_instance_port_event(ui_, port, sizeof(float), 0, &values_[port]);
  return true;
}

// ---- The host's editor operations ----

bool Lv2InstrumentHost::Editor(int stream, int32_t handle, bool open, uintptr_t window) {
  // The handle must be that of the present load: once a reload has turned handle 3 into 4, a call
  // still holding 3 is refused.
  if (!instrument_ || stream != stream_.load() || handle <= 0 || uint32_t(handle) != instrument_->generation())
    return false;
  if (!open) {
    // A late close for an earlier window must not take down the editor now open in another.
    if (!editor_ || editor_->window != window) return false;
    CloseEditor();
    return true;
  }
  CloseEditor();
  editor_ = std::make_unique<EditorUi>(*world_, *instrument_, *this, editorValues_);
  // A failed Open leaves no editor behind, so EditorOpen and EditorSize answer as if none had been
  // asked for.
  if (!editor_->Open(window)) editor_.reset();
  return editor_ != nullptr;
}

InstrumentEditorSize Lv2InstrumentHost::EditorSize(int stream, int32_t handle) {
  if (!editor_ || stream != stream_.load() || !instrument_ || uint32_t(handle) != instrument_->generation()) return {};
  return editor_->size;
}

bool Lv2InstrumentHost::EditorOpen(int stream) const { return editor_ && stream == stream_.load(); }

void Lv2InstrumentHost::EditorIdle(int stream) {
  if (editor_ && stream == stream_.load()) editor_->Idle();
}

void Lv2InstrumentHost::CloseEditor() { editor_.reset(); }

}  // namespace audio
