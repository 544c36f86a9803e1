// The menu window's song-list, demo-song, grid and chooser commands: most open a list or hand
// on to another window's command. User-interface thread.
#include <QAction>
#include <QFrame>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "online/OnlineSettings.h"
#include "platform/Dialogs.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"

namespace {

// Fills commands_ with handlers that open song lists, follow shop links, ask for bulk-edit text
// and keep chooser picks. A chosen item reaches its handler through ItemChosen and RunCommand,
// which pass the item's index, or -1 when it has none. Factory lambdas bind a list offset, a list
// number or a column, so one body serves several items. The main window is touched only once it is
// loaded.
constexpr int kTextWarning = 115;
constexpr int kTextMultiEdit = 494;
constexpr int kTextTitleField = 495;
constexpr int kTextInterpreterField = 496;
constexpr int kTextAuthorField = 497;

}  // namespace

void BrowseW::WireListCommands() {
  const auto show = [this](int offset) {
    // The offset is captured by value because the stored handler outlives this function.
    return [this, offset](int index) {
      // An index of -1 counts as 0. Item 7 of PopOpSonglistSC opens list 30 + 7 = 37.
      if (app_.MainwLoaded()) app_.mainw().OpenSongList(uint8_t(offset + std::max(index, 0)));
    };
  };
  commands_[QStringLiteral("PopOpSonglist")] = show(0);
  commands_[QStringLiteral("PopOpSonglistS")] = show(10);
  commands_[QStringLiteral("PopOpSonglistC")] = show(20);
  commands_[QStringLiteral("PopOpSonglistSC")] = show(30);
  // The fixed items' indexes are their lists already.
  const auto open = [this](uint8_t list) {
    return [this, list](int) {
      if (app_.MainwLoaded()) app_.mainw().OpenSongList(list);
    };
  };
  commands_[QStringLiteral("PopOpSonglistTemp")] = open(10);
  commands_[QStringLiteral("PopOpSonglistF11")] = open(songgrid::kFolderList1);
  commands_[QStringLiteral("PopOpSonglistF12")] = open(songgrid::kFolderList2);
  commands_[QStringLiteral("PopALLDATABASE")] = open(songgrid::kWholeDatabase);
  // The online catalogue's view runs under its own item.
  const auto catalogue = [this](int) { RunCommand(QStringLiteral("popCatalogue"), -1); };
  // Both items go through RunCommand, so popCatalogue's handler is looked up at the click and the
  // order of wiring does not matter.
  commands_[QStringLiteral("popSonglistonlie")] = catalogue;
  commands_[QStringLiteral("popMoreBasiOnline")] = catalogue;
  commands_[QStringLiteral("popMoreSongItems")] = [this](int index) {
    // The range check comes before the index is used on SongShopLinks; -1 stops here too.
    if (index < 0 || index >= OnlineSettings::kShops || !app_.MainwLoaded()) return;
    const std::string& link = SongShopLinks[size_t(index)];
    if (link.empty()) {
      // Settings count shops from 1: index 0 is named shop1.address.
      app_.dialogs().Warning(app_.LangText(kTextWarning), NotSetMessage("shop" + std::to_string(index + 1) + ".address"));
      return;
    }
    app_.mainw().OpenWebLink(link, false);
  };
  commands_[QStringLiteral("popListClose")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    app_.mainw().FrameList->hide();
    app_.mainw().Move_barraAccordi();
    app_.karEngine().CheckSidePaneFit();
  };
  // The played marks go, and the shown list is read again without its underlines.
  commands_[QStringLiteral("PopResetSL")] = [this](int) {
    PlaylistState& playlist = app_.playlist();
    playlist.PlayedSongs.Clear();
    if (!app_.MainwLoaded()) return;
    // Copied first, since the next line overwrites the number that the reopening needs.
    const uint8_t shown = playlist.SongListNumber;
    playlist.SongListNumber = 0;
    app_.mainw().OpenSongList(shown);
  };
  // The text asked for first; the bulk edit stores it, an empty one too.
  const auto multiEdit = [this](const char* column, int prompt) {
    return [this, column, prompt](int) {
      if (!MultiEditFields) {
        NotAvailableYet(*Item(QStringLiteral("PopMultiEdit")));
        return;
      }
      const auto text = app_.dialogs().InputText(app_.LangText(kTextMultiEdit), app_.LangText(prompt), "<New Text>");
      // Tests whether an answer came back, not whether it has characters.
      if (text) MultiEditFields(*text, column);
    };
  };
  commands_[QStringLiteral("PopMultiTit")] = multiEdit("TITLE", kTextTitleField);
  commands_[QStringLiteral("PopMultiInt")] = multiEdit("INTERPRETER", kTextInterpreterField);
  commands_[QStringLiteral("PopMultiAut")] = multiEdit("AUTHOR", kTextAuthorField);
  commands_[QStringLiteral("KarMon2")] = [this](int) { RunCommand(QStringLiteral("KaraMon"), -1); };
  // Stores the item's index, not its position: Delete/Remove gives 99.
  commands_[QStringLiteral("PopJumpto")] = [this](int index) { PopupChoice.jump = uint8_t(index); };
  commands_[QStringLiteral("popFavorite")] = [this](int index) {
    const QAction* item = Item(QStringLiteral("popFavorite"), index);
    PopupChoice.favouriteCaption = item ? item->text().toStdString() : std::string();
    PopupChoice.favouriteIndex = index;
  };
}
