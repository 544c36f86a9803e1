// File and folder helpers and the favourite folders. User-interface thread.
#include "app/Utility.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kErrorTitle = 112;  // "Error!"

std::string_view LastComponent(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A dot name is this system's hidden file.
bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool IsNormalFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsHiddenName(LastComponent(path));
}

// Any normal file of the pattern's folder whose name matches its last component. Patterns
// ignore case, so "*.mid" also finds SONG.MID.
bool AnyFileMatches(const std::string& pattern) {
  const auto slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const std::string name(LastComponent(pattern));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (::fnmatch(name.c_str(), entry.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0 &&
        IsNormalFile(it->path().string()))
      return true;
  }
  return false;
}

std::vector<std::string> SplitAtCrLf(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

Utility::Utility(App& app) : app_(app) {}

bool Utility::FileExists(const std::string& path, PathMatch match) const {
  // While the import enumerates a folder, the answer comes from the attributes alone: any
  // existing entry counts, folders and hidden files too.
  if (scanFlags_.scanActive) return FileExistsByAttr(path);
  if (path.size() <= 2) return false;
  if (match == PathMatch::Pattern && LastComponent(path).find_first_of("*?") != std::string_view::npos)
    return AnyFileMatches(path);
  return IsNormalFile(path);
}

bool Utility::NormalFileExists(const std::string& path) { return path.size() > 2 && IsNormalFile(path); }

bool Utility::FileExistsByAttr(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool Utility::SaveTextFile(const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomic(path, cp1252::EncodeFileText(text) + "\r\n")) return true;
  app_.dialogs().Error(app_.LangText(kErrorTitle), "File access error.\r\nCannot save : " + path);
  return false;
}

bool Utility::LoadTextFile(const std::string& path, std::string& text) {
  if (ReadWholeFileQuiet(path, text)) return true;
  app_.dialogs().Error(app_.LangText(kErrorTitle), "File access error.\r\nCannot load : " + path);
  return false;
}

bool Utility::ReadWholeFileQuiet(const std::string& path, std::string& text) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  text = cp1252::DecodeFileText(bytes);
  return true;
}

std::string Utility::FileNameFromPath(const std::string& path, bool withExtension) {
  // Paths from files written on Windows use '\'.
  const auto sep = path.find_last_of("/\\");
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (withExtension) return name;
  // The extension starts at the last dot; a leading dot names the file rather than its type.
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string& Utility::SafeFileName(std::string& text) {
  for (const char bad : {'"', '/', '\\', ':', '*', '?', '<', '>'})
    std::replace(text.begin(), text.end(), bad, '_');
  return text;
}

std::string Utility::BrowseForFolder() {
  QCoreApplication::processEvents();
  return app_.dialogs().PickFolder("Browse For Folder", "").value_or("");
}

std::string Utility::FavouritesFile() const { return app_.InProgramFolder("lxfav.pathlist"); }

// The file is an empty first line, then one line per entry, 1 to 10; lines beyond the tenth
// are ignored and missing ones leave their entries as they were.
void Utility::LoadFavouritePaths() {
  const std::string path = FavouritesFile();
  if (!FileExists(path)) return;
  std::string text;
  if (!LoadTextFile(path, text)) return;
  const std::vector<std::string> lines = SplitAtCrLf(text);
  const int last = std::min(FavouritePaths::kCount, int(lines.size()) - 1);
  for (int i = 1; i <= last; ++i) favourites_.entry[size_t(i)] = lines[size_t(i)];
  if (app_.BrowseWLoaded()) app_.browseW().ListFavouriteItems();
}

void Utility::SaveFavouritePaths() {
  std::string text;
  for (int i = 1; i <= FavouritePaths::kCount; ++i) text += "\r\n" + favourites_.entry[size_t(i)];
  SaveTextFile(FavouritesFile(), text);
}
