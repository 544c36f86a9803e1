// The database window's cell value editors: the song-list, Y/N and key combos, the slider
// frame, the muted-channels frame (on a cell or for the selection), the media and text file
// choosers and the clearing of a cell. Every write goes through WriteGridCell to the song the
// editor was opened on; opening an editor never writes. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/Twips.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextTextFile = 109;
constexpr int kTextImageFilesSupported = 110;
constexpr int kTextError = 112;
constexpr int kTextTextTooLong = 113;
constexpr int kTextImageTooBig = 114;
constexpr int kTextWarning = 115;
constexpr int kTextDeleteCellContent = 116;
constexpr int kTextListReserved = 168;
constexpr int kTextSetMuteForSelection = 352;

enum Column { kArtist = 4, kAuthor = 5, kType = 7, kMuted = 10, kMedia = 14, kTextFile = 15 };

constexpr int kReservedListIndex = 9;  // list 10, the play queue
constexpr int kKeyLength = 4;
constexpr qint64 kLargestImage = 4177152;
constexpr qint64 kTooLongText = 65535;
constexpr int kAboveCellTwips = 30;

bool IsMidiFile(const std::string& type) { return type == "MID" || type == "KAR"; }

// Nearest whole number, a half to the even neighbour, kept within 16 bits.
int RoundedShort(double n) {
  const double rounded = std::nearbyint(n);
  if (!std::isfinite(rounded)) return 0;
  return int(std::clamp(rounded, double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())));
}

// The first line of a language text; the second line of these warnings is the window's own.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

// "label (patterns)|patterns|..." as the file dialog takes it: "label (p1 p2);;...".
std::string DialogFilter(const std::string& pairs) {
  std::string result;
  size_t at = 0;
  while (at < pairs.size()) {
    const size_t bar = pairs.find('|', at);
    if (bar == std::string::npos) break;
    const size_t end = std::min(pairs.find('|', bar + 1), pairs.size());
    std::string label = pairs.substr(at, bar - at);
    // The label already shows its patterns: they are given once, in the toolkit's form.
    if (const size_t open = label.rfind(" ("); open != std::string::npos && label.back() == ')') label.resize(open);
    std::string patterns = pairs.substr(bar + 1, end - bar - 1);
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!result.empty()) result += ";;";
    result += label + " (" + patterns + ")";
    at = end + 1;
  }
  return result;
}

// The last three characters in capitals: the kind of a chosen file.
std::string Kind(const std::string& path) {
  return QString::fromStdString(path).right(3).toUpper().toStdString();
}

// A frame on a cell near the window's right edge would reach past it, out of the user's reach:
// it moves left just enough.
void KeepWithinWindow(QWidget* frame) {
  const int right = frame->parentWidget()->width() - frame->width();
  if (frame->x() > right) frame->move(std::max(0, right), frame->y());
}

bool LeftWithTheWindow(const QEvent& event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The combos', the slider's, the mute boxes' and the mute OK button's events that no signal
// carries: keys, focus leaving, the slider's double-click and the OK button's right-click.
class EditorEventsHook final : public QObject {
 public:
  explicit EditorEventsHook(DataBaseW& w) : QObject(&w), w_(w) {
    for (QWidget* watched : {static_cast<QWidget*>(w.ListCombo), static_cast<QWidget*>(w.YNCombo),
                             static_cast<QWidget*>(w.KeyCombo), static_cast<QWidget*>(w.GeneralSlider),
                             static_cast<QWidget*>(w.CmdOKMute)})
      watched->installEventFilter(this);
    for (QCheckBox* box : w.muteCh) box->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: return KeyPress(watched, static_cast<const QKeyEvent&>(*event).key());
      case QEvent::FocusOut:
        // Leaving for the combo's own list or another program is no leave of the editor.
        if (watched != w_.CmdOKMute && !IsMuteBox(watched) && !LeftWithTheWindow(*event)) w_.DataGrid->setFocus();
        return false;
      case QEvent::MouseButtonDblClick:
        if (watched != w_.GeneralSlider || static_cast<const QMouseEvent&>(*event).button() != Qt::LeftButton)
          return false;
        w_.GeneralSlider_Reset();
        return true;  // the slider must not take the click as a page step after the reset
      case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (watched != w_.CmdOKMute || mouse.button() != Qt::RightButton ||
            !w_.CmdOKMute->rect().contains(mouse.position().toPoint()))
          return false;
        w_.CmdOKMute_MouseUp();
        return true;
      }
      default: return false;
    }
  }

  bool KeyPress(QObject* watched, int key) {
    if (watched == w_.ListCombo) return w_.ListCombo_KeyPress(key);
    if (watched == w_.YNCombo) return w_.YNCombo_KeyPress(key);
    if (watched == w_.KeyCombo) return w_.KeyCombo_KeyPress(key);
    if (!IsMuteBox(watched)) return false;
    w_.muteCh_KeyDown();
    return true;
  }

  bool IsMuteBox(QObject* watched) const {
    return std::find(w_.muteCh.begin(), w_.muteCh.end(), watched) != w_.muteCh.end();
  }

  DataBaseW& w_;
};

}  // namespace

void DataBaseW::BuildEditorFrames() {
  FrameEdit = new QFrame(this);
  FrameEdit->setObjectName(QStringLiteral("FrameEdit"));
  GeneralDesk = new QLabel(FrameEdit);
  GeneralSlider = new QSlider(Qt::Horizontal, FrameEdit);
  EditNumeric = new QLabel(FrameEdit);
  CmdOKEdit = new QPushButton(QStringLiteral("OK"), FrameEdit);
  FrameEdit->hide();
  FrameMute = new QFrame(this);
  FrameMute->setObjectName(QStringLiteral("FrameMute"));
  for (size_t i = 0; i < muteCh.size(); ++i) muteCh[i] = new QCheckBox(QString::number(i + 1), FrameMute);
  CmdOKMute = new QPushButton(QStringLiteral("OK"), FrameMute);
  FrameMute->hide();

  // Both frames float over the grid: opaque and boxed, sized to their contents when shown.
  for (QFrame* frame : {FrameEdit, FrameMute}) {
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
  }
  GeneralSlider->setMinimumWidth(PixelsX(*this, 1800));
  EditNumeric->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* slider = new QGridLayout(FrameEdit);
  slider->setContentsMargins(4, 2, 4, 2);
  slider->setSpacing(2);
  slider->addWidget(GeneralDesk, 0, 0);
  slider->addWidget(EditNumeric, 0, 1);
  slider->addWidget(GeneralSlider, 1, 0, 1, 2);
  slider->addWidget(CmdOKEdit, 0, 2, 2, 1);
  auto* mute = new QGridLayout(FrameMute);
  mute->setContentsMargins(4, 2, 4, 2);
  mute->setSpacing(2);
  mute->addWidget(new QLabel(QStringLiteral("Mute Ch"), FrameMute), 0, 0);
  mute->addWidget(CmdOKMute, 1, 0);
  for (size_t i = 0; i < muteCh.size(); ++i) mute->addWidget(muteCh[i], int(i / 8), int(i % 8) + 1);

  KeyCombo->setEditable(true);
  KeyCombo->setInsertPolicy(QComboBox::NoInsert);

  connect(ListCombo, &QComboBox::activated, this, &DataBaseW::ListCombo_Click);
  connect(YNCombo, &QComboBox::activated, this, &DataBaseW::YNCombo_Click);
  connect(KeyCombo, &QComboBox::activated, this, &DataBaseW::KeyCombo_Click);
  connect(GeneralSlider, &QSlider::valueChanged, this, &DataBaseW::GeneralSlider_Change);
  connect(GeneralSlider, &QSlider::sliderPressed, this, [this] { sliderDragged_ = false; });
  connect(GeneralSlider, &QSlider::sliderMoved, this, [this] { sliderDragged_ = true; });
  connect(GeneralSlider, &QSlider::sliderReleased, this, [this] {
    if (sliderDragged_) GeneralSlider_Commit();
  });
  connect(CmdOKEdit, &QPushButton::clicked, this, &DataBaseW::CmdOKEdit_Click);
  for (QCheckBox* box : muteCh) connect(box, &QCheckBox::clicked, this, &DataBaseW::muteCh_Click);
  connect(CmdOKMute, &QPushButton::clicked, this, &DataBaseW::CmdOKMute_Click);
  hooks_.push_back(new EditorEventsHook(*this));
}

// ---- Combos ----

// A stored value that names no entry shows none: opening writes nothing.
void DataBaseW::ShowListEditor() {
  const QModelIndex current = DataGrid->currentIndex();
  const double list = LeadingNumber(GridModel->Text(current.row(), current.column()));
  const bool known = list >= 1 && list <= ListCombo->count() && list == std::floor(list);
  PlaceOverCell(ListCombo, PixelsY(*this, kAboveCellTwips), true, false);
  ListCombo->setCurrentIndex(known ? int(list) - 1 : -1);
}

void DataBaseW::ListCombo_Click(int index) {
  if (index < 0) return;
  if (index == kReservedListIndex) {
    app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextListReserved), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    ListCombo->hide();
    return;
  }
  WriteGridCell(int64_t{index + 1});
}

bool DataBaseW::ListCombo_KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ListCombo_Click(ListCombo->currentIndex());
    ListCombo->hide();
    return true;
  }
  if (key != Qt::Key_Escape) return false;
  ListCombo->hide();
  return true;
}

void DataBaseW::ShowYesNoEditor() {
  const QModelIndex current = DataGrid->currentIndex();
  const QString text = GridModel->Text(current.row(), current.column());
  PlaceOverCell(YNCombo, PixelsY(*this, kAboveCellTwips), true, false);
  YNCombo->setCurrentIndex(YNCombo->findText(text, Qt::MatchFixedString));
}

void DataBaseW::YNCombo_Click() {
  if (YNCombo->currentIndex() >= 0) WriteGridCell(YNCombo->currentText().toStdString());
}

bool DataBaseW::YNCombo_KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    YNCombo_Click();
    YNCombo->hide();
    return true;
  }
  if (key != Qt::Key_Escape) return false;
  YNCombo->hide();
  return true;
}

void DataBaseW::ShowKeyEditor() {
  const QModelIndex current = DataGrid->currentIndex();
  const QString text = GridModel->Text(current.row(), current.column());
  PlaceOverCell(KeyCombo, PixelsY(*this, kAboveCellTwips), true, false);
  KeyCombo->setCurrentIndex(KeyCombo->findText(text));
  KeyCombo->setEditText(text);
}

void DataBaseW::KeyCombo_Click() {
  const QString key = KeyCombo->currentText().left(kKeyLength);
  KeyCombo->setEditText(key);
  WriteGridCell(key.toStdString());
}

bool DataBaseW::KeyCombo_KeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    KeyCombo_Click();
    KeyCombo->hide();
    return true;
  }
  if (key != Qt::Key_Escape) return false;
  KeyCombo->hide();
  return true;
}

// ---- Slider frame ----

// A stored value outside the range shows at the range's end; only OK or the commit writes it.
void DataBaseW::ShowSliderEditor(int32_t minimum, int32_t maximum, const QString& caption) {
  const QModelIndex current = DataGrid->currentIndex();
  GeneralDesk->setText(caption);
  PlaceOverCell(FrameEdit, PixelsY(*this, kAboveCellTwips), false, false);
  FrameEdit->adjustSize();
  KeepWithinWindow(FrameEdit);
  GeneralSlider->setRange(minimum, maximum);
  const int stored = RoundedShort(LeadingNumber(GridModel->Text(current.row(), current.column())));
  GeneralSlider->setFocus();
  GeneralSlider->setValue(stored == 0 ? SliderDefault : stored);
  EditNumeric->setText(QString::number(GeneralSlider->value()));
}

void DataBaseW::GeneralSlider_Change(int value) { EditNumeric->setText(QString::number(value)); }

void DataBaseW::GeneralSlider_Reset() {
  GeneralSlider->setValue(SliderDefault);
  EditNumeric->setText(QString::number(SliderDefault));
}

// The enlarged row keeps its height until the next hiding of the editors.
void DataBaseW::GeneralSlider_Commit() {
  WriteGridCell(EditNumeric->text().toStdString());
  FrameEdit->hide();
  DataGrid->setFocus();
}

void DataBaseW::CmdOKEdit_Click() {
  WriteGridCell(EditNumeric->text().toStdString());
  HideEditors();
}

// ---- Muted-channels frame ----

// For the selection the frame starts from no muted channel and writes only ChOff, whatever
// column is current.
void DataBaseW::CanaliMuti(bool centred) {
  const int row = DataGrid->currentIndex().row();
  if (centred) {
    muteTarget_ = {GridModel->IdAt(row), kMuted};
    muteOpenedText_ = GridModel->Text(row, kMuted);
    FrameMute->adjustSize();
    const int gridLeft = DataGrid->mapTo(this, QPoint()).x();
    FrameMute->move((gridLeft + width() - FrameMute->width()) / 2, (height() - FrameMute->height()) / 2);
    FrameMute->show();
    FrameMute->raise();
    FrameMute->setFocus();
    PendingChOff.clear();
  } else {
    muteTarget_ = editTarget_;
    muteOpenedText_ = GridModel->Text(row, DataGrid->currentIndex().column());
    PlaceOverCell(FrameMute, PixelsY(*this, kAboveCellTwips), false, false);
    FrameMute->adjustSize();
    KeepWithinWindow(FrameMute);
    PendingChOff = muteOpenedText_.toStdString();
  }
  // Only the exact text of a channel ticks its box: "01" or " 1" is no channel.
  const QStringList items = QString::fromStdString(PendingChOff).split(QLatin1Char(','));
  for (size_t i = 0; i < muteCh.size(); ++i) muteCh[i]->setChecked(items.contains(QString::number(i + 1)));
}

void DataBaseW::muteCh_Click() {
  PendingChOff.clear();
  for (size_t i = 0; i < muteCh.size(); ++i) {
    if (!muteCh[i]->isChecked()) continue;
    if (!PendingChOff.empty()) PendingChOff += ',';
    PendingChOff += std::to_string(i + 1);
  }
  CmdOKMute->setFocus();
}

void DataBaseW::muteCh_KeyDown() {
  WriteMutedChannels(muteOpenedText_.toStdString());
  HideEditors();
}

void DataBaseW::CmdOKMute_Click() {
  if (Selection.AllSelected) {
    SetMutedChannelsForSelection();
    return;
  }
  if (!Selection.Empty()) SetMutedChannelsForSelection();
  else WriteMutedChannels(PendingChOff);
  HideEditors();
}

void DataBaseW::CmdOKMute_MouseUp() {
  WriteMutedChannels(PendingChOff);
  HideEditors();
}

bool DataBaseW::WriteMutedChannels(const std::string& text) {
  const EditTarget open = editTarget_;
  editTarget_ = muteTarget_;
  const bool written = editTarget_.id != 0 && WriteGridCell(text);
  editTarget_ = open;
  return written;
}

void DataBaseW::SetMutedChannelsForSelection() {
  mousePause();
  const bool yes = app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextSetMuteForSelection),
                                          platform::MsgIcon::None,
                                          platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  if (yes && Selection.AllSelected) {
    std::vector<int64_t> shown;
    shown.reserve(size_t(GridModel->rowCount()));
    for (int row = 0; row < GridModel->rowCount(); ++row) shown.push_back(GridModel->IdAt(row));
    StoreMutedChannels(shown);
    RefreshList();
  } else if (yes && !Selection.Empty()) {
    StoreMutedChannels(Selection.Ids());
    RefreshList();
    Selection.Clear();
    GridModel->RowsSelectedChanged();
    SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
  }
  FrameMute->hide();
  Selection.CtrlDown = false;
  Selection.AllSelected = false;
  ShowSelectionCount();
  mouseReady();
  DataGrid->setFocus();
}

// Only songs whose cell opens the mute frame take the list, whichever way they were selected.
bool DataBaseW::StoreMutedChannels(const std::vector<int64_t>& ids) {
  const std::string idArray = platform::JsonIdArray(ids);
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  bool stored = false;
  if (db) {
    platform::SqlDatabase::Transaction transaction(*db);
    stored = transaction.Started() &&
             db->Execute("UPDATE Songs SET ChOff = ? WHERE Type IN (?, ?, ?) AND ID IN (SELECT value FROM json_each(?))",
                         {PendingChOff, std::string("MID"), std::string("KAR"), std::string("MGV"), idArray}) &&
             transaction.Commit();
  }
  GridModel->Forget();
  if (stored) return true;
  const std::string reason = db ? db->LastError() : app_.dataBaseWData1().LastError();
  app_.dialogs().Message(app_.LangText(kTextError),
                         "The change was not stored" + (reason.empty() ? std::string(".") : ": " + reason),
                         platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  return false;
}

// ---- File choosers ----

void DataBaseW::ChooseMediaFile() {
  const std::string type = GridModel->Text(DataGrid->currentIndex().row(), kType).toUpper().toStdString();
  std::string filter = app_.LangText(kTextImageFilesSupported) + " (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|" +
                       "File Audio (*.mp3;*.wav)|*.mp3;*.wav|" +
                       "File Video (*.mpg;*.avi;*.mp4;*.wmv;*.flv)|*.mpg;*.avi;*.mp4;*.wmv;*.flv|";
  if (!IsMidiFile(type)) filter += "File Midi (*.mid;*.kar)|*.mid;*.kar|";
  const std::optional<std::string> chosen = app_.dialogs().OpenFile(std::string(), std::string(), DialogFilter(filter));
  static const std::set<std::string> kAnySize = {"MPG", "AVI", "FLV", "MP4", "WMV", "MP3", "WAV"};
  if (chosen && !chosen->empty()) {
    const std::string kind = Kind(*chosen);
    if (kind == "MID" || kind == "KAR") {
      // A MIDI song's own file is its music: another MIDI file is no media for it.
      if (!IsMidiFile(type)) WriteGridCell(*chosen);
    } else if (kAnySize.count(kind) || QFileInfo(QString::fromStdString(*chosen)).size() <= kLargestImage) {
      WriteGridCell(*chosen);
    } else {
      app_.dialogs().Message(app_.LangText(kTextWarning),
                             FirstLine(app_.LangText(kTextImageTooBig)) + "\r\nMaximum size: 2MB",
                             platform::MsgIcon::None, platform::MsgButtons::Ok);
    }
  }
  FillPreview();
}

void DataBaseW::ChooseTextFile() {
  const std::string filter = app_.LangText(kTextTextFile) + " (*.txt;*.rtf)|*.txt;*.rtf|";
  const std::optional<std::string> chosen = app_.dialogs().OpenFile(std::string(), std::string(), DialogFilter(filter));
  if (!chosen || chosen->empty()) return;
  if (Kind(*chosen) == "TXT" && QFileInfo(QString::fromStdString(*chosen)).size() >= kTooLongText) {
    app_.dialogs().Message(app_.LangText(kTextWarning),
                           FirstLine(app_.LangText(kTextTextTooLong)) + "\r\nMaximum size: 4096 chars",
                           platform::MsgIcon::None, platform::MsgButtons::Ok);
    return;
  }
  WriteGridCell(*chosen);
}

// ---- Clearing a cell ----

void DataBaseW::ClearCell() {
  const QModelIndex current = DataGrid->currentIndex();
  const int column = current.column();
  if (column != kArtist && column != kAuthor && column != kMuted && column != kMedia && column != kTextFile) return;
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextDeleteCellContent),
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // The current cell, whatever editor was last opened elsewhere.
  const EditTarget open = editTarget_;
  editTarget_ = {GridModel->IdAt(current.row()), column};
  WriteGridCell(std::string());
  editTarget_ = open;
}
