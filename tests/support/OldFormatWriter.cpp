// The older format's writer for tests: pages laid out as the format's public notes describe
// them, and only the fields a reader needs. Test thread.
#include "support/OldFormatWriter.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace oldformat {

namespace {

constexpr uint8_t kPageHeader = 0x00, kPageData = 0x01, kPageTdef = 0x02;
constexpr uint8_t kTypeLongInteger = 0x04, kTypeText = 0x0A, kTypeOle = 0x0B;
constexpr uint8_t kFlagFixed = 0x01, kFlagNullable = 0x02;
constexpr size_t kDataRowsStart = kDataRowCount + 2;  // the row offsets follow the row count
constexpr size_t kTdefColumns = 63;                    // column entries, with no indexes before them
constexpr size_t kColumnEntry = 25;
constexpr size_t kUsageMapPage = 1;
constexpr int32_t kTableObject = 1;
constexpr int32_t kSystemObject = int32_t(0x80000002u);

void Put16(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}

void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

void Append16(std::string& b, uint32_t v) {
  b.append(2, '\0');
  Put16(b, b.size() - 2, v);
}

std::string Utf16(const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  std::string out;
  for (QChar c : text) Append16(out, c.unicode());
  return out;
}

// The header page hides its bytes from 0x18 under an RC4 stream of a fixed key; a stream
// over zeros reads back as zeros, so the file names no password and no encryption key.
std::string HeaderPage() {
  std::string page(kPageSize, '\0');
  page.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
  page.replace(4, 15, "Standard Jet DB");
  page[0x14] = 0x01;  // Jet 4
  const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (int n = 0, x = 0, y = 0; n < 128; ++n) {
    x = (x + 1) & 0xFF;
    y = (y + s[x]) & 0xFF;
    std::swap(s[x], s[y]);
    page[0x18 + size_t(n)] = char(s[(s[x] + s[y]) & 0xFF]);
  }
  return page;
}

// A data page of `rows`, stored from the page's end down, the first row last.
std::string DataPage(uint32_t tdefPage, const std::vector<std::string>& rows) {
  std::string page(kPageSize, '\0');
  page[0] = char(kPageData);
  page[1] = 0x01;
  Put32(page, 4, tdefPage);
  Put16(page, kDataRowCount, uint32_t(rows.size()));
  size_t end = kPageSize;
  for (size_t i = 0; i < rows.size(); ++i) {
    end -= rows[i].size();
    page.replace(end, rows[i].size(), rows[i]);
    Put16(page, kDataRowsStart + 2 * i, uint32_t(end));
  }
  const size_t used = kDataRowsStart + 2 * rows.size();
  if (end < used) throw std::length_error("rows do not fit in a data page");
  Put16(page, 2, uint32_t(end - used));
  return page;
}

bool IsFixed(ColumnType t) { return t == ColumnType::LongInteger; }

struct Layout {
  std::vector<uint8_t> types;  // the stored type of each column
  std::vector<size_t> fixedOffset, varIndex;
  size_t fixedBytes = 0, varCount = 0;
};

Layout LayoutOf(const std::vector<uint8_t>& types) {
  Layout l;
  l.types = types;
  for (uint8_t t : types) {
    const bool fixed = t == kTypeLongInteger;
    l.fixedOffset.push_back(fixed ? l.fixedBytes : 0);
    l.varIndex.push_back(fixed ? 0 : l.varCount);
    if (fixed) l.fixedBytes += 4;
    else ++l.varCount;
  }
  return l;
}

// One row: the column count, the fixed values, the variable values, then from the end the
// null mask, the variable-value count and their offsets, last first, after the end of data.
std::string Row(const Layout& l, const std::vector<std::optional<std::string>>& values) {
  const size_t n = l.types.size();
  std::string row;
  Append16(row, uint32_t(n));
  row.append(l.fixedBytes, '\0');
  std::string mask((n + 7) / 8, '\0');
  std::vector<size_t> varStarts;
  for (size_t c = 0; c < n; ++c) {
    const std::optional<std::string>& v = c < values.size() ? values[c] : std::nullopt;
    if (v) mask[c / 8] = char(uint8_t(mask[c / 8]) | (1u << (c % 8)));
    if (l.types[c] == kTypeLongInteger) {
      if (v) Put32(row, 2 + l.fixedOffset[c], uint32_t(int32_t(std::stol(*v))));
      continue;
    }
    varStarts.push_back(row.size());
    if (v) row += Utf16(*v);
  }
  if (l.varCount > 0) {
    Append16(row, uint32_t(row.size()));  // end of data
    for (size_t i = varStarts.size(); i > 0; --i) Append16(row, uint32_t(varStarts[i - 1]));
    Append16(row, uint32_t(l.varCount));
  }
  return row + mask;
}

std::string TdefPage(bool system, const std::vector<std::string>& names, const Layout& l, size_t rowCount,
                     uint32_t usageMap) {
  std::string page(kPageSize, '\0');
  page[0] = char(kPageTdef);
  page[1] = 0x01;
  Put32(page, kTdefNumRows, uint32_t(rowCount));
  page[40] = system ? 0x53 : 0x4E;
  const size_t n = names.size();
  Put16(page, 41, uint32_t(n));  // the most columns a row has
  Put16(page, kTdefNumVarCols, uint32_t(l.varCount));
  Put16(page, kTdefNumCols, uint32_t(n));
  Put32(page, kTdefUsageMap, usageMap);
  Put32(page, kTdefUsageMap + 4, usageMap);  // the map of pages with free space: the same
  size_t at = kTdefColumns;
  for (size_t c = 0; c < n; ++c, at += kColumnEntry) {
    const bool fixed = l.types[c] == kTypeLongInteger;
    page[at] = char(l.types[c]);
    Put16(page, at + 5, uint32_t(c));
    Put16(page, at + 7, uint32_t(l.varIndex[c]));
    Put16(page, at + 9, uint32_t(c));
    if (l.types[c] == kTypeText) Put16(page, at + 11, 0x409);  // general sort order
    page[at + 15] = char(kFlagNullable | (fixed ? kFlagFixed : 0));
    Put16(page, at + 21, uint32_t(l.fixedOffset[c]));
    Put16(page, at + 23, fixed ? 4 : l.types[c] == kTypeText ? 510 : 0);
  }
  for (const std::string& name : names) {
    const std::string utf16 = Utf16(name);
    if (at + 2 + utf16.size() > kPageSize) throw std::length_error("the table definition does not fit in a page");
    Put16(page, at, uint32_t(utf16.size()));
    page.replace(at + 2, utf16.size(), utf16);
    at += 2 + utf16.size();
  }
  Put32(page, 8, uint32_t(at - 8));  // the definition's length
  Put16(page, 2, uint32_t(kPageSize - at - 8));
  return page;
}

// A table's pages once placed: its definition page first, then its data pages.
struct Placed {
  bool system = false;
  std::vector<std::string> names;
  Layout layout;
  std::vector<std::vector<std::string>> pages;  // rows per data page
  size_t rowCount = 0;
  uint32_t tdefPage = 0;
};

Placed Place(bool system, std::vector<std::string> names, Layout layout,
             const std::vector<std::vector<std::optional<std::string>>>& rows, uint32_t tdefPage) {
  Placed p{system, std::move(names), std::move(layout), {}, rows.size(), tdefPage};
  size_t free = 0;
  for (const auto& values : rows) {
    std::string row = Row(p.layout, values);
    if (p.pages.empty() || row.size() + 2 > free) {
      p.pages.emplace_back();
      free = kPageSize - kDataRowsStart;
    }
    free -= row.size() + 2;
    p.pages.back().push_back(std::move(row));
  }
  if (p.pages.empty()) p.pages.emplace_back();
  return p;
}

// A type 0 usage map: its first page, then one bit per page from there.
std::string UsageMap(uint32_t first, size_t count) {
  std::string map(5, '\0');
  map.append((first + count + 7) / 8, '\0');
  for (size_t p = first; p < first + count; ++p) map[5 + p / 8] = char(uint8_t(map[5 + p / 8]) | (1u << (p % 8)));
  return map;
}

}  // namespace

std::string FileBytes(const std::vector<Table>& tables) {
  // The catalog's rows name each table's definition page, so the user tables are placed
  // first, after the pages the catalog will take.
  const Layout catalogLayout = LayoutOf({kTypeLongInteger, kTypeText, kTypeLongInteger, kTypeLongInteger, kTypeOle});
  const std::vector<std::string> catalogNames = {"Id", "Name", "Type", "Flags", "LvProp"};
  std::vector<std::vector<std::optional<std::string>>> catalogRows(tables.size() + 1);
  const Placed probe = Place(true, catalogNames, catalogLayout,
                             std::vector<std::vector<std::optional<std::string>>>(
                                 tables.size() + 1, {"16777215", std::string(64, 'x'), "1", "0", std::nullopt}),
                             uint32_t(kCatalogPage));
  uint32_t next = uint32_t(kCatalogPage + 1 + probe.pages.size());
  std::vector<Placed> user;
  for (const Table& t : tables) {
    std::vector<uint8_t> types;
    std::vector<std::string> names;
    for (const Column& c : t.columns) {
      types.push_back(IsFixed(c.type) ? kTypeLongInteger : kTypeText);
      names.push_back(c.name);
    }
    user.push_back(Place(false, names, LayoutOf(types), t.rows, next));
    next += uint32_t(1 + user.back().pages.size());
  }
  catalogRows[0] = {std::to_string(kCatalogPage), "MSysObjects", std::to_string(kTableObject),
                    std::to_string(kSystemObject), std::nullopt};
  for (size_t i = 0; i < tables.size(); ++i)
    catalogRows[i + 1] = {std::to_string(user[i].tdefPage), tables[i].name, std::to_string(kTableObject), "0",
                          std::nullopt};
  const Placed catalog = Place(true, catalogNames, catalogLayout, catalogRows, uint32_t(kCatalogPage));
  if (catalog.pages.size() > probe.pages.size()) throw std::length_error("table names too long");

  std::vector<Placed> all = {catalog};
  all.insert(all.end(), user.begin(), user.end());
  std::vector<std::string> maps;
  for (const Placed& p : all) maps.push_back(UsageMap(p.tdefPage + 1, p.pages.size()));

  std::string file = HeaderPage() + DataPage(0, maps);
  for (size_t i = 0; i < all.size(); ++i) {
    const Placed& p = all[i];
    const uint32_t mapRow = uint32_t(kUsageMapPage << 8 | i);
    file += TdefPage(p.system, p.names, p.layout, p.rowCount, mapRow);
    for (const auto& rows : p.pages) file += DataPage(p.tdefPage, rows);
    // The catalog keeps the pages its probe counted, whatever its rows took.
    if (i == 0)
      for (size_t k = p.pages.size(); k < probe.pages.size(); ++k) file += DataPage(p.tdefPage, {});
  }
  return file;
}

}  // namespace oldformat
