// The database window's set-up dialog: the display name, the grid columns shown, the sort
// column and direction, and the fonts and colours of the grid and the explorer panel. The
// column boxes and "Decreasing" act on the window at once; the rest waits for OK.
// User-interface thread.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class App;
class DataBaseW;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A check box that reports the release of any mouse button over it, once the box has its new
// value. A key toggles the box and nothing else.
class MouseUpCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  std::function<void()> onMouseUp;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A small filled rectangle with a grey border; its fill is the colour it holds (0x00BBGGRR).
class ColourShape : public QWidget {
 public:
  using QWidget::QWidget;
  int32_t FillColor() const { return fill_; }
  void SetFillColor(int32_t bgr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t fill_ = 0;
};

class DBSetupW : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kFieldBoxes = 17;  // box i shows grid column i + 1

  // Closes itself when done, and is then deleted.
  DBSetupW(App& app, DataBaseW& db);

  // Fills the controls from the options and the grid. False when they could not be filled:
  // Reset has then run and closed the dialog, which must not be shown.
  bool Form_Load();
  // At once: the grid column's width is 1050 twips when the box is ticked, 0 when not.
  void CheckFields_MouseUp(int index);
  // At once: the sort direction; cancel does not undo it.
  void CheckDec_MouseUp();
  void CmdFont_Click();   // grid font
  void Command5_Click();  // explorer font
  void Command2_Click();  // grid text colour
  void Command4_Click();  // grid background colour
  void Command3_Click();  // explorer text colour
  void Command1_Click();  // explorer background colour
  // Stores the controls in the options, writes the file, applies it and closes.
  void CmdOk_Click();
  // Every option but the display name back to its default, written and applied; closes.
  void CmdReset_Click();
  void CmdAnnulla_Click();

  // Controls
  QLabel* Label4;
  QLineEdit* TextName;
  QLabel* Label3;
  QPushButton* CmdFont;
  QLabel* LabelFont;  // holds the grid font until OK
  QLabel* Label1;
  QPushButton* Command2;
  ColourShape* ShapeForeColor;
  QLabel* Label2;
  QPushButton* Command4;
  ColourShape* ShapeBackColor;
  QLabel* LabelOrder;
  QComboBox* ComboOrder;
  MouseUpCheckBox* CheckDec;
  QLabel* LabelFields;
  std::array<MouseUpCheckBox*, kFieldBoxes> CheckFields;
  QLabel* Label8;
  QPushButton* Command5;
  QLabel* ExpFont;  // holds the explorer font until OK
  QLabel* Label7;
  QPushButton* Command3;
  ColourShape* ShapeExpForeCol;
  QLabel* Label6;
  QPushButton* Command1;
  ColourShape* ShapeExpBackCol;
  QPushButton* CmdReset;
  QPushButton* CmdOk;
  QPushButton* CmdAnnulla;

 private:
  void BuildGridHalf();
  void BuildExplorerHalf();
  void BuildButtons();
  void PickFont(QLabel* sample);
  void PickColour(ColourShape* shape);
  // The grid's width of a column in twips; 0 when hidden.
  int32_t GridWidth(int column) const;

  App& app_;
  DataBaseW& db_;
};
