// The media explorer: a drive list, a folder tree and the file types to show on its left, the
// matching files of the folder (or of its whole tree) as a list of names and paths on its right,
// a find box and type-ahead keys over the names, and the actions on the selected file: play,
// book, add to the play queue, import; shortcuts to the program's folders and the favourite
// folders. It takes the song list's place in the main window while it shows.
// User-interface thread; a listing walks the folders on a thread of its own.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class App;
class FolderWalk;
class Mainw;
class MediaRows;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class vbkFlat;

class MediaExplorerCtl : public QWidget {
  Q_OBJECT

 public:
  MediaExplorerCtl(App& app, Mainw& main);
  ~MediaExplorerCtl() override;

  static constexpr int kTypeCount = 13;
  static constexpr int kShortcutCount = 12;

  // The members other windows call, in their order.
  // A row above the list's last (empty) one: the name, then the whole path, as bytes.
  void ADD_ROW(const std::string& col1, const std::string& col2);
  // The walk's progress text; the focus goes to the Stop button.
  void ANALIZED_PERC(const QString& text);
  void FOCAL();
  void Search();
  void InserisciInF10Media();
  // Five lines up for a turn away from the user, five down for a turn towards.
  void SCROLL_FLEX(int32_t rotation);

  // The control (MediaExplorerCtl.cpp)
  void UserControl_Initialize();
  void UserControl_Show();
  void UserControl_Hide();
  void Drive1_Change();
  void Button1_Click();
  void Dir1_Change();
  void Check_TipoFile_Click();
  void Check_ScanSubDir_MouseUp();
  void CmdStopScan_MouseDown();
  void CmdFixedPerc_OnClick();
  void CmdNormal_OnClick();
  void cmdFont_Click(int index);
  void CmdFindNext_Click();
  void Flex_Media_Click();
  void Flex_Media_DblClick();
  void Flex_Media_EnterCell();
  // Handled keys return true.
  bool Flex_Media_KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The folder the list shows or is to show (bytes).
  std::string Dir1Path() const;
  // Sets the folder list to the folder, which lists it; false when it cannot be reached.
  bool SetDir1Path(const std::string& path);

  // The listing (MediaExplorerList.cpp)
  // Lists the folder of Dir1, with its whole tree or without; a running listing stops first.
  void ScanFolder(bool subfolders);
  bool Listing() const { return walk_ != nullptr; }
  // The selected file's whole path, as bytes; "" for none.
  const std::string& SelectedPath() const { return selectedPath_; }
  const MediaRows& Rows() const { return *rows_; }

  // The actions (MediaExplorerActions.cpp)
  void ShortcutClick(int button);
  void CmdFav_Click();
  void CmdAddFav_Click();
  void CmdDelFav_Click();
  void PlayFileByType(const std::string& path);
  void BookSelectedFile();
  void ButtonToF10_Click();
  void CmdImport_Click();
  void Discard_Click();
  // The folder of a program-folder shortcut.
  std::string ProgramFolderOf(const char* name) const;

  // Controls
  QGroupBox* Frame1;
  QGroupBox* Frame2;
  vbkFlat* CmdFixedPerc;
  vbkFlat* CmdNormal;
  QLabel* LabelDrive;
  QComboBox* Drive1;
  QPushButton* Button1;
  QPushButton* CmdFav;
  QPushButton* CmdAddFav;
  QPushButton* CmdDelFav;
  QTreeWidget* Dir1;
  std::array<QCheckBox*, kTypeCount> Check_TipoFile{};
  // vbkFlat1 .. vbkFlat12: the shortcut buttons.
  std::array<vbkFlat*, kShortcutCount> Shortcuts{};
  QLabel* LabelSearch;
  QLabel* LabelOpenWindow;
  QTableView* Flex_Media;
  QPushButton* Check_ScanSubDir;
  QPushButton* CmdStopScan;
  QLabel* LabelTotal;
  QLineEdit* titoloRic;
  QPushButton* CmdFindNext;
  std::array<QPushButton*, 2> cmdFont{};
  QLabel* LabelAnalize;
  QPushButton* Discard;
  QPushButton* ButtonToF10;
  QPushButton* CmdImport;
  QPushButton* cmdPrenota;
  QLabel* LabelPerc;
  QFrame* LineUp;

  std::string filePattern;
  bool initialised = false;
  bool findBoxFocused = false;
  bool inEnterCell = false;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildBrowsePanel();
  QWidget* BuildShortcutPanel();
  QWidget* BuildGridPanel();
  void LocalizeControls();
  void ApplySavedPattern();
  // A key seen by whichever part of the control has the focus; true when it is taken.
  bool PreviewKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
  void FindAndShow(const QString& text, bool wholeText);
  void SelectRow(int row);
  int CurrentRow() const;
  // Stops a running walk and waits for it; its rows stay as they are.
  void StopWalk();
  void AddRows(const std::string& folder, const std::vector<std::string>& files);
  void ListingEnded();

  App& app_;
  Mainw& main_;
  MediaRows* rows_;
  std::unique_ptr<FolderWalk> walk_;
  std::string dir1Path_;
  std::string selectedPath_;
};
