// The window that shows the plug-in instrument's own editor: a black, sizable tool window
// without minimise and maximise buttons, opened modeless from the Tools menu. Its load opens
// the editor inside its native window and sizes itself to it; its unload closes the editor.
// User-interface thread, the editor's idle timer included.
#pragma once

#include <QWidget>
#include <cstdint>

class App;
class QTimer;

class VSTcontainer final : public QWidget {
  Q_OBJECT

 public:
  // The whole window in twips, frame and caption included.
  struct WindowTwips {
    double width = 0, height = 0;
  };
  // What the frame and the caption add to the editor's size, in twips (3 and 20 pixels at 15
  // twips a pixel).
  static constexpr double kFrameTwips = 45, kCaptionTwips = 300;
  // The window's size for an editor of that size in pixels: the editor with the frame, or
  // 640 x 480 pixels for an editor too small or too large to be shown so.
  static WindowTwips SizeForEditor(int editorWidth, int editorHeight, double twipsPerPixelX, double twipsPerPixelY);

  VSTcontainer(App& app, QWidget* owner);
  ~VSTcontainer() override;

  // Loads the window when needed and shows it, in front.
  static VSTcontainer& Open(App& app, QWidget* owner);
  // The window that is open, or null.
  static VSTcontainer* Current(QWidget* owner);

  void Form_Load();
  void Form_Unload();
  // True while the editor is open inside the window.
  bool EditorShown() const { return editorOpen_; }

  QTimer* IdleTimer;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  App& app_;
  int32_t handle_ = 0;
  uintptr_t window_ = 0;
  bool editorOpen_ = false;
  bool unloaded_ = false;
};
