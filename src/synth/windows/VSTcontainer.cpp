// The plug-in instrument's editor window: its load, size rule and unload. User-interface
// thread.
#include "synth/windows/VSTcontainer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <cmath>

#include "app/App.h"
#include "audio/InstrumentHost.h"
#include "mainwindow/Twips.h"
#include "synth/SoundFontseVSTi.h"

Q_LOGGING_CATEGORY(lcVsti, "lyravox.vsti", QtWarningMsg)

namespace {

constexpr int kStream = SoundFontseVSTi::kSynthStream;
constexpr double kMinTwips = 2000, kMaxWidthTwips = 15360, kMaxHeightTwips = 11520;
constexpr int kFallbackWidth = 640, kFallbackHeight = 480;
// The editor's own work between the window's events.
constexpr int kIdleMs = 30;

// An editor is embedded in a native X11 window; other window systems have none to give it.
bool CanEmbedEditor() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

}  // namespace

VSTcontainer::WindowTwips VSTcontainer::SizeForEditor(int editorWidth, int editorHeight, double twipsPerPixelX,
                                                      double twipsPerPixelY) {
  const double width = std::nearbyint(editorWidth * twipsPerPixelX + kFrameTwips);
  const double height = std::nearbyint(editorHeight * twipsPerPixelY + kCaptionTwips);
  if (width < kMinTwips || height < kMinTwips || width > kMaxWidthTwips || height > kMaxHeightTwips)
    return {kFallbackWidth * twipsPerPixelX, kFallbackHeight * twipsPerPixelY};
  return {width, height};
}

VSTcontainer::VSTcontainer(App& app, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      IdleTimer(new QTimer(this)),
      app_(app) {
  setObjectName(QStringLiteral("VSTcontainer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("VSTi"));
  setStyleSheet(QStringLiteral("VSTcontainer { background-color: black; }"));
  setAttribute(Qt::WA_StyledBackground);
  IdleTimer->setInterval(kIdleMs);
  connect(IdleTimer, &QTimer::timeout, this, [this] { app_.instrumentHost().EditorIdle(kStream); });
}

VSTcontainer::~VSTcontainer() { Form_Unload(); }

VSTcontainer* VSTcontainer::Current(QWidget* owner) {
  return owner ? owner->findChild<VSTcontainer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

VSTcontainer& VSTcontainer::Open(App& app, QWidget* owner) {
  VSTcontainer* w = Current(owner);
  if (!w) {
    w = new VSTcontainer(app, owner);
    w->Form_Load();
  }
  w->show();
  w->raise();
  w->activateWindow();
  return *w;
}

// An editor has no size before it is made: it is opened inside the window first and the
// window then takes the size it asked for.
void VSTcontainer::Form_Load() {
  audio::InstrumentHost& host = app_.instrumentHost();
  handle_ = app_.synthEngine().state().vstiHandle;
  if (handle_ != 0 && CanEmbedEditor()) {
    window_ = uintptr_t(winId());
    // The editor makes its window inside ours on a connection of its own.
    QGuiApplication::sync();
    editorOpen_ = host.Editor(kStream, handle_, true, window_);
  } else if (handle_ != 0) {
    qCInfo(lcVsti) << "the instrument's editor needs an X11 display; the window stays empty";
  }
  const audio::InstrumentEditorSize editor = editorOpen_ ? host.EditorSize(kStream, handle_) : audio::InstrumentEditorSize{};
  const WindowTwips size = SizeForEditor(editor.width, editor.height, TwipsPerPixelX(*this), TwipsPerPixelY(*this));
  // The window system adds the frame and the caption to the inside.
  resize(PixelsX(*this, size.width - kFrameTwips), PixelsY(*this, size.height - kCaptionTwips));
  if (editorOpen_) IdleTimer->start();
}

void VSTcontainer::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  IdleTimer->stop();
  if (editorOpen_) app_.instrumentHost().Editor(kStream, handle_, false, window_);
  editorOpen_ = false;
}

void VSTcontainer::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}
