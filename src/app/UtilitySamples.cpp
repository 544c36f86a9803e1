// The sample player's banks in the song database. User-interface thread.
#include "app/App.h"
#include "app/Utility.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr int kTextError = 112;

}  // namespace

bool Utility::ResetSampleBanks() {
  platform::DataControl& view = app_.mainwData1();
  platform::SqlDatabase* db = view.Database();
  bool reset = false;
  if (db) {
    platform::SqlDatabase::Transaction transaction(*db);
    reset = transaction.Started() && db->Execute("DELETE FROM SAMPLES");
    for (int64_t bank = 1; reset && bank <= SongDatabase::kSampleBanks; ++bank)
      for (int64_t pad = 1; reset && pad <= SongDatabase::kSamplePads; ++pad)
        reset = db->Execute("INSERT INTO SAMPLES (Bank, Chan, Vol, Perc) VALUES (?, ?, ?, '')",
                            {bank, pad, int64_t{SongDatabase::kSampleDefaultVolume}});
    reset = reset && transaction.Commit();
  }
  if (!reset) {
    const std::string reason = db ? db->LastError() : view.LastError();
    app_.dialogs().Message(app_.LangText(kTextError), "The sample banks could not be reset: " + reason,
                           platform::MsgIcon::Critical, platform::MsgButtons::Ok);
    return false;
  }
  view.Refresh();
  return true;
}
