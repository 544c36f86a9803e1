// The lock buttons of the main window's holder panel: each keeps its lock in the locked set-up
// and in its lock file. User-interface thread.
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "app/LockFlags.h"
#include "audio/EffettiGrafici.h"
#include "mainwindow/Mainw.h"

void Mainw::CheckLock_Click() {
  LockFlags& locks = app_.lockFlags();
  locks.deviceLock = ButtonValue(*CheckLock) == 1;
  if (locks.deviceLock) {
    EffettiGrafici(app_).SaveDeviceLocks();
  } else {
    std::error_code ignored;
    std::filesystem::remove(app_.InProgramFolder("mdevices.ini"), ignored);
  }
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::CheckLockVol_Click() {
  app_.lockFlags().volumeLock = ButtonValue(*CheckLockVol) == 1;
  EffettiGrafici(app_).SaveOtherLocks();
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::CheckLockEq_Click() {
  app_.lockFlags().eqLock = ButtonValue(*CheckLockEq) == 1;
  EffettiGrafici(app_).SaveOtherLocks();
  if (Picture1->isVisible()) Picture1->setFocus();
}

void Mainw::CheckLockCover_Click() {
  app_.lockFlags().coverLock = ButtonValue(*CheckLockCover) == 1;
  EffettiGrafici(app_).SaveOtherLocks();
  if (Picture1->isVisible()) Picture1->setFocus();
}
