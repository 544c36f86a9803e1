// Sorted insertion into list and combo boxes, and filling combo boxes. User-interface thread.
#include "app/Utility.h"

#include <QComboBox>
#include <QListWidget>
#include <charconv>
#include <stdexcept>

namespace {

// The items of a list box or a combo box, as the sorted insertion sees them.
class ListItems {
 public:
  virtual ~ListItems() = default;
  virtual int Count() const = 0;
  virtual QString Text(int i) const = 0;
  virtual int32_t Data(int i) const = 0;
  // The sorted insertion passes places from 0 to Count(), and Count() itself appends.
  virtual void Insert(int i, const QString& text, int32_t data) = 0;
  virtual void Remove(int i) = 0;
};

class ListWidgetItems final : public ListItems {
 public:
  explicit ListWidgetItems(QListWidget& list) : list_(list) {}
  int Count() const override { return list_.count(); }
  QString Text(int i) const override { return list_.item(i)->text(); }
  // An item without stored data reads as 0, since toInt() on an empty QVariant gives 0.
  int32_t Data(int i) const override { return list_.item(i)->data(Qt::UserRole).toInt(); }
  void Insert(int i, const QString& text, int32_t data) override {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    // From here the list widget owns the item.
    list_.insertItem(i, item);
  }
  // takeItem() hands the item back to the caller, so it has to be deleted here.
  void Remove(int i) override { delete list_.takeItem(i); }

 private:
  QListWidget& list_;
};

class ComboItems final : public ListItems {
 public:
  explicit ComboItems(QComboBox& combo) : combo_(combo) {}
  int Count() const override { return combo_.count(); }
  QString Text(int i) const override { return combo_.itemText(i); }
  int32_t Data(int i) const override { return combo_.itemData(i).toInt(); }
  void Insert(int i, const QString& text, int32_t data) override { combo_.insertItem(i, text, data); }
  void Remove(int i) override { combo_.removeItem(i); }

 private:
  QComboBox& combo_;
};

// Blanks around the number are ignored, and the decimal sign is "." in any locale. Empty text or
// text with other characters throws.
double NumberOf(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw std::invalid_argument("not a number: " + text.toStdString());
  return value;
}

template <typename T>
int Sign(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Gives -1, 0 or 1 as the new item sorts below, level with or above item i, whatever the list's
// direction. byData wins over byText; with neither set both texts must be numbers. By number "9"
// comes before "10", by text after it.
int Compare(const QString& text, int32_t data, const ListItems& items, int i, const ListOrder& order) {
  if (order.byData) return Sign(data, items.Data(i));
  if (order.byText) {
    const auto cs = order.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int c = QString::compare(text, items.Text(i), cs);
    // QString::compare promises no more than a sign, while the search tests for exactly -1 and 1.
    return Sign(c, 0);
  }
  return Sign(NumberOf(text), NumberOf(items.Text(i)));
}

// Binary search among items 0..k-1 for the place of the new item; an item equal to one
// found goes before it.
int PlaceOf(const QString& text, int32_t data, const ListItems& items, int k, const ListOrder& order) {
  const int dir = order.ascending ? -1 : 1;  // the comparison that sends the search before mid
  int lo = 1, hi = k;  // counted from 1
  int mid = 0, cmp = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2 - 1;  // counted from 0
    cmp = Compare(text, data, items, mid, order);
    if (cmp == 0) break;
    // Item mid is number mid + 1 in the bounds' counting, so hi = mid and lo = mid + 2 both leave
    // it out and the range shrinks each time.
    if (cmp == dir) hi = mid;
    else lo = mid + 2;
  }
  // The last item compared is next to the place: the new item goes after it or takes its index.
  // Putting 25 into 10, 20, 30 ascending compares with 20, then with 30, and gives 2.
  return cmp == -dir ? mid + 1 : mid;
}

// With resort set, text and itemData are not used: the existing items are put in order by an
// insertion sort.
int32_t SortedInsert(ListItems& items, const std::string& text, int32_t itemData, const ListOrder& order,
                     bool resort) {
  const int n = items.Count();
  if (!resort) {
    const QString newText = QString::fromStdString(text);
    const int place = n == 0 ? 0 : PlaceOf(newText, itemData, items, n, order);
    items.Insert(place, newText, itemData);
    return place;
  }
  int place = 0;
  // Items 0 to k-1 are already in order here, which the binary search relies on; item 0 alone
  // needs no step.
  for (int k = 1; k < n; ++k) {
    const QString itemText = items.Text(k);
    const int32_t data = items.Data(k);
    place = PlaceOf(itemText, data, items, k, order);
    if (place < k) {
      // The copy goes in first and pushes the old item from k to k + 1. For 10, 30, 20 and k = 2
      // the list becomes 10, 20, 30, 20, then loses index 3.
      items.Insert(place, itemText, data);
      items.Remove(k + 1);
    }
  }
  // After a resort this is the place given to the item that was last, or 0 with fewer than two
  // items.
  return place;
}

}  // namespace

int32_t Utility::SortedListInsert(QListWidget& target, const std::string& text, int32_t itemData,
                                  ListOrder order, bool resort) {
  ListWidgetItems items(target);
  return SortedInsert(items, text, itemData, order, resort);
}

int32_t Utility::SortedListInsert(QComboBox& target, const std::string& text, int32_t itemData,
                                  ListOrder order, bool resort) {
  ComboItems items(target);
  return SortedInsert(items, text, itemData, order, resort);
}

void Utility::ComboAddItemWithData(QComboBox& combo, const std::string& value, int32_t itemData) {
  combo.addItem(QString::fromStdString(value), itemData);
}

void Utility::ComboAddItemWithData(QComboBox& combo, double value, int32_t itemData) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same double, with "." in any locale,
  // so 0.5 becomes "0.5"; 32 characters are enough for any double.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  ComboAddItemWithData(combo, std::string(text, end), itemData);
}

void Utility::ComboClear(QComboBox& combo) { combo.clear(); }
