// The copy (or move) of one imported file and its CD+G twin into the copy folder.
// User-interface thread.
#include <QCheckBox>
#include <QTableView>

#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "import/windows/DataBaseF.h"
#include "platform/Dialogs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextWarning = 115;
constexpr int kTextOverwrite = 217;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// A rename where it can be, else a copy and the source's removal (another file system).
bool MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) || ec) return false;
  return fs::remove(from, ec) && !ec;
}

}  // namespace

std::string DataBaseF::COPY_IMPORT(const std::string& FROM, const std::string& TOPERC) {
  DataBaseW& window = app_.dataBaseW();
  window.DataGrid->setUpdatesEnabled(true);
  struct NoDrawing {
    DataBaseW& window;
    ~NoDrawing() { window.DataGrid->setUpdatesEnabled(false); }
  } noDrawing{window};
  const bool same = SameFile(FROM, TOPERC);
  if (app_.utility().FileExists(TOPERC)) {
    const platform::MsgAnswer answer =
        app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite) + "\n'" + TOPERC + "'",
                               platform::MsgIcon::Question, platform::MsgButtons::YesNo);
    // The file already there is the one the row names; a file is never copied onto itself.
    if (answer != platform::MsgAnswer::Yes || same) return TOPERC;
  }
  std::error_code ec;
  if (!fs::copy_file(FROM, TOPERC, fs::copy_options::overwrite_existing, ec) || ec) return FROM;
  const bool moving = AndDel->isChecked();
  // The copy stands: the source may go, unless it is that very file.
  if (moving && !fs::remove(FROM, ec)) return TOPERC;
  DataBaseW::copyCDG(FROM.substr(0, FROM.size() - 4), TOPERC.substr(0, TOPERC.size() - 4), moving);
  return TOPERC;
}

void DataBaseW::copyCDG(const std::string& sourceBase, const std::string& targetBase, bool moveTwin) {
  const fs::path source(sourceBase + ".cdg");
  // The twin in any letter case of its name.
  const std::string wanted = DuplicateKey(source.filename().string());
  const fs::path folder = source.has_parent_path() ? source.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (DuplicateKey(it->path().filename().string()) != wanted || !it->is_regular_file(ec)) continue;
    const fs::path target(targetBase + ".cdg");
    if (SameFile(it->path().string(), target.string())) return;
    if (moveTwin) MoveFile(it->path(), target);
    else fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    return;
  }
}
