// The menu window: its load, its keys and focus, the lookup of its menus and items, the popup
// operation, the song-list captions and the items made at run time. User-interface thread.
#include "mainwindow/BrowseW.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/SongListManager.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/newMIDI.h"
#include "synth/UserSuoni.h"

const char* const BrowseW::kSongFilePattern =
    "*.MID;*.KAR;*.MP3;*.CDG;*.WAV;*.MPG;*.AVI;*.FLV;*.MP4;*.WMV;*.TXT;*.RTF;*.GIF;*.JPG;*.BMP";

bool FileListBox::Refresh() {
  List.clear();
  const QStringList patterns = QString::fromStdString(Pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  const QDir folder(QString::fromStdString(Path));
  if (Path.empty() || !folder.exists() || !folder.isReadable()) return false;
  // Without QDir::CaseSensitive the patterns match whatever the case of the extension.
  const QStringList names = folder.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) List.push_back(name.toStdString());
  return true;
}

BrowseW::BrowseW(App& app) : app_(app), fillBuffers_(std::make_unique<songgrid::FillBuffers>()) {
  setObjectName(QStringLiteral("BrowseW"));
  setWindowTitle(QStringLiteral("Lyravox"));
  // Left enabled: here a disabled window disables its child menus too, and never shown it
  // takes no input of its own anyway.
  BuildMenuTree();
  WireCommands();
  app_.midi().hooks().ListDeviceItems = [this] { ListDeviceItems(); };
  DispatchShortcutKey = [this](int keyCode, int shift) {
    app_.utility().DispatchShortcutKey(static_cast<int16_t>(keyCode), static_cast<int16_t>(shift));
  };
  AssignExtraVoiceSeams();
}

BrowseW::~BrowseW() {
  app_.midi().hooks().ListDeviceItems = nullptr;
  app_.userSuoni().MenuSeams = {};
}

void BrowseW::Form_Load() {
  SetMenuCaptions();
  DataBaseW::AddSongListName(app_);
  CompletaSongListName();
  PopFile_Click();
  File1.Pattern = kSongFilePattern;
  for (const char* name : {"popLyravoxDP", "popVsti", "popSynthLSE"}) Item(QString::fromLatin1(name))->setVisible(false);
  ListDeviceItems();
  ListFavouriteItems();
}

void BrowseW::SetMenuCaptions() {
  for (const auto& [key, item] : items_) {
    const int text = item->property("langText").toInt();
    if (text > 0) item->setText(QString::fromStdString(app_.LangText(text)));
  }
}

QMenu* BrowseW::Menu(const QString& name) const {
  const auto found = menus_.find(name);
  return found == menus_.end() ? nullptr : found->second;
}

QAction* BrowseW::Item(const QString& name, int index) const {
  const auto found = items_.find({name, index});
  return found == items_.end() ? nullptr : found->second;
}

void BrowseW::AddItem(QAction* item, const QString& name, int index) {
  item->setObjectName(name);
  if (index >= 0) item->setProperty("index", index);
  items_[{name, index}] = item;
}

void BrowseW::PopupMenu(QMenu* menu, QWidget* owner, const QPoint* pos, QAction* defaultItem) {
  if (!menu) return;
  menu->setDefaultAction(defaultItem);
  const QPoint at = pos && owner ? owner->mapToGlobal(*pos) : QCursor::pos();
  menu->exec(at);
}

int BrowseW::CaptionPoints(const QAction& item) {
  const QString caption = item.text();
  return caption.left(caption.indexOf(QLatin1Char(' '))).toInt();
}

namespace {

// An "&" in a list name shows as typed instead of marking a shortcut letter.
QString MenuCaption(const std::string& name, size_t key) {
  QString caption = QString::fromStdString(name);
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption + QStringLiteral(" - F") + QString::number(key);
}

}  // namespace

void BrowseW::CompletaSongListName() {
  const auto& table = app_.playlist().SongListTable;
  for (size_t list = 1; list < SongListItem.size(); ++list)
    if (QAction* item = SongListItem[list]) item->setText(MenuCaption(table[list].name, (list - 1) % 10 + 1));
  const Settings& s = app_.settings();
  const std::string* groupNames[] = {&s.SNormal, &s.Sshift, &s.SControl, &s.SShCtrl};
  for (size_t group = 0; group < SongListMenu.size(); ++group) {
    QString title = QString::fromStdString(*groupNames[group]);
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    SongListMenu[group]->setTitle(title);
  }
}

void BrowseW::SongListEditor_Click() { app_.songListManager().Open(Qt::ApplicationModal); }

// Whatever modifiers are held, the dispatcher sees a plain key: the menus' own keys are not
// the main window's shortcuts.
void BrowseW::keyPressEvent(QKeyEvent* event) {
  const int16_t keyCode = app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(*event));
  if (DispatchShortcutKey && keyCode != 0) DispatchShortcutKey(keyCode, 0);
  event->accept();
}

void BrowseW::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hide();
}

void BrowseW::ListDeviceItems() {
  const MidiOutputPorts& ports = app_.newMidi().ports();
  const int count = ports.count.load();
  for (int k = 1; k < int(DeviceNo.size()); ++k) {
    const MidiDeviceEntry& entry = ports.deviceTable[size_t(k - 1)];
    const bool listed = k <= count && entry.number != 0;
    if (listed) DeviceNo[size_t(k)]->setText(QString::fromStdString(entry.text));
    // Item 1 stays as the design has it until a port is listed.
    if (listed || k > 1) DeviceNo[size_t(k)]->setVisible(listed);
  }
}

// The sound menu's extra-voice items 1-128 exist from the sound tables' first filling on; each
// is a copy of the hidden template item 0, placed after the items made before it.
void BrowseW::AssignExtraVoiceSeams() {
  const QString name = QStringLiteral("Extra_Voice");
  UserSuoni::ExtraVoiceMenuSeams& seams = app_.userSuoni().MenuSeams;
  seams.RemoveItem = [this, name](int index) {
    QAction* item = Item(name, index);
    if (!item) return false;
    Menu(QStringLiteral("PopSuoni"))->removeAction(item);
    items_.erase({name, index});
    delete item;
    return true;
  };
  seams.CreateItem = [this, name](int index) {
    const QAction* model = Item(name, 0);
    QAction* item = Menu(QStringLiteral("PopSuoni"))->addAction(model->text());
    AddItem(item, name, index);
    item->setVisible(false);
    item->setProperty("command", true);
    connect(item, &QAction::triggered, this, [this, item] { ItemChosen(item); });
  };
  seams.ShowItem = [this, name](int index, const std::string& caption) {
    if (QAction* item = Item(name, index)) {
      QString text = QString::fromStdString(caption);
      text.replace(QLatin1Char('&'), QStringLiteral("&&"));
      item->setText(text);
      item->setVisible(true);
    }
  };
  seams.HideItem = [this, name](int index) {
    if (QAction* item = Item(name, index)) item->setVisible(false);
  };
}

void BrowseW::ListFavouriteItems() {
  QMenu* menu = Menu(QStringLiteral("popFavoriteMenu"));
  for (QAction* item : favouriteItems_) {
    items_.erase({item->objectName(), item->property("index").toInt()});
    menu->removeAction(item);
    delete item;
  }
  favouriteItems_.clear();
  const FavouritePaths& favourites = app_.utility().favourites();
  for (int i = 1; i <= FavouritePaths::kCount; ++i) {
    const std::string& path = favourites.entry[size_t(i)];
    if (path.empty()) continue;
    QString caption = QString::fromStdString(path);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = menu->addAction(caption);
    AddItem(item, QStringLiteral("popFavorite"), int(favouriteItems_.size()) + 1);
    connect(item, &QAction::triggered, this, [this, item] { ItemChosen(item); });
    item->setProperty("command", true);
    favouriteItems_.push_back(item);
  }
}
