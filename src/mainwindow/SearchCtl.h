// The search box over the song list: the next title holding a text, filters of the shown list
// by interpreter, author, title or ID, the whole list again, and the whole database. The main
// window places, shows and hides it and drives it through SongList, Search, Active and
// NO_RESULT. User-interface thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

class App;
class LineControl;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class SearchCtl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTextLength = 32;

  SearchCtl(App& app, QWidget* parent);

  // The list the box works on: its caption, the enabled filters and, for a new list, the count.
  void SetSongList(uint8_t list);
  // 0 shows the whole list again, 1 runs the title search; anything else does nothing.
  void SetSearch(uint8_t method);
  // True while the text box has the focus: the shortcut keys are then the box's.
  bool Active() const { return active_; }
  void NO_RESULT();

  // The filters: the list again with only the songs whose field holds the text, or whose ID is
  // the number the text starts with.
  void vbkInt_Click();
  void vbkAuth_Click();
  void VbkTitle_Click();
  void vbkID_Click();
  void vbkNofilt_Click();
  void CmdTitle_Click();
  // The check box released: ticked, the whole database is shown.
  void CheckAllDB_MouseUp();
  // Every 100 ms: the box goes when the song list has gone.
  void Timer1_Tick();

  // The number at the start of `text`, rounded down; 0 when it starts with none or the number
  // is beyond any ID.
  static int64_t LeadingId(const std::string& text);

  QFrame* FrameSearch;
  QLabel* labelStitle;
  QLabel* LabelTotalSong;
  QLabel* LabelTot;
  QLabel* LabelNoMatch;
  QLabel* LabelText;
  QLineEdit* Text1;
  QPushButton* CmdTitle;
  LineControl* Line1;
  QCheckBox* CheckAllDB;
  QPushButton* vbkID;
  QPushButton* vbkNofilt;
  QPushButton* vbkInt;
  QPushButton* vbkAuth;
  QPushButton* VbkTitle;
  QTimer* Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Filter {
    std::string interpreter, author, title;
    std::optional<int64_t> id;
  };
  void RunFilter(const Filter& filter);
  void ShowCount();
  void SetTextBoxColour(bool focused);

  App& app_;
  uint8_t list_ = 0;
  int32_t total_ = 0;
  bool active_ = false;
};
