// The Songs row of one imported file. Any thread, on a connection of its own.
#include "import/ImportRow.h"

#include "platform/SqlDatabase.h"

namespace {

using platform::DbValue;

constexpr size_t kFieldCharacters = 255;

// The first 255 characters (not bytes) of a UTF-8 text.
std::string Cut(const std::string& text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kFieldCharacters) return text.substr(0, i);
  }
  return text;
}

bool IsMidi(const std::string& type) { return type == "MID" || type == "KAR"; }

}  // namespace

std::string ImportRow::ImportedTitle(const ImportAnalysis& analysis, const ImportRowOptions& options,
                                     const std::string& fileName) {
  if (!analysis.title.empty() && !options.nameAsTitle) return analysis.title;
  return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

std::optional<int64_t> ImportRow::InsertImportedRow(platform::SqlDatabase& db, const ImportAnalysis& a,
                                                    const ImportRowOptions& options, const std::string& storePath,
                                                    const std::string& fileName) {
  const bool midi = IsMidi(a.type);
  // The column types turn the tempo text into numbers; an empty TempoP stays empty.
  // Columns the row does not fill keep what the table gives a new row.
  std::string columns = "Songlist, File, Title, Interpreter, Karaoke, Type, TempoP";
  std::string places = "?, ?, ?, ?, ?, ?, ?";
  // The whole path: a path cut short names no file.
  std::vector<DbValue> values = {int64_t{options.targetList}, storePath,  Cut(ImportedTitle(a, options, fileName)),
                                 Cut(a.interpreter),            a.karaoke, a.type,
                                 a.tempo};
  const auto add = [&](const char* column, DbValue value) {
    columns += std::string(", ") + column;
    places += ", ?";
    values.push_back(std::move(value));
  };
  if (midi) add("ChOff", options.mutedChannels);
  if (!a.tempo.empty()) add("Tempo", a.tempo);
  if (!a.author.empty()) add("Author", Cut(a.author));
  if (midi) add("Extra1", a.key);
  if (!db.Execute("INSERT INTO Songs (" + columns + ") VALUES (" + places + ")", values)) return std::nullopt;
  const int64_t id = db.LastInsertId();
  if (!db.Execute("UPDATE Songs SET Ordine = ID WHERE ID = ?", {id})) return std::nullopt;
  return id;
}

std::optional<int64_t> ImportRow::AddImportedRow(platform::SqlDatabase& db, const ImportAnalysis& analysis,
                                                 const ImportRowOptions& options, const std::string& storePath,
                                                 const std::string& fileName) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return std::nullopt;
  const std::optional<int64_t> id = InsertImportedRow(db, analysis, options, storePath, fileName);
  if (!id || !transaction.Commit()) return std::nullopt;
  return id;
}
