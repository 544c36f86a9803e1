// A statement stepped row by row: the end of its rows and a row that cannot be read are told
// apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SqlDatabase.h"
#include "support/TempFolder.h"

using platform::SqlDatabase;

namespace {

struct StepCase {
  const char* sql;
  std::vector<int64_t> rows;  // what the steps read before they stop
  bool failed;
};

}  // namespace

TEST(SqlStatementStep, TellsTheEndOfTheRowsFromARowThatCannotBeRead) {
  TempFolder folder;
  std::string error;
  auto db = SqlDatabase::Open(folder.file("steps.db"), SqlDatabase::Mode::Create, &error);
  ASSERT_TRUE(db) << error;
  ASSERT_TRUE(db->Execute("CREATE TABLE t (n INTEGER)"));
  for (int64_t n : {int64_t{1}, int64_t{-2}, INT64_MIN, int64_t{4}})
    ASSERT_TRUE(db->Execute("INSERT INTO t (n) VALUES (?)", {n}));
  // abs() of the smallest whole number overflows: the third row fails as it is stepped to.
  const StepCase cases[] = {
      {"SELECT abs(n) FROM t ORDER BY rowid", {1, 2}, true},
      {"SELECT n FROM t WHERE n > 0 ORDER BY rowid", {1, 4}, false},
      {"SELECT n FROM t WHERE n > 100", {}, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.sql);
    auto statement = db->Prepare(c.sql);
    ASSERT_TRUE(statement) << db->LastError();
    std::vector<int64_t> rows;
    while (statement->Step()) rows.push_back(platform::DbInt(statement->Column(0)));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(statement->Failed(), c.failed);
    if (c.failed) {
      EXPECT_NE(db->LastError().find("integer overflow"), std::string::npos) << db->LastError();
    }
  }
}
