// The sample pads on the main window. User-interface thread.
#include "editors/pads/SamplePadsHost.h"

#include <QEvent>
#include <QFrame>
#include <QTimer>
#include <algorithm>

#include "app/App.h"
#include "editors/pads/SamplePlayer.h"
#include "mainwindow/Mainw.h"

namespace samplepads {

namespace {

// The list's place less what the window's bottom bar covers of it.
QRect ListPlace(Mainw& w) {
  QRect place = w.FrameList->geometry();
  const QRect bar = w.FrameBottom->geometry();
  // QRect's bottom is its last row inside, hence the minus one: a bar whose top is 600 ends the
  // place at 599.
  if (!w.FrameBottom->isHidden() && bar.intersects(place)) place.setBottom(std::min(place.bottom(), bar.top() - 1));
  return place;
}

// The panel follows the list's place as the window's layout moves it.
class FollowList final : public QObject {
 public:
  // The pads own this object, so it goes with them.
  FollowList(Mainw& w, SamplePlayer& pads) : QObject(&pads), w_(w), pads_(pads) { w.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The wait of one event loop turn lets the window's layout place FrameList first. Hidden pads
    // are left alone, since Show places them itself.
    if (watched == &w_ && event->type() == QEvent::Resize)
      QTimer::singleShot(0, &pads_, [this] {
        if (pads_.isVisible()) pads_.setGeometry(ListPlace(w_));
      });
    return false;
  }

 private:
  Mainw& w_;
  SamplePlayer& pads_;
};

}  // namespace

SamplePlayer& Panel(App& app) {
  Mainw& w = app.mainw();
  // The name is the one SamplePlayer's constructor sets; it keeps a second call from making a
  // second panel.
  if (auto* pads = w.findChild<SamplePlayer*>(QStringLiteral("SamplePlayer1"), Qt::FindDirectChildrenOnly))
    return *pads;
  auto* pads = new SamplePlayer(app, &w);
  pads->hide();
  new FollowList(w, *pads);
  return *pads;
}

SamplePlayer* Shown(App& app) {
  if (!app.MainwLoaded()) return nullptr;
  auto* pads = app.mainw().findChild<SamplePlayer*>(QStringLiteral("SamplePlayer1"), Qt::FindDirectChildrenOnly);
  return pads && !pads->isHidden() ? pads : nullptr;
}

void Show(App& app, bool show) {
  SamplePlayer& pads = Panel(app);
  if (!show) {
    // Closing takes the button's path, which saves the options and brings the list back.
    if (!pads.isHidden()) pads.CmdClose_Click();
    return;
  }
  Mainw& w = app.mainw();
  pads.setGeometry(ListPlace(w));
  w.FrameList->hide();
  pads.show();
  pads.raise();
  w.GiveFocusBack();
}

void DigitKey(App& app, int digit) {
  if (digit < 0 || digit > 9) return;
  // Key 0 fires pad 10, whose label reads "0."; without a shown panel the key does nothing here.
  if (SamplePlayer* pads = Shown(app)) pads->PLAY(uint8_t(digit == 0 ? 10 : digit));
}

}  // namespace samplepads
