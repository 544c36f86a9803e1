// The song-list manager window. User-interface thread.
#include "mainwindow/SongListManager.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "playlist/SongCell.h"

namespace {

// The LangText number for the entries that are null in kOrderTexts.
constexpr int kTextAsInOptions = 316;

constexpr const char* kGroupHeadings[SongListManager::kGroups] = {
    "NORMAL SONG LIST", "SHIFT+  SONG LIST", "CONTROL+  SONG LIST", "SHIFT+CONTROL+  SONG LIST"};

// Entry n of an order box is order code n; entries 0 and 12 are the options' own order.
constexpr const char* kOrderTexts[] = {nullptr,
                                       "ID",
                                       "TITLE",
                                       "INTERPRETER",
                                       "AUTHOR",
                                       "TYPE,ID",
                                       "TYPE,TITLE",
                                       "TYPE,INTERPRETER",
                                       "TYPE,AUTHOR",
                                       "INTERPRETER,TITLE",
                                       "AUTHOR,TITLE",
                                       "ORDINE",
                                       nullptr};
// Thirteen entries, codes 0 to 12; FillOrderBox checks a stored code against this before selecting
// it.
constexpr int kOrderEntries = int(std::size(kOrderTexts));

// The group names in the settings, group 1 to 4.
std::string& GroupName(Settings& settings, int group) {
  // Returns a reference into the settings, so Form_Load reads and CmdOk_Click writes the same
  // string. Any number other than 1 to 3 lands on the fourth group.
  switch (group) {
    case 1: return settings.SNormal;
    case 2: return settings.Sshift;
    case 3: return settings.SControl;
    default: return settings.SShCtrl;
  }
}

QString Indexed(const char* name, int index) {
  return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

// Only blanks go: the name is otherwise kept as typed.
std::string TrimBlanks(const QString& text) {
  const std::string name = text.toStdString();
  const size_t first = name.find_first_not_of(' ');
  // A name of blanks only becomes empty; without this return, substr would throw on npos.
  // Otherwise "  Party  " has its first letter at 2 and its last at 6, which gives 5 characters.
  // Blanks inside the name stay.
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Commas would split the settings line and double quotes cannot be stored in it.
std::string StorableGroupName(const QString& text) {
  std::string name;
  // Going byte by byte is sound in UTF-8, where the bytes of a multi-byte character never equal a
  // comma or a quote. The name Rock, "80s" is stored as Rock- 80s.
  for (char c : text.toStdString()) {
    if (c == '"') continue;
    name += c == ',' ? '-' : c;
  }
  return name;
}

}  // namespace

// Builds an empty top-level window; the boxes get their contents from Form_Load each time Open
// shows it. It keeps a reference to the App, which must outlive it.
SongListManager::SongListManager(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("SongListManager"));
  setWindowTitle(QStringLiteral("Song lists"));
  auto* layout = new QGridLayout(this);
  // Groups 0 and 1 fill the upper row, 2 and 3 the lower one; the OK and Cancel row goes beneath,
  // across both columns.
  for (int group = 0; group < kGroups; ++group) layout->addWidget(BuildGroup(group), group / 2, group % 2);

  CmdOk = new QPushButton(QStringLiteral("OK"), this);
  CmdOk->setObjectName(QStringLiteral("CmdOk"));
  CmdOk->setDefault(true);
  CmdAnnulla = new QPushButton(QStringLiteral("Cancel"), this);
  CmdAnnulla->setObjectName(QStringLiteral("CmdAnnulla"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CmdOk);
  buttons->addWidget(CmdAnnulla);
  layout->addLayout(buttons, 2, 0, 1, 2);
  connect(CmdOk, &QPushButton::clicked, this, &SongListManager::CmdOk_Click);
  connect(CmdAnnulla, &QPushButton::clicked, this, &SongListManager::CmdAnnulla_Click);
}

SongListManager::~SongListManager() = default;

// One group: its name box, the column heads, ten rows and the three reset buttons.
QWidget* SongListManager::BuildGroup(int group) {
  auto* box = new QGroupBox(QString::fromLatin1(kGroupHeadings[group]), this);
  auto* grid = new QGridLayout(box);
  // Name boxes are numbered from 1, the list rows and reset buttons from 0.
  const int k = group + 1;
  GROUP[k] = new QLineEdit(box);
  GROUP[k]->setObjectName(Indexed("GROUP", k));
  grid->addWidget(GROUP[k], 0, 0, 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("NAME"), box), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Stop - Melody - Order"), box), 1, 2, 1, 3);
  for (int row = 0; row < kListsPerGroup; ++row) {
    // Rows run on through the groups: group 2, row 3 is index 23, labelled F4, and shows list 24.
    const int i = group * kListsPerGroup + row;
    NameSongList[i] = new QLineEdit(box);
    NameSongList[i]->setObjectName(Indexed("NameSongList", i));
    NameSongList[i]->setMinimumWidth(NameSongList[i]->fontMetrics().averageCharWidth() * 28);
    CheckStop[i] = new QCheckBox(box);
    CheckStop[i]->setObjectName(Indexed("CheckStop", i));
    CheckMelody[i] = new QCheckBox(box);
    CheckMelody[i]->setObjectName(Indexed("CheckMelody", i));
    ComboListOrder[i] = new QComboBox(box);
    ComboListOrder[i]->setObjectName(Indexed("ComboListOrder", i));
    grid->addWidget(new QLabel(QStringLiteral("F") + QString::number(row + 1), box), row + 2, 0);
    grid->addWidget(NameSongList[i], row + 2, 1);
    grid->addWidget(CheckStop[i], row + 2, 2);
    grid->addWidget(CheckMelody[i], row + 2, 3);
    grid->addWidget(ComboListOrder[i], row + 2, 4);
  }
  auto* resets = new QHBoxLayout;
  auto addReset = [&](std::array<QPushButton*, kGroups>& buttons, const char* name, const char* caption,
                      void (SongListManager::*handler)(int)) {
    buttons[group] = new QPushButton(QString::fromLatin1(caption), box);
    buttons[group]->setObjectName(Indexed(name, group));
    resets->addWidget(buttons[group]);
    // The click handler outlives this function, so it copies the group and the member pointer;
    // addReset itself may capture by reference because it is used only here.
    connect(buttons[group], &QPushButton::clicked, this, [this, handler, group] { (this->*handler)(group); });
  };
  addReset(resetStop, "resetStop", "Reset stop", &SongListManager::resetStop_Click);
  addReset(ResetMelody, "ResetMelody", "Reset melody", &SongListManager::ResetMelody_Click);
  addReset(ResetOrder, "ResetOrder", "Reset order", &SongListManager::ResetOrder_Click);
  // Grid row 0 holds the name box, row 1 the heads and rows 2 to 11 the lists, so the reset
  // buttons go in row 12.
  grid->addLayout(resets, kListsPerGroup + 2, 0, 1, 5);
  grid->setColumnStretch(1, 1);
  return box;
}

void SongListManager::Open(Qt::WindowModality modality) {
  // Returning before Form_Load keeps what the user has typed; the modality asked for is then
  // ignored.
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  // Set before show(), because Qt applies a change of modality only when the window is next shown.
  setWindowModality(modality);
  Form_Load();
  show();
}

// An entry's position is the order code that CmdOk_Click stores, so entries must be added in code
// order with none left out. Updates are held off meanwhile to spare repaints of a half-filled box.
void SongListManager::FillOrderBox(QComboBox& box, int selected) {
  box.setUpdatesEnabled(false);
  Utility::ComboClear(box);
  for (const char* text : kOrderTexts)
    Utility::ComboAddItemWithData(box, text ? std::string(text) : app_.LangText(kTextAsInOptions), 0);
  // Codes above 12 are never stored; such a list shows the options' order, which it sorts by.
  box.setCurrentIndex(selected < kOrderEntries ? selected : 0);
  box.setUpdatesEnabled(true);
}

// The main window's key poll stays away while the manager is open.
void SongListManager::Form_Load() {
  PlaylistState& playlist = app_.playlist();
  playlist.OptionsDialogOpen = -1;
  for (int i = 0; i < kLists; ++i) {
    // Lists are numbered from 1 in the table; entry 0 is neither read nor written by this window.
    const SongListEntry& list = playlist.SongListTable[size_t(i + 1)];
    NameSongList[i]->setText(QString::fromStdString(list.name));
    CheckMelody[i]->setChecked(list.melody);
    CheckStop[i]->setChecked(list.stopAtEnd);
    FillOrderBox(*ComboListOrder[i], list.order);
  }
  for (int k = 1; k <= kGroups; ++k) GROUP[k]->setText(QString::fromStdString(GroupName(app_.settings(), k)));
}

// Reached only through closeEvent, so the window must be ended with close(); hide() would leave
// the flag set by Form_Load at -1.
void SongListManager::Form_Unload() { app_.playlist().OptionsDialogOpen = 0; }

void SongListManager::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// When the table cannot be written the user has been told so and the window stays open, so
// that OK can be tried again or the changes cancelled.
void SongListManager::CmdOk_Click() {
  auto& table = app_.playlist().SongListTable;
  // The boxes go into the shared table before the save call, which is handed nothing but the App.
  for (int i = 0; i < kLists; ++i) {
    SongListEntry& list = table[size_t(i + 1)];
    list.name = TrimBlanks(NameSongList[i]->text());
    list.melody = CheckMelody[i]->isChecked();
    list.stopAtEnd = CheckStop[i]->isChecked();
    // A box with no selection reports -1, which the cast would turn into 255; it is stored as 0. A
    // list that came with code 20 was shown at entry 0, so OK stores 0 for it too.
    list.order = uint8_t(std::max(ComboListOrder[i]->currentIndex(), 0));
  }
  for (int k = 1; k <= kGroups; ++k)
    app_.options().SetTextSetting(GroupName(app_.settings(), k), StorableGroupName(GROUP[k]->text()));
  app_.options().SaveOptions();
  if (!DataBaseW::SaveSongListName(app_)) return;
  // Runs only after a successful write, so a failed one leaves it uncalled and the window open.
  app_.browseW().CompletaSongListName();
  close();
}

// Nothing needs undoing: the edits live only in the boxes, and the next Open fills them again from
// the table and the settings.
void SongListManager::CmdAnnulla_Click() { close(); }

void SongListManager::resetStop_Click(int index) {
  // The index is the group from 0: 2 clears rows 20 to 29, which are lists 21 to 30. Only the
  // boxes change; the table follows on OK.
  for (int row = 0; row < kListsPerGroup; ++row) CheckStop[size_t(index * kListsPerGroup + row)]->setChecked(false);
}

void SongListManager::ResetMelody_Click(int index) {
  for (int row = 0; row < kListsPerGroup; ++row)
    CheckMelody[size_t(index * kListsPerGroup + row)]->setChecked(false);
}

// Puts the group's ten boxes on entry 0, the options' own order.
void SongListManager::ResetOrder_Click(int index) {
  for (int row = 0; row < kListsPerGroup; ++row)
    ComboListOrder[size_t(index * kListsPerGroup + row)]->setCurrentIndex(0);
}
