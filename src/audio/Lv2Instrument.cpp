// The lilv world and one LV2 instrument instance: its ports at their defaults, its features,
// and its render, which feeds the queued MIDI into its atom port. World and instance are made
// and freed on the user-interface thread; Render runs on the audio thread.
#include "audio/Lv2Instrument.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

// Room for some 2,000 short messages in one block's sequence.
constexpr uint32_t kAtomBytes = 32768;

}  // namespace

// ---- The world ----

Lv2InstrumentHost::World::World() : world(Lv2()->lilv_world_new()) {
  // Lambdas without captures convert to the C function pointers LV2 expects, and the object
  // travels as the handle. The World must therefore stay at one address while any instrument can
  // call back.
  map = {this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<World*>(h)->Map(uri); }};
  unmap = {this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<World*>(h)->Unmap(id); }};
  // Lv2() is used unchecked, so a World may be made only after Lv2() has returned a table.
  const auto node = [this](const char* uri) { return Lv2()->lilv_new_uri(world, uri); };
  // Filled by position: the order must be that of the members of Nodes.
  nodes = {node(LV2_CORE__InstrumentPlugin),
           node(LV2_CORE__AudioPort),
           node(LV2_CORE__ControlPort),
           node(LV2_CORE__CVPort),
           node(LV2_ATOM__AtomPort),
           node(LV2_CORE__InputPort),
           node(LV2_CORE__OutputPort),
           node(LV2_MIDI__MidiEvent),
           node(LV2_ATOM__supports),
           node(LV2_CORE__connectionOptional),
           node(LV2_UI__X11UI),
           node("http://www.w3.org/1999/02/22-rdf-syntax-ns#type")};
  // Also by position, in the order of Urids. These are the first URIs mapped, so sequence gets 1
  // and sampleRate, the tenth, gets 10.
  urids = {Map(LV2_ATOM__Sequence),       Map(LV2_ATOM__Chunk),           Map(LV2_MIDI__MidiEvent),
           Map(LV2_ATOM__Int),            Map(LV2_ATOM__Float),           Map(LV2_BUF_SIZE__minBlockLength),
           Map(LV2_BUF_SIZE__maxBlockLength), Map(LV2_BUF_SIZE__nominalBlockLength),
           Map(LV2_BUF_SIZE__sequenceSize), Map(LV2_PARAMETERS__sampleRate)};
}

// The nodes were made in this world, so they go before it does. A node added to Nodes must be
// added to this list too.
Lv2InstrumentHost::World::~World() {
  for (LilvNode* n : {nodes.instrumentClass, nodes.audioPort, nodes.controlPort, nodes.cvPort, nodes.atomPort,
                      nodes.inputPort, nodes.outputPort, nodes.midiEvent, nodes.atomSupports,
                      nodes.connectionOptional, nodes.x11Ui, nodes.rdfType})
    Lv2()->lilv_node_free(n);
  Lv2()->lilv_world_free(world);
}

std::string Lv2InstrumentHost::World::LoadBundle(std::string folder) {
  // A bundle's URI ends with a slash.
  if (folder.empty() || folder.back() != '/') folder += '/';
  LilvNode* bundle = Lv2()->lilv_new_file_uri(world, nullptr, folder.c_str());
  // Copied into a string because the text belongs to the node, which is freed below.
  const std::string uri = Lv2()->lilv_node_as_uri(bundle);
  // The insert succeeds only for a new URI. "/a/b" and "/a/b/" give the same one, so the second
  // call reads nothing again.
  if (bundles_.insert(uri).second) Lv2()->lilv_world_load_bundle(world, bundle);
  Lv2()->lilv_node_free(bundle);
  return uri;
}

void Lv2InstrumentHost::World::LoadInstalled() {
  if (installedLoaded_) return;
  Lv2()->lilv_world_load_all(world);
  installedLoaded_ = true;
}

// Ids count up from 1, as 0 means "no URI" in LV2: the first URI gets 1 and stands at uris_[0].
// The pointers kept in uris_ survive a rehash, because an unordered_map never moves its elements,
// and no entry is ever erased.
LV2_URID Lv2InstrumentHost::World::Map(const char* uri) {
  if (!uri) return 0;
  const std::lock_guard lock(mapLock_);
  auto [it, added] = ids_.try_emplace(uri, LV2_URID(uris_.size() + 1));
  if (added) uris_.push_back(&it->first);
  return it->second;
}

const char* Lv2InstrumentHost::World::Unmap(LV2_URID id) {
  const std::lock_guard lock(mapLock_);
  return id >= 1 && id <= uris_.size() ? uris_[id - 1]->c_str() : nullptr;
}

// ---- The instance ----

const std::set<std::string>& Lv2InstrumentHost::Instrument::OfferedFeatures() {
  // Only the first four are handed over in Instantiate; a further feature that needs data from the
  // host must be added in both places.
  static const std::set<std::string> offered = {
      LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options, LV2_BUF_SIZE__boundedBlockLength,
      // Promises of the instrument, which ask nothing of us.
      LV2_CORE__hardRTCapable, LV2_CORE__inPlaceBroken, LV2_CORE__isLive};
  return offered;
}

// Reads the port descriptions only; the instance comes with Instantiate. World and queue are held
// by reference and must outlive the instrument.
Lv2InstrumentHost::Instrument::Instrument(World& world, const LilvPlugin* plugin, EventQueue<InstrumentPacket>& queue,
                                          uint32_t generation, double sampleRate)
    : world_(world), plugin_(plugin), queue_(queue), generation_(generation), sampleRate_(sampleRate) {
  ScanPorts();
}

Lv2InstrumentHost::Instrument::~Instrument() {
  // Null when Instantiate was not called or failed. LV2 wants deactivate only after an activate,
  // hence the flag.
  if (!instance_) return;
  if (active_) lilv_instance_deactivate(instance_);
  Lv2()->lilv_instance_free(instance_);
}

bool Lv2InstrumentHost::Instrument::IsControlInput(uint32_t port) const {
  return port < ports_.size() && ports_[port].kind == PortKind::Control && ports_[port].input;
}

void Lv2InstrumentHost::Instrument::ScanPorts() {
  const World::Nodes& n = world_.nodes;
  const uint32_t count = Lv2()->lilv_plugin_get_num_ports(plugin_);
  // All per-port storage gets its final size in this method, since ConnectPorts hands out
  // addresses into it that a later resize would break.
  ports_.resize(count);
  controls_.assign(count, 0.0f);
  buffers_.resize(count);
  silence_.assign(kMaxBlock, 0.0f);
  std::vector<float> mins(count), maxs(count), defaults(count);
  // lilv writes NaN for a range value that the plug-in does not state.
  Lv2()->lilv_plugin_get_port_ranges_float(plugin_, mins.data(), maxs.data(), defaults.data());
  bool midiTaken = false;
  for (uint32_t i = 0; i < count; ++i) {
    const LilvPort* port = Lv2()->lilv_plugin_get_port_by_index(plugin_, i);
    Port& p = ports_[i];
    p.input = Lv2()->lilv_port_is_a(plugin_, port, n.inputPort);
    if (Lv2()->lilv_port_is_a(plugin_, port, n.controlPort)) {
      p.kind = PortKind::Control;
      // A control without a default starts at its minimum, or at 0 when it has none.
      controls_[i] = !std::isnan(defaults[i]) ? defaults[i] : !std::isnan(mins[i]) ? mins[i] : 0.0f;
    } else if (Lv2()->lilv_port_is_a(plugin_, port, n.audioPort) || Lv2()->lilv_port_is_a(plugin_, port, n.cvPort)) {
      p.kind = Lv2()->lilv_port_is_a(plugin_, port, n.audioPort) ? PortKind::Audio : PortKind::Cv;
      // Inputs get no buffer of their own; they all read silence_. CV outputs need a buffer but
      // are left out of audioOut_, so they are never heard.
      if (!p.input) buffers_[i].assign(kMaxBlock, 0.0f);
      if (p.kind == PortKind::Audio && !p.input) audioOut_.push_back(i);
    } else if (Lv2()->lilv_port_is_a(plugin_, port, n.atomPort)) {
      const bool midi = p.input && Lv2()->lilv_port_supports_event(plugin_, port, n.midiEvent);
      // Only the first atom input that takes MIDI is fed; further ones become AtomIn and see an
      // empty sequence.
      p.kind = !p.input ? PortKind::AtomOut : midi && !midiTaken ? PortKind::AtomMidiIn : PortKind::AtomIn;
      midiTaken = midiTaken || p.kind == PortKind::AtomMidiIn;
      p.atom.assign(kAtomBytes / sizeof(uint64_t), 0);
    }
  }
}

// Options and features hold pointers to members of this object, so these members must not move or
// be refilled while the instance lives. The shortest block is announced as 1 frame, because Render
// may leave a remainder that small. Both lists end with an empty entry.
bool Lv2InstrumentHost::Instrument::Instantiate() {
  rate_ = float(sampleRate_);
  sequenceSize_ = int32_t(kAtomBytes);
  const World::Urids& u = world_.urids;
  options_ = {
      {LV2_OPTIONS_INSTANCE, 0, u.minBlock, sizeof(int32_t), u.atomInt, &minBlock_},
      {LV2_OPTIONS_INSTANCE, 0, u.maxBlock, sizeof(int32_t), u.atomInt, &maxBlock_},
      {LV2_OPTIONS_INSTANCE, 0, u.nominalBlock, sizeof(int32_t), u.atomInt, &maxBlock_},
      {LV2_OPTIONS_INSTANCE, 0, u.sequenceSize, sizeof(int32_t), u.atomInt, &sequenceSize_},
      {LV2_OPTIONS_INSTANCE, 0, u.sampleRate, sizeof(float), u.atomFloat, &rate_},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
  };
  mapFeature_ = {LV2_URID__map, &world_.map};
  unmapFeature_ = {LV2_URID__unmap, &world_.unmap};
  optionsFeature_ = {LV2_OPTIONS__options, options_.data()};
  boundedFeature_ = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
  features_ = {&mapFeature_, &unmapFeature_, &optionsFeature_, &boundedFeature_, nullptr};
  instance_ = Lv2()->lilv_plugin_instantiate(plugin_, sampleRate_, features_.data());
  if (!instance_) return false;
  ConnectPorts();
  return true;
}

void Lv2InstrumentHost::Instrument::ConnectPorts() {
  for (uint32_t i = 0; i < ports_.size(); ++i) {
    Port& p = ports_[i];
    void* where = nullptr;
    switch (p.kind) {
      // The instrument reads the value in place, so a change made by ApplyPacket counts from the
      // next run without connecting again.
      case PortKind::Control: where = &controls_[i]; break;
      case PortKind::Audio:
      case PortKind::Cv: where = p.input ? silence_.data() : buffers_[i].data(); break;
      case PortKind::AtomMidiIn:
      case PortKind::AtomIn:
      case PortKind::AtomOut: where = p.atom.data(); break;
      case PortKind::Other: break;  // connection optional, or the instrument copes
    }
    lilv_instance_connect_port(instance_, i, where);
  }
}

// A second call does nothing. Until the first one, Render gives silence, as LV2 forbids running an
// instance that is not activated.
void Lv2InstrumentHost::Instrument::Activate() {
  if (active_ || !instance_) return;
  lilv_instance_activate(instance_);
  active_ = true;
}

// ---- Render (audio thread) ----

bool Lv2InstrumentHost::Instrument::Append(LV2_Atom_Sequence* seq, const uint8_t* bytes, uint32_t size) {
  // Events are padded to 8 bytes: a 16-byte header and a 3-byte note make 19, stored as 24.
  const uint32_t need = lv2_atom_pad_size(uint32_t(sizeof(LV2_Atom_Event)) + size);
  if (sizeof(LV2_Atom) + seq->atom.size + need > kAtomBytes) return false;
  // atom.size leaves out the atom's own header but includes the 8-byte sequence body, so an empty
  // sequence has size 8 and its first event lands right behind the body.
  auto* ev = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&seq->body) + seq->atom.size);
  // Everything sounds at the start of the block; equal times keep the order of appending.
  ev->time.frames = 0;
  ev->body.type = world_.urids.midiEvent;
  ev->body.size = size;
  std::memcpy(ev + 1, bytes, size);
  seq->atom.size += need;
  return true;
}

void Lv2InstrumentHost::Instrument::ApplyPacket(const InstrumentPacket& p, LV2_Atom_Sequence* seq, bool& full) {
  if (p.controlPort >= 0) {
    if (IsControlInput(uint32_t(p.controlPort))) controls_[size_t(p.controlPort)] = p.controlValue;
    return;
  }
  // Without a MIDI input the messages are dropped.
  if (!seq) return;
  // A packet lands whole in one block or waits for the next.
  uint32_t need = 0;
  // A registered parameter of six controllers needs 6 × 24 = 144 bytes. Eight messages, the most a
  // packet holds, need 192, so a held packet always fits the next, empty sequence.
  for (int m = 0; m < p.count; ++m)
    need += lv2_atom_pad_size(uint32_t(sizeof(LV2_Atom_Event)) + uint32_t(ShortMessageLength(p.bytes[size_t(m)][0])));
  if (sizeof(LV2_Atom) + seq->atom.size + need > kAtomBytes) {
    full = true;
    held_ = p;
    return;
  }
  for (int m = 0; m < p.count; ++m) {
    const auto& b = p.bytes[size_t(m)];
    if (const int length = ShortMessageLength(b[0])) Append(seq, b.data(), uint32_t(length));
  }
}

// The headers are written anew before each run, because the instrument overwrites those of its
// output sequences.
void Lv2InstrumentHost::Instrument::FillInputs() {
  LV2_Atom_Sequence* midi = nullptr;
  for (uint32_t i = 0; i < ports_.size(); ++i) {
    Port& p = ports_[i];
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(p.atom.data());
    if (p.kind == PortKind::AtomMidiIn || p.kind == PortKind::AtomIn) {
      seq->atom.type = world_.urids.sequence;
      seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
      seq->body.unit = 0;
      seq->body.pad = 0;
      if (p.kind == PortKind::AtomMidiIn) midi = seq;
    } else if (p.kind == PortKind::AtomOut) {
      // An output sequence tells the instrument how much room it has.
      seq->atom.type = world_.urids.chunk;
      seq->atom.size = kAtomBytes - sizeof(LV2_Atom);
    }
  }
  bool full = false;
  // The held packet is older than all in the queue, so it goes first. It is copied and cleared
  // beforehand, as ApplyPacket may set held_ again.
  if (held_) {
    const InstrumentPacket p = *held_;
    held_.reset();
    ApplyPacket(p, midi, full);
  }
  InstrumentPacket p;
  // full is tested before Pop, so no packet is taken that could not be kept. Packets of another
  // load are taken out and dropped.
  while (!full && queue_.Pop(p))
    if (p.generation == generation_) ApplyPacket(p, midi, full);
}

void Lv2InstrumentHost::Instrument::RunBlock(float* out, int frames) {
  FillInputs();
  lilv_instance_run(instance_, uint32_t(frames));
  const float* left = audioOut_.empty() ? silence_.data() : buffers_[audioOut_[0]].data();
  // A single output plays on both sides; outputs after the second are not mixed in.
  const float* right = audioOut_.size() > 1 ? buffers_[audioOut_[1]].data() : left;
  for (int f = 0; f < frames; ++f) {
    out[2 * f] = left[f];
    out[2 * f + 1] = right[f];
  }
}

int Lv2InstrumentHost::Instrument::Render(float* out, int frames) {
  if (!active_) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    return frames;
  }
  for (int done = 0; done < frames;) {
    // The buffers hold kMaxBlock frames, so longer requests run in pieces: 2 × kMaxBlock + 1
    // frames become two full blocks and one of 1 frame. Each piece takes up newly queued events.
    const int n = std::min(kMaxBlock, frames - done);
    RunBlock(out + size_t(done) * 2, n);
    done += n;
  }
  return frames;
}

}  // namespace audio
