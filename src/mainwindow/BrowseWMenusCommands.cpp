// What each item of the menu tree runs: the procedures of this program that exist, and one
// shared handler for the items whose command comes with a later part of the program.
// User-interface thread.
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QTableView>

#include "app/App.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/EffettiGrafici.h"
#include "karaoke/KarEngine.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/QEdit.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "online/windows/Notifies.h"
#include "sequencer/MidiEngine.h"

namespace {

// The caption as the menu shows it: "&&" is an ampersand, a single "&" marks a letter.
QString ShownCaption(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) {
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) shown += QLatin1Char('&');
      ++i;
      if (i < text.size() && text.at(i) != QLatin1Char('&')) shown += text.at(i);
      continue;
    }
    shown += text.at(i);
  }
  return shown;
}

constexpr int kTextWarning = 115;
constexpr int kTextOpenDatabase = 128;
constexpr int kTextPleaseWait = 260;
constexpr int kTextOpeningDatabase = 263;

}  // namespace

void BrowseW::WireCommands() {
  // Commands on the main window do nothing before it exists.
  const auto onMain = [this](void (*run)(Mainw&)) {
    return [this, run](int) {
      if (app_.MainwLoaded()) run(app_.mainw());
    };
  };
  commands_[QStringLiteral("PopSupport")] = onMain([](Mainw& w) { w.CmdHelp_Click(); });
  commands_[QStringLiteral("Prenota")] = onMain([](Mainw& w) {
    int16_t fromMediaExplorer = 0;
    w.PrenotaSong(fromMediaExplorer);
  });
  commands_[QStringLiteral("QuickEdit")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    const QModelIndex at = app_.mainw().MSfilesGrid->currentIndex();
    QEdit::Open(app_, app_.playlist().SongGrid.At(at.row(), at.column()).id);
  };
  commands_[QStringLiteral("Popfont1")] = onMain([](Mainw& w) { w.cmdFont2_Click(); });
  commands_[QStringLiteral("PopFont2")] = onMain([](Mainw& w) { w.cmdFont1_Click(); });
  commands_[QStringLiteral("Close")] = onMain([](Mainw& w) { w.ExitPrg_Click(); });
  commands_[QStringLiteral("PopMinimize")] = onMain([](Mainw& w) { w.setWindowState(Qt::WindowMinimized); });
  commands_[QStringLiteral("PopRiduciAIcona")] = commands_[QStringLiteral("PopMinimize")];
  commands_[QStringLiteral("PopNotifies")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    Notifies(app_).CheckNotifications(true);
    app_.mainw().FrameNotifications->show();
  };
  commands_[QStringLiteral("PopAggiornamenti")] = [this](int) { app_.utility().CheckForUpgrades(false); };
  commands_[QStringLiteral("popWebSearch")] = [this](int) { app_.utility().WebSearchSong(); };
  commands_[QStringLiteral("LoadFile")] = onMain([](Mainw& w) { w.CmdLOADFILE_Click(); });
  commands_[QStringLiteral("PopLoad")] = commands_[QStringLiteral("LoadFile")];
  commands_[QStringLiteral("panic")] = [this](int) {
    app_.midi().StopAll();
    app_.midi().MidiPanic();
  };
  commands_[QStringLiteral("SongListEditor")] = [this](int) { SongListEditor_Click(); };
  // The play queue's commands; a delete only while the queue is the list shown.
  commands_[QStringLiteral("PopIntoF10")] = [this](int) { app_.utility().AddToF10List(std::string()); };
  commands_[QStringLiteral("PopPick")] = [this](int) { PopPick_Click(); };
  commands_[QStringLiteral("PopRelease")] = [this](int) { PopRelease_Click(); };
  commands_[QStringLiteral("PopDelFromF10")] = [this](int) {
    if (app_.playlist().SongListNumber == 10) app_.utility().DeleteFromF10List();
  };
  commands_[QStringLiteral("PopSvuotaF10")] = [this](int) { app_.utility().ClearF10List(); };
  commands_[QStringLiteral("PopLoadF10")] = [this](int) { app_.utility().LoadF10ListFile(); };
  commands_[QStringLiteral("FileLoadF10")] = commands_[QStringLiteral("PopLoadF10")];
  commands_[QStringLiteral("PopSaveF10")] = [this](int) { app_.utility().SaveF10ListFile(); };
  commands_[QStringLiteral("fileSf10")] = commands_[QStringLiteral("PopSaveF10")];
  commands_[QStringLiteral("popDB1")] = [this](int) { app_.dataBaseW().cambiaDB(); };
  commands_[QStringLiteral("popDB2")] = [this](int) { app_.dataBaseW().salvaDB(); };
  commands_[QStringLiteral("popDB3")] = [this](int) { app_.dataBaseW().CMD_SVUOTA_Click(); };
  commands_[QStringLiteral("popDB4")] = [this](int) { app_.dataBaseW().BackUpDB(); };
  commands_[QStringLiteral("popDB5")] = [this](int) { app_.dataBaseW().CmdRestore_Click(); };
  commands_[QStringLiteral("PopExcel")] = [this](int index) { PopExcel_Click(index); };
  commands_[QStringLiteral("ApriDB")] = [this](int) { ApriDB_Click(); };
  commands_[QStringLiteral("PopVisDB")] = commands_[QStringLiteral("ApriDB")];
  // The database window's grid menu acts on the window that showed it.
  const auto onDatabase = [this](void (*run)(DataBaseW&)) {
    return [this, run](int) {
      if (app_.DataBaseWLoaded()) run(app_.dataBaseW());
    };
  };
  commands_[QStringLiteral("popSelTutti")] = onDatabase([](DataBaseW& w) { w.Cmd_ALLsel_Click(); });
  commands_[QStringLiteral("popImport")] = onDatabase([](DataBaseW& w) { w.CmdImport_Click(); });
  commands_[QStringLiteral("popSelAll")] = onDatabase([](DataBaseW& w) { w.CmdSelAllFile_Click(); });
  commands_[QStringLiteral("popSelNone")] = onDatabase([](DataBaseW& w) { w.Cmd_resetSel_Click(); });
  commands_[QStringLiteral("PopEdit")] = onDatabase([](DataBaseW& w) { w.editcell(); });
  commands_[QStringLiteral("PopCanaliMutiSel")] = onDatabase([](DataBaseW& w) { w.CanaliMuti(true); });
  commands_[QStringLiteral("PopOrdina")] = onDatabase([](DataBaseW& w) {
    const int column = w.DataGrid->currentIndex().column();
    w.ordinaDB(w.HeaderOf(column), "", "");
    if (column >= 1) w.StoreSortColumn(column);
  });
  commands_[QStringLiteral("PopOrdinaDec")] =
      onDatabase([](DataBaseW& w) { w.ordinaDB(w.HeaderOf(w.DataGrid->currentIndex().column()), "", " Desc"); });
  commands_[QStringLiteral("PopOrdina2")] =
      onDatabase([](DataBaseW& w) { w.ordinaDB("SongList ,", w.HeaderOf(w.DataGrid->currentIndex().column()), ""); });
  commands_[QStringLiteral("PopSposta")] = onDatabase([](DataBaseW& w) { w.Framespostainlista(); });
  commands_[QStringLiteral("PopCopiaInLista")] = onDatabase([](DataBaseW& w) { w.F_Copiainlista(); });
  commands_[QStringLiteral("PopDupica")] = onDatabase([](DataBaseW& w) { w.DUPLICA(0); });
  commands_[QStringLiteral("popDB7")] = onDatabase([](DataBaseW& w) { w.NormalImport(); });
  commands_[QStringLiteral("popDB6")] = onDatabase([](DataBaseW& w) { w.CmdImportFrom47_Click(); });
  commands_[QStringLiteral("PopCheckFile")] = onDatabase([](DataBaseW& w) { w.CHECK_FILE(); });
  commands_[QStringLiteral("PopDel")] = onDatabase([](DataBaseW& w) { w.DELETE_fromDB(); });
  commands_[QStringLiteral("PopRemove")] = onDatabase([](DataBaseW& w) { w.REMOVE_fromDB(); });
  commands_[QStringLiteral("PopReplacePerc")] = onDatabase([](DataBaseW& w) { w.CmdReplacePerc_Click(); });
  commands_[QStringLiteral("PopDoppioni")] = onDatabase([](DataBaseW& w) { w.CmdDuplicati_Click(); });
  commands_[QStringLiteral("PopCopyFile")] = onDatabase([](DataBaseW& w) { w.COPYFILE(); });
  commands_[QStringLiteral("PopMoveFile")] = onDatabase([](DataBaseW& w) { w.FileMove(); });
  commands_[QStringLiteral("PopLocatefile")] = onDatabase([](DataBaseW& w) { w.Open_inexplorer(); });
  commands_[QStringLiteral("PopUsaNomeFile")] = onDatabase([](DataBaseW& w) { w.UsaNomeComeTitolo(); });
  commands_[QStringLiteral("PopFlagTitle")] = [this](int index) {
    if (app_.DataBaseWLoaded() && index >= 0) app_.dataBaseW().TitleToUppercase(uint8_t(index));
  };
  commands_[QStringLiteral("Splitmode")] = [this](int index) {
    if (app_.DataBaseWLoaded() && index >= 0) app_.dataBaseW().SplitFields(uint8_t(index));
  };
  MultiEditFields = [this](const std::string& text, const std::string& column) {
    if (app_.DataBaseWLoaded()) app_.dataBaseW().MultiAggiornaCampo(text, column);
  };
  commands_[QStringLiteral("popDB8")] = [this](int) {
    if (app_.DataBaseWLoaded()) app_.dataBaseW().LabelClose_Click();
  };
  // The dialog edits the open window's grid; it is never the reason to build the window.
  commands_[QStringLiteral("popStpDB")] = [this](int) {
    if (app_.DataBaseWLoaded()) app_.dataBaseW().CmdSetup_Click();
  };
  // The play flags live in the settings; the next saving of the settings writes them.
  const auto flipFlag = [this](bool Settings::*flag) {
    return [this, flag](int) {
      Settings& s = app_.settings();
      s.*flag = !(s.*flag);
      PopFile_Click();
    };
  };
  commands_[QStringLiteral("PopStopAll")] = flipFlag(&Settings::AutoNext);
  commands_[QStringLiteral("PopStopIfBook")] = flipFlag(&Settings::StopAllaFine);
  commands_[QStringLiteral("PopRandom")] = flipFlag(&Settings::NextRNDM);
  WireFolderCommands();
  WireListCommands();
  WireToolCommands();
  WireViewCommands();
  // The main window's own flags; the item's mark shows the new state.
  const auto flipWindowFlag = [this](const QString& name, int16_t& (*flag)(Mainw&)) {
    return [this, name, flag](int) {
      int16_t& value = flag(app_.mainw());
      value = value == 0 ? int16_t{-1} : int16_t{0};
      Item(name)->setChecked(value != 0);
    };
  };
  commands_[QStringLiteral("PopSuoundBankInfo")] =
      flipWindowFlag(QStringLiteral("PopSuoundBankInfo"), [](Mainw& w) -> int16_t& { return w.ShowProgramNumbers; });
  // The auto-lock belongs to the locked set-up: its file keeps it for the next start.
  commands_[QStringLiteral("popAutoLockK")] = [this](int) {
    LockFlags& locks = app_.lockFlags();
    locks.autolockKeyboard = !locks.autolockKeyboard;
    EffettiGrafici(app_).SaveOtherLocks();
    PopFile_Click();
  };
  commands_[QStringLiteral("PopBloccaTasti")] = [this](int) { app_.utility().LockKeyboard(); };
  // Full screen: no status bar, the bottom bar below the window's lower edge. The normal view
  // clears the flag the toggle reads, so that the toggle's next use goes to full screen.
  commands_[QStringLiteral("PopFullScreen")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    Mainw& w = app_.mainw();
    w.FullScreenFlag = -1;
    app_.viewFlags().fullScreen = true;
    w.FrameStatus->hide();
    w.FrameBottom->move(w.FrameBottom->x(), w.height());
  };
  commands_[QStringLiteral("PopNormal")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    Mainw& w = app_.mainw();
    app_.viewFlags().fullScreen = false;
    w.FullScreenFlag = 0;
    w.FrameStatus->show();
    w.FrameBottom->move(w.FrameBottom->x(), w.height() - w.FrameBottom->height());
  };
}

void BrowseW::RunCommand(const QString& name, int index) {
  const auto command = commands_.find(name);
  if (command != commands_.end()) {
    command->second(index);
    return;
  }
  if (const QAction* item = Item(name, index); item && item->property("command").toBool()) NotAvailableYet(*item);
}

void BrowseW::ItemChosen(QAction* item) {
  const QString name = item->objectName();
  // Choosing a check item has flipped its mark already; where nothing happens, be it an item
  // without a procedure or one whose procedure finds nothing to run, the mark goes back.
  const bool markBefore = item->isCheckable() && !item->isChecked();
  unavailableItem_ = nullptr;
  RunCommand(name, item->property("index").isValid() ? item->property("index").toInt() : -1);
  if (item->isCheckable() && (!HasProcedure(name) || unavailableItem_ == item)) item->setChecked(markBefore);
  unavailableItem_ = nullptr;
}

// The caption alone would read as the command's confirmation.
void BrowseW::NotAvailableYet(const QAction& item) {
  unavailableItem_ = &item;
  const QString text = ShownCaption(item.text()) + QStringLiteral(" \u2013 not available yet");
  // While the database window stands in for the main window, the main window's status is hidden.
  if (app_.DataBaseWLoaded() && app_.dataBaseW().isVisible()) app_.dataBaseW().ShowStatus(text);
  else if (app_.MainwLoaded()) app_.mainw().ShowStatus(text.toStdString());
}

void BrowseW::ApriDB_Click() {
  Utility& utility = app_.utility();
  if (utility.IsAnythingPlaying() &&
      app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextOpenDatabase), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::No) {
    app_.karEngine().RelayoutLyricArea();
    return;
  }
  app_.midi().StopAll();
  utility.ShowWaitingWindow(app_.LangText(kTextPleaseWait), app_.LangText(kTextOpeningDatabase), 0);
  // The window built hidden at the start shows the rows of that moment; songs changed since
  // must not show their old values.
  if (app_.DataBaseWLoaded() && !app_.dataBaseW().Loaded()) app_.ReleaseDataBaseW();  // its load is tried again
  const bool builtBefore = app_.DataBaseWLoaded();
  DataBaseW& window = app_.dataBaseW();
  if (window.Loaded() && builtBefore) window.RefreshList();
  if (window.Loaded()) {
    window.Show();
    app_.playlist().SongListNumber = 0;
  } else {
    app_.ReleaseDataBaseW();
  }
  utility.ShowWaitingWindow("", "", -1);
}

void BrowseW::PopFile_Click() {
  const Settings& s = app_.settings();
  Item(QStringLiteral("PopStopAll"))->setChecked(!s.AutoNext);
  Item(QStringLiteral("PopStopIfBook"))->setChecked(s.StopAllaFine);
  Item(QStringLiteral("PopRandom"))->setChecked(s.NextRNDM);
  Item(QStringLiteral("popAutoLockK"))->setChecked(app_.lockFlags().autolockKeyboard);
}

void BrowseW::popOnList_Click() {
  Item(QStringLiteral("PopDelFromF10"))->setEnabled(app_.playlist().SongListNumber == 10);
  SetPickReleaseItems();
}
