// The sample player's banks in the song database. User-interface thread.
#include "app/App.h"
#include "app/Utility.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr int kTextError = 112;

}  // namespace

// Deleting the old banks and writing the defaults share one transaction, and the && chain stops at
// the first failure, so the commit is reached after both have succeeded.
bool Utility::ResetSampleBanks() {
  platform::DataControl& view = app_.mainwData1();
  platform::SqlDatabase* db = view.Database();
  bool reset = false;
  if (db) {
    // The inner block ends the transaction object's life before the message box or the refresh.
    platform::SqlDatabase::Transaction transaction(*db);
    reset = transaction.Started() && db->Execute("DELETE FROM SAMPLES") && SongDatabase::WriteDefaultSamples(*db) &&
            transaction.Commit();
  }
  if (!reset) {
    // Without a database the reason has to come from the data control.
    const std::string reason = db ? db->LastError() : view.LastError();
    app_.dialogs().Message(app_.LangText(kTextError), "The sample banks could not be reset: " + reason,
                           platform::MsgIcon::Critical, platform::MsgButtons::Ok);
    return false;
  }
  view.Refresh();
  return true;
}
