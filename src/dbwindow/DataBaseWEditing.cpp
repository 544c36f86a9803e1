// The database window's in-place editing: which editor opens on a cell, laying it over the
// cell, the text box, and the one write path from a cell to table Songs. A write goes to the
// song an editor was opened on, by its ID, so a list rebuilt or re-sorted meanwhile cannot turn
// it onto another row. User-interface thread.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

// A double-click leads to editcell, which notes song and column in editTarget_ and opens the
// editor that suits the column and the song's type. The text box stores through CommitTextEditor,
// WriteGridCell and StoreField, and StoreCells uses StoreField too, so both kinds of edit convert
// values alike. The flag textFlexOpen_ decides whether leaving the box writes its text; it has to
// be lowered before the box is hidden whenever that write is not wanted. HideEditors resets both
// pieces of state.
constexpr int kTextError = 112;

// The values run on from 1, so kTitle is 3, kFile is 6 and kKey is 17. They are the grid's column
// numbers, and a name inserted in the middle would shift all that follow.
enum Column { kId = 1, kSonglist, kTitle, kArtist, kAuthor, kFile, kType, kKaraoke, kTempo, kMuted, kTempoP, kTranspose,
              kVolume, kMedia, kTextFile, kOrdine, kKey };

// Compares exactly, so the type must already be in upper case, as editcell makes it.
bool IsMidi(const std::string& type) { return type == "MID" || type == "KAR" || type == "MGV"; }

}  // namespace

double DataBaseW::LeadingNumber(const QString& text) {
  return Utility::LeadingNumber(text.trimmed().toStdString());
}

namespace {

// The value in the field's own type: numbers for the numeric fields (read from the text an
// editor gives, whatever the system's decimal separator), texts as typed.
platform::DbValue InFieldType(int column, const platform::DbValue& value) {
  // Typed text gets its decimal comma turned into a point first: "1,5" is stored as the real 1.5
  // and "120" as the integer 120. The song list number is always cut to an integer, so 3.7 becomes
  // 3.
  static const std::set<int> kNumeric = {kSonglist, kTempo, kTempoP, kTranspose, kVolume, kOrdine};
  if (!kNumeric.count(column)) return value;
  double n = 0;
  if (const auto* text = std::get_if<std::string>(&value)) {
    QString number = QString::fromStdString(*text);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    n = DataBaseW::LeadingNumber(number);
  } else {
    n = platform::DbReal(value);
  }
  if (column == kSonglist || n == std::floor(n)) return int64_t(n);
  return n;
}

}  // namespace

bool DataBaseW::EditMode() const { return OptionEdit->isChecked(); }

void DataBaseW::OptionEdit_Click() {
  // Switching the mode drops text still in the box, because HideEditors lowers textFlexOpen_
  // before it hides anything.
  HideEditors();
  DataGrid->setFocus();
}

void DataBaseW::OptionSelection_Click() { OptionEdit_Click(); }

void DataBaseW::DataGrid_DblClick() {
  // The order matters: HideEditors clears editTarget_, so running it after editcell would take the
  // target from the editor just opened.
  HideEditors();
  editcell();
}

// ---- Choice of editor ----

void DataBaseW::editcell() {
  const QModelIndex current = DataGrid->currentIndex();
  const int row = current.row();
  const int column = current.column();
  if (row < 0 || column < 1 || DataGrid->isColumnHidden(column) || DataGrid->columnWidth(column) < 1) return;
  const std::string type = GridModel->Text(row, kType).toUpper().toStdString();
  // Set before any editor opens, so that whatever the editor writes goes to this song even if the
  // current cell moves.
  editTarget_ = {GridModel->IdAt(row), column};
  // The slider and mute frames are larger than a cell, so row and column grow to hold them;
  // HideEditors calls RestoreRowHeight to undo the height.
  const auto enlargeTo = [&](QWidget* frame) {
    DataGrid->setRowHeight(row, frame->height());
    DataGrid->setColumnWidth(column, frame->width());
  };
  switch (column) {
    case kSonglist: ShowListEditor(); break;
    case kTitle:
    case kArtist:
    case kAuthor:
      ShowTextEditor();
      FillPreview();
      break;
    case kFile: CmdReplacePerc_Click(); break;
    case kKaraoke: ShowYesNoEditor(); break;
    case kTempo:
      if (IsMidi(type)) break;
      ShowTextEditor();
      FillPreview();
      break;
    case kMuted:
      if (!IsMidi(type)) break;
      CanaliMuti(false);
      enlargeTo(FrameMute);
      break;
    case kTempoP: {
      if (IsMidi(type)) {
        const double fileTempo = LeadingNumber(GridModel->Text(row, kTempo));
        SliderDefault = int32_t(std::nearbyint(fileTempo));
        // The range runs from half the file's tempo to double. nearbyint rounds a half to the even
        // number by default: a tempo of 121.6 gives 60.5 and so 60 as the lower end, 243 as the
        // upper and 122 as the default.
        ShowSliderEditor(int32_t(std::nearbyint(std::trunc(fileTempo) / 2)), int32_t(std::nearbyint(fileTempo * 2)),
                         QStringLiteral("Tempo"));
      } else if (type == "MP3" || type == "WAV") {
        SliderDefault = 100;
        ShowSliderEditor(50, 180, QStringLiteral("Tempo %"));
      } else {
        break;
      }
      enlargeTo(FrameEdit);
      break;
    }
    case kTranspose:
      SliderDefault = 0;
      ShowSliderEditor(-12, 12, QStringLiteral("Transpose"));
      enlargeTo(FrameEdit);
      break;
    case kVolume:
      SliderDefault = 100;
      ShowSliderEditor(1, 100, QStringLiteral("Volume"));
      enlargeTo(FrameEdit);
      break;
    case kMedia: {
      // This set names the types without a media file, so an unlisted type gets the chooser; the
      // set for text files below works the other way round.
      static const std::set<std::string> kNone = {"CDG", "AVI", "MPG", "FLV", "MP4", "WMV", "JPG", "BMP", "AGV", "MGV"};
      if (!kNone.count(type)) ChooseMediaFile();
      break;
    }
    case kTextFile: {
      static const std::set<std::string> kWith = {"MP3", "WAV", "MID", "KAR", "MGV", "AGV"};
      if (kWith.count(type)) ChooseTextFile();
      break;
    }
    case kOrdine: ShowTextEditor(); break;
    case kKey: ShowKeyEditor(); break;
    default: break;
  }
}

void DataBaseW::PlaceOverCell(QWidget* editor, int above, bool cellWidth, bool cellHeight) {
  const QRect cell = DataGrid->visualRect(DataGrid->currentIndex());
  // The cell's rectangle is in viewport coordinates and move uses those of the editor's parent, so
  // the mapping fits an editor that is a direct child of this window. cellHeight has no effect
  // unless cellWidth is set too.
  const QPoint at = DataGrid->viewport()->mapTo(this, cell.topLeft());
  editor->move(at.x(), at.y() - above);
  if (cellWidth) editor->resize(cell.width(), cellHeight ? cell.height() : editor->height());
  editor->setFont(DataGrid->font());
  editor->show();
  editor->raise();
  editor->setFocus();
}

// ---- Hiding ----

void DataBaseW::HideEditors() {
  // Lowered first, because hiding a box that has the focus makes it lose the focus, and
  // TextFlex_Validate would then store the text.
  textFlexOpen_ = false;
  for (QWidget* editor : std::initializer_list<QWidget*>{TextFlex, ListCombo, FrameEdit, FrameMute, YNCombo, KeyCombo})
    editor->hide();
  editTarget_ = {};
  RestoreRowHeight();
  DataGrid->setFocus();
}

// ---- Text box ----

void DataBaseW::ShowTextEditor() {
  const QModelIndex current = DataGrid->currentIndex();
  TextFlex->setText(GridModel->Text(current.row(), current.column()));
  PlaceOverCell(TextFlex, 2, true, true);
  TextFlex->selectAll();
  // Raised last, so a leave while the box is still being filled and placed writes nothing.
  textFlexOpen_ = true;
}

QString DataBaseW::NormalisedNumber(const QString& text) const {
  if (text.isEmpty()) return text;
  QString number = text;
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  QLocale locale;  // the system's, unless the program chose another
  // Without this a locale that groups with points would show 1234.5 as "1.234,5", and the next
  // pass of comma to point would make "1.234.5" of it. An empty text skips all this and stays
  // empty.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(LeadingNumber(number), 'g', 15);
}

// Enter, Up, Down and a leave all write the box's text to the cell it was opened on.
bool DataBaseW::CommitTextEditor() {
  const int column = editTarget_.column;
  // The column is that of the opened cell, not the current one. The tidied number is put back into
  // the box, so what is shown is what gets written.
  if (column == kTempo || column == kOrdine) TextFlex->setText(NormalisedNumber(TextFlex->text()));
  return WriteGridCell(TextFlex->text().toStdString());
}

// Returns true when the key has been dealt with and false when the box should handle it as
// ordinary typing.
bool DataBaseW::TextFlex_KeyDown(int key) {
  const int row = DataGrid->currentIndex().row();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The result is not looked at: a refused write has shown its own message, and the box closes
      // either way.
      CommitTextEditor();
      textFlexOpen_ = false;
      TextFlex->hide();
      DataGrid->setFocus();
      return true;
    case Qt::Key_Escape:
      textFlexOpen_ = false;
      TextFlex->hide();
      DataGrid->setFocus();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const bool down = key == Qt::Key_Down;
      // Up in the first row leaves the box open and stores nothing.
      if (!down && row <= 0) return true;
      CommitTextEditor();
      // Down in the last row stays there: with 10 rows, row 9 gives min(10, 9) = 9, so the text is
      // stored and the same cell opens again.
      const int next = down ? std::min(row + 1, GridModel->rowCount() - 1) : row - 1;
      const int column = DataGrid->currentIndex().column();
      // Lowered before the move so that no leave writes a second time. After editcell the flag
      // then tells whether a text box was opened on the new cell.
      textFlexOpen_ = false;
      SetCurrentCell(next, column);
      editcell();
      // A cell with no editor (the Tempo of a MIDI song under an audio song's) must not keep
      // the box and its old text over it.
      if (!textFlexOpen_) {
        TextFlex->hide();
        DataGrid->setFocus();
      }
      return true;
    }
    default: return false;
  }
}

void DataBaseW::TextFlex_Validate() {
  if (textFlexOpen_) CommitTextEditor();
}

void DataBaseW::CommitFocusedEdit() {
  // Runs the leave handler of the box that has this window's focus, as if the user had moved on.
  // With the focus elsewhere nothing happens.
  const QWidget* focus = focusWidget();
  const std::pair<const QWidget*, void (DataBaseW::*)()> leaves[] = {
      {TextFlex, &DataBaseW::TextFlex_Validate},   {LabelTitle, &DataBaseW::LabelTitle_Validate},
      {LabelTone, &DataBaseW::LabelTone_Validate}, {LabelTempo, &DataBaseW::LabelTempo_Validate},
      {LabelVol, &DataBaseW::LabelVol_Validate},   {LabelCH, &DataBaseW::labelCH_Validate}};
  for (const auto& [box, leave] : leaves)
    if (focus == box) (this->*leave)();
}

// ---- Writing ----

bool DataBaseW::StoreField(platform::SqlDatabase* db, int64_t id, int column, const platform::DbValue& value) {
  const char* field = FieldOfColumn(column);
  if (!db || !field) return false;
  const std::string statement = std::string("UPDATE Songs SET ") + field + " = ? WHERE ID = ?";
  // An UPDATE for an ID that is gone succeeds but changes no row, so the count must be exactly 1
  // to pass as stored.
  return db->Execute(statement, {InFieldType(column, value), id}) && db->Changes() == 1;
}

bool DataBaseW::WriteGridCell(const platform::DbValue& value) {
  int64_t id = editTarget_.id;
  int column = editTarget_.column;
  // With no editor target, as after HideEditors, the write goes to the current cell. If that holds
  // no song either, the method returns false without a message.
  if (id == 0) {
    const QModelIndex current = DataGrid->currentIndex();
    id = GridModel->IdAt(current.row());
    column = current.column();
  }
  if (id == 0) return false;
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  const bool written = StoreField(db, id, column, value);
  // The cell shows what the table holds, the new value or, when it was refused, the old one.
  GridModel->Forget();
  if (!written) {
    const std::string reason = db ? db->LastError() : app_.dataBaseWData1().LastError();
    // The reason may be empty, for example when the UPDATE ran but met no such song; the sentence
    // then simply ends with a full stop.
    app_.dialogs().Message(app_.LangText(kTextError),
                           "The change was not stored" + (reason.empty() ? std::string(".") : ": " + reason),
                           platform::MsgIcon::Critical, platform::MsgButtons::Ok);
    return false;
  }
  FillPreview();
  return true;
}
