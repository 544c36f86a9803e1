// Refreshing the catalogue: the download, catalogue.csv and the rebuild of cSongs.
// User-interface thread.
#include "online/catalogue/CatalogueStore.h"

#include "app/App.h"
#include "app/Utility.h"
#include "online/Html.h"
#include "online/OnlineSettings.h"
#include "online/WebAddress.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextOpeningDatabase = 263;
constexpr const char* kTitle = "Download online catalogue";
// One percent for every 160,000 bytes: 100 % at 16,000,000.
constexpr int64_t kBytesPerPercent = 160000;

}  // namespace

std::string CatalogueStore::CsvPath() const { return app_.InProgramFolder(kCsvFile); }
std::string CatalogueStore::DatabasePath() const { return app_.InProgramFolder(kDatabaseFile); }

void CatalogueStore::ShowProgressTitle(const std::string& title) {
  app_.utility().ShowWaitingWindow(title, app_.LangText(kTextOpeningDatabase), 0);
}

bool CatalogueStore::Leggi_catalogo() {
  // Asked first, so without an address neither the file nor the table is touched.
  if (app_.onlineSettings().services.empty()) {
    app_.dialogs().Warning(app_.LangText(kTextWarning), NotSetMessage("services"));
    return false;
  }
  // A refused download does not end the refresh when an earlier catalogue.csv is there: the table
  // is then rebuilt from that file, after the message DownloadCatalogueFile has already shown.
  if (DownloadCatalogueFile() == Downloaded::Refused && !Utility::NormalFileExists(CsvPath())) return false;
  ShowProgressTitle(std::string(kTitle) + " 98 %");
  std::string bytes;
  platform::ReadWholeFile(CsvPath(), bytes);
  // The rows come from the file and not from the download's body, so a new file and an earlier one
  // take the same path. Decoding comes first because the parser copies the bytes as they are.
  CatalogueRows rows = ParseCatalogue(Utf8ToText(bytes));
  std::string error;
  // The rows stay local until the database has them, so after a failure Rows() still gives the
  // earlier list.
  if (!ReplaceCatalogueSongs(DatabasePath(), app_.InProgramFolder(kCompactFile), rows, &error)) {
    app_.utility().ShowWaitingWindow("", "", -1);
    app_.dialogs().Error(app_.LangText(kTextError), "The catalogue could not be stored.\r\n" + error);
    return false;
  }
  rows_ = std::move(rows);
  ShowProgressTitle(std::string(kTitle) + " 100 %");
  return true;
}

CatalogueStore::Downloaded CatalogueStore::DownloadCatalogueFile() {
  const std::string body =
      DownloadWithProgress(WebAddress(app_.onlineSettings().services, {"admin", "temp", kCsvFile}));
  // A failed fetch gives an empty body, so this one test covers it along with short error pages.
  // 10,000 bytes are refused, 10,001 are taken.
  if (body.size() <= kShortestBody) {
    app_.utility().ShowWaitingWindow("", "", -1);
    app_.dialogs().Message(app_.LangText(kTextError), "Check internet connection", platform::MsgIcon::Warning,
                           platform::MsgButtons::Ok);
    return Downloaded::Refused;
  }
  // The bytes as they came, whole or not at all; a last line end only where the body has none.
  const bool ended = body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0;
  // A body ending in a lone "\n" gets CR LF as well. That adds an empty line, which ParseCatalogue
  // skips for want of nine fields.
  if (!platform::WriteFileAtomic(CsvPath(), ended ? body : body + "\r\n"))
    app_.dialogs().Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + CsvPath());
  return Downloaded::Written;
}

std::string CatalogueStore::DownloadWithProgress(const std::string& url) {
  // Set back here so that ByteTotal() counts the current download only.
  byteTotal_ = 0;
  std::string shown;
  // Called with the running total, not with the size of the latest piece, so the count is replaced
  // and not added to.
  const auto show = [&](uint64_t received) {
    byteTotal_ = static_cast<int64_t>(received);
    // Whole division keeps the percentage at a full number: 159,999 bytes show 0 %, 160,000 show 1
    // % and 4,000,000 show 25 %.
    const std::string title = std::string(kTitle) + " " + std::to_string(byteTotal_ / kBytesPerPercent) + " %";
    // The window is touched only when its text changes, so many small pieces within one percent
    // cause no redrawing. The same expression remembers the new title and passes it on.
    if (title != shown) ShowProgressTitle(shown = title);
  };
  // Puts up 0 % before the fetch begins, so the title is right while the server has sent nothing.
  show(0);
  return Html(app_).ReadUrlWatching(url, platform::HttpFetch::kFileBytes, show);
}
