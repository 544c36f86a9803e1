// The online catalogue's download and its local database: catalogue.csv and the table cSongs
// of catalog.mdb in the program folder. The catalogue panel's refresh runs it; its grid reads
// the table. User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/catalogue/CatalogueSong.h"

class App;

// The grid's order: one of five columns, ascending or descending, or none (the table's order).
struct CatalogueOrder {
  enum Column : uint8_t { idSong, titleSong, nameArtist, rankSong, rankArtist };
  bool set = false;
  Column column = idSong;
  bool descending = false;
  bool operator==(const CatalogueOrder&) const = default;
};

// A selection of cSongs: its statement and the values bound to its places.
struct CatalogueSelection {
  std::string sql;
  std::vector<std::string> values;
};

class CatalogueStore {
 public:
  static constexpr const char* kCsvFile = "catalogue.csv";
  static constexpr const char* kDatabaseFile = "catalog.mdb";
  static constexpr const char* kCompactFile = "catalog.mdbtmp";
  // A body of this many bytes or fewer is no catalogue (an error page, no network).
  static constexpr size_t kShortestBody = 10000;

  explicit CatalogueStore(App& app) : app_(app) {}

  // Downloads the catalogue and rebuilds cSongs from catalogue.csv, under the wait window its
  // caller opened. True when the table was rebuilt; false after a message (no address set, a
  // short download with no earlier file, a database failure), the old rows kept.
  bool Leggi_catalogo();
  enum class Downloaded { Written, Refused };
  // Fetches the catalogue and writes catalogue.csv whole, or says the download was too short
  // and leaves the file as it was.
  Downloaded DownloadCatalogueFile();
  // The whole body of `url` ("" on a failure), the wait window's title following the bytes.
  std::string DownloadWithProgress(const std::string& url);

  // The selection for the filter boxes' texts, an artist id ("" for none) and an order, and
  // the rows it gives (FillCatalogueGrid). Texts are matched as wildcard patterns anywhere in
  // the column, in any letter case; the artist text loses its apostrophes when a title text
  // is given too. False when the database cannot be opened or refuses the selection (a text
  // that is no valid pattern): the rows stay as they were.
  static CatalogueSelection QueryCatalogue(const std::string& title, const std::string& artist,
                                           const CatalogueOrder& order, const std::string& artistId);
  bool FillCatalogueGrid(const CatalogueSelection& selection);

  // The rows of the last selection (or of the last rebuild), in their order.
  CatalogueRows& Rows() { return rows_; }
  // Bytes received by the current download.
  int64_t ByteTotal() const { return byteTotal_; }
  std::string CsvPath() const;
  std::string DatabasePath() const;

 private:
  void ShowProgressTitle(const std::string& title);

  App& app_;
  CatalogueRows rows_;
  int64_t byteTotal_ = 0;
};

// Replaces every row of cSongs in the database at `path` (made with its table when missing)
// by `rows`, in one transaction: a failure keeps the old rows. Then compacts the file through
// `compactPath`, which is left beside it.
bool ReplaceCatalogueSongs(const std::string& path, const std::string& compactPath, const CatalogueRows& rows,
                           std::string* error);
