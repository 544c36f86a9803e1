// The plug-in host's calls into lilv and suil, opened with the first instrument looked for, so
// that a start maps neither (nor serd, sord and sratom, which lilv brings). Any thread.
#pragma once

#include <lilv/lilv.h>
#include <suil/suil.h>

namespace audio {

// Holds one pointer for each library function that the host reaches through Lv2(), which fills
// them all or returns null. The types are taken with decltype from the real headers, so a
// signature always matches its declaration, yet naming the function there creates no link
// dependency on the library. A new call needs a field here and its name in the lookup in Lv2();
// with the field alone the pointer stays null. Functions that lilv.h defines inline, such as
// lilv_instance_run and lilv_instance_connect_port, need no field and are called directly.
struct Lv2Calls {
  decltype(&::lilv_file_uri_parse) lilv_file_uri_parse = nullptr;
  // Frees memory that lilv allocated for the caller, such as the path returned by
  // lilv_file_uri_parse; it must not go to delete.
  decltype(&::lilv_free) lilv_free = nullptr;
  decltype(&::lilv_instance_free) lilv_instance_free = nullptr;
  decltype(&::lilv_new_file_uri) lilv_new_file_uri = nullptr;
  decltype(&::lilv_new_string) lilv_new_string = nullptr;
  decltype(&::lilv_new_uri) lilv_new_uri = nullptr;
  decltype(&::lilv_node_as_uri) lilv_node_as_uri = nullptr;
  // For nodes the caller made with one of the lilv_new_ calls; the URI nodes got from a plug-in or
  // an editor stay lilv's own.
  decltype(&::lilv_node_free) lilv_node_free = nullptr;
  decltype(&::lilv_nodes_begin) lilv_nodes_begin = nullptr;
  decltype(&::lilv_nodes_free) lilv_nodes_free = nullptr;
  decltype(&::lilv_nodes_get) lilv_nodes_get = nullptr;
  decltype(&::lilv_nodes_is_end) lilv_nodes_is_end = nullptr;
  decltype(&::lilv_nodes_next) lilv_nodes_next = nullptr;
  decltype(&::lilv_plugin_get_bundle_uri) lilv_plugin_get_bundle_uri = nullptr;
  decltype(&::lilv_plugin_get_num_ports) lilv_plugin_get_num_ports = nullptr;
  decltype(&::lilv_plugin_get_port_by_index) lilv_plugin_get_port_by_index = nullptr;
  decltype(&::lilv_plugin_get_port_by_symbol) lilv_plugin_get_port_by_symbol = nullptr;
  decltype(&::lilv_plugin_get_port_ranges_float) lilv_plugin_get_port_ranges_float = nullptr;
  decltype(&::lilv_plugin_get_required_features) lilv_plugin_get_required_features = nullptr;
  decltype(&::lilv_plugin_get_uis) lilv_plugin_get_uis = nullptr;
  decltype(&::lilv_plugin_get_uri) lilv_plugin_get_uri = nullptr;
  decltype(&::lilv_plugin_instantiate) lilv_plugin_instantiate = nullptr;
  // The plug-in collection belongs to the world, so unlike the nodes and uis collections it has no
  // free call here.
  decltype(&::lilv_plugins_begin) lilv_plugins_begin = nullptr;
  decltype(&::lilv_plugins_get) lilv_plugins_get = nullptr;
  decltype(&::lilv_plugins_get_by_uri) lilv_plugins_get_by_uri = nullptr;
  decltype(&::lilv_plugins_is_end) lilv_plugins_is_end = nullptr;
  decltype(&::lilv_plugins_next) lilv_plugins_next = nullptr;
  decltype(&::lilv_port_get_index) lilv_port_get_index = nullptr;
  decltype(&::lilv_port_is_a) lilv_port_is_a = nullptr;
  decltype(&::lilv_port_supports_event) lilv_port_supports_event = nullptr;
  decltype(&::lilv_ui_get_binary_uri) lilv_ui_get_binary_uri = nullptr;
  decltype(&::lilv_ui_get_bundle_uri) lilv_ui_get_bundle_uri = nullptr;
  decltype(&::lilv_ui_get_uri) lilv_ui_get_uri = nullptr;
  // Takes a function that judges whether an editor type can be shown in a container type;
  // suil_ui_supported has the matching signature.
  decltype(&::lilv_ui_is_supported) lilv_ui_is_supported = nullptr;
  decltype(&::lilv_uis_begin) lilv_uis_begin = nullptr;
  decltype(&::lilv_uis_free) lilv_uis_free = nullptr;
  decltype(&::lilv_uis_get) lilv_uis_get = nullptr;
  decltype(&::lilv_uis_is_end) lilv_uis_is_end = nullptr;
  decltype(&::lilv_uis_next) lilv_uis_next = nullptr;
  decltype(&::lilv_world_ask) lilv_world_ask = nullptr;
  decltype(&::lilv_world_free) lilv_world_free = nullptr;
  decltype(&::lilv_world_get_all_plugins) lilv_world_get_all_plugins = nullptr;
  decltype(&::lilv_world_load_all) lilv_world_load_all = nullptr;
  decltype(&::lilv_world_load_bundle) lilv_world_load_bundle = nullptr;
  decltype(&::lilv_world_new) lilv_world_new = nullptr;
  decltype(&::suil_host_free) suil_host_free = nullptr;
  decltype(&::suil_host_new) suil_host_new = nullptr;
  decltype(&::suil_instance_extension_data) suil_instance_extension_data = nullptr;
  // Comes before suil_host_free when an editor closes, as in the destructor of EditorUi.
  decltype(&::suil_instance_free) suil_instance_free = nullptr;
  decltype(&::suil_instance_get_handle) suil_instance_get_handle = nullptr;
  decltype(&::suil_instance_new) suil_instance_new = nullptr;
  decltype(&::suil_instance_port_event) suil_instance_port_event = nullptr;
  decltype(&::suil_ui_supported) suil_ui_supported = nullptr;
};

// Null when lilv or suil, or a call of theirs, is missing.
const Lv2Calls* Lv2();

// What the host says when they are missing.
inline constexpr char kLv2LibrariesMissing[] =
    "the plug-in libraries liblilv-0 (liblilv-0.so.0) and libsuil-0 (libsuil-0.so.0) are not installed";

}  // namespace audio
