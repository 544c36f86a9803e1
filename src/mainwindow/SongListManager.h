// The song-list manager: the names, stop and melody flags and order codes of the 40 song lists,
// and the names of their four groups. Nothing is stored until OK. User-interface thread.
#pragma once

#include <QWidget>
#include <array>

class App;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SongListManager : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLists = 40;
  static constexpr int kGroups = 4;
  static constexpr int kListsPerGroup = 10;

  explicit SongListManager(App& app);
  ~SongListManager() override;

  // Loads and shows the window with this modality; an open window is only brought forward.
  void Open(Qt::WindowModality modality);

  // Row i (0..39) shows list i + 1.
  std::array<QLineEdit*, kLists> NameSongList{};
  std::array<QCheckBox*, kLists> CheckStop{};
  std::array<QCheckBox*, kLists> CheckMelody{};
  std::array<QComboBox*, kLists> ComboListOrder{};
  // Group-name boxes 1 to 4; entry 0 is unused.
  std::array<QLineEdit*, kGroups + 1> GROUP{};
  // Per group k (0..3), for the lists 10k + 1 to 10k + 10.
  std::array<QPushButton*, kGroups> resetStop{};
  std::array<QPushButton*, kGroups> ResetMelody{};
  std::array<QPushButton*, kGroups> ResetOrder{};
  QPushButton* CmdOk;
  QPushButton* CmdAnnulla;

 public slots:
  void Form_Load();
  void Form_Unload();
  void CmdOk_Click();
  void CmdAnnulla_Click();
  void resetStop_Click(int index);
  void ResetMelody_Click(int index);
  void ResetOrder_Click(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildGroup(int group);
  void FillOrderBox(QComboBox& box, int selected);

  App& app_;
};
