// The catalogue panel on the main window: a bar of filter boxes and buttons over the grid of
// the local catalogue's songs, one of the main window's exclusive views. It lies along the
// window's foot at its full width, restored (320 pixels, the grid shown) or collapsed (86, the
// bar alone). User-interface thread: its events, the main window's calls and its timer.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "online/CataloguePanel.h"
#include "online/catalogue/CataloguePreview.h"
#include "online/catalogue/CatalogueStore.h"

class App;
class CatalogueGridModel;
class Mainw;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableView;
class QTimer;

class ctrCatalogue final : public QWidget, public CataloguePanel {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 1030;
  static constexpr int kDesignHeight = 303;
  static constexpr int kRestoredHeight = 320;
  static constexpr int kCollapsedHeight = 86;

  ctrCatalogue(App& app, Mainw& mainw, QWidget* parent);

  // ---- The members other windows call ----
  void cmdPreview() override;
  void Control_search() override;
  void CmdHide_Click() override;
  void Control_restore() override;
  void Control_Hide() override;
  bool IS_HIDDEN() override;
  void Leggi_catalogo() override;
  void SCROLL_FLEX(int32_t& rotation) override;
  void SIM_KEY(int16_t& KeyCode, int16_t& Shift) override;

  // ---- Lifecycle and bar ----
  void UserControl_Initialize();
  void UserControl_Show();
  void UserControl_Hide();
  void UserControl_Resize();
  void ButtonExit_Click();
  void CmdRefresh_Click();
  void cmd_Download_Click();

  // ---- Keys and mouse (CatalogueKeys.cpp) ----
  // Virtual-key codes; `Shift` 1 Shift, 2 Ctrl, 4 Alt.
  void GridCat_KeyDown(int16_t KeyCode, int16_t Shift);
  void FilterBox_KeyDown(int16_t KeyCode);
  // 0 smaller, 1 larger, by 2 points between 8 and 20.
  void cmd_Font_Click(int index);
  void ButtonType_Click();

  // ---- Preview and buy link (CataloguePreviewPlay.cpp) ----
  void TimerState_Tick();
  static constexpr const char* kPreviewAudio = "previewfile.mp3";
  static constexpr const char* kPreviewVideo = "previewfile.avi";
  // A body this long or shorter is no preview.
  static constexpr size_t kShortestPreview = 50000;

  // ---- The grid (CatalogueGrid.cpp) ----
  void RefreshCatalogueGrid(const std::string& title, const std::string& artist, const CatalogueOrder& order,
                            const std::string& artistId);
  void TextSong_Change();
  void TextArtist_Change();
  void CmdFiltRemove_Click();
  void popShowAllSongs_Click();
  void popFilterArtist_Click();
  void PopOrderAsc_Click();
  void PopOrderDesc_Click();
  void popBuyThisSong_Click();
  // `x` in the grid's own pixels; the menu shows at `globalPos`.
  void GridCat_MouseDown(Qt::MouseButton button, float x, const QPoint& globalPos);
  void GridCat_SelChange();
  void GridCat_DblClick();
  // The grid column at `x`: the last whose left boundary lies below x, 0 when none does.
  static uint8_t ColumnAtX(float x, const QTableView& grid);
  // The grid's current row: 1 for the first song, 0 while none is selected.
  int CurrentRow() const;
  // The selected song, or null.
  const CatalogueSong* SelectedSong() const;

  // ---- Controls ----
  QPushButton *LockScroll, *CmdHide, *CmdFiltRemove, *cmd_Download, *CmdRefresh, *ButtonExit;
  std::array<QPushButton*, 2> cmd_Font{};
  QLabel *LabelTitle, *LabelArtist, *ButtonType;
  QLineEdit *TextSong, *TextArtist;
  QTableView* GridCat;
  QTimer* TimerState;
  QMenu* PopOnClickMenu;
  QAction *PopOrderAsc, *PopOrderDesc, *popFilterArtist, *popBuyThisSong, *popShowAllSongs;

  // ---- State ----
  bool PreviewVideo = true;
  std::string TitleFilter, ArtistFilter;
  CatalogueOrder SortOrder;
  uint8_t SortColumn = 0;
  int32_t PreviewSongId = 0;
  bool PreviewBlinkOn = false;
  std::vector<CatalogueFormatItem> PreviewItems;  // of the song last previewed

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildBar();
  void BuildGrid();
  void FocusGridIfShown();
  bool KeysAndFocus(QObject* watched, QEvent* event);
  void BoxChanged(const QLineEdit& box);
  void SetPreviewKindLook();
  void SetOnlineButton(bool pressed);
  void SetBuyButtonWhite(bool white);
  bool buyButtonWhite_ = false;

  App& app_;
  Mainw& mainw_;
  CatalogueStore& store_;
  CatalogueGridModel* model_;
};

// Hands the main window's panel to its callers (the view command's restore); undone as the
// main window goes.
void WireCatalogue(App& app);
void UnwireCatalogue(App& app);
