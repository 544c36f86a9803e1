// The test instrument's X11 editor: a plain coloured window of the size the test sets in
// LYRAVOX_SINE_EDITOR_SIZE ("1000x700"; 320x200 without it), made inside the host's parent
// window, which it asks to take its size.
#include <X11/Xlib.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kUri[] = "urn:lyravox:test:sine#editor";
// Sea green, which the tests look for on the screen.
constexpr unsigned long kColour = 0x2E8B57;

// Each editor has its own X connection, separate from the host's, and owns both it and the window
// until Cleanup.
struct Editor {
  Display* display = nullptr;
  Window window = 0;
};

void ChosenSize(int& width, int& height) {
  width = 320;
  height = 200;
  // sscanf stores only the numbers it parses: "1000" alone gives 1000x200, and unreadable text
  // keeps 320x200.
  if (const char* size = std::getenv("LYRAVOX_SINE_EDITOR_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function, LV2UI_Controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  Window parent = 0;
  const LV2UI_Resize* resize = nullptr;
  for (int i = 0; features && features[i]; ++i) {
    // The feature's data pointer is itself the parent's window ID, not an address to read from.
    if (std::strcmp(features[i]->URI, LV2_UI__parent) == 0) parent = Window(reinterpret_cast<uintptr_t>(features[i]->data));
    if (std::strcmp(features[i]->URI, LV2_UI__resize) == 0) resize = static_cast<const LV2UI_Resize*>(features[i]->data);
  }
  // Without a parent window or a display no editor is made, and null tells the host so.
  if (!parent) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int width, height;
  ChosenSize(width, height);
  auto* e = new Editor{display, XCreateSimpleWindow(display, parent, 0, 0, unsigned(width), unsigned(height), 0, 0, kColour)};
  XMapWindow(display, e->window);
  // Waits until the server has made the window, because the host may use its ID over another
  // connection.
  XSync(display, False);
  // The resize feature is optional; without it the window keeps its size and the parent is not
  // asked to follow.
  if (resize) resize->ui_resize(resize->handle, width, height);
  *widget = reinterpret_cast<LV2UI_Widget>(uintptr_t(e->window));
  return e;
}

void Cleanup(LV2UI_Handle h) {
  auto* e = static_cast<Editor*>(h);
  // The window must go while its connection is still open.
  XDestroyWindow(e->display, e->window);
  XSync(e->display, False);
  XCloseDisplay(e->display);
  delete e;
}

// The window shows no values, so port changes need no work.
void PortEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

// Discards queued events. XPending is checked first because XNextEvent blocks on an empty queue;
// returning 0 tells the host that the editor is still open.
int Idle(LV2UI_Handle h) {
  auto* e = static_cast<Editor*>(h);
  while (XPending(e->display)) {
    XEvent event;
    XNextEvent(e->display, &event);
  }
  return 0;
}

const LV2UI_Idle_Interface kIdle = {Idle};

// This is how a host finds Idle; for other URIs the answer is null.
const void* ExtensionData(const char* uri) { return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr; }

const LV2UI_Descriptor kDescriptor = {kUri, Instantiate, Cleanup, PortEvent, ExtensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
