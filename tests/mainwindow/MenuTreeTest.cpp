// The menu window after the program's start-up: its 20 menus with their visible items, the
// captions in two languages, what the status-bar labels pop up, the folder views' file list,
// the song-list captions and the items made from the MIDI outputs and favourite folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "support/AppFixture.h"
#include "support/TempFolder.h"

namespace {

// The names of a menu's shown items, into shown submenus; an item of an array as "name(i)".
std::vector<std::string> ShownNames(const QMenu& menu) {
  // The walk is depth first: an item's own name comes before the names in its submenu, so a parent
  // A with the submenu B, C gives "A B C". The rows of kShownItems are written in that flattened
  // order.
  std::vector<std::string> names;
  for (const QAction* item : menu.actions()) {
    // Skipping a hidden item also skips its submenu, so a visible entry below a hidden parent is
    // not listed. The flag belongs to the action itself and can be read without the menu being
    // open.
    if (!item->isVisible()) continue;
    std::string name = item->objectName().toStdString();
    // An unset property comes back as an invalid QVariant, which keeps element 0 of an array,
    // "BankSound(0)", apart from an item that has no index at all.
    if (item->property("index").isValid()) name += "(" + std::to_string(item->property("index").toInt()) + ")";
    names.push_back(name);
    // QAction::menu() is null for an item without a submenu, which ends the recursion there.
    if (item->menu()) {
      // The recursion applies the same visibility filter, and its result goes in right behind the
      // parent, in menu order.
      const auto inner = ShownNames(*item->menu());
      names.insert(names.end(), inner.begin(), inner.end());
    }
  }
  return names;
}

// Splits at blanks and drops empty pieces, so doubled, leading or trailing blanks in a table row
// do no harm. An empty text gives an empty list. A shown action without an object name would
// therefore never match, since ShownNames lists it as an empty string.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  // With "popNewTxt PopNewCRLF" the first blank is at 9, which gives the first word and a new
  // start of 10. The second search finds no blank, so the end becomes the length, 20, and the
  // start moves to 21, past the text, which ends the loop.
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// One row for each menu, in the order in which MenuNames() gives them. The first test compares
// both lists as wholes, so a new menu needs its row at the matching place.
struct MenuCase {
  // The object name of the menu. It serves as the key for Menu(), and PoppedUp() puts the same
  // name at the front of its result.
  const char* menu;
  const char* shown;  // the shown items in order, separated by blanks
};

// The design's tree after the load, with the two recording ports listed and no favourites.
const MenuCase kShownItems[] = {
      {"popMen", "PopLoad popFolder PopF11 PopF12 PopFullScreen PopNormal PopMinimize PopDimensione PopDim600 PopDimMax PopDimWin Sep0 ModTesto Txt1 Txt2 Txt3 Txt5 sepnk Txt6 Popfont1 PopFont2 PopFont sep4 panic"},
      {"PopFile", "LoadFile menuFolder popMenuF11 popMenuF12 sepfile PopRiduciAIcona Close"},
      {"PopStrumenti", "PopOpzioni sep7 popKeyboard PopLXCDP PopTuner popWebSearch sep8 PopGuida PopSupport PopAggiornamenti"},
      {"PopVoiceList", "PopDettagli PopOnOff PopSolo PopALL sepDrm"},
      {"PopSngList", "popSonglistonlie seplisti SLnormal PopOpSonglist(1) PopOpSonglist(2) PopOpSonglist(3) PopOpSonglist(4) PopOpSonglist(5) PopOpSonglist(6) PopOpSonglist(7) PopOpSonglist(8) PopOpSonglist(9) PopOpSonglistTemp(10) PopOpSonglistF11(41) PopOpSonglistF12(42) sep2 PopALLDATABASE"},
      {"popOnList", "Prenota Sep04 PopIntoF10 PopDelFromF10 PopSvuotaF10"},
      {"popDB", "popSelTutti popSelNone Sepseldb PopEdit PopOrdina PopOrdinaDec PopDel PopUsaNomeFile PopSposta PopRemove"},
      {"OpenDB", "ApriDB"},
      {"PopDataImport", "popImport popSelAll"},
      {"popDeviceAllow", "popDeviceAllowCaption"},
      {"popDevice", "Defaultdevice sep5 DeviceNo(1) DeviceNo(2)"},
      {"PopSuoni", "BankSound(0) BankSound(1) BankSound(2) BankSound(3) BankSound(4) BankSound(5) BankSound(6) BankSound(7) sepSN"},
      {"PopVisualizzazione", "PopPerformanceView PopVisDB popCatalogue visSep popZodadedudido popWdjCtrl PopMDBar PopPianoKey"},
      {"DBMenu", "popDB1 popDB2 popDB3 SepDB1 popDB6 popDB7 SepDB3 popDB8"},
      {"PopEditTXT", "popNewTxt PopNewCRLF"},
      {"PopEXPORTxls", "PopExcel(0) PopExcel(1)"},
      {"PopLocStruttura", "PopJumpto(0) PopJumpto(1) PopJumpto(2) PopJumpto(3) PopJumpto(4) PopJumpto(5) PopJumpto(6) PopJumpto(7) PopJumpto(8) PopJumpto(9) PopJumpto(98) PopJumpto(99)"},
      {"popFavoriteMenu", "popFavorite(0)"},
      // The start-up shows the eight song shops; the ninth item stays hidden.
      {"popDemoSongs", "popSongDemo sepdemos1 popMoreSongs popMoreBasiOnline popMoreSongItems(0) popMoreSongItems(1) "
                       "popMoreSongItems(2) popMoreSongItems(3) popMoreSongItems(4) popMoreSongItems(5) "
                       "popMoreSongItems(6) popMoreSongItems(7)"},
      {"popExtra", "popExtraLvd popExtraPro popExtraProSynth popsep13 PopNotifies"},
};

// One row for each item whose caption is checked, hidden items included: PopSaveFile is here
// although no row of kShownItems shows it.
struct CaptionCase {
  const char* item;
  // The item's place in its array, or -1 for an item that is not part of one. It is handed to
  // Item() as it stands.
  int index;
  // Decides what the Italian run expects. In the English run both kinds are compared with the same
  // text below.
  bool languageText;    // else the fixed caption of the design
  const char* english;  // the English text, or the fixed caption
};

// Every item whose caption is a language text or a fixed text.
const CaptionCase kCaptions[] = {
    {"PopLoad", -1, false, "Load File"},
    {"PopSaveFile", -1, false, "Save File"},
    {"popFolder", -1, false, "Folder"},
    {"PopF11", -1, false, "F11"},
    {"PopF12", -1, false, "F12"},
    {"PopFullScreen", -1, false, "FullScreen"},
    {"PopNormal", -1, false, "Normal"},
    {"PopMinimize", -1, true, "Minimize Screen"},
    {"PopDimensione", -1, true, "Window Dimension"},
    {"PopDim600", -1, true, "Minimum window 1024x600"},
    {"PopDimMax", -1, true, "Maximum size"},
    {"PopDimWin", -1, true, "Windowed"},
    {"ModTesto", -1, true, "Karaoke Mode"},
    {"Txt1", -1, true, "Lyravox Classic"},
    {"Txt2", -1, true, "Modern Style - 4 lines"},
    {"Txt3", -1, true, "Reading Mode - 2 pages"},
    {"Txt4", -1, true, "Reading Desk with Chords"},
    {"Txt5", -1, true, "Lectern Mode 6 Lines"},
    {"Txt7", -1, true, "2 lines at the top ( Mode musician )"},
    {"Txt6", -1, true, "No Karaoke"},
    {"Popfont1", -1, true, "Increase Font Size"},
    {"PopFont2", -1, true, "Decrease Font Size"},
    {"PopFont", -1, false, "Font"},
    {"KaraMon", -1, false, "Karaoke Monitor"},
    {"ModTestoK", -1, true, "Karaoke Monitor Mode"},
    {"Txt1k", -1, true, "Lyravox Classic"},
    {"Txt2k", -1, true, "Modern Style - 4 lines"},
    {"Txt3k", -1, true, "Reading mode 4+1"},
    {"Txt4k", -1, true, "Karaoke Zoom Mode"},
    {"Txt5k", -1, true, "No Karaoke"},
    {"basekmn", 0, false, "22 pt."},
    {"basekmn", 1, false, "26 pt."},
    {"basekmn", 2, false, "30 pt."},
    {"basekmn", 3, false, "34 pt."},
    {"basekmn", 4, false, "40 pt."},
    {"basekmn", 5, false, "46 pt."},
    {"basekmn", 6, false, "52 pt."},
    {"basekmn", 7, false, "60 pt."},
    {"basekmn", 8, false, "72 pt."},
    {"PopCloneMonitorScrn", -1, false, "Clone Monitor"},
    {"PopBloccaTasti", -1, true, "Lock keyboard [Ctrl +S]"},
    {"panic", -1, true, "Stop-Panic"},
    {"LoadFile", -1, true, "Load File"},
    {"SavingFileMenu", -1, false, "Save File"},
    {"menuFolder", -1, false, "Folder"},
    {"popMenuF11", -1, false, "F11"},
    {"popMenuF12", -1, false, "F12"},
    {"FileLoadF10", -1, true, "Load List F10"},
    {"fileSf10", -1, true, "Save List F10"},
    {"PopStopAll", -1, true, "Stop at the end of every song"},
    {"PopStopIfBook", -1, true, "Stop song even if booked"},
    {"PopRandom", -1, true, "Next song in random-mode"},
    {"popAutoLockK", -1, true, "Autolock keyboard"},
    {"PopRiduciAIcona", -1, true, "Minimize Screen"},
    {"Close", -1, true, "Close"},
    {"PopOpzioni", -1, true, "Options"},
    {"SongListEditor", -1, false, "Song List Editor"},
    {"MixingEditor", -1, false, "Mixing Editor"},
    {"SoundBankEditor", -1, false, "Sound Bank Editor"},
    {"SiaeListMen", -1, true, "Executed Songs"},
    {"SalvataggioFisicoSong", -1, true, "Save Song"},
    {"PopSyncrotext", -1, true, "Lyrics / Chords Syncronization"},
    {"PopMasterTone", -1, true, "Master Transpose"},
    {"ExtraSoundEditor", -1, false, "Voice List Editor"},
    {"popLyravoxDP", -1, false, "Lyravox Digital Piano [Ctrl + Alt + W]"},
    {"popVsti", -1, true, "Display VSTi"},
    {"popSynthLSE", -1, true, "LSE Lyravox Synth Engine options"},
    {"popLyravoxAudio", -1, true, "Lyravox Audio Options"},
    {"popAutoChords", -1, true, "Auto-Extraction chords from midifiles"},
    {"popKeyboard", -1, false, "Piano Key"},
    {"popUserDrums", -1, true, "User DrumKits"},
    {"popMidiInControl", -1, false, "popMidiInControl"},
    {"PopLXCDP", -1, true, "Start Lyravox CD Player"},
    {"PopTuner", -1, true, "Guitar tuner"},
    {"popWebSearch", -1, true, "Search a midi file on the web"},
    {"PopGuida", -1, true, "Guide"},
    {"PopSupport", -1, true, "Support"},
    {"PopAggiornamenti", -1, true, "Updates"},
    {"PopOnOff", -1, false, "On - Off"},
    {"PopSolo", -1, false, "Solo"},
    {"PopALL", -1, false, "All On"},
    {"PopDrmEdit", -1, false, "Drum Editing"},
    {"popSuondEdit", -1, false, "User Sounds Edit"},
    {"PopSuoundBankInfo", -1, false, "(PC,MSB,LSB)"},
    {"popSonglistonlie", -1, false, "Songlist ONLINE"},
    {"PopOpSonglistTemp", 10, false, "SongList Temp - F10"},
    {"PopOpSonglistF11", 41, false, "SongList Folder 1 - F11"},
    {"PopOpSonglistF12", 42, false, "SongList Folder 2 - F12"},
    {"PopALLDATABASE", -1, true, "The entire database"},
    {"popListClose", -1, true, "Close"},
    {"PopIntoF10", -1, false, "Aggiungi a F10 - Lista temporanea"},
    {"PopDelFromF10", -1, true, "Delete Item from F10"},
    {"PopSvuotaF10", -1, false, "Svuota F10 - Lista temporanea"},
    {"PopLoadF10", -1, true, "Load List F10"},
    {"PopSaveF10", -1, true, "Save List F10"},
    {"PopResetSL", -1, true, "Reset executed songs"},
    {"popSelTutti", -1, true, "Select all"},
    {"popSelNone", -1, true, "Reset selection"},
    {"PopEdit", -1, false, "Edit"},
    {"PopMultiEdit", -1, true, "MultiEdit Fields"},
    {"PopMultiTit", -1, true, "TITLE"},
    {"PopMultiInt", -1, true, "INTERPRETER"},
    {"PopMultiAut", -1, true, "AUTHOR"},
    {"PopOrdina", -1, true, "Sort A->Z"},
    {"PopOrdinaDec", -1, true, "Soft Z->A"},
    {"PopDel", -1, true, "Delete from database"},
    {"PopOrdina2", -1, true, "Sort grouped by songlist"},
    {"PopUsaNomeFile", -1, true, "Use file name as title"},
    {"PopSposta", -1, true, "Move to List ..."},
    {"PopCopiaInLista", -1, true, "Copy in List ..."},
    {"PopReplacePerc", -1, true, "Replace part of the path / File name"},
    {"PopCanaliMutiSel", -1, true, "Mute channels :"},
    {"PopCopyFile", -1, true, "Copy TO"},
    {"PopMoveFile", -1, true, "Move to"},
    {"PopDoppioni", -1, true, "Search and show duplicated files"},
    {"PopCheckFile", -1, true, "File analysis"},
    {"PopConvertTitle", -1, true, "Convert the title in.."},
    {"PopFlagTitle", 0, true, "UPPER CASE"},
    {"PopFlagTitle", 1, true, "Optimized Upper Case"},
    {"PopFlagTitle", 2, true, " '_' -> Spaces"},
    {"PopFlagTitle", 3, true, "Spaces -> '_'"},
    {"PopFlagTitle", 4, true, " '-' -> '_'"},
    {"PopFlagTitle", 5, true, " '-' -> Space"},
    {"PopFlagTitle", 6, true, "Trim Spaces start/end TITLE"},
    {"PopFlagTitle", 7, true, "Trim Spaces start/end INTERPRETER"},
    {"PopFlagTitle", 8, true, "Trim Spaces start/end AUTHOR"},
    {"PopFlagTitle", 9, true, "Automatically optimize"},
    {"PopSplitFields", -1, true, "Split Database fields"},
    {"Splitmode", 0, true, "Split: Singer - Title"},
    {"Splitmode", 1, true, "Split: Title - Singer"},
    {"PopDupica", -1, true, "Duplicate"},
    {"PopLocatefile", -1, true, "Localize file on Disk"},
    {"PopRemove", -1, true, "Remove file from disk"},
    {"ApriDB", -1, false, "Database  [Ctrl + Alt + D]"},
    {"popImport", -1, true, "Import to Database"},
    {"popSelAll", -1, true, "Select all"},
    {"popDeviceAllowCaption", -1, true, "Multiple midi outs disabled. Set 'Allow multiple midi outs' from midi option first"},
    {"Defaultdevice", -1, false, "Default Midi Out Port"},
    {"PopPerformanceView", -1, false, "Performance    [Ctrl + Alt + P]"},
    {"PopEditView", -1, false, "Edit Mode    [Ctrl + Alt + E]"},
    {"PopExplorer", -1, false, "Media Explorer  [Ctrl + Alt + M]"},
    {"PopVisDB", -1, false, "Database  [Ctrl + Alt + D]"},
    {"popCatalogue", -1, true, "Songs on-line [Ctrl + Alt + S]"},
    {"popZodadedudido", -1, false, "ZodadEdudido [Ctrl + Alt + B]"},
    {"popWdjCtrl", -1, false, "Lyravox DJ Control [Ctrl + Alt + J]"},
    {"PopKarMon", -1, false, "Karaoke Monitor  [Ctrl + K]"},
    {"PopCloneMonitor", -1, false, "Clone Monitor [Ctrl + J]"},
    {"PopMDBar", -1, false, "Melody Bar [E]"},
    {"PopChdBar", -1, false, "Chord Bar [C]"},
    {"PopChdBarMon", -1, true, "Chord Bar in karaoke monitor"},
    {"PopPianoKey", -1, false, "Piano Key"},
    {"popDB1", -1, true, "Open a database (new)"},
    {"popDB9", -1, true, "Add a Database (concatenate)"},
    {"popDB2", -1, true, "Save database"},
    {"popDB3", -1, true, "New database"},
    {"popDB4", -1, true, "Database Back Up"},
    {"popDB5", -1, true, "Restore to the previous Back Up"},
    {"popStpDB", -1, false, "Setup Database.."},
    {"popDB6", -1, true, "Import database from previous version"},
    {"popDB7", -1, true, "Import songs"},
    {"popDB8", -1, true, "Back to Performance mode"},
    {"KarMon2", -1, false, "Karaoke Monitor [Ctrl + K]"},
    {"popNewTxt", -1, true, "Insert new lyrics"},
    {"PopNewCRLF", -1, true, "Insert 'new line' ($)"},
    {"PopExcel", 0, false, "XLS"},
    {"PopExcel", 1, false, "CSV"},
    {"PopJumpto", 0, false, "0 (10)"},
    {"PopJumpto", 1, false, "1"},
    {"PopJumpto", 2, false, "2"},
    {"PopJumpto", 3, false, "3"},
    {"PopJumpto", 4, false, "4"},
    {"PopJumpto", 5, false, "5"},
    {"PopJumpto", 6, false, "6"},
    {"PopJumpto", 7, false, "7"},
    {"PopJumpto", 8, false, "8"},
    {"PopJumpto", 9, false, "9"},
    {"PopJumpto", 99, false, "Delete/Remove"},
    {"popFavorite", 0, false, "/"},
    {"popSongDemo", -1, false, "Demo Songs"},
    {"popMoreSongs", -1, false, "More Songs"},
    {"popMoreBasiOnline", -1, true, "Songs on-line [Ctrl + Alt + S]"},
    {"popExtraLvd", -1, false, "Lyravox Video Edition"},
    {"popExtraPro", -1, false, "Lyravox Pro"},
    {"popExtraProSynth", -1, false, "Lyravox Pro Synth"},
    {"PopNotifies", -1, true, "Notifications center"},
};

// Each test calls StartIn first, because the window, the captions and the device items are read
// from the program that it starts. Menus() and Main() ask for the current program at each call, so
// they stay right after a second StartIn in the same test.
class MenuWindow : public AppFixture {
 protected:
  // The program started on a prepared folder whose lang.def names `language`.
  void StartIn(const std::string& language) {
    // The order matters. The folder has to be prepared before lang.def can be written into it, and
    // the file has to be there when the start-up chooses the language. The restart lets one test
    // go through this once for each language.
    Restart();
    // ASSERT macros return from the function they stand in, so this helper has to stay void.
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before StartUp runs. It holds just the language name, without a line end.
    std::ofstream(app().InProgramFolder("lang.def"), std::ios::binary) << language;
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  BrowseW& Menus() { return app().browseW(); }
  Mainw& Main() { return app().mainw(); }

  // The names of the shown items of the popup that `open` shows; `open` returns once it is
  // closed, which this does as soon as the popup is up. Empty when no popup came.
  std::vector<std::string> PoppedUp(const std::function<void()>& open) {
    // The lambda below fills this by reference. It can do so because the timer lives in the same
    // function and cannot fire after the return.
    std::vector<std::string> names;
    QTimer look;
    look.setSingleShot(true);
    // The connection ends with the timer. When `open` returns without having shown a popup, the
    // timer is destroyed unfired and the names stay empty.
    QObject::connect(&look, &QTimer::timeout, [&] {
      // A popup that is not a QMenu, such as the list of a combo box, fails the cast and adds no
      // names.
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        names = ShownNames(*menu);
        // The menu's own name goes first. A menu with no shown items is thereby still different
        // from no popup at all.
        names.insert(names.begin(), menu->objectName().toStdString());
        // Closing the menu ends its nested event loop, and only then does `open` return to this
        // function.
        menu->close();
      }
    });
    // The timer has to be started before `open`, which blocks while the menu is up. An interval of
    // 0 makes it fire from the menu's own event loop; started afterwards it would come too late to
    // look at the menu or close it.
    look.start(0);
    open();
    return names;
  }
};

// The Italian texts whose English text is this one (a few English texts have two entries).
std::set<std::string> ItalianFor(const std::string& english) {
  // LangTable reports the number of its rows through this argument, and the loop below relies on
  // it.
  int count = 0;
  const LangRow* rows = LangTable(count);
  // A set, because the same English text can stand beside different Italian ones. A text that is
  // not in the table gives an empty set, which the caller has to check for.
  std::set<std::string> italian;
  // The comparison is by exact content, so the leading blank of a caption such as " '_' -> Spaces"
  // counts.
  for (int i = 0; i < count; ++i)
    if (english == rows[i].en) italian.insert(rows[i].it);
  return italian;
}

// Compares the whole tree with the table: first the names and order of the menus, then the
// flattened list of shown items in each. An item that is added, hidden or moved shows up as a
// difference in its menu's row.
TEST_F(MenuWindow, LoadedTreeShowsTheDesignedItemsOfTwentyMenus) {
  StartIn("EN");
  std::vector<std::string> menus;
  for (const MenuCase& c : kShownItems) menus.push_back(c.menu);
  std::vector<std::string> loaded;
  for (const QString& name : Menus().MenuNames()) loaded.push_back(name.toStdString());
  // This check does not stop the test, so the contents of the menus are still compared after a
  // difference in the list of names.
  EXPECT_EQ(loaded, menus);
  for (const MenuCase& c : kShownItems) {
    const QMenu* menu = Menus().Menu(QString::fromLatin1(c.menu));
    // A menu that is not found has to end the test here, since the next line dereferences the
    // pointer.
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(ShownNames(*menu), Words(c.shown)) << c.menu;
  }
  // Hidden by the load even where the settings would allow them.
  for (const char* name : {"popLyravoxDP", "popVsti", "popSynthLSE"})
    EXPECT_FALSE(Menus().Item(QString::fromLatin1(name))->isVisible()) << name;
  // The check marks of the design.
  EXPECT_TRUE(Menus().Item("PopPerformanceView")->isChecked());
  // Item() is called without an index for entries that are not part of an array.
  EXPECT_TRUE(Menus().Item("PopDimMax")->isChecked());
  // The menus take the mouse: the window that owns them is never shown, but not disabled.
  for (const MenuCase& c : kShownItems) EXPECT_TRUE(Menus().Menu(QString::fromLatin1(c.menu))->isEnabled()) << c.menu;
}

// Runs the same caption table under both languages. A fixed caption is compared with the same text
// each time, which shows that the language does not touch it, while a language text has to change
// with lang.def.
TEST_F(MenuWindow, LanguageCaptionsFollowLangDefAndFixedOnesNever) {
  for (const char* language : {"EN", "IT"}) {
    SCOPED_TRACE(language);
    // The start comes before the items are looked up, so each round reads the captions of the
    // program started in its own language.
    StartIn(language);
    for (const CaptionCase& c : kCaptions) {
      const QAction* item = Menus().Item(QString::fromLatin1(c.item), c.index);
      ASSERT_NE(item, nullptr) << c.item << " " << c.index;
      const std::string caption = item->text().toStdString();
      // In the English run this branch takes all the rows, in the Italian run just the fixed ones.
      // "Close" is a language text, so under IT it goes to the other branch, while "Folder" is
      // expected unchanged.
      if (!c.languageText || std::string(language) == "EN") {
        EXPECT_EQ(caption, c.english) << c.item << " " << c.index;
      } else {
        // The table of cases holds no Italian. The expected text is looked up through the English
        // one, so a row needs no change when an Italian text is reworded.
        const std::set<std::string> italian = ItalianFor(c.english);
        // An empty set means that the English text is missing from the language table. Stopping
        // here reports that cause instead of a puzzling caption mismatch.
        ASSERT_FALSE(italian.empty()) << c.english;
        // Where several rows share the English text, the test cannot tell which of them the item
        // uses, so it accepts each of their Italian texts.
        EXPECT_TRUE(italian.count(caption)) << c.item << ": " << caption;
      }
    }
  }
}

struct LabelCase {
  // A pointer to a member names the label without holding a window. It is applied to the current
  // main window inside the loop.
  QLabel* Mainw::*label;
  const char* menu;
};

// The real path: a click on a status-bar label pops its menu with the shown items.
TEST_F(MenuWindow, StatusBarLabelsPopTheirMenus) {
  StartIn("EN");
  const LabelCase cases[] = {
      {&Mainw::Label5, "PopFile"},          {&Mainw::Label11, "PopVisualizzazione"},
      {&Mainw::Label7, "PopStrumenti"},     {&Mainw::LabelDatabase, "OpenDB"},
      {&Mainw::LabelExtra, "popExtra"},     {&Mainw::LabelSongs, "popDemoSongs"},
  };
  // Each round clicks one label and compares the popup with that menu's row in kShownItems, so the
  // expected items are written down in one place only.
  for (const LabelCase& c : cases) {
    QLabel* label = Main().*c.label;
    // The centre is taken from a QRectF because the mouse event wants floating-point positions,
    // both local and global.
    const QPointF centre = QRectF(label->rect()).center();
    const auto names = PoppedUp([&] {
      // A full click is a press followed by a release. The buttons held differ between them: on
      // the press the left button is down, on the release it no longer is.
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, label->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event at once, so the menu's nested loop runs inside this call,
        // where the timer of PoppedUp can reach it.
        QApplication::sendEvent(label, &click);
      }
    });
    // The list starts with the menu's name, as PoppedUp builds it. It is never empty, so a label
    // that pops nothing fails the comparison.
    std::vector<std::string> expected{c.menu};
    for (const MenuCase& m : kShownItems)
      if (std::string(m.menu) == c.menu) {
        const auto words = Words(m.shown);
        expected.insert(expected.end(), words.begin(), words.end());
      }
    EXPECT_EQ(names, expected) << c.menu;
  }
}

// Being hidden affects the display only: the item is absent from the popup, yet triggering its
// action still changes the setting and the check mark.
TEST_F(MenuWindow, HiddenItemNeverShowsYetItsActionRunsItsCommand) {
  StartIn("EN");
  const auto shown = PoppedUp([&] { Menus().PopupMenu(Menus().Menu("PopFile"), &Main()); });
  // Without this check the counts of 0 below would also hold if no menu had come up.
  ASSERT_FALSE(shown.empty());
  for (const char* hidden : {"PopStopAll", "PopStopIfBook", "PopRandom", "FileLoadF10"})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0) << hidden;

  // The check mark of PopStopAll is the opposite of AutoNext. From true, the first trigger gives
  // false and a checked item, and the second gives true and an unchecked one. Setting the value
  // first makes the starting point certain.
  S().AutoNext = true;
  QAction* stopAll = Menus().Item("PopStopAll");
  stopAll->trigger();
  EXPECT_FALSE(S().AutoNext);
  EXPECT_TRUE(stopAll->isChecked());
  stopAll->trigger();
  EXPECT_TRUE(S().AutoNext);
  EXPECT_FALSE(stopAll->isChecked());
}

TEST_F(MenuWindow, DeviceItemsFollowTheListedOutputPorts) {
  StartIn("EN");
  // The caption is the port's number, a colon and its name. The array is used from 1, which agrees
  // with DeviceNo(1) and DeviceNo(2) in kShownItems.
  EXPECT_EQ(Menus().DeviceNo[1]->text().toStdString(), "1: Port A");
  EXPECT_EQ(Menus().DeviceNo[2]->text().toStdString(), "2: Port B");
  // The items without a port behind them exist but stay hidden, up to number 16.
  for (int k = 3; k <= 16; ++k) EXPECT_FALSE(Menus().DeviceNo[size_t(k)]->isVisible()) << k;
}

TEST_F(MenuWindow, FavouriteFoldersBecomeItemsOfTheChooser) {
  StartIn("EN");
  // The file mixes blank lines with two paths and ends its lines with CR LF, which binary mode
  // writes unchanged. Blank lines neither make an item nor use up a number: /music/live becomes 1
  // and /music/R&B becomes 2.
  std::ofstream(app().InProgramFolder("lxfav.pathlist"), std::ios::binary)
      << "\r\n/music/live\r\n\r\n/music/R&B\r\n";
  app().utility().LoadFavouritePaths();
  // Item 0, the "/", does not come from the file. It is there before the load and stays in front
  // of the folders.
  EXPECT_EQ(ShownNames(*Menus().Menu("popFavoriteMenu")),
            (std::vector<std::string>{"popFavorite(0)", "popFavorite(1)", "popFavorite(2)"}));
  EXPECT_EQ(Menus().Item("popFavorite", 0)->text().toStdString(), "/");
  EXPECT_EQ(Menus().Item("popFavorite", 1)->text().toStdString(), "/music/live");
  // iconText gives the caption with its mnemonic marks removed, so this checks the ampersand as
  // the user sees it and not as it is stored.
  EXPECT_EQ(Menus().Item("popFavorite", 2)->iconText().toStdString(), "/music/R&B");
  // Reading the file again replaces the items instead of adding more.
  app().utility().LoadFavouritePaths();
  // Three again: the "/" and the two folders. Items that piled up would give five.
  EXPECT_EQ(ShownNames(*Menus().Menu("popFavoriteMenu")).size(), 3u);
}

TEST_F(MenuWindow, SongListItemsShowNameAndKeyWithAmpersandsAsTyped) {
  StartIn("EN");
  // A reference, so that the new names reach the playlist from which the menu builds its captions.
  auto& table = app().playlist().SongListTable;
  // The row in the table follows from the item's array and index: PopOpSonglist starts from 0,
  // PopOpSonglistC from 20 and PopOpSonglistSC from 30. Row 23 is therefore item 3 of the second
  // and row 31 is item 1 of the third.
  table[23].name = "Ballads";
  table[5].name = "Rock & Roll";
  // An empty name still gets its key: the stored caption is " - F1". iconText also trims the blank
  // in front, hence "- F1" in the last column.
  table[31].name = "";
  // The captions are built by this call, so the names have to be in the table before it.
  Menus().CompletaSongListName();
  // The caption as stored, and as the menu shows it.
  const std::tuple<const char*, int, const char*, const char*> cases[] = {
      {"PopOpSonglistC", 3, "Ballads - F3", "Ballads - F3"},
      {"PopOpSonglist", 5, "Rock && Roll - F5", "Rock & Roll - F5"},
      {"PopOpSonglistSC", 1, " - F1", "- F1"}};
  for (const auto& [item, index, text, shown] : cases) {
    const QAction* action = Menus().Item(item, index);
    EXPECT_EQ(action->text().toStdString(), text) << item << index;
    EXPECT_EQ(action->iconText().toStdString(), shown) << item << index;
  }
  // The temporary list keeps its fixed caption when the others are rebuilt.
  EXPECT_EQ(Menus().Item("PopOpSonglistTemp", 10)->text().toStdString(), "SongList Temp - F10");
}

TEST_F(MenuWindow, KeysReachTheDispatcherWithoutModifiers) {
  StartIn("EN");
  std::vector<std::pair<int, int>> dispatched;
  // A recorder takes the dispatcher's place, so the test sees the key code and the shift value
  // that the window hands over.
  Menus().DispatchShortcutKey = [&](int key, int shift) { dispatched.emplace_back(key, shift); };
  // Each key comes with a different set of modifiers, yet a shift value of 0 is expected for all
  // three. Qt's codes for P and Z are already 80 and 90, but its code for F3 is not 114, so that
  // key also shows the translation.
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier}, {Qt::Key_F3, Qt::ShiftModifier}, {Qt::Key_Z, Qt::NoModifier}};
  for (const auto& [key, modifiers] : keys) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&Menus(), &press);
  }
  // The dispatcher's key codes: P, F3, Z.
  EXPECT_EQ(dispatched, (std::vector<std::pair<int, int>>{{80, 0}, {114, 0}, {90, 0}}));
}

// Works on a list box of its own in a temporary folder and needs no running program.
TEST(FileListBox, ListsTheSongTypesWhateverTheirCase) {
  TempFolder folder;
  // The names cover different rules. c.Jpg and f.Kar are listed although their case is mixed;
  // b.MGV and d.doc are left out; .e.mid is left out as well, although it ends like a.mid.
  for (const char* name : {"a.mid", "b.MGV", "c.Jpg", "d.doc", ".e.mid", "f.Kar"})
    std::ofstream(folder.path() + "/" + name) << "x";
  // A folder with a song's extension, which must not appear among the files.
  std::filesystem::create_directory(folder.path() + "/g.mid");
  FileListBox list;
  // Pattern and Path are both set before Refresh, which is the call that fills List.
  list.Pattern = BrowseW::kSongFilePattern;
  list.Path = folder.path();
  list.Refresh();
  // The comparison includes the order, so the names are expected sorted.
  EXPECT_EQ(list.List, (std::vector<std::string>{"a.mid", "c.Jpg", "f.Kar"}));
  // A path that does not exist empties the list: the three names of the last refresh must not
  // remain, and the call must not throw.
  list.Path = folder.path() + "/missing";
  list.Refresh();
  EXPECT_TRUE(list.List.empty());
}

}  // namespace
