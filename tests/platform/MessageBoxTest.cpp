// The program's own message box over the active window: while it waits for an answer the
// event loop runs, and a handler may unload the window it stands on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/Dialogs.h"

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;

TEST(MessageBox, AWindowThatGoesWhileItsBoxWaitsTakesTheBoxAlongAndTheBoxAnswersAsDismissed) {
  struct Case {
    MsgButtons buttons;
    MsgAnswer answer;
  };
  for (const Case& c : {Case{MsgButtons::YesNo, MsgAnswer::No}, Case{MsgButtons::Ok, MsgAnswer::Ok},
                        Case{MsgButtons::OkCancel, MsgAnswer::Cancel}}) {
    SCOPED_TRACE(int(c.buttons));
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    bool boxWasItsChild = false;
    QTimer::singleShot(0, [&] {
      boxWasItsChild = window->findChild<QMessageBox*>() != nullptr;
      delete window;
    });
    platform::QtDialogs dialogs;
    EXPECT_EQ(dialogs.Message("Info", "Confirm to quit?", platform::MsgIcon::None, c.buttons), c.answer);
    EXPECT_TRUE(boxWasItsChild);
  }
}

}  // namespace
