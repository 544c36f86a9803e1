// The menu tree as designed: the 20 top-level menus, each item with its caption source, its
// visible and checked flags, and whether it runs a command. User-interface thread.
#include <QAction>
#include <QMenu>
#include <cstring>
#include <iterator>
#include <vector>

#include "mainwindow/BrowseW.h"

namespace {

// Builds the window's menus from one constant table, then wires them. The rows stand in display
// order, and a row's depth alone says which menu it belongs to, so BuildMenuTree needs a single
// pass with a short array of current parents. Each item is registered by name and index, gets its
// start state from the row, and is connected to ItemChosen if it runs a command. After the pass,
// frequently used items are looked up once and kept in members, and two menus get a refresh that
// runs before they are shown. The lookups rely on the names in the table.
constexpr int kNoIndex = -1;

// Where an item's caption comes from: a language text (assigned at the load), the design's
// fixed text (the same in every language), or a text set at run time by the item's owner.
enum class Src { Lang, Fixed, Run, Separator };

// One line of the menu table. Rows are filled by position, so the field order is part of the
// table's format: swapping two of the closing flags would still compile and quietly change every
// row.
struct MenuRow {
  // A row may be at most one level deeper than the row before it, and the first row must be 0.
  // BuildMenuTree hangs a row on the latest menu one level up, so a skipped level would land in an
  // older submenu or on a null parent.
  int depth;  // 0 a top-level menu, 1 its item, 2 an item of a submenu
  // This is the key for commands_, kCheckItems and the lookups by Item and Menu, and letter case
  // counts: Popfont1 and PopFont2 are spelled differently on purpose of matching their commands.
  // The rows of an array share one name and differ in their index.
  const char* name;
  // Handlers receive this number, so it carries meaning and need not start at 0 or be dense. The
  // PopOpSonglist rows start at 1, and PopJumpto goes from 9 to 98 for its separator and 99 for
  // its last item.
  int index;  // the item's index in its array, or kNoIndex
  // Separator is tested before anything else about an item's kind. Lang adds the text number to
  // the item; Fixed and Run are built alike, both starting with the design caption.
  Src src;
  // Rows of the other sources hold 0 here and the number is not read for them. Several rows may
  // share one text: PopMinimize and PopRiduciAIcona both use 102.
  int text;             // the language text's number, for Src::Lang
  // Every item except a separator starts with this text. Run rows such as DeviceNo and BankSound
  // hold an empty string, so they stay blank until their owner sets a caption. For a top-level
  // menu and for a separator the value is not used.
  const char* caption;  // the design caption (the English text for Src::Lang)
  // A hidden row is still created and registered, so it can be found by name and shown later
  // without rebuilding the menu. Top-level rows return to the loop before this flag is read.
  bool visible;
  // The mark at the start. It is set on PopDimMax and PopPerformanceView only, and both are in
  // kCheckItems; a new row with this flag needs its name there as well, or there is no checkable
  // item to carry the mark.
  bool checked;
  // The flag has no effect on a row that opens a submenu, such as ModTesto. On a plain item
  // without an entry in commands_ it leads to the "not available yet" notice; where it is false,
  // as for popDB9, a click does nothing.
  bool command;  // choosing it runs a command
};

// clang-format off
const MenuRow kMenuTree[] = {
    {0, "popMen", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopLoad", kNoIndex, Src::Fixed, 0, "Load File", true, false, true},
    {1, "PopSaveFile", kNoIndex, Src::Fixed, 0, "Save File", false, false, true},
    {1, "popFolder", kNoIndex, Src::Fixed, 0, "Folder", true, false, true},
    {2, "PopF11", kNoIndex, Src::Fixed, 0, "F11", true, false, true},
    {2, "PopF12", kNoIndex, Src::Fixed, 0, "F12", true, false, true},
    {1, "PopFullScreen", kNoIndex, Src::Fixed, 0, "FullScreen", true, false, true},
    {1, "PopNormal", kNoIndex, Src::Fixed, 0, "Normal", true, false, true},
    {1, "PopMinimize", kNoIndex, Src::Lang, 102, "Minimize Screen", true, false, true},
    {1, "PopDimensione", kNoIndex, Src::Lang, 257, "Window Dimension", true, false, true},
    {2, "PopDim600", kNoIndex, Src::Lang, 258, "Minimum window 1024x600", true, false, true},
    {2, "PopDimMax", kNoIndex, Src::Lang, 259, "Maximum size", true, true, true},
    {2, "PopDimWin", kNoIndex, Src::Lang, 457, "Windowed", true, false, true},
    {1, "Sep0", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "ModTesto", kNoIndex, Src::Lang, 24, "Karaoke Mode", true, false, true},
    {2, "Txt1", kNoIndex, Src::Lang, 16, "Lyravox Classic", true, false, true},
    {2, "Txt2", kNoIndex, Src::Lang, 17, "Modern Style - 4 lines", true, false, true},
    {2, "Txt3", kNoIndex, Src::Lang, 18, "Reading Mode - 2 pages", true, false, true},
    {2, "Txt4", kNoIndex, Src::Lang, 19, "Reading Desk with Chords", false, false, true},
    {2, "Txt5", kNoIndex, Src::Lang, 359, "Lectern Mode 6 Lines", true, false, true},
    {2, "Txt7", kNoIndex, Src::Lang, 592, "2 lines at the top ( Mode musician )", false, false, true},
    {2, "sepnk", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {2, "Txt6", kNoIndex, Src::Lang, 20, "No Karaoke", true, false, true},
    {1, "Popfont1", kNoIndex, Src::Lang, 104, "Increase Font Size", true, false, true},
    {1, "PopFont2", kNoIndex, Src::Lang, 105, "Decrease Font Size", true, false, true},
    {1, "PopFont", kNoIndex, Src::Fixed, 0, "Font", true, false, true},
    {1, "sep4", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "KaraMon", kNoIndex, Src::Fixed, 0, "Karaoke Monitor", false, false, true},
    {1, "ModTestoK", kNoIndex, Src::Lang, 25, "Karaoke Monitor Mode", false, false, true},
    {2, "Txt1k", kNoIndex, Src::Lang, 16, "Lyravox Classic", false, false, true},
    {2, "Txt2k", kNoIndex, Src::Lang, 17, "Modern Style - 4 lines", false, false, true},
    {2, "Txt3k", kNoIndex, Src::Lang, 588, "Reading mode 4+1", false, false, true},
    {2, "Txt4k", kNoIndex, Src::Lang, 342, "Karaoke Zoom Mode", false, false, true},
    {2, "Txt5k", kNoIndex, Src::Lang, 20, "No Karaoke", false, false, true},
    {2, "sepkm", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {2, "basekmn", 0, Src::Fixed, 0, "22 pt.", true, false, true},
    {2, "basekmn", 1, Src::Fixed, 0, "26 pt.", true, false, true},
    {2, "basekmn", 2, Src::Fixed, 0, "30 pt.", true, false, true},
    {2, "basekmn", 3, Src::Fixed, 0, "34 pt.", true, false, true},
    {2, "basekmn", 4, Src::Fixed, 0, "40 pt.", true, false, true},
    {2, "basekmn", 5, Src::Fixed, 0, "46 pt.", true, false, true},
    {2, "basekmn", 6, Src::Fixed, 0, "52 pt.", true, false, true},
    {2, "basekmn", 7, Src::Fixed, 0, "60 pt.", true, false, true},
    {2, "basekmn", 8, Src::Fixed, 0, "72 pt.", true, false, true},
    {1, "sep1", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopCloneMonitorScrn", kNoIndex, Src::Fixed, 0, "Clone Monitor", false, false, true},
    {1, "sep1_1", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopBloccaTasti", kNoIndex, Src::Lang, 578, "Lock keyboard [Ctrl +S]", false, false, true},
    {1, "panic", kNoIndex, Src::Lang, 106, "Stop-Panic", true, false, true},
    {0, "PopFile", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "LoadFile", kNoIndex, Src::Lang, 101, "Load File", true, false, true},
    {1, "SavingFileMenu", kNoIndex, Src::Fixed, 0, "Save File", false, false, true},
    {1, "menuFolder", kNoIndex, Src::Fixed, 0, "Folder", true, false, true},
    {2, "popMenuF11", kNoIndex, Src::Fixed, 0, "F11", true, false, true},
    {2, "popMenuF12", kNoIndex, Src::Fixed, 0, "F12", true, false, true},
    {1, "FileLoadF10", kNoIndex, Src::Lang, 361, "Load List F10", false, false, true},
    {1, "fileSf10", kNoIndex, Src::Lang, 360, "Save List F10", false, false, true},
    {1, "sepfile2", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopStopAll", kNoIndex, Src::Lang, 13, "Stop at the end of every song", false, false, true},
    {1, "PopStopIfBook", kNoIndex, Src::Lang, 14, "Stop song even if booked", false, false, true},
    {1, "PopRandom", kNoIndex, Src::Lang, 76, "Next song in random-mode", false, false, true},
    {1, "sepfileKlock", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "popAutoLockK", kNoIndex, Src::Lang, 577, "Autolock keyboard", false, false, true},
    {1, "sepfile", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopRiduciAIcona", kNoIndex, Src::Lang, 102, "Minimize Screen", true, false, true},
    {1, "Close", kNoIndex, Src::Lang, 103, "Close", true, false, true},
    {0, "PopStrumenti", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopOpzioni", kNoIndex, Src::Lang, 96, "Options", true, false, true},
    {1, "Sep6", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "SongListEditor", kNoIndex, Src::Fixed, 0, "Song List Editor", false, false, true},
    {1, "MixingEditor", kNoIndex, Src::Fixed, 0, "Mixing Editor", false, false, true},
    {1, "SoundBankEditor", kNoIndex, Src::Fixed, 0, "Sound Bank Editor", false, false, true},
    {1, "SiaeListMen", kNoIndex, Src::Lang, 53, "Executed Songs", false, false, true},
    {1, "SalvataggioFisicoSong", kNoIndex, Src::Lang, 213, "Save Song", false, false, true},
    {1, "PopSyncrotext", kNoIndex, Src::Lang, 222, "Lyrics / Chords Syncronization", false, false, true},
    {1, "PopMasterTone", kNoIndex, Src::Lang, 368, "Master Transpose", false, false, true},
    {1, "ExtraSoundEditor", kNoIndex, Src::Fixed, 0, "Voice List Editor", false, false, true},
    {1, "popLyravoxDP", kNoIndex, Src::Fixed, 0, "Lyravox Digital Piano [Ctrl + Alt + W]", false, false, true},
    {1, "popVsti", kNoIndex, Src::Lang, 460, "Display VSTi", false, false, true},
    {1, "popSynthLSE", kNoIndex, Src::Lang, 467, "LSE Lyravox Synth Engine options", false, false, true},
    {1, "popLyravoxAudio", kNoIndex, Src::Lang, 511, "Lyravox Audio Options", false, false, true},
    {1, "popAutoChords", kNoIndex, Src::Lang, 517, "Auto-Extraction chords from midifiles", false, false, true},
    {1, "sep7", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "popKeyboard", kNoIndex, Src::Fixed, 0, "Piano Key", true, false, true},
    {1, "popUserDrums", kNoIndex, Src::Lang, 582, "User DrumKits", false, false, true},
    {1, "popMidiInControl", kNoIndex, Src::Fixed, 0, "popMidiInControl", false, false, true},
    {1, "PopLXCDP", kNoIndex, Src::Lang, 249, "Start Lyravox CD Player", true, false, true},
    {1, "PopTuner", kNoIndex, Src::Lang, 513, "Guitar tuner", true, false, true},
    {1, "popWebSearch", kNoIndex, Src::Lang, 574, "Search a midi file on the web", true, false, true},
    {1, "sep8", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopGuida", kNoIndex, Src::Lang, 98, "Guide", true, false, true},
    {1, "PopSupport", kNoIndex, Src::Lang, 99, "Support", true, false, true},
    {1, "PopAggiornamenti", kNoIndex, Src::Lang, 100, "Updates", true, false, true},
    {0, "PopVoiceList", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopDettagli", kNoIndex, Src::Run, 0, "Channel Details", true, false, true},
    {1, "PopOnOff", kNoIndex, Src::Fixed, 0, "On - Off", true, false, true},
    {1, "PopSolo", kNoIndex, Src::Fixed, 0, "Solo", true, false, true},
    {1, "PopALL", kNoIndex, Src::Fixed, 0, "All On", true, false, true},
    {1, "sepDrm", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopDrmEdit", kNoIndex, Src::Fixed, 0, "Drum Editing", false, false, true},
    {1, "popSuondEdit", kNoIndex, Src::Fixed, 0, "User Sounds Edit", false, false, true},
    {1, "sepUsr", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopSuoundBankInfo", kNoIndex, Src::Fixed, 0, "(PC,MSB,LSB)", false, false, true},
    {0, "PopSngList", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popSonglistonlie", kNoIndex, Src::Fixed, 0, "Songlist ONLINE", true, false, true},
    {1, "seplisti", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "SLnormal", kNoIndex, Src::Run, 0, "SongList F1..F9", true, false, true},
    {2, "PopOpSonglist", 1, Src::Run, 0, "SongList 1 - F1", true, false, true},
    {2, "PopOpSonglist", 2, Src::Run, 0, "SongList 2 - F2", true, false, true},
    {2, "PopOpSonglist", 3, Src::Run, 0, "SongList 3 - F3", true, false, true},
    {2, "PopOpSonglist", 4, Src::Run, 0, "SongList 4 - F4", true, false, true},
    {2, "PopOpSonglist", 5, Src::Run, 0, "SongList 5 - F5", true, false, true},
    {2, "PopOpSonglist", 6, Src::Run, 0, "SongList 6 - F6", true, false, true},
    {2, "PopOpSonglist", 7, Src::Run, 0, "SongList 7 - F7", true, false, true},
    {2, "PopOpSonglist", 8, Src::Run, 0, "SongList 8 - F8", true, false, true},
    {2, "PopOpSonglist", 9, Src::Run, 0, "SongList 9 - F9", true, false, true},
    {1, "SLshift", kNoIndex, Src::Run, 0, "Shift + F1..F10", false, false, true},
    {2, "PopOpSonglistS", 1, Src::Run, 0, "SongList 11 - F1", true, false, true},
    {2, "PopOpSonglistS", 2, Src::Run, 0, "SongList 12 - F2", true, false, true},
    {2, "PopOpSonglistS", 3, Src::Run, 0, "SongList 13 - F3", true, false, true},
    {2, "PopOpSonglistS", 4, Src::Run, 0, "SongList 14 - F4", true, false, true},
    {2, "PopOpSonglistS", 5, Src::Run, 0, "SongList 15 - F5", true, false, true},
    {2, "PopOpSonglistS", 6, Src::Run, 0, "SongList 16 - F6", true, false, true},
    {2, "PopOpSonglistS", 7, Src::Run, 0, "SongList 17 - F7", true, false, true},
    {2, "PopOpSonglistS", 8, Src::Run, 0, "SongList 18 - F8", true, false, true},
    {2, "PopOpSonglistS", 9, Src::Run, 0, "SongList 19 - F9", true, false, true},
    {2, "PopOpSonglistS", 10, Src::Run, 0, "SongList 20 - F10", true, false, true},
    {1, "SLcontrol", kNoIndex, Src::Run, 0, "Ctrl + F1..F10", false, false, true},
    {2, "PopOpSonglistC", 1, Src::Run, 0, "SongList 21 - F1", true, false, true},
    {2, "PopOpSonglistC", 2, Src::Run, 0, "SongList 22 - F2", true, false, true},
    {2, "PopOpSonglistC", 3, Src::Run, 0, "SongList 23 - F3", true, false, true},
    {2, "PopOpSonglistC", 4, Src::Run, 0, "SongList 24 - F4", true, false, true},
    {2, "PopOpSonglistC", 5, Src::Run, 0, "SongList 25 - F5", true, false, true},
    {2, "PopOpSonglistC", 6, Src::Run, 0, "SongList 26 - F6", true, false, true},
    {2, "PopOpSonglistC", 7, Src::Run, 0, "SongList 27 - F7", true, false, true},
    {2, "PopOpSonglistC", 8, Src::Run, 0, "SongList 28 - F8", true, false, true},
    {2, "PopOpSonglistC", 9, Src::Run, 0, "SongList 29 - F9", true, false, true},
    {2, "PopOpSonglistC", 10, Src::Run, 0, "SongList 30 - F10", true, false, true},
    {1, "SLshiftcontrol", kNoIndex, Src::Run, 0, "Shift + Ctrl F1..F10", false, false, true},
    {2, "PopOpSonglistSC", 1, Src::Run, 0, "SongList 31 - F1", true, false, true},
    {2, "PopOpSonglistSC", 2, Src::Run, 0, "SongList 32 - F2", true, false, true},
    {2, "PopOpSonglistSC", 3, Src::Run, 0, "SongList 33 - F3", true, false, true},
    {2, "PopOpSonglistSC", 4, Src::Run, 0, "SongList 34 - F4", true, false, true},
    {2, "PopOpSonglistSC", 5, Src::Run, 0, "SongList 35 - F5", true, false, true},
    {2, "PopOpSonglistSC", 6, Src::Run, 0, "SongList 36 - F6", true, false, true},
    {2, "PopOpSonglistSC", 7, Src::Run, 0, "SongList 37 - F7", true, false, true},
    {2, "PopOpSonglistSC", 8, Src::Run, 0, "SongList 38 - F8", true, false, true},
    {2, "PopOpSonglistSC", 9, Src::Run, 0, "SongList 39 - F9", true, false, true},
    {2, "PopOpSonglistSC", 10, Src::Run, 0, "SongList 40 - F10", true, false, true},
    {1, "PopOpSonglistTemp", 10, Src::Fixed, 0, "SongList Temp - F10", true, false, true},
    {1, "PopOpSonglistF11", 41, Src::Fixed, 0, "SongList Folder 1 - F11", true, false, true},
    {1, "PopOpSonglistF12", 42, Src::Fixed, 0, "SongList Folder 2 - F12", true, false, true},
    {1, "sep2", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopALLDATABASE", kNoIndex, Src::Lang, 144, "The entire database", true, false, true},
    {1, "sep3", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "popListClose", kNoIndex, Src::Lang, 103, "Close", false, false, true},
    {0, "popOnList", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "Prenota", kNoIndex, Src::Run, 0, "Book Song :", true, false, true},
    {1, "Sep04", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "QuickEdit", kNoIndex, Src::Run, 0, "Quick Edit", false, false, true},
    {1, "PopPick", kNoIndex, Src::Run, 0, "", false, false, true},
    {1, "PopRelease", kNoIndex, Src::Run, 0, "", false, false, true},
    {1, "SepOnl", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopIntoF10", kNoIndex, Src::Fixed, 0, "Aggiungi a F10 - Lista temporanea", true, false, true},
    {1, "PopDelFromF10", kNoIndex, Src::Lang, 593, "Delete Item from F10", true, false, true},
    {1, "PopSvuotaF10", kNoIndex, Src::Fixed, 0, "Svuota F10 - Lista temporanea", true, false, true},
    {1, "sepf10", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopLoadF10", kNoIndex, Src::Lang, 361, "Load List F10", false, false, true},
    {1, "PopSaveF10", kNoIndex, Src::Lang, 360, "Save List F10", false, false, true},
    {1, "sepsl", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "PopResetSL", kNoIndex, Src::Lang, 484, "Reset executed songs", false, false, true},
    {0, "popDB", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popSelTutti", kNoIndex, Src::Lang, 60, "Select all", true, false, true},
    {1, "popSelNone", kNoIndex, Src::Lang, 59, "Reset selection", true, false, true},
    {1, "Sepseldb", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopEdit", kNoIndex, Src::Fixed, 0, "Edit", true, false, true},
    {1, "PopMultiEdit", kNoIndex, Src::Lang, 494, "MultiEdit Fields", false, false, true},
    {2, "PopMultiTit", kNoIndex, Src::Lang, 495, "TITLE", true, false, true},
    {2, "PopMultiInt", kNoIndex, Src::Lang, 496, "INTERPRETER", true, false, true},
    {2, "PopMultiAut", kNoIndex, Src::Lang, 497, "AUTHOR", true, false, true},
    {1, "PopOrdina", kNoIndex, Src::Lang, 314, "Sort A->Z", true, false, true},
    {1, "PopOrdinaDec", kNoIndex, Src::Lang, 325, "Soft Z->A", true, false, true},
    {1, "PopDel", kNoIndex, Src::Lang, 50, "Delete from database", true, false, true},
    {1, "PopOrdina2", kNoIndex, Src::Lang, 313, "Sort grouped by songlist", false, false, true},
    {1, "PopUsaNomeFile", kNoIndex, Src::Lang, 71, "Use file name as title", true, false, true},
    {1, "PopSposta", kNoIndex, Src::Lang, 146, "Move to List ...", true, false, true},
    {1, "PopCopiaInLista", kNoIndex, Src::Lang, 442, "Copy in List ...", false, false, true},
    {1, "PopReplacePerc", kNoIndex, Src::Lang, 88, "Replace part of the path / File name", false, false, true},
    {1, "PopCanaliMutiSel", kNoIndex, Src::Lang, 45, "Mute channels :", false, false, true},
    {1, "PopCopyFile", kNoIndex, Src::Lang, 241, "Copy TO", false, false, true},
    {1, "PopMoveFile", kNoIndex, Src::Lang, 145, "Move to", false, false, true},
    {1, "PopDoppioni", kNoIndex, Src::Lang, 380, "Search and show duplicated files", false, false, true},
    {1, "PopCheckFile", kNoIndex, Src::Lang, 267, "File analysis", false, false, true},
    {1, "PopConvertTitle", kNoIndex, Src::Lang, 353, "Convert the title in..", false, false, true},
    {2, "PopFlagTitle", 0, Src::Lang, 354, "UPPER CASE", true, false, true},
    {2, "PopFlagTitle", 1, Src::Lang, 355, "Optimized Upper Case", true, false, true},
    {2, "PopFlagTitle", 2, Src::Lang, 357, " '_' -> Spaces", true, false, true},
    {2, "PopFlagTitle", 3, Src::Lang, 356, "Spaces -> '_'", true, false, true},
    {2, "PopFlagTitle", 4, Src::Lang, 426, " '-' -> '_'", true, false, true},
    {2, "PopFlagTitle", 5, Src::Lang, 427, " '-' -> Space", true, false, true},
    {2, "PopFlagTitle", 6, Src::Lang, 480, "Trim Spaces start/end TITLE", true, false, true},
    {2, "PopFlagTitle", 7, Src::Lang, 481, "Trim Spaces start/end INTERPRETER", true, false, true},
    {2, "PopFlagTitle", 8, Src::Lang, 482, "Trim Spaces start/end AUTHOR", true, false, true},
    {2, "PopFlagTitle", 9, Src::Lang, 245, "Automatically optimize", true, false, true},
    {1, "PopSplitFields", kNoIndex, Src::Lang, 434, "Split Database fields", false, false, true},
    {2, "Splitmode", 0, Src::Lang, 435, "Split: Singer - Title", true, false, true},
    {2, "Splitmode", 1, Src::Lang, 436, "Split: Title - Singer", true, false, true},
    {1, "PopDupica", kNoIndex, Src::Lang, 318, "Duplicate", false, false, true},
    {1, "PopLocatefile", kNoIndex, Src::Lang, 600, "Localize file on Disk", false, false, true},
    {1, "PopRemove", kNoIndex, Src::Lang, 404, "Remove file from disk", true, false, true},
    {0, "OpenDB", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "ApriDB", kNoIndex, Src::Fixed, 0, "Database  [Ctrl + Alt + D]", true, false, true},
    {0, "PopDataImport", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popImport", kNoIndex, Src::Lang, 147, "Import to Database", true, false, true},
    {1, "popSelAll", kNoIndex, Src::Lang, 148, "Select all", true, false, true},
    {0, "popDeviceAllow", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popDeviceAllowCaption", kNoIndex, Src::Lang, 554, "Multiple midi outs disabled. Set 'Allow multiple midi outs' from midi option first", true, false, false},
    {0, "popDevice", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "Defaultdevice", kNoIndex, Src::Fixed, 0, "Default Midi Out Port", true, false, true},
    {1, "sep5", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "DeviceNo", 1, Src::Run, 0, "", true, false, true},
    {1, "DeviceNo", 2, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 3, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 4, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 5, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 6, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 7, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 8, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 9, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 10, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 11, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 12, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 13, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 14, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 15, Src::Run, 0, "", false, false, true},
    {1, "DeviceNo", 16, Src::Run, 0, "", false, false, true},
    {0, "PopSuoni", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "BankSound", 0, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 1, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 2, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 3, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 4, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 5, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 6, Src::Run, 0, "", true, false, true},
    {1, "BankSound", 7, Src::Run, 0, "", true, false, true},
    {1, "sepSN", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "Extra_Voice", 0, Src::Run, 0, "Extra_Voice", false, false, true},
    {0, "PopVisualizzazione", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopPerformanceView", kNoIndex, Src::Fixed, 0, "Performance    [Ctrl + Alt + P]", true, true, true},
    {1, "PopEditView", kNoIndex, Src::Fixed, 0, "Edit Mode    [Ctrl + Alt + E]", false, false, true},
    {1, "PopExplorer", kNoIndex, Src::Fixed, 0, "Media Explorer  [Ctrl + Alt + M]", false, false, true},
    {1, "PopVisDB", kNoIndex, Src::Fixed, 0, "Database  [Ctrl + Alt + D]", true, false, true},
    {1, "popCatalogue", kNoIndex, Src::Lang, 611, "Songs on-line [Ctrl + Alt + S]", true, false, true},
    {1, "visSep", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "popZodadedudido", kNoIndex, Src::Fixed, 0, "ZodadEdudido [Ctrl + Alt + B]", true, false, true},
    {1, "popWdjCtrl", kNoIndex, Src::Fixed, 0, "Lyravox DJ Control [Ctrl + Alt + J]", true, false, true},
    {1, "PopKarMon", kNoIndex, Src::Fixed, 0, "Karaoke Monitor  [Ctrl + K]", false, false, true},
    {1, "PopCloneMonitor", kNoIndex, Src::Fixed, 0, "Clone Monitor [Ctrl + J]", false, false, true},
    {1, "PopMDBar", kNoIndex, Src::Fixed, 0, "Melody Bar [E]", true, false, true},
    {1, "PopChdBar", kNoIndex, Src::Fixed, 0, "Chord Bar [C]", false, false, true},
    {1, "PopChdBarMon", kNoIndex, Src::Lang, 441, "Chord Bar in karaoke monitor", false, false, true},
    {1, "PopPianoKey", kNoIndex, Src::Fixed, 0, "Piano Key", true, false, true},
    {0, "DBMenu", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popDB1", kNoIndex, Src::Lang, 64, "Open a database (new)", true, false, true},
    {1, "popDB9", kNoIndex, Src::Lang, 594, "Add a Database (concatenate)", false, false, false},
    {1, "popDB2", kNoIndex, Src::Lang, 65, "Save database", true, false, true},
    {1, "popDB3", kNoIndex, Src::Lang, 66, "New database", true, false, true},
    {1, "popDB4", kNoIndex, Src::Lang, 288, "Database Back Up", false, false, true},
    {1, "popDB5", kNoIndex, Src::Lang, 289, "Restore to the previous Back Up", false, false, true},
    {1, "popStpDB", kNoIndex, Src::Fixed, 0, "Setup Database..", false, false, true},
    {1, "SepDB1", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "popDB6", kNoIndex, Src::Lang, 254, "Import database from previous version", true, false, true},
    {1, "popDB7", kNoIndex, Src::Lang, 68, "Import songs", true, false, true},
    {1, "SepDB3", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "popDB8", kNoIndex, Src::Lang, 63, "Back to Performance mode", true, false, true},
    {1, "sepdb4", kNoIndex, Src::Separator, 0, "-", false, false, false},
    {1, "KarMon2", kNoIndex, Src::Fixed, 0, "Karaoke Monitor [Ctrl + K]", false, false, true},
    {0, "PopEditTXT", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popNewTxt", kNoIndex, Src::Lang, 376, "Insert new lyrics", true, false, true},
    {1, "PopNewCRLF", kNoIndex, Src::Lang, 377, "Insert 'new line' ($)", true, false, true},
    {0, "PopEXPORTxls", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopExcel", 0, Src::Fixed, 0, "XLS", true, false, true},
    {1, "PopExcel", 1, Src::Fixed, 0, "CSV", true, false, true},
    {0, "PopLocStruttura", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "PopJumpto", 0, Src::Fixed, 0, "0 (10)", true, false, true},
    {1, "PopJumpto", 1, Src::Fixed, 0, "1", true, false, true},
    {1, "PopJumpto", 2, Src::Fixed, 0, "2", true, false, true},
    {1, "PopJumpto", 3, Src::Fixed, 0, "3", true, false, true},
    {1, "PopJumpto", 4, Src::Fixed, 0, "4", true, false, true},
    {1, "PopJumpto", 5, Src::Fixed, 0, "5", true, false, true},
    {1, "PopJumpto", 6, Src::Fixed, 0, "6", true, false, true},
    {1, "PopJumpto", 7, Src::Fixed, 0, "7", true, false, true},
    {1, "PopJumpto", 8, Src::Fixed, 0, "8", true, false, true},
    {1, "PopJumpto", 9, Src::Fixed, 0, "9", true, false, true},
    {1, "PopJumpto", 98, Src::Separator, 0, "-", true, false, false},
    {1, "PopJumpto", 99, Src::Fixed, 0, "Delete/Remove", true, false, true},
    {0, "popFavoriteMenu", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popFavorite", 0, Src::Fixed, 0, "/", true, false, true},
    {0, "popDemoSongs", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popSongDemo", kNoIndex, Src::Fixed, 0, "Demo Songs", true, false, true},
    {1, "sepdemos1", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "popMoreSongs", kNoIndex, Src::Fixed, 0, "More Songs", true, false, true},
    {2, "popMoreBasiOnline", kNoIndex, Src::Lang, 611, "Songs on-line [Ctrl + Alt + S]", true, false, true},
    {2, "popMoreSongItems", 0, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 1, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 2, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 3, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 4, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 5, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 6, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 7, Src::Run, 0, "", false, false, true},
    {2, "popMoreSongItems", 8, Src::Run, 0, "", false, false, true},
    {0, "popExtra", kNoIndex, Src::Fixed, 0, "", true, false, false},
    {1, "popExtraLvd", kNoIndex, Src::Fixed, 0, "Lyravox Video Edition", true, false, true},
    {1, "popExtraPro", kNoIndex, Src::Fixed, 0, "Lyravox Pro", true, false, true},
    {1, "popExtraProSynth", kNoIndex, Src::Fixed, 0, "Lyravox Pro Synth", true, false, true},
    {1, "popsep13", kNoIndex, Src::Separator, 0, "-", true, false, false},
    {1, "PopNotifies", kNoIndex, Src::Lang, 607, "Notifications center", true, false, true},
};
// clang-format on

// The items whose check marks the commands, the View label and the start-up set.
const char* const kCheckItems[] = {
    "PopDim600", "PopDimMax", "PopDimWin", "Txt1", "Txt2", "Txt3", "Txt4", "Txt5", "Txt6", "Txt7",
    "Txt1k", "Txt2k", "Txt3k", "Txt4k", "Txt5k", "basekmn", "KaraMon", "PopCloneMonitorScrn",
    "PopStopAll", "PopStopIfBook", "PopRandom", "popAutoLockK", "PopPerformanceView", "PopEditView",
    "PopExplorer", "popCatalogue", "popZodadedudido", "popWdjCtrl", "PopKarMon", "PopCloneMonitor",
    "PopMDBar", "PopChdBar", "PopChdBarMon", "PopPianoKey", "KarMon2"};

// Looks the name up in kCheckItems by walking the list, which is short and searched only while the
// tree is built. The index plays no part, so the single entry basekmn makes all nine size items
// checkable.
bool CarriesCheckMark(const char* name) {
  // The array's size is known to the loop, so the list needs no closing null entry and a new name
  // can go anywhere in it.
  for (const char* item : kCheckItems)
    if (std::strcmp(item, name) == 0) return true;
  // A name that is absent gives a plain item without a mark. ItemChosen then skips its step of
  // putting the mark back, since that is done for checkable items alone.
  return false;
}

}  // namespace

// Walks the table once, creating menus, submenus and items, then fills the members that point at
// single items and connects the refresh of two menus. The lookups and connections after the loop
// need the complete tree. A second call would append every top-level name to menuNames_ again, so
// it is meant to run once for a window.
void BrowseW::BuildMenuTree() {
  // The number of rows comes from the array itself, so rows can be added or removed without
  // changing a count. It also bounds the look at the following row further down.
  const size_t count = std::size(kMenuTree);
  // Slot d holds the latest menu opened at depth d. A row of depth 1 hangs on slot 0 and a row of
  // depth 2 on slot 1; slot 2 would serve a third level, which the table does not use.
  std::vector<QMenu*> parents(3, nullptr);
  // An index is used here in place of a range loop because deciding whether a row opens a submenu
  // takes a look at row r + 1.
  for (size_t r = 0; r < count; ++r) {
    const MenuRow& row = kMenuTree[r];
    const QString name = QString::fromLatin1(row.name);
    // Of a depth 0 row only the name is used. Its caption, flags and source are skipped by the
    // continue below, and no item is registered for it, so it is found through Menu and not
    // through Item.
    if (row.depth == 0) {
      // The window is the parent, so Qt deletes the menu together with it. The items and submenus
      // added below belong to their menus and go the same way.
      auto* menu = new QMenu(this);
      menu->setObjectName(name);
      // Top-level menus and submenus share this map, so no submenu may have the name of a
      // top-level menu: the later row would replace the earlier entry.
      menus_[name] = menu;
      // Only top-level menus are listed here, in table order. Submenus go into menus_ alone.
      menuNames_.push_back(name);
      // From here on, depth 1 rows go into this menu. Slot 1 keeps the previous menu's last
      // submenu until a new one replaces it, which does no harm as long as each depth 2 row
      // follows a row that opens its submenu.
      parents[0] = menu;
      continue;
    }
    // For PopF11, of depth 2, this is slot 1, which the row popFolder filled just before. For
    // popFolder itself, of depth 1, it is slot 0, the menu popMen.
    QMenu* parent = parents[size_t(row.depth - 1)];
    // Captions are read as UTF-8 while names are read as Latin-1, so letters beyond ASCII belong
    // in captions only; names have to equal the literals used for the lookups.
    const QString caption = QString::fromUtf8(row.caption);
    // No field marks a submenu; the next row being deeper does. SLnormal at depth 1 is followed by
    // PopOpSonglist at depth 2 and so becomes a submenu, while PopLoad is followed by another
    // depth 1 row and stays an item. The bound is checked first, because the last row has no
    // successor.
    const bool opensSubmenu = r + 1 < count && kMenuTree[r + 1].depth > row.depth;
    QAction* item;
    // A separator must not be followed by a deeper row. This branch wins over the submenu test and
    // leaves the parent slot unchanged, so the deeper row would end up in an older submenu.
    if (row.src == Src::Separator) {
      // The separator is an action as well, so it continues through the registration and the
      // visibility step below like the others. That is how sep1 can start hidden.
      item = parent->addSeparator();
    } else if (opensSubmenu) {
      // The parent menu owns the submenu. Its caption is given here because addMenu takes a
      // finished menu, not a text.
      auto* submenu = new QMenu(caption, parent);
      submenu->setObjectName(name);
      menus_[name] = submenu;
      // Stored under the row's own depth, so that the deeper rows that follow find it at their
      // depth minus 1.
      parents[size_t(row.depth)] = submenu;
      // What comes back is the action that stands for the submenu in its parent, so hiding it
      // hides the whole branch. SLshift starts hidden this way although its ten rows are all
      // marked visible.
      item = parent->addMenu(submenu);
    } else {
      item = parent->addAction(caption);
      // Only plain items get here; submenus and separators carry no mark. Qt flips the mark of a
      // checkable item on each click before the handler runs, which ItemChosen allows for.
      item->setCheckable(CarriesCheckMark(row.name));
    }
    // Makes the item available to Item under its name and index. A submenu is thus known twice by
    // one name: Item gives its action in the parent menu, Menu gives the submenu itself.
    AddItem(item, name, row.index);
    // Set for every kind of row, after the branches, so separators and submenus obey the table's
    // flag in the same way as items.
    item->setVisible(row.visible);
    // This sets the mark without running the item's command, since Qt emits toggled for it and not
    // triggered, the signal connected below.
    item->setChecked(row.checked);
    // The number stays on the item, so the caption can be replaced later without going back to the
    // table. Items of other sources do not get the property: PopMinimize carries 102, while
    // PopLoad carries none. On a submenu it sits on the action, as 24 does for ModTesto.
    if (row.src == Src::Lang) item->setProperty("langText", row.text);
    // The table marks submenu rows such as popFolder as commands too, but choosing one only opens
    // it. They are filtered out here, so neither the property nor the connection is made for them
    // as a command.
    const bool runs = row.command && !opensSubmenu && row.src != Src::Separator;
    // RunCommand reads this when a name has no handler: true brings up the notice, false stays
    // silent. It is written for every item, also when false.
    item->setProperty("command", runs);
    // The lambda holds its own copy of the item pointer, because the variable changes with each
    // row. With the window as context, Qt drops the connection when the window goes. All commands
    // share this one route, so handlers can be added to commands_ without touching the
    // connections.
    if (runs) connect(item, &QAction::triggered, this, [this, item] { ItemChosen(item); });
  }

  // Looked up without an index, as their rows have none. These members and the ones below only
  // point at actions that the menus own; nothing here may delete them.
  PopDim600 = Item(QStringLiteral("PopDim600"));
  PopDimMax = Item(QStringLiteral("PopDimMax"));
  PopDimWin = Item(QStringLiteral("PopDimWin"));
  // The table numbers these rows from 0 to 8, so an array slot and an item's index are the same
  // number. All nine share one name, which makes the index necessary for the lookup.
  for (int i = 0; i < int(basekmn.size()); ++i) basekmn[size_t(i)] = Item(QStringLiteral("basekmn"), i);
  // The order is that of the key groups: plain, Shift, Ctrl, then both. It has to agree with the
  // array names in the next line, because one counter walks through both.
  const char* groups[] = {"SLnormal", "SLshift", "SLcontrol", "SLshiftcontrol"};
  // Each name belongs to the submenu in the same position above, and the position times 10 is the
  // offset that WireListCommands gives to that name.
  const char* arrays[] = {"PopOpSonglist", "PopOpSonglistS", "PopOpSonglistC", "PopOpSonglistSC"};
  // The member's size sets the number of rounds, so it must not exceed the four names given above.
  for (size_t g = 0; g < SongListMenu.size(); ++g) {
    // This keeps the submenu itself. Its action in the parent menu, the one that carries caption
    // and visibility, is reached through Item under the same name.
    SongListMenu[g] = Menu(QString::fromLatin1(groups[g]));
    // Slots are song-list numbers: group 1 with key 3 fills slot 1 * 10 + 3 = 13, whose design
    // caption is SongList 13, and group 3 with key 10 fills slot 40. The plain group has no row
    // for key 10, so the test on the item leaves slot 10 as it was. Slot 0 is not filled here
    // either.
    for (int key = 1; key <= 10; ++key)
      if (QAction* item = Item(QString::fromLatin1(arrays[g]), key)) SongListItem[g * 10 + size_t(key)] = item;
  }
  // The member is the menu item, which starts hidden; the command of the same name is found by its
  // string in commands_ and calls SongListEditor_Click.
  SongListEditor = Item(QStringLiteral("SongListEditor"));
  // Counting starts at 1 because the table has no DeviceNo row with index 0, so slot 0 is left
  // alone. The rows run from 1 to 16 with empty captions, and only the first is visible at the
  // start.
  for (int k = 1; k < int(DeviceNo.size()); ++k) DeviceNo[size_t(k)] = Item(QStringLiteral("DeviceNo"), k);
  // aboutToShow comes before the menu appears, so the marks for the three play flags and the
  // keyboard auto-lock are read from their settings on every opening, even if something else
  // changed them meanwhile. PopStopAll shows the reverse of its flag: it is checked while AutoNext
  // is false.
  connect(Menu(QStringLiteral("PopFile")), &QMenu::aboutToShow, this, &BrowseW::PopFile_Click);
  // The shown list can change between two openings, so the state is worked out each time:
  // PopDelFromF10 is enabled only while list 10 is shown, the same condition its command tests
  // again. The pick and release items are then set in the same step.
  connect(Menu(QStringLiteral("popOnList")), &QMenu::aboutToShow, this, &BrowseW::popOnList_Click);
}
