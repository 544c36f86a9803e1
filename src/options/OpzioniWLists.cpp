// The options window's lists of choices, built at each load. The settings store positions in
// these lists, so each keeps its entries in this order whatever the stored values; a list is
// emptied before it is filled, as the settings import runs the load a second time.
// User-interface thread.
#include <QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "options/OpzioniW.h"
#include "songdb/DrumPartMap.h"

namespace {

// One entry: a language text (its number) or a fixed text.
struct Entry {
  // 0 marks a fixed text: FillChoiceLists then takes the other member, so language text 0 cannot
  // be used in a list.
  int text = 0;
  const char* fixed = "";
};

// Ties a list to its entries by a pointer to member, so the table needs no window; FillChoiceLists
// resolves it with its own object.
struct ChoiceList {
  QComboBox* OpzioniW::*list;
  std::vector<Entry> entries;
};

Entry T(int text) { return {text, ""}; }
Entry F(const char* fixed) { return {0, fixed}; }

// One name for each theme number 0 to 22, after its colours.
constexpr const char* kThemeNames[23] = {
    "Blue Sky",     "Midnight",   "Green Gold",   "Lavender",   "Yellow Stage", "Frost",
    "Silver",       "Sunset",     "Deep Sea",     "Silver Moon", "Dark Studio", "Sand",
    "Classic Red",  "Violet",     "Light Studio", "Navy",       "Fire",         "Snow",
    "Ocean",        "Green Light", "Ocean Night", "Concert",    "Concert Hall"};

// Builds the table of the lists whose entries do not depend on a count or a device. As the
// settings hold positions, a new entry belongs at the end: position 3 of ComboWait is "1000", and
// a "750" put in after "500" would turn a stored 3 into 750.
std::vector<ChoiceList> FixedLists() {
  using W = OpzioniW;
  // Copied in table order, so the position in the list equals the theme number: 0 is "Blue Sky",
  // 22 is "Concert Hall".
  std::vector<Entry> themes;
  for (const char* name : kThemeNames) themes.push_back(F(name));
  return {
      {&W::ComboTema, themes},
      {&W::ComboKar, {T(16), T(17), T(18), T(359), T(20)}},
      {&W::ComboKar2, {T(23), T(22), T(21)}},
      {&W::ComboListOrder, {F("ID"), F("TITLE"), F("INTERPRETER"), F("AUTHOR")}},
      {&W::ComboSlistWidth, {T(385), T(384), T(78), T(79), T(80), T(382), T(383)}},
      {&W::ComboWait, {F("0"), F("250"), F("500"), F("1000"), F("2000"), F("3000"), F("4000"), F("5000"), F("9999")}},
      {&W::ComboSpacebar, {T(252), T(453), T(253)}},
      {&W::ComboSysSleep, {F("0"), F("1"), F("2"), F("3"), F("5"), F("10"), F("15"), F("20"), F("25"), F("30"),
                           F("50"), F("75"), F("100"), F("150"), F("200"), F("300"), F("500")}},
      {&W::ComboSysExMode, {T(298), T(299)}},
      {&W::ComboMedia, {T(334), T(333)}},
      {&W::ComboTipoRic, {T(337), T(338), T(339)}},
      {&W::ComboStileGriglia, {T(412), T(83), T(414), T(415), T(416), T(417)}},
      {&W::ComboStileTesto, {T(83), T(414), T(415), T(418), T(420)}},
      {&W::ComboStretch, {T(503), T(504), T(505)}},
      {&W::ComboMetMethod, {T(507), T(508), T(509)}},
      {&W::ComboLanguage, {F("English"), F("Italiano"), F("Deutsch"), F("Français"), F("Español")}},
      {&W::ComboBarSize,
       {F("10 Pt."), F("12 Pt."), F("14 Pt."), F("18 Pt."), F("22 Pt."), F("28 Pt."), F("36 Pt."), F("48 Pt.")}},
      {&W::ComboChordBarCells, {F("3 Cells"), F("4 Cells"), F("5 Cells"), F("6 Cells"), F("7 Cells"), F("8 Cells")}},
      {&W::ComboNotation, {T(271), T(269), T(270)}},
      {&W::ComboTast10, {T(198), T(277)}},
      {&W::ComboInitMet, {F("0"), F("1"), F("2"), F("3"), F("4")}},
      {&W::ComboInterpMet,
       {T(321), T(322), T(323), T(324), T(566), T(567), T(568), T(569), T(570), T(571), T(572), T(573)}},
      {&W::ComboVideoAssMon, {T(363), T(364), T(365), T(366), T(485)}},
      {&W::ComboSearchPos, {T(598), T(597)}},
      {&W::ComboPosSlist, {T(302), T(303), T(335)}},
      {&W::SysCombo, {T(9), T(326), T(328), T(327), T(329), T(330)}},
      {&W::ComboAutoMix, {T(344), T(345), T(346)}},
      {&W::ComboWaitPrimaNota, {F("0"), F("1"), F("2"), F("5"), F("10"), F("15"), F("20"), F("25"), F("50"),
                                F("100"), F("150"), F("200"), F("300"), F("500")}},
      {&W::ComboFps, {T(390), T(391), T(392), T(393)}},
      {&W::ComboExtraDim, {F("25 %"), F("30 %"), F("40 %"), F("50 %"), F("60 %"), F("75 %"), F("100 %")}},
      {&W::ComboMediaImg, {T(472), T(473), T(474)}},
      {&W::ComboMTask, {T(454), T(455), T(456)}},
      {&W::ComboTko, {F("80 %"), F("70 %"), F("60 %"), F("50 %"), F("40 %"), F("30 %"), F("25 %"), F("20 %"),
                      F("15 %"), F("10 %"), F("5 %"), F("2 %"), F("0 %")}},
      {&W::ComboTablet, {T(532), T(533), T(534)}},
      {&W::ComboKeySens, {T(541), T(542), T(543), T(544)}},
  };
}

constexpr int kTextRows = 386;
constexpr int kTextChars = 279;
// One row for each ComboMelody list. The 0 fills up the first row, which has two choices where the
// others have three, and is skipped when the lists are filled.
constexpr int kMelodyLists[3][3] = {{370, 371, 0}, {560, 561, 562}, {563, 564, 565}};

}  // namespace

// Fills every list from its table or loop and leaves it without a selection, so it has to run
// before the stored positions are set. A repeated call gives the same entries, since each list is
// cleared first.
void OpzioniW::FillChoiceLists() {
  // Filling a list selects nothing and runs no handler: the settings choose the entries.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  // The blockers are kept in a vector until the method returns, so they also cover the font list
  // and the loop at the end that removes the selections.
  for (QComboBox* list : findChildren<QComboBox*>()) quiet.push_back(std::make_unique<QSignalBlocker>(list));
  for (const ChoiceList& choice : FixedLists()) {
    QComboBox* list = this->*choice.list;
    list->clear();
    // fromStdString reads UTF-8, so fixed names with accents, such as "Français", need this source
    // file to be stored as UTF-8.
    for (const Entry& entry : choice.entries)
      list->addItem(QString::fromStdString(entry.text ? app_.LangText(entry.text) : std::string(entry.fixed)));
  }
  // The position in ComboMelody picks the row of the table, so the array may not grow past its
  // three rows.
  for (size_t bar = 0; bar < ComboMelody.size(); ++bar) {
    ComboMelody[bar]->clear();
    for (int text : kMelodyLists[bar])
      if (text) ComboMelody[bar]->addItem(QString::fromStdString(app_.LangText(text)));
  }
  const QString rows = QString::fromStdString(" " + app_.LangText(kTextRows));
  ComboRowList->clear();
  // The number of rows is the position plus 2: position 0 stands for 2 rows, position 8 for 10.
  for (int n = 2; n <= 10; ++n) ComboRowList->addItem(QString::number(n) + rows);
  const QString chars = QString::fromStdString(" " + app_.LangText(kTextChars));
  ComboMaxCarCell->clear();
  // The steps are uneven, so a position has to be looked up in this order: position 4 means 24
  // characters.
  for (int n : {8, 10, 12, 16, 24, 32, 40, 48, 64}) ComboMaxCarCell->addItem(QString::number(n) + chars);
  ComboCellHeight->clear();
  // Uneven steps here too: position 5 means 12 points.
  for (int size : {6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28}) ComboCellHeight->addItem(QStringLiteral("%1 Pt.").arg(size));
  // The drum-note names at their full width, so the two lists line up as the table does.
  const DrumPartMap& drums = app_.drumParts();
  for (QComboBox* list : {ComboMetS1, ComboMetS2}) {
    list->clear();
    // leftJustified pads short names with blanks and leaves longer ones uncut.
    for (const std::string& name : drums.name)
      list->addItem(QString::fromStdString(name).leftJustified(int(DrumPartMap::kNameChars), QLatin1Char(' ')));
  }
  ComboIgnoreTrack->clear();
  // Takes position 0, so that every later position equals its track number.
  ComboIgnoreTrack->addItem(QStringLiteral("<off>"));
  for (int track = 1; track <= 16; ++track) ComboIgnoreTrack->addItem(QString::number(track));
  ComboSlistCol->clear();
  // The singular is added apart from the loop; the position plus 1 is the number of columns.
  ComboSlistCol->addItem(QStringLiteral("1 Col."));
  for (int n = 2; n <= 12; ++n) ComboSlistCol->addItem(QStringLiteral("%1 Cols.").arg(n));
  FillFontList();
  // Qt selects the first entry added to an empty list that is not editable, so the selection has
  // to be taken away again. ComboMidiInputs is not filled in this method and keeps its own.
  for (QComboBox* list : findChildren<QComboBox*>())
    if (list != ComboMidiInputs) list->setCurrentIndex(-1);
}

void OpzioniW::FillFontList() {
  ComboFonts->clear();
  const QString stored = QString::fromStdString(app_.settings().SLISTFONT);
  // Starts as false on each fill and turns true only on an exact match, upper and lower case
  // included. A stored font that the screen fonts lack leaves it false.
  SongListFontFound = false;
  for (const std::string& name : app_.ScreenFontFamilies()) {
    const QString family = QString::fromStdString(name);
    ComboFonts->addItem(family);
    if (family == stored) SongListFontFound = true;
  }
  Utility::SortedListInsert(*ComboFonts, std::string(), 0, ListOrder{}, true);
}
