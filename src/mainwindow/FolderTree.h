// A folder tree of ours, read folder by folder as the user opens it, and the drive list beside
// it: the import panel's and the media explorer's. A folder's name is bytes, whatever they
// decode to: each item keeps its whole path's bytes beside the text it shows, so that a name
// that is not UTF-8 still names its folder. User-interface thread.
#pragma once

#include <QString>
#include <QVariant>

#include <string>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace foldertree {

// The data role of an item's path bytes.
inline constexpr int kBytesRole = Qt::UserRole;

// A name or path as the screen shows it.
QString Shown(const std::string& bytes);
std::string BytesOf(const QVariant& data);
std::string JoinedPath(const std::string& folder, const std::string& name);

// The tree's one top item, "/", not read yet.
void AddRoot(QTreeWidget& tree);
// The item's path.
std::string PathOf(const QTreeWidgetItem& item);
// Reads the item's subfolders (hidden ones left out, ordered as the screen shows their names)
// as its children, once; `again` reads them anew.
void Fill(QTreeWidgetItem& item, bool again = false);
// The item of the folder, its parents read and opened on the way; null when a folder on the
// way is not there (the folders read so far stay read).
QTreeWidgetItem* Reach(QTreeWidget& tree, const std::string& path);

// The mounted volumes that are ready and the home folder, sorted, the one shown before kept
// when it is still there.
void FillDrives(QComboBox& drives);
// Whether a drive of the list can be opened.
bool DriveReady(const QString& root);

}  // namespace foldertree
