// The MP3 quality panel: its list, its OK button and its folding. User-interface thread.
#include "songtools/windows/MP3ExpControl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "app/App.h"
#include "songtools/SongExportState.h"

namespace {

// Edits the one Mp3Quality value held in the app's song export state. Construction fills the list
// and leaves the panel hidden at width 0. ShowPanel refills the list before unfolding, and
// CmdClose_Click stores the choice and folds the panel again. The value is written here on OK
// alone, so a selection left without OK is lost at the next refill.
constexpr int kFirstQualityText = 523;  // "Minimal - Only for spoken voices (mono) 16Kbs", then 2 to 9
constexpr int kQualities = 9;
constexpr int kListWidth = 234;         // 3510 twips

}  // namespace

MP3ExpControl::MP3ExpControl(App& app, QWidget* parent) : QFrame(parent), app_(app) {
  setObjectName(QStringLiteral("MP3ExpControl"));
  // A child widget does not paint its palette's Window colour by itself; without this the colour
  // set below would not show.
  setAutoFillBackground(true);
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(0xAA, 0xA9, 0xA7));
  setPalette(back);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  FrameConverter = new QGroupBox(QStringLiteral("MP3 Converter Options"), this);
  FrameConverter->setObjectName(QStringLiteral("FrameConverter"));
  FrameConverter->setAutoFillBackground(true);
  QPalette frame = FrameConverter->palette();
  frame.setColor(QPalette::Window, QColor(0x39, 0x48, 0x4D));
  frame.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
  FrameConverter->setPalette(frame);
  QFont bold(QStringLiteral("Calibri"));
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  FrameConverter->setFont(bold);
  auto* row = new QHBoxLayout(FrameConverter);
  ComboQuality = new QComboBox(FrameConverter);
  ComboQuality->setObjectName(QStringLiteral("ComboQuality"));
  ComboQuality->setFixedWidth(kListWidth);
  ComboQuality->setFont(QFont());
  CmdClose = new QToolButton(FrameConverter);
  CmdClose->setObjectName(QStringLiteral("CmdClose"));
  CmdClose->setText(QStringLiteral("OK"));
  row->addWidget(ComboQuality);
  row->addWidget(CmdClose);
  outer->addWidget(FrameConverter);
  connect(CmdClose, &QToolButton::clicked, this, &MP3ExpControl::CmdClose_Click);
  UserControl_Initialize();
  setFixedWidth(0);
  hide();
}

void MP3ExpControl::UserControl_Initialize() {
  ComboQuality->clear();
  for (int q = 0; q < kQualities; ++q) ComboQuality->addItem(QString::fromStdString(app_.LangText(kFirstQualityText + q)));
  // Qualities run from 1 to 9 and list rows from 0 to 8. A stored value out of range is pulled in
  // first: 0 selects row 0, 12 selects row 8.
  ComboQuality->setCurrentIndex(std::clamp<int>(app_.songExport().Mp3Quality, 1, kQualities) - 1);
}

void MP3ExpControl::CmdClose_Click() {
  // With no row selected the index is -1 and the stored quality stays; row 4 stores 5.
  if (ComboQuality->currentIndex() >= 0) app_.songExport().Mp3Quality = uint8_t(ComboQuality->currentIndex() + 1);
  setFixedWidth(0);
  hide();
  // The window gives back the room the panel took, once its layout has seen the panel go.
  if (QWidget* owner = window(); owner && owner != this) QTimer::singleShot(0, owner, [owner] { owner->adjustSize(); });
}

void MP3ExpControl::ShowPanel() {
  UserControl_Initialize();
  // The 4 is the outer layout's 2-pixel margin on both sides: a frame asking for 300 gives 304,
  // one asking for 200 gives the minimum, 281.
  setFixedWidth(std::max(kShownWidth, FrameConverter->sizeHint().width() + 4));
  show();
}
