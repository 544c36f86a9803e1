// The LV2 instrument host: finding the instrument a name points at, loading, starting and
// releasing it, and handing it events through the queue. Loading runs on the user-interface
// thread; the events on any thread.
#include "audio/Lv2InstrumentHost.h"

#include <filesystem>
#include <span>

#include "audio/AudioComponent.h"
#include "audio/Lv2Instrument.h"

namespace audio {

namespace {

// Decides between an installed plug-in and a path: "urn:" counts only at the start, "://"
// anywhere. "urn:a:piano" is a URI, "/opt/piano.lv2" is looked up on disk.
bool LooksLikeUri(const std::string& name) {
  return name.find("://") != std::string::npos || name.rfind("urn:", 0) == 0;
}

}  // namespace

Lv2InstrumentHost::Lv2InstrumentHost(AudioComponent& audio) : audio_(audio) {}

// Passing the current stream makes Release's own test succeed. Leaving it to the members would
// destroy queue_ before the instrument that was built with it, and with the player still attached.
Lv2InstrumentHost::~Lv2InstrumentHost() { Release(stream_.load()); }

// Returns 0, the handle that means failure, so Load can record the error and leave in one
// statement.
int32_t Lv2InstrumentHost::Fail(InstrumentLoadError error, std::string text) {
  lastError_ = error;
  lastErrorText_ = std::move(text);
  return 0;
}

std::string Lv2InstrumentHost::LoadedUri() const {
  return instrument_ ? Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_uri(instrument_->plugin())) : std::string();
}

// ---- Finding the instrument ----

namespace {

// An instrument we can play: of the instrument class, with MIDI in and sound out. The class is
// read from the plug-in's own description, which reading its ports loads; the class tree
// would need LV2's own core bundle loaded as well.
bool PlayableInstrument(const Lv2InstrumentHost::World& w, const LilvPlugin* p) {
  bool midiIn = false, soundOut = false;
  for (uint32_t i = 0; i < Lv2()->lilv_plugin_get_num_ports(p); ++i) {
    const LilvPort* port = Lv2()->lilv_plugin_get_port_by_index(p, i);
    // All three must hold for the same port: an atom input that does not take MIDI events is not
    // enough.
    if (Lv2()->lilv_port_is_a(p, port, w.nodes.inputPort) && Lv2()->lilv_port_is_a(p, port, w.nodes.atomPort) &&
        Lv2()->lilv_port_supports_event(p, port, w.nodes.midiEvent))
      midiIn = true;
    if (Lv2()->lilv_port_is_a(p, port, w.nodes.outputPort) && Lv2()->lilv_port_is_a(p, port, w.nodes.audioPort))
      soundOut = true;
  }
  return midiIn && soundOut &&
         Lv2()->lilv_world_ask(w.world, Lv2()->lilv_plugin_get_uri(p), w.nodes.rdfType, w.nodes.instrumentClass);
}

}  // namespace

// Returns a plug-in that world_ owns, so the caller frees nothing, or null after Fail has recorded
// why.
const LilvPlugin* Lv2InstrumentHost::FindInstrument(const std::string& name) {
  namespace fs = std::filesystem;
  // Made at the first load and then kept, since the plug-ins found and the instrument built from
  // them refer to it.
  if (!world_) {
    if (!Lv2()) {
      Fail(InstrumentLoadError::kNotFound, kLv2LibrariesMissing);
      return nullptr;
    }
    world_ = std::make_unique<World>();
  }
  if (LooksLikeUri(name)) {
    world_->LoadInstalled();
    LilvNode* uri = Lv2()->lilv_new_uri(world_->world, name.c_str());
    const LilvPlugin* p = uri ? Lv2()->lilv_plugins_get_by_uri(world_->Plugins(), uri) : nullptr;
    Lv2()->lilv_node_free(uri);
    if (!p) Fail(InstrumentLoadError::kNotFound, "no plug-in " + name + " is installed");
    else if (!PlayableInstrument(*world_, p)) Fail(InstrumentLoadError::kNoInstrument, name + " is no instrument");
    else return p;
    return nullptr;
  }
  // With an error code the file system calls do not throw; a path that cannot be examined is
  // reported as not found.
  std::error_code ec;
  if (name.empty() || !fs::exists(name, ec)) {
    Fail(InstrumentLoadError::kNotFound, "not found: " + name);
    return nullptr;
  }
  // A file stands for the folder right around it: /opt/piano.lv2/piano.so leads to /opt/piano.lv2,
  // which must hold the manifest.
  const fs::path folder = fs::is_directory(name, ec) ? fs::path(name) : fs::path(name).parent_path();
  if (!fs::is_regular_file(folder / "manifest.ttl", ec)) {
    Fail(InstrumentLoadError::kNoInstrument, "no LV2 instrument in " + name);
    return nullptr;
  }
  const std::string bundle = world_->LoadBundle(fs::absolute(folder, ec).lexically_normal().string());
  // The bundle's first instrument by URI.
  const LilvPlugin* first = nullptr;
  const LilvPlugins* all = world_->Plugins();
  for (LilvIter* i = Lv2()->lilv_plugins_begin(all); !Lv2()->lilv_plugins_is_end(all, i);
       i = Lv2()->lilv_plugins_next(all, i)) {
    const LilvPlugin* p = Lv2()->lilv_plugins_get(all, i);
    // The world also holds plug-ins from earlier loads, so other bundles are skipped, and before
    // PlayableInstrument reads their descriptions.
    if (bundle != Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_bundle_uri(p)) || !PlayableInstrument(*world_, p))
      continue;
    // The left side is a std::string so that the texts are compared, not the pointers.
    // "urn:a:bass" wins over "urn:a:piano" in whatever order the world lists them.
    if (!first || std::string(Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_uri(p))) <
                      Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_uri(first)))
      first = p;
  }
  if (!first) Fail(InstrumentLoadError::kNoInstrument, "no LV2 instrument in " + name);
  return first;
}

// ---- Loading ----

int32_t Lv2InstrumentHost::Load(int stream, const std::string& plugin, int sampleRate, int) {
  // Comes before the search, so the stream's previous instrument is gone even when this load
  // fails.
  Release(stream);
  lastError_ = InstrumentLoadError::kNone;
  lastErrorText_.clear();
  const LilvPlugin* p = FindInstrument(plugin);
  if (!p) return 0;
  const std::string uri = Lv2()->lilv_node_as_uri(Lv2()->lilv_plugin_get_uri(p));
  LilvNodes* required = Lv2()->lilv_plugin_get_required_features(p);
  std::string missing;
  for (LilvIter* i = Lv2()->lilv_nodes_begin(required); !Lv2()->lilv_nodes_is_end(required, i);
       i = Lv2()->lilv_nodes_next(required, i)) {
    const char* feature = Lv2()->lilv_node_as_uri(Lv2()->lilv_nodes_get(required, i));
    // With several unmet features the last one found is the one named in the error.
    if (!Instrument::OfferedFeatures().count(feature)) missing = feature;
  }
  Lv2()->lilv_nodes_free(required);
  if (!missing.empty()) return Fail(InstrumentLoadError::kFeatureRequired, uri + " requires the feature " + missing);
  // Counts from 1, which leaves 0 free for a failed load and for live_ when nothing plays. The
  // same number is the generation stamped on the instrument's packets.
  const uint32_t handle = uint32_t(nextHandle_++);
  auto instrument = std::make_unique<Instrument>(*world_, p, queue_, handle, double(sampleRate));
  // Only an instrument that came up is moved to instrument_; a failed one is destroyed here, its
  // handle used up.
  if (!instrument->Instantiate())
    return Fail(InstrumentLoadError::kInstantiation, "the instantiation of " + uri + " failed");
  instrument_ = std::move(instrument);
  // One slot for each port, control or not, so the port index serves directly as the index.
  editorValues_.assign(Lv2()->lilv_plugin_get_num_ports(p), 0.0f);
  for (uint32_t port = 0; port < editorValues_.size(); ++port) editorValues_[port] = instrument_->ControlValue(port);
  stream_.store(stream);
  return int32_t(handle);
}

void Lv2InstrumentHost::Activate(int stream, int32_t handle) {
  if (!instrument_ || handle <= 0 || uint32_t(handle) != instrument_->generation() || stream != stream_.load()) return;
  // Activated before the player gets it, because the audio thread may render it as soon as it is
  // attached.
  instrument_->Activate();
  // A repeated Activate for the same instrument starts the player again without attaching the
  // source twice.
  if (!attached_) {
    audio_.SetSource(AudioPlayerNumber(stream), instrument_.get());
    attached_ = true;
  }
  audio_.Play(AudioPlayerNumber(stream));
  // Opened last, so events pass only once the instrument is active and attached. The release store
  // pairs with the acquire load in Send.
  live_.store(uint32_t(handle), std::memory_order_release);
}

void Lv2InstrumentHost::Release(int stream) {
  if (!instrument_ || stream != stream_.load()) return;
  // Shut first, so that new events are dropped while the rest is taken down. A Send that has
  // already read the old generation may still push; its stamp tells that packet from those of the
  // next instrument.
  live_.store(0, std::memory_order_release);
  // The editor holds the instrument's raw handle, so it goes while the instrument still exists.
  CloseEditor();
  if (attached_) {
    // Once this returns the audio thread renders the instrument no more.
    audio_.SetSource(AudioPlayerNumber(stream), nullptr);
    audio_.Stop(AudioPlayerNumber(stream));
    attached_ = false;
  }
  instrument_.reset();
}

// ---- Events (any thread) ----

void Lv2InstrumentHost::Send(const InstrumentPacket& packet) {
  // Read once, so the test and the stamp agree even if Release runs in between.
  const uint32_t generation = live_.load(std::memory_order_acquire);
  if (generation == 0) return;  // nothing plays: the event is dropped
  InstrumentPacket p = packet;
  p.generation = generation;
  queue_.Push(p);
}

void Lv2InstrumentHost::ChannelEvent(int stream, int code, int value, int channel) {
  if (stream != stream_.load()) return;
  std::array<InstrumentPacket, kMaxEventPackets> packets;
  // n is how many packets were filled in; with 0 nothing is sent. Each passes through Send on its
  // own, so a Release midway drops the rest.
  const int n = InstrumentEventMidi(code, value, channel, packets);
  for (int i = 0; i < n; ++i) Send(packets[size_t(i)]);
}

void Lv2InstrumentHost::ShortMessage(int stream, uint8_t status, uint8_t data1, uint8_t data2) {
  if (stream != stream_.load()) return;
  InstrumentPacket p;
  p.count = 1;
  // Three bytes are stored whatever the status; a message with one data byte, such as a program
  // change, has no use for data2.
  p.bytes[0] = {status, data1, data2};
  Send(p);
}

}  // namespace audio
