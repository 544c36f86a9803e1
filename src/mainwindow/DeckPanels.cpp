// The main window's master transpose strip and DJ deck view: made, placed, shown and left.
// User-interface thread.
#include "mainwindow/DeckPanels.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

#include "app/App.h"
#include "editors/djview/LyravoxDJctl.h"
#include "editors/transpose/ExtendedIntf.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/Mainw.h"

namespace {

// Hosts two panels inside the main window through one helper object, a child of the window that is
// found again by its name. The helper makes each panel on first request and places both again
// whenever the window is resized. Showing a panel places it first, then shows and raises it. The
// helper also remembers whether the mixer was showing before the deck view came, so that leaving
// the view can bring it back.
constexpr int kStripGap = 4;

// Keeps both panels in their places as the window changes size.
class DeckPanelsHost final : public QObject {
 public:
  explicit DeckPanelsHost(Mainw& w) : QObject(&w), w_(w) {
    setObjectName(QStringLiteral("DeckPanelsHost"));
    w.installEventFilter(this);
  }

  ExtendedIntf& Strip(App& app) {
    if (!strip_) strip_ = new ExtendedIntf(app, &w_);
    return *strip_;
  }
  LyravoxDJctl& View(App& app) {
    if (!view_) view_ = new LyravoxDJctl(app, &w_);
    return *view_;
  }
  LyravoxDJctl* ViewIfMade() const { return view_; }

  // Either panel may not be made yet. The view keeps its own height: in a window 700 high with a
  // bottom bar of 100, a view of 200 starts at 400.
  void Place() {
    if (strip_) strip_->move((w_.width() - strip_->width()) / 2, w_.FrameStatus->height() + kStripGap);
    if (view_)
      view_->setGeometry(0, w_.height() - w_.FrameBottom->height() - view_->height(), w_.width(), view_->height());
  }

  bool mixerShownBefore = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &w_ && event->type() == QEvent::Resize) Place();
    // Only watches: the window still handles its own resize.
    return false;
  }

 private:
  Mainw& w_;
  ExtendedIntf* strip_ = nullptr;
  LyravoxDJctl* view_ = nullptr;
};

DeckPanelsHost& Host(Mainw& w) {
  // The host has no meta-object of its own: it is found by its name.
  QObject* host = w.findChild<QObject*>(QStringLiteral("DeckPanelsHost"), Qt::FindDirectChildrenOnly);
  // The cast relies on no other direct child of the window using this name. A new host is owned by
  // the window, so nothing here deletes it.
  return host ? *static_cast<DeckPanelsHost*>(host) : *new DeckPanelsHost(w);
}

void ShowMixer(App& app, bool shown) {
  Mainw& w = app.mainw();
  w.FrameMixer->setVisible(shown);
  w.CheckMixer->setChecked(shown);
  app.karEngine().LayoutSidePanes();
}

}  // namespace

namespace deckpanels {

ExtendedIntf& ShowMasterTranspose(App& app) {
  Mainw& w = app.mainw();
  DeckPanelsHost& host = Host(w);
  ExtendedIntf& strip = host.Strip(app);
  host.Place();
  strip.show();
  strip.raise();
  return strip;
}

LyravoxDJctl& ShowDeckView(App& app) {
  Mainw& w = app.mainw();
  DeckPanelsHost& host = Host(w);
  LyravoxDJctl& view = host.View(app);
  // Noted only when the view is coming from hidden, and before it is shown; a second call while it
  // is up keeps the first answer.
  if (view.isHidden()) host.mixerShownBefore = !w.FrameMixer->isHidden();
  host.Place();
  view.show();
  view.raise();
  // Raised after the view so that the bottom bar stays on top of it.
  w.FrameBottom->raise();
  app.karEngine().LayoutSidePanes();
  return view;
}

void LeaveDeckView(App& app) {
  if (!app.MainwLoaded()) return;
  DeckPanelsHost& host = Host(app.mainw());
  LyravoxDJctl* view = host.ViewIfMade();
  // Makes a repeated call harmless: the mixer is brought back only on the call that actually hides
  // the view.
  if (!view || view->isHidden()) return;
  view->hide();
  if (host.mixerShownBefore) ShowMixer(app, true);
  host.mixerShownBefore = false;
}

}  // namespace deckpanels
