/*
 * Checks the text and number helpers, the sorted insertion into list and combo boxes, and the
 * growing string buffer. Most tests run a table of cases through one helper; those that need
 * dialogs or a measuring window use the fixture, and the others call static functions or plain
 * objects. The sorted-insert cases are shared by both box types through a template and overloaded
 * fill and read functions. Seeded random runs compare the results with a standard sort and plain
 * string appending.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "app/StringConcat.h"
#include "app/Utility.h"
#include "support/AppFixture.h"

namespace {

// Needed where a helper belongs to the application object or may show a dialog.
class TextHelpers : public AppFixture {
 protected:
  Utility& U() { return app().utility(); }
};

}  // namespace

TEST_F(TextHelpers, BytesToNumberReadsLittleEndianAtAnyOffset) {
  // Far past 32 KB, where tags of long songs keep their sizes and times.
  std::vector<uint8_t> big(40000, 0);
  // The low byte comes first: 0x34 + 0x12 * 256 = 4660, the value the "past 32 KB" row expects.
  big[39998] = 0x34;
  big[39999] = 0x12;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int64_t first, last;
    bool isUnsigned;
    double value;
    // Whether the error box must appear. The result alone cannot tell, as -1 is also a valid
    // reading of FF FF.
    bool message;
  };
  // The top byte carries the sign unless unsigned is asked for, but a single byte is read as
  // unsigned. A last index of 0 means the end of the array, so {1, 2, 3} gives 0x030201. A
  // reversed or negative range gives -1 with a box, while a last index past the end gives 0
  // without one.
  const Case cases[] = {
      {"two bytes", {0x34, 0x12}, 0, 1, false, 4660, false},
      {"top byte signed", {0xFF, 0xFF}, 0, 1, false, -1, false},
      {"top byte unsigned", {0xFF, 0xFF}, 0, 1, true, 65535, false},
      {"single byte is unsigned", {0xFF}, 0, 0, false, 255, false},
      {"offset into the array", {0x00, 0xFF, 0xFF}, 1, 2, false, -1, false},
      {"last 0 reads to the end", {0x01, 0x02, 0x03}, 0, 0, false, 0x030201, false},
      {"four bytes signed", {0x00, 0x00, 0x00, 0x80}, 0, 3, false, -2147483648.0, false},
      {"four bytes unsigned", {0x00, 0x00, 0x00, 0x80}, 0, 3, true, 2147483648.0, false},
      {"first after last", {1, 2, 3, 4}, 3, 1, false, -1, true},
      {"negative first", {1, 2, 3, 4}, -1, 2, false, -1, true},
      {"last outside the array", {1, 2}, 0, 5, false, 0, false},
      {"past 32 KB", big, 39998, 39999, false, 4660, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().clearShown();
    // Exact comparison is sound here, because a double holds every 32-bit integer without
    // rounding.
    EXPECT_EQ(U().BytesToNumber(c.bytes, c.first, c.last, c.isUnsigned), c.value);
    if (c.message) {
      ASSERT_EQ(dialogs().shown().size(), 1u);
      EXPECT_EQ(dialogs().shown()[0].text, "Byte conversion Error!");
      EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Information);
    } else {
      EXPECT_TRUE(dialogs().shown().empty());
    }
  }
}

TEST(MaskToChannelList, ListsTheSetChannelsHighestFirst) {
  struct Case {
    int32_t mask;
    std::string list;
  };
  // Bit n - 1 stands for channel n: 5 is binary 101, so channels 3 and 1 are listed, the highest
  // first and without a trailing comma.
  const Case cases[] = {
      {5, "3,1"},
      {0, ""},
      {1, "1"},
      {32768, "16"},
      {65535, "16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1"},
      {0x10001, "1"},  // bits above the sixteenth are no channels
      {0x7FFF0000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::MaskToChannelList(c.mask), c.list) << c.mask;
}

TEST(CheckBoxValues, OnlyOneIsChecked) {
  EXPECT_EQ(Utility::BoolToByte(true), 1);
  EXPECT_EQ(Utility::BoolToByte(false), 0);
  struct Case {
    uint8_t value;
    bool checked;
  };
  // Unlike C++'s own conversion, which takes any nonzero value as true, 2 and 255 count as
  // unchecked.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{255, false}})
    EXPECT_EQ(Utility::ByteToBool(c.value), c.checked) << int(c.value);
}

TEST(IsBadHexText, AcceptsOnlyGroupsOfTwoUpperCaseDigits) {
  struct Case {
    std::string text;
    bool bad;
  };
  // Every third character must be a single blank or bar and the others upper-case hex digits. Text
  // cut off in the middle, such as "F0 4" or "F0 ", passes, so input still being typed is not
  // rejected.
  const Case cases[] = {
      {"F0 41 10 42 12 F7", false},
      {"F0|41|10", false},
      {"F0 41 ", false},
      {"F0 4", false},
      {"F", false},
      {"", false},
      {"F0 41|", false},
      {"f0 41", true},
      {"F0  41", true},
      {"F041", true},
      {"F 41", true},
      {" F0", true},
      {"F0 G1", true},
      {"F0||41", true},
      {"F0,41", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::IsBadHexText(c.text), c.bad) << '"' << c.text << '"';
}

namespace {

// One row of a box, the same for both box types so that they can share the expected lists.
struct Item {
  std::string text;
  int32_t data;
  bool operator==(const Item&) const = default;
};

struct SortCase {
  const char* name;
  std::vector<Item> before;
  Item added;  // ignored when resorting
  ListOrder order;
  bool resort;
  // Index the call returns: where the item went, or 0 after a resort.
  int32_t place;
  std::vector<Item> after;
};

const std::vector<SortCase>& SortCases() {
  // An empty order means ascending by text, ignoring case. Insert rows start from a list already
  // in order, since the place is sought among sorted items; resort rows may start in any order.
  static const std::vector<SortCase> cases = {
      {"into an empty list", {}, {"x", 7}, {}, false, 0, {{"x", 7}}},
      {"ascending by text",
       {{"apple", 1}, {"cherry", 2}, {"plum", 3}},
       {"Banana", 9}, {}, false, 1,
       {{"apple", 1}, {"Banana", 9}, {"cherry", 2}, {"plum", 3}}},
      {"after the last",
       {{"a", 1}, {"b", 2}},
       {"z", 9}, {}, false, 2,
       {{"a", 1}, {"b", 2}, {"z", 9}}},
      {"an equal item goes before it",
       {{"a", 1}, {"B", 2}, {"c", 3}},
       {"b", 9}, {}, false, 1,
       {{"a", 1}, {"b", 9}, {"B", 2}, {"c", 3}}},
      {"case-sensitive puts upper case first",
       {{"B", 1}, {"a", 2}},
       {"C", 9}, {.caseSensitive = true}, false, 1,
       {{"B", 1}, {"C", 9}, {"a", 2}}},
      {"descending by text",
       {{"z", 1}, {"m", 2}, {"a", 3}},
       {"p", 9}, {.ascending = false}, false, 1,
       {{"z", 1}, {"p", 9}, {"m", 2}, {"a", 3}}},
      {"by data, which wins over text",
       {{"z", 10}, {"y", 20}, {"x", 30}},
       {"a", 25}, {.byText = true, .byData = true}, false, 2,
       {{"z", 10}, {"y", 20}, {"a", 25}, {"x", 30}}},
      {"by numeric value",
       {{"2", 0}, {"9", 0}, {"100", 0}},
       {" 10 ", 0}, {.byText = false}, false, 2,
       {{"2", 0}, {"9", 0}, {" 10 ", 0}, {"100", 0}}},
      {"resort ascending by text ignoring case",
       {{"b", 1}, {"C", 2}, {"a", 3}},
       {}, {}, true, 0,
       {{"a", 3}, {"b", 1}, {"C", 2}}},
      {"resort descending by data",
       {{"p", 1}, {"q", 5}, {"r", 3}, {"s", 9}},
       {}, {.ascending = false, .byData = true}, true, 0,
       {{"s", 9}, {"q", 5}, {"r", 3}, {"p", 1}}},
      {"resort of one item does nothing", {{"only", 4}}, {}, {}, true, 0, {{"only", 4}}},
  };
  return cases;
}

std::vector<Item> ItemsOf(const QListWidget& list) {
  std::vector<Item> items;
  for (int i = 0; i < list.count(); ++i)
    items.push_back({list.item(i)->text().toStdString(), list.item(i)->data(Qt::UserRole).toInt()});
  return items;
}

// itemData reads Qt::UserRole by default, the role the list version names, so both overloads
// return the same kind of data.
std::vector<Item> ItemsOf(const QComboBox& combo) {
  std::vector<Item> items;
  for (int i = 0; i < combo.count(); ++i)
    items.push_back({combo.itemText(i).toStdString(), combo.itemData(i).toInt()});
  return items;
}

void Fill(QListWidget& list, const std::vector<Item>& items) {
  for (const auto& it : items) {
    auto* item = new QListWidgetItem(QString::fromStdString(it.text));
    item->setData(Qt::UserRole, it.data);
    // From here the list owns the item and deletes it.
    list.addItem(item);
  }
}

void Fill(QComboBox& combo, const std::vector<Item>& items) {
  for (const auto& it : items) combo.addItem(QString::fromStdString(it.text), it.data);
}

// The box type selects the Fill and ItemsOf overloads. A new box per case keeps items from leaking
// into the next.
template <typename Box>
void CheckSortedInsert() {
  for (const auto& c : SortCases()) {
    SCOPED_TRACE(c.name);
    Box box;
    Fill(box, c.before);
    EXPECT_EQ(Utility::SortedListInsert(box, c.added.text, c.added.data, c.order, c.resort), c.place);
    EXPECT_TRUE(ItemsOf(box) == c.after);
  }
}

}  // namespace

TEST(SortedListInsert, KeepsListBoxesInOrder) { CheckSortedInsert<QListWidget>(); }

TEST(SortedListInsert, KeepsComboBoxesInOrder) { CheckSortedInsert<QComboBox>(); }

TEST(SortedListInsert, BuildsASortedListFromRandomInsertions) {
  // A fixed seed repeats the same numbers on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  QListWidget list;
  std::vector<int> values;
  for (int i = 0; i < 200; ++i) {
    const int v = int(rng() % 1000);
    values.push_back(v);
    // Each call relies on the order left by the ones before; one misplaced item would upset the
    // final comparison.
    Utility::SortedListInsert(list, std::to_string(v), v, {.byData = true}, false);
  }
  std::sort(values.begin(), values.end());
  ASSERT_EQ(size_t(list.count()), values.size());
  for (int i = 0; i < list.count(); ++i)
    EXPECT_EQ(list.item(i)->data(Qt::UserRole).toInt(), values[size_t(i)]) << "item " << i;
}

TEST(SortedListInsert, ANumericOrderRefusesTextThatIsNoNumber) {
  QComboBox combo;
  Fill(combo, {{"1", 0}, {"5", 0}});
  EXPECT_THROW(Utility::SortedListInsert(combo, "five", 0, {.byText = false}, false), std::invalid_argument);
  // The refused text must not have been added before the exception.
  EXPECT_EQ(combo.count(), 2);
}

TEST(ComboItems, AddTextsAndNumbersWithTheirData) {
  QComboBox combo;
  Utility::ComboAddItemWithData(combo, "Reverb", 91);
  Utility::ComboAddItemWithData(combo, 1.5, 2);
  Utility::ComboAddItemWithData(combo, 3, 3);
  Utility::ComboAddItemWithData(combo, -0.25, 4);
  EXPECT_TRUE(ItemsOf(combo) == (std::vector<Item>{{"Reverb", 91}, {"1.5", 2}, {"3", 3}, {"-0.25", 4}}));

  // The box already holds four items, and QComboBox ignores additions beyond its maximum.
  combo.setMaxCount(4);
  Utility::ComboAddItemWithData(combo, "refused", 5);
  EXPECT_EQ(combo.count(), 4);
  Utility::ComboClear(combo);
  EXPECT_EQ(combo.count(), 0);
}

TEST_F(TextHelpers, LongLinesMeasureAsTheWholeWindow) {
  QWidget window;
  // Far wider than 79 letters at 12 pixels, so a measured width cannot be mistaken for the
  // window's.
  window.resize(3000, 480);
  QFont font = window.font();
  font.setPixelSize(12);
  window.setFont(font);
  U().SetMeasureWindow(&window);

  struct Case {
    const char* name;
    std::string text;
    bool wholeWindow;
  };
  // The limit is 80 characters, not bytes. The accented letter takes two bytes in UTF-8, so 40 + 1
  // + 38 letters are 79 characters in 80 bytes and are still measured.
  const Case cases[] = {
      {"79 characters", std::string(79, 'W'), false},
      {"80 characters", std::string(80, 'W'), true},
      {"80 narrow characters", std::string(80, 'i'), true},
      {"79 characters in 80 bytes", std::string(40, 'a') + "\u00e9" + std::string(38, 'a'), false},
      {"80 characters in 81 bytes", std::string(40, 'a') + "\u00e9" + std::string(39, 'a'), true},
  };
  for (const auto& c : cases) {
    const int width = U().TextWidthPixels(c.text);
    if (c.wholeWindow) EXPECT_EQ(width, 3000) << c.name;
    else EXPECT_TRUE(width > 0 && width < 3000) << c.name << ": " << width;
  }
  EXPECT_EQ(U().TextWidthPixels(""), 0);

  // The window's current font is the one measured.
  const int small = U().TextWidthPixels("Hello");
  font.setPixelSize(24);
  window.setFont(font);
  EXPECT_GT(U().TextWidthPixels("Hello"), small);
}

TEST(StringConcat, GrowsInStepsAndGivesBackExactlyWhatWasAdded) {
  StringConcat s;
  EXPECT_EQ(s.lngAllocSize, 1000);
  EXPECT_EQ(s.GetStr(), "");
  s.CLEAR();
  EXPECT_EQ(s.GetStr(), "");
  s.ADD(std::string(999, 'a'));
  EXPECT_EQ(s.lngAllocated, 1000);
  // 999 + 2 = 1001 no longer fits into 1000, so the buffer grows by one more step.
  s.ADD("bc");
  EXPECT_EQ(s.lngAllocated, 2000);
  EXPECT_EQ(s.lngUsed, 1001);
  EXPECT_EQ(s.GetStr(), std::string(999, 'a') + "bc");
  s.ADD("");
  EXPECT_EQ(s.lngUsed, 1001);
  s.CLEAR();
  EXPECT_EQ(s.GetStr(), "");
  EXPECT_EQ(s.lngAllocated, 0);
}

TEST(StringConcat, ManyPiecesMatchPlainConcatenation) {
  std::mt19937 rng(3);
  StringConcat s;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    // Pieces run from empty to 2499 characters, so one addition may need several steps of 1000.
    const std::string piece(rng() % 2500, char('a' + i % 26));
    s.ADD(piece);
    expected += piece;
  }
  EXPECT_EQ(s.GetStr(), expected);
  EXPECT_EQ(s.lngUsed, int32_t(expected.size()));
  EXPECT_EQ(s.lngAllocated % 1000, 0);
  EXPECT_GE(s.lngAllocated, s.lngUsed);
}

TEST(StringConcat, ItsOpenFieldsCannotBreakIt) {
  StringConcat s;
  s.ADD("abcdef");
  s.lngUsed = 3;  // rewinding overwrites from there
  // Writing starts at position 3 and the text ends after the new piece, so "def" is gone: 3 + 2 =
  // 5 characters.
  s.ADD("XY");
  EXPECT_EQ(s.GetStr(), "abcXY");
  // With a step of 0 the buffer must still grow enough for the 1500 characters.
  s.lngAllocSize = 0;
  s.ADD(std::string(1500, 'z'));
  EXPECT_EQ(s.GetStr(), "abcXY" + std::string(1500, 'z'));
  // Moves the end far past what was stored. Only the first 5 + 1500 = 1505 characters and the last
  // one are checked; what fills the gap is left open.
  s.lngUsed = 1000000;
  s.ADD("!");
  const std::string text = s.GetStr();
  EXPECT_EQ(text.substr(0, 1505), "abcXY" + std::string(1500, 'z'));
  EXPECT_EQ(text.back(), '!');
  // A negative length reads as empty, and the next addition starts from the beginning.
  s.lngUsed = -5;
  EXPECT_EQ(s.GetStr(), "");
  s.ADD("new");
  EXPECT_EQ(s.GetStr(), "new");
}
