// The older format's tables: the reader over libmdb (opened with the first file read) and the
// rows in memory. Any thread.
#include "import/OldDatabase.h"

#include <mdbtools.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "platform/SharedLibrary.h"

namespace OldDatabase {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

constexpr size_t kHeaderBytes = 0x15;
constexpr size_t kJet3Page = 2048;
constexpr size_t kJet4Page = 4096;

struct MdbCalls {
  decltype(&mdb_open) open = nullptr;
  decltype(&mdb_close) close = nullptr;
  decltype(&mdb_read_catalog) read_catalog = nullptr;
  decltype(&mdb_read_table) read_table = nullptr;
  decltype(&mdb_read_table_by_name) read_table_by_name = nullptr;
  decltype(&mdb_free_tabledef) free_tabledef = nullptr;
  decltype(&mdb_read_columns) read_columns = nullptr;
  decltype(&mdb_bind_column) bind_column = nullptr;
  decltype(&mdb_rewind_table) rewind_table = nullptr;
  decltype(&mdb_fetch_row) fetch_row = nullptr;
};

constexpr char kNoMdb[] = "the library that reads it, libmdb (libmdb.so.3), is not installed";

// Null when libmdb, or a call of it, is missing. A start maps none of it.
const MdbCalls* Mdb() {
  return platform::CallsOnce<MdbCalls>([](MdbCalls& c) {
    void* lib = platform::OpenSharedLibrary({"libmdb.so.3", "libmdb.so"});
    return lib && platform::ResolveEach(lib, "mdb_open", c.open, "mdb_close", c.close, "mdb_read_catalog",
                                        c.read_catalog, "mdb_read_table", c.read_table, "mdb_read_table_by_name",
                                        c.read_table_by_name, "mdb_free_tabledef", c.free_tabledef, "mdb_read_columns",
                                        c.read_columns, "mdb_bind_column", c.bind_column, "mdb_rewind_table",
                                        c.rewind_table, "mdb_fetch_row", c.fetch_row);
  });
}

// The page size the header names, 0 when the bytes are not such a header.
size_t PageSizeOfHeader(const std::string& header) {
  if (header.size() < kHeaderBytes || header.compare(0, 4, std::string("\x00\x01\x00\x00", 4)) != 0) return 0;
  if (header.compare(4, 15, "Standard Jet DB") != 0 && header.compare(4, 15, "Standard ACE DB") != 0) return 0;
  return header[0x14] == 0 ? kJet3Page : kJet4Page;
}

// libmdb trusts a table's definition: a page map row too short to hold a map leaves it a null
// map, which it then reads. A column count beyond what the format allows would have each
// claimed column bound to a buffer of its own. Such a definition is refused before any row is
// read.
const char* DefinitionFault(const MdbTableDef& def) {
  if (!def.usage_map || def.map_sz < 5) return "its page map is damaged";
  if (def.num_cols == 0 || def.num_cols > MDB_MAX_COLS) return "its column count is damaged";
  return nullptr;
}

// The catalog's definition, read as libmdb reads it, its reason when libmdb cannot go on.
const char* CatalogFault(MdbHandle* mdb) {
  MdbCatalogEntry catalog{};
  catalog.mdb = mdb;
  catalog.object_type = MDB_TABLE;
  catalog.table_pg = 2;
  std::strcpy(catalog.object_name, "MSysObjects");
  MdbTableDef* def = Mdb()->read_table(&catalog);
  const char* fault = def ? DefinitionFault(*def) : "it is not a table definition";
  Mdb()->free_tabledef(def);
  return fault;
}

class MdbSource : public Source {
 public:
  explicit MdbSource(MdbHandle* mdb) : mdb_(mdb) {}
  ~MdbSource() override { Mdb()->close(mdb_); }
  MdbSource(const MdbSource&) = delete;
  MdbSource& operator=(const MdbSource&) = delete;

  std::optional<Table> ReadTable(const std::string& name, std::string& error) override {
    std::vector<char> wanted(name.begin(), name.end());
    wanted.push_back('\0');
    MdbTableDef* def = Mdb()->read_table_by_name(mdb_, wanted.data(), MDB_TABLE);
    if (!def) {
      error = "no table " + name;
      return std::nullopt;
    }
    if (const char* fault = DefinitionFault(*def)) {
      Mdb()->free_tabledef(def);
      error = "table " + name + " cannot be read: " + fault;
      return std::nullopt;
    }
    std::optional<Table> table = ReadRows(def);
    Mdb()->free_tabledef(def);
    if (!table) error = "table " + name + " cannot be read";
    return table;
  }

 private:
  static std::optional<Table> ReadRows(MdbTableDef* def) {
    if (!Mdb()->read_columns(def)) return std::nullopt;
    Table table;
    const unsigned columns = def->num_cols;
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(MDB_BIND_SIZE + 1));
    std::vector<int> lengths(columns, 0);
    std::vector<bool> isText(columns, false);
    for (unsigned c = 0; c < columns; ++c) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
      table.columns.emplace_back(column->name);
      isText[c] = column->col_type == MDB_TEXT || column->col_type == MDB_MEMO;
      Mdb()->bind_column(def, int(c) + 1, buffers[c].data(), &lengths[c]);
    }
    Mdb()->rewind_table(def);
    while (Mdb()->fetch_row(def)) {
      std::vector<Value> row(columns);
      // libmdb gives a null as no bytes: for text that cannot be told from an empty text.
      for (unsigned c = 0; c < columns; ++c)
        if (lengths[c] > 0 || isText[c]) row[c] = std::string(buffers[c].data(), size_t(std::max(lengths[c], 0)));
      table.rows.push_back(std::move(row));
    }
    return table;
  }

  MdbHandle* mdb_;
};

}  // namespace

int Table::Position(const std::string& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (SameName(columns[i], name)) return int(i);
  return -1;
}

const Value* Table::At(size_t row, int position) const {
  if (position < 0 || row >= rows.size() || size_t(position) >= rows[row].size()) return nullptr;
  return &rows[row][size_t(position)];
}

std::optional<Table> MemorySource::ReadTable(const std::string& name, std::string& error) {
  for (const auto& [tableName, table] : tables)
    if (SameName(tableName, name)) return table;
  error = "no table " + name;
  return std::nullopt;
}

bool HasOldHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(kHeaderBytes, '\0');
  if (!in.read(header.data(), std::streamsize(header.size()))) return false;
  return PageSizeOfHeader(header) != 0;
}

// libmdb trusts the file: a file cut short inside a page, or no file of the format at all, is
// refused here before libmdb reads it.
std::unique_ptr<Source> OpenFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "the file cannot be opened";
    return nullptr;
  }
  const auto size = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  std::string header(kHeaderBytes, '\0');
  const size_t page = in.read(header.data(), std::streamsize(header.size())) ? PageSizeOfHeader(header) : 0;
  if (page == 0) {
    error = "not a database of an older version";
    return nullptr;
  }
  if (size < 2 * page || size % page != 0) {
    error = "the file is damaged (cut short)";
    return nullptr;
  }
  if (!Mdb()) {
    error = kNoMdb;
    return nullptr;
  }
  MdbHandle* mdb = Mdb()->open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) {
    error = "the file cannot be read";
    return nullptr;
  }
  if (const char* fault = CatalogFault(mdb)) {
    Mdb()->close(mdb);
    error = std::string("the file's catalog cannot be read: ") + fault;
    return nullptr;
  }
  if (!Mdb()->read_catalog(mdb, MDB_TABLE)) {
    Mdb()->close(mdb);
    error = "the file's catalog cannot be read";
    return nullptr;
  }
  return std::make_unique<MdbSource>(mdb);
}

}  // namespace OldDatabase
