// The key-name table and the main window's effect-preset lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "sequencer/KeyNameTable.h"
#include "support/AppFixture.h"

namespace {

using Strings = std::vector<std::string>;

struct KeyCase {
  // Flats are negative counts held in an unsigned byte: 255 is one flat, 254 two and 249 seven.
  // Mode 0 is major and 1 minor.
  uint8_t sharpsFlats, mode;
  std::string name;
};

class KeyNames : public AppFixture {
 protected:
  const KeyNameTable& Table() { return app().utility().keyNames(); }
  // Reads the names through kKeyListOrder, so a comparison with its result checks the order of
  // that list as well as the names.
  Strings KeyList() {
    Strings names;
    for (const auto& [sharpsFlats, mode] : kKeyListOrder) names.push_back(Table().Name(sharpsFlats, mode));
    return names;
  }
};

TEST_F(KeyNames, KeySignaturesNameTheirKeyInFourCharacters) {
  app().utility().FillKeyNameTable();
  const KeyCase cases[] = {
      {0, 0, "C   "},   {0, 1, "A m "},  {3, 1, "F# m"},  {7, 0, "C#  "},  {7, 1, "A# m"},
      {255, 0, "F   "}, {254, 1, "G m "}, {251, 1, "Bb m"}, {249, 0, "Cb  "}, {249, 1, "Ab m"},
      {0, 5, "C   "},   // a mode above 1 counts as major
      {8, 0, ""},       // no key signature has eight sharps
      {248, 1, ""},     // nor eight flats
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(Table().Name(c.sharpsFlats, c.mode), c.name) << int(c.sharpsFlats) << " " << int(c.mode);
  // Counts the whole table, as the cases above cover just a part of it. Seven flats to seven
  // sharps are 15 signatures, and two modes make 30 names.
  int named = 0;
  for (const auto& byMode : Table().entry)
    for (const std::string& name : byMode)
      if (!name.empty()) {
        ++named;
        EXPECT_EQ(name.size(), 4u) << name;
      }
  EXPECT_EQ(named, 30);
  // Runs from seven sharps down to seven flats, each major key followed by the minor key with the
  // same signature.
  EXPECT_EQ(KeyList(), (Strings{"C#  ", "A# m", "F#  ", "D# m", "B   ", "G# m", "E   ", "C# m", "A   ", "F# m",
                                "D   ", "B m ", "G   ", "E m ", "C   ", "A m ", "F   ", "D m ", "Bb  ", "G m ",
                                "Eb  ", "C m ", "Ab  ", "F m ", "Db  ", "Bb m", "Gb  ", "Eb m", "Cb  ", "Ab m"}));
}

TEST_F(KeyNames, NotationHundredKeepsTheTableAsItIs) {
  app().options().SetDefaultOptions();
  app().settings().ChrdNotate = 100;
  app().utility().FillKeyNameTable();
  // The table was still empty, and a fill under notation 100 leaves it so: 30 empty names.
  EXPECT_EQ(KeyList(), Strings(30, ""));
  // Once filled, the same notation keeps the names.
  app().settings().ChrdNotate = 0;
  // This fill under notation 0 has to come between, or the last check could not tell kept names
  // from a table that was never filled.
  app().utility().FillKeyNameTable();
  app().settings().ChrdNotate = 100;
  app().utility().FillKeyNameTable();
  EXPECT_EQ(Table().Name(254, 1), "G m ");
}

class EffectLists : public AppFixture {
 protected:
  void SetUp() override {
    // The folders are prepared before the main window is asked for. A failed ASSERT in SetUp also
    // keeps the test body from running.
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    app().mainw();
  }
  static Strings Items(const QComboBox& combo) {
    Strings items;
    for (int i = 0; i < combo.count(); ++i) {
      items.push_back(combo.itemText(i).toStdString());
      // An item without data passes too, since toInt() gives 0 for it. EXPECT is used because
      // ASSERT cannot stand in a function that returns a value.
      EXPECT_EQ(combo.itemData(i).toInt(), 0);
    }
    return items;
  }
};

TEST_F(EffectLists, EveryFillLeavesThePresetNamesWithTheFirstChosen) {
  const Strings reverbs = {"Vocal", "Small reverb", "Med. reverb", "Large reverb",
                           "Concert", "Gate 1", "Gate 2", "Dubbler"};
  const Strings echoes = {"Vocal Delay", "Stereo Delay", "Small echo", "Stereo small echo",
                          "Med. small echo", "Delay master 1", "Delay master 2", "Stereo master Dly",
                          "Mono repeat", "Stereo repeat", "Dubbling stereo", "Dubbler"};
  Mainw& main = app().mainw();
  // A song chose other presets before the options were applied again.
  main.ComboefxB->setCurrentIndex(5);
  // In the lists above, 11 is the last echo, "Dubbler", and 5 among the reverbs is "Gate 1". Both
  // differ from 0, so the index check at the end shows that the fill resets the choice.
  main.Comboefxc->setCurrentIndex(11);
  // The lists are compared whole afterwards, so a fill that added to existing items instead of
  // replacing them would fail.
  app().utility().FillVocalEffectCombos();
  EXPECT_EQ(Items(*main.ComboefxB), reverbs);
  EXPECT_EQ(Items(*main.Comboefxd), reverbs);
  EXPECT_EQ(Items(*main.Comboefxa), echoes);
  EXPECT_EQ(Items(*main.Comboefxc), echoes);
  for (const QComboBox* combo : {main.Comboefxa, main.ComboefxB, main.Comboefxc, main.Comboefxd})
    EXPECT_EQ(combo->currentIndex(), 0) << combo->objectName().toStdString();
}

}  // namespace
