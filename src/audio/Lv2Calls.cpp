// The plug-in host's libraries, opened at their first use. Any thread.
#include "audio/Lv2Calls.h"

#include "platform/SharedLibrary.h"

namespace audio {

// Fills one table of function pointers into lilv and suil and hands the same table to each caller.
// CallsOnce runs the lambda, which opens both libraries and then looks up every function the table
// has a field for. The lambda's result is true only when both libraries opened and each lookup
// succeeded, so a half-filled table counts as a failure. Callers therefore test the returned
// pointer once, before the first World is made, and afterwards call through any field without a
// check of its own.
const Lv2Calls* Lv2() {
  return platform::CallsOnce<Lv2Calls>([](Lv2Calls& c) {
    // Each list names the library with its ABI number ahead of the bare name, which systems often
    // install only with the development files.
    void* lilv = platform::OpenSharedLibrary({"liblilv-0.so.0", "liblilv-0.so"});
    void* suil = platform::OpenSharedLibrary({"libsuil-0.so.0", "libsuil-0.so"});
    // The && stops at the first failure, so no lookup is tried on a library that did not open. In
    // the argument lists a name and the pointer it fills are matched by position alone: a new call
    // needs its pair kept together, since the compiler cannot notice a name standing beside the
    // wrong pointer.
    return lilv && suil &&
           platform::ResolveEach(
               lilv, "lilv_file_uri_parse", c.lilv_file_uri_parse, "lilv_free", c.lilv_free, "lilv_instance_free",
               c.lilv_instance_free, "lilv_new_file_uri", c.lilv_new_file_uri, "lilv_new_string", c.lilv_new_string,
               "lilv_new_uri", c.lilv_new_uri, "lilv_node_as_uri", c.lilv_node_as_uri, "lilv_node_free",
               c.lilv_node_free, "lilv_nodes_begin", c.lilv_nodes_begin, "lilv_nodes_free", c.lilv_nodes_free,
               "lilv_nodes_get", c.lilv_nodes_get, "lilv_nodes_is_end", c.lilv_nodes_is_end, "lilv_nodes_next",
               c.lilv_nodes_next, "lilv_plugin_get_bundle_uri", c.lilv_plugin_get_bundle_uri,
               "lilv_plugin_get_num_ports", c.lilv_plugin_get_num_ports, "lilv_plugin_get_port_by_index",
               c.lilv_plugin_get_port_by_index, "lilv_plugin_get_port_by_symbol", c.lilv_plugin_get_port_by_symbol,
               "lilv_plugin_get_port_ranges_float", c.lilv_plugin_get_port_ranges_float,
               "lilv_plugin_get_required_features", c.lilv_plugin_get_required_features, "lilv_plugin_get_uis",
               c.lilv_plugin_get_uis, "lilv_plugin_get_uri", c.lilv_plugin_get_uri, "lilv_plugin_instantiate",
               c.lilv_plugin_instantiate, "lilv_plugins_begin", c.lilv_plugins_begin, "lilv_plugins_get",
               c.lilv_plugins_get, "lilv_plugins_get_by_uri", c.lilv_plugins_get_by_uri, "lilv_plugins_is_end",
               c.lilv_plugins_is_end, "lilv_plugins_next", c.lilv_plugins_next, "lilv_port_get_index",
               c.lilv_port_get_index, "lilv_port_is_a", c.lilv_port_is_a, "lilv_port_supports_event",
               c.lilv_port_supports_event, "lilv_ui_get_binary_uri", c.lilv_ui_get_binary_uri, "lilv_ui_get_bundle_uri",
               c.lilv_ui_get_bundle_uri, "lilv_ui_get_uri", c.lilv_ui_get_uri, "lilv_ui_is_supported",
               c.lilv_ui_is_supported, "lilv_uis_begin", c.lilv_uis_begin, "lilv_uis_free", c.lilv_uis_free,
               "lilv_uis_get", c.lilv_uis_get, "lilv_uis_is_end", c.lilv_uis_is_end, "lilv_uis_next", c.lilv_uis_next,
               "lilv_world_ask", c.lilv_world_ask, "lilv_world_free", c.lilv_world_free, "lilv_world_get_all_plugins",
               c.lilv_world_get_all_plugins, "lilv_world_load_all", c.lilv_world_load_all, "lilv_world_load_bundle",
               c.lilv_world_load_bundle, "lilv_world_new", c.lilv_world_new) &&
           platform::ResolveEach(suil, "suil_host_free", c.suil_host_free, "suil_host_new", c.suil_host_new,
                                 "suil_instance_extension_data", c.suil_instance_extension_data, "suil_instance_free",
                                 c.suil_instance_free, "suil_instance_get_handle", c.suil_instance_get_handle,
                                 "suil_instance_new", c.suil_instance_new, "suil_instance_port_event",
                                 c.suil_instance_port_event, "suil_ui_supported", c.suil_ui_supported);
  });
}

}  // namespace audio
