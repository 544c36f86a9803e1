// A record-set view over a database file, as a window keeps one open: a file name, a record
// source (a table name or a query), a refresh that re-runs it, the record set and the open
// database. The file is opened on the first refresh or access after the name is set, and
// stays open until Close(). One thread.
#pragma once

#include <memory>
#include <string>

#include "platform/SqlDatabase.h"

namespace platform {

class DataControl {
 public:
  // Pointing the view at another file closes the one it had open.
  void SetDatabaseName(const std::string& path);
  const std::string& DatabaseName() const { return name_; }
  void SetRecordSource(const std::string& source) { source_ = source; }
  const std::string& RecordSource() const { return source_; }

  // Opens the file when it is not open and re-runs the record source (a bare table name reads
  // the whole table); false with the reason in LastError() when either fails, the record set
  // then empty.
  bool Refresh();
  RecordSet& Recordset() { return recordset_; }
  // The open database, opened now when it is not; null when it cannot be opened.
  SqlDatabase* Database();
  // Releases the file: a whole-file operation may then replace it.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& LastError() const { return error_; }

 private:
  std::string name_;
  std::string source_;
  std::unique_ptr<SqlDatabase> db_;
  RecordSet recordset_;
  std::string error_;
};

}  // namespace platform
