// A folder tree read folder by folder, and the drive list. User-interface thread.
#include "mainwindow/FolderTree.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace foldertree {

namespace {

// Shows the folders of a disk as a tree that is read one level at a time. AddRoot has to run
// first, because Reach starts from the first top-level item and gives null without one. Fill turns
// an item's stored path bytes into child items, and Reach calls it level by level, matching
// children by those bytes and not by the text shown. The drive functions share no state with the
// tree.
constexpr int kReadRole = Qt::UserRole + 1;

// Nothing is thrown: a folder that cannot be opened gives an empty list, and an error midway ends
// the loop with the names found so far.
std::vector<std::string> SubfolderNames(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    std::string name = entry->path().filename().native();
    // An error code of its own, so that one entry whose type cannot be read is skipped without
    // ending the loop.
    std::error_code typeError;
    if (!name.empty() && name[0] != '.' && entry->is_directory(typeError)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Shown(a).toCaseFolded().localeAwareCompare(Shown(b).toCaseFolded()) < 0;
  });
  return names;
}

QTreeWidgetItem* ChildOf(QTreeWidgetItem& item, const std::string& path) {
  for (int i = 0; i < item.childCount(); ++i)
    if (PathOf(*item.child(i)) == path) return item.child(i);
  return nullptr;
}

}  // namespace

QString Shown(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

std::string BytesOf(const QVariant& data) { return data.toByteArray().toStdString(); }

std::string JoinedPath(const std::string& folder, const std::string& name) {
  // "/" and "usr" give "/usr", "/usr" and "lib" give "/usr/lib"; the root never leads to a doubled
  // slash.
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

void AddRoot(QTreeWidget& tree) {
  auto* top = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("/")));
  top->setData(0, kBytesRole, QByteArray("/"));
  top->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

std::string PathOf(const QTreeWidgetItem& item) { return BytesOf(item.data(0, kBytesRole)); }

void Fill(QTreeWidgetItem& item, bool again) {
  if (item.data(0, kReadRole).toBool() && !again) return;
  // Marked before the disk is read, so an unreadable folder counts as read too, until `again` is
  // passed.
  item.setData(0, kReadRole, true);
  // Deletes the whole subtree: pointers to items below this one are invalid afterwards.
  qDeleteAll(item.takeChildren());
  const std::string path = PathOf(item);
  const std::vector<std::string> folders = SubfolderNames(path);
  for (const std::string& name : folders) {
    auto* child = new QTreeWidgetItem(&item, QStringList(Shown(name)));
    child->setData(0, kBytesRole, QByteArray::fromStdString(JoinedPath(path, name)));
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  if (folders.empty()) item.setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

QTreeWidgetItem* Reach(QTreeWidget& tree, const std::string& path) {
  QTreeWidgetItem* item = tree.topLevelItem(0);
  std::error_code ec;
  // A folder gone since the tree read it is not reached either.
  if (!item || !std::filesystem::is_directory(path, ec)) return nullptr;
  std::string reached = "/";
  size_t start = 0;
  while (start < path.size()) {
    // The last name has no slash after it, so npos is cut down to the path's length. "/home//ann"
    // yields "", "home", "", "ann", and the empty ones are skipped.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    reached = JoinedPath(reached, name);
    Fill(*item);
    QTreeWidgetItem* next = ChildOf(*item, reached);
    // A folder made since this one was read.
    if (!next) {
      Fill(*item, true);
      next = ChildOf(*item, reached);
    }
    if (!next) return nullptr;
    item->setExpanded(true);
    item = next;
  }
  return item;
}

void FillDrives(QComboBox& drives) {
  // Read before clear(), which drops the data along with the entries.
  const QString current = drives.currentData().toString();
  drives.clear();
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  roots << QDir::homePath();
  roots.removeDuplicates();
  roots.sort();
  for (const QString& root : roots) drives.addItem(root, root);
  const int index = drives.findData(current);
  drives.setCurrentIndex(index >= 0 ? index : 0);
}

bool DriveReady(const QString& root) {
  return !root.isEmpty() && QFileInfo(root).isDir() && QStorageInfo(root).isReady();
}

}  // namespace foldertree
