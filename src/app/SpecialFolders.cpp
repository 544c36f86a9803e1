// Well-known folders through the desktop's standard locations. User-interface thread.
#include "app/SpecialFolders.h"

#include <QStandardPaths>

std::string SpecialFolders::SpecialFolderPath(int32_t folder) const {
  QStandardPaths::StandardLocation location;
  switch (folder) {
    case kDesktop: location = QStandardPaths::DesktopLocation; break;
    case kDocuments: location = QStandardPaths::DocumentsLocation; break;
    case kLocalAppData: location = QStandardPaths::GenericDataLocation; break;
    // 32-bit programs have no folder of their own here.
    case kProgramFilesX86:
    default: return {};
  }
  return QStandardPaths::writableLocation(location).toStdString();
}
