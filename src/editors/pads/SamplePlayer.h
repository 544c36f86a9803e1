// The sample pads panel: ten banks of ten pads, each holding a file a performer fires during a
// show. A sound pad plays on a player of its own (pad n on player n + 2), a text pad puts its
// document on the music stand, a picture pad becomes the background picture. The shown bank
// lives in memory and every change goes back to table SAMPLES at once. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "songdb/SampleBanks.h"

class App;
class ClickLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace platform {
class SqlDatabase;
}

class SamplePlayer : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPads = SongDatabase::kSamplePads;
  static constexpr int kBanks = SongDatabase::kSampleBanks;
  static constexpr int16_t kFirstPlayer = 3;  // pad n plays on player n + 2

  SamplePlayer(App& app, QWidget* parent);
  ~SamplePlayer() override;

  // The panel's interface, in its order
  void StopALL();
  void ActiveCH(uint8_t pad);
  void DeactiveCH(uint8_t pad);
  void PLAY(uint8_t pad);
  void LOAD_DFSBank();
  void BANKSET_SMP(uint8_t bank);

  // The controls' handlers
  void Option1_Click(uint8_t bank);
  void SamplePlay_Click(uint8_t pad);
  void SampleImage_Click(uint8_t pad);
  void LabeName_Click(uint8_t pad);
  void CheckLoop_Click(uint8_t pad);
  void SampleVol_Change(uint8_t pad);
  void CheckAudioComp_Click();
  void CheckMono_Click();
  void CmdReset_Click();
  void CmdClose_Click();

  uint8_t CurrentBank = 1;
  bool Updating = false;  // set while the bank reloads: loop clicks are ignored meanwhile
  SampleBank SamplePads;

  // Controls; the pad and bank arrays are indexed 1 to 10, entry 0 unused.
  std::array<QPushButton*, kBanks + 1> Option1{};
  std::array<QPushButton*, kPads + 1> SamplePlay{};
  std::array<QPushButton*, kPads + 1> CheckLoop{};
  std::array<QSlider*, kPads + 1> SampleVol{};
  std::array<ClickLabel*, kPads + 1> LabeName{};
  std::array<ClickLabel*, kPads + 1> SampleImage{};
  std::array<QLabel*, kPads + 1> SmActive{};  // the pad's light, drawn in its fill colour
  std::array<QLabel*, kPads> Label1{};        // "1." to "9." and "0."
  QFrame* ShapeSel = nullptr;
  QCheckBox* CheckAudioComp = nullptr;
  QCheckBox* CheckMono = nullptr;
  QPushButton* CmdReset = nullptr;
  QPushButton* AllStop = nullptr;
  QPushButton* CmdClose = nullptr;
  QLabel* LabelTotalSong = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void PlacePads();
  platform::SqlDatabase* WorkingDatabase();
  void LoadBank(uint8_t bank);
  void RefreshPads();
  void RefreshPad(uint8_t pad);
  void SavePad(uint8_t bank, uint8_t pad);
  void ChooseSampleFile(uint8_t pad);
  void ApplyPadVolume(uint8_t pad);
  void ShowPicturePad(const std::string& path);
  // Stops every pad's player but `keep` (0: all of them).
  void StopPlayers(uint8_t keep);
  void SetLight(uint8_t pad, bool on);
  void GiveFocusBack();
  static int16_t PlayerOf(uint8_t pad) { return int16_t(pad + kFirstPlayer - 1); }

  App& app_;
  std::array<QWidget*, kPads + 1> cells_{};
  QWidget* banks_ = nullptr;
  QWidget* footer_ = nullptr;
  bool refreshing_ = false;  // the sliders are being set from the bank
  // The file each pad's player holds, and whether it stands at its start with nothing played
  // since: such a player starts without opening its file again, on what it decoded ahead.
  std::array<std::string, kPads + 1> heldPath_{};
  std::array<bool, kPads + 1> heldAtStart_{};
};
