// The locator pictures window: for each of the current song's ten locators a picture or a
// text document and a tone offset, kept in the song's side file in STORE (its ID and
// ".locimg"). Modal; it edits the file only, the loaded locators keep theirs until the song is
// loaded again. User-interface thread.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

class App;
class QLabel;
class QPushButton;
class vbkFlat;

class LocImageW : public QDialog {
 public:
  LocImageW(App& app, QWidget* parent);

  static constexpr int kRows = 10;
  // The largest picture a locator takes, bytes.
  static constexpr int64_t kMaxPictureBytes = 4177152;

  void Form_Load();
  void ReadLocatorFile();
  void ButtonToneM_OnClick(int row);
  void ButtonToneP_OnClick(int row);
  void PickLocatorFile(int row);
  void CmdDeleteImg_Click(int row);
  void CmdDeleteAll_Click();
  void CommandSAVE_Click();
  void CmdAnnulla_Click();
  // The song's file: STORE, the song ID and ".locimg".
  std::string FilePath() const;

  // Row i (0..9) for locator i + 1.
  std::array<QLabel*, kRows> ImageLocImg{};
  std::array<QLabel*, kRows> labelPerc{};
  std::array<QLabel*, kRows> LabelTC{};
  std::array<QLabel*, kRows> labelTonalita{};
  std::array<vbkFlat*, kRows> ButtonToneM{};
  std::array<vbkFlat*, kRows> ButtonToneP{};
  std::array<QPushButton*, kRows> CmdLoadImg{};
  std::array<QPushButton*, kRows> CmdDeleteImg{};
  QLabel* lblfile;
  QPushButton* CommandSAVE;
  QPushButton* CMDAnnulla;
  QPushButton* CmdDeleteAll;

 private:
  void BuildControls();
  // The row's file and its picture: the file's own for a picture, the stock one for a text.
  void ShowRow(int row, const std::string& path);
  void ClearRow(int row);
  void SetTone(int row, int tone);
  int Tone(int row) const;
  std::string Text(int n) const;

  App& app_;
  int32_t songId_ = 0;
};
