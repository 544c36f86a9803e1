// The upgrade check, the song shops of the More Songs menu and the web search: each hands an
// address to the desktop's browser; only the upgrade check reads from the network.
// User-interface thread.
#include <QAction>
#include <QCoreApplication>
#include <QString>
#include <optional>

#include "app/App.h"
#include "app/LastError.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/Html.h"
#include "online/ServiceReplies.h"
#include "online/OnlineSettings.h"
#include "online/WebAddress.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextUpdates = 100;
constexpr int kTextWarning = 115;
constexpr int kTextNewUpdate = 121;
constexpr int kTextNoUpdates = 122;
constexpr int kTextWebSearchTitle = 574;
constexpr int kTextWebSearchDefault = 575;
constexpr int kTextWebSearchPrompt = 576;

}  // namespace

void Utility::CheckForUpgrades(bool silent) {
  try {
    const OnlineSettings& online = app_.onlineSettings();
    const std::string address = WebAddress(online.services, {"lxvers.php"},
                                           {{"SN", online::PaddedSN(online)}, {"PA", online::PaddedPA(online)}});
    if (address.empty()) {
      // A service that is off is no answer to wait for; asked for, it says why.
      if (!silent) app_.dialogs().Warning(app_.LangText(kTextWarning), NotSetMessage("services"));
      return;
    }
    QCoreApplication::processEvents();
    Html html(app_);
    if (silent) html.GiveUpAfter(online::kStartUpGiveUpSeconds);
    const std::string reply = html.ReadUrl(address);
    if (online::ReleaseNumberOf(reply) <= online::kVersionNumber) {
      if (!silent)
        app_.dialogs().Message(app_.LangText(kTextUpdates), app_.LangText(kTextNoUpdates), platform::MsgIcon::None,
                               platform::MsgButtons::Ok);
      return;
    }
    if (app_.dialogs().Message(app_.LangText(kTextUpdates), app_.LangText(kTextNewUpdate), platform::MsgIcon::None,
                               platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
      return;
    OpenInBrowser(WebAddress(online.services, {"download_new.php"}, {{"area", "LXH"}}));
    // The new release is installed over this one: the program ends without asking.
    app_.startupFlags().SkipExitConfirmation = -1;
    if (app_.MainwLoaded()) app_.mainw().ExitPrg_Click();
    app_.EndRunNow();
  } catch (...) {
    LastError::RecordCaught("Utility.CheckForUpgrades");
  }
}

void Utility::FillSongShopLinks() {
  const OnlineSettings& online = app_.onlineSettings();
  BrowseW& menus = app_.browseW();
  for (int i = 0; i < OnlineSettings::kShops; ++i) {
    menus.SongShopCaptions[size_t(i)] = online.shopCaptions[size_t(i)];
    menus.SongShopLinks[size_t(i)] = online.shopAddresses[size_t(i)];
    if (QAction* item = menus.Item(QStringLiteral("popMoreSongItems"), i)) {
      // A caption is a name, not a menu mnemonic.
      item->setText(QString::fromStdString(online.shopCaptions[size_t(i)]).replace(QLatin1Char('&'), QStringLiteral("&&")));
      item->setVisible(true);
    }
  }
}

void Utility::WebSearchSong() {
  const std::string standard = app_.LangText(kTextWebSearchDefault);
  const std::optional<std::string> typed =
      app_.dialogs().InputText(app_.LangText(kTextWebSearchTitle), app_.LangText(kTextWebSearchPrompt), standard);
  if (!typed || *typed == standard) return;
  const OnlineSettings& online = app_.onlineSettings();
  // The typed text is one query value: "&", "+" or "#" in it stay part of the search.
  const std::string address = WebAddress(online.webSearch, {"search"}, {{"q", *typed + ".mid"}});
  if (address.empty()) {
    app_.dialogs().Warning(app_.LangText(kTextWarning), NotSetMessage("websearch"));
    return;
  }
  if (app_.MainwLoaded()) app_.mainw().OpenWebLink(address, false);
}
