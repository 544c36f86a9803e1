// The bank-select window: its rows, its load and unload, the fields' normalisation, OK,
// Cancel, export and import. User-interface thread.
#include "synth/windows/BankW.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "audio/windows/SettingsWindow.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "synth/BankSelectTable.h"

namespace {

constexpr int kTextWarning = 115;    // "Warning!"
constexpr int kTextInvalidFile = 157;  // "*  - Invalid file"
constexpr int kTextOverwrite = 217;  // "Existing file, overwrite?"
constexpr int kTextUseBank = 315;    // "Use bank"
constexpr int kFieldLength = 32;
constexpr int kHighest = 127;
constexpr char kProgramTitle[] = "Lyravox";
constexpr char kBankFilter[] = "Lyravox Personal Bank  (*.pbk)|*.pbk";
constexpr char kBankFileName[] = "LyravoxBank";

QString Indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// A value from a field: halves go to the even neighbour; the table holds 0 to 127.
uint8_t StoredValue(const QLineEdit& field) {
  const double n = std::nearbyint(Utility::LeadingNumber(field.text().toStdString()));
  return uint8_t(std::clamp(n, 0.0, double(kHighest)));
}

}  // namespace

BankW::BankW(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("BankW"));
  setWindowTitle(QStringLiteral("Sound Bank Editor"));
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  LabelB1 = new QLabel(this);
  LabelB1->setObjectName(QStringLiteral("LabelB1"));
  LabelMSB = new QLabel(QStringLiteral("MSB CC #0"), this);
  LabelMSB->setObjectName(QStringLiteral("LabelMSB"));
  LabelB2 = new QLabel(this);
  LabelB2->setObjectName(QStringLiteral("LabelB2"));
  LabelLSB = new QLabel(QStringLiteral("LSB CC #32"), this);
  LabelLSB->setObjectName(QStringLiteral("LabelLSB"));
  grid->addWidget(LabelB1, 0, 1);
  grid->addWidget(LabelMSB, 0, 2);
  grid->addWidget(LabelB2, 0, 3);
  grid->addWidget(LabelLSB, 0, 4);
  for (int ch = 1; ch <= kChannels; ++ch) {
    auto* label = new QLabel(QString::number(ch), this);
    label->setObjectName(Indexed("LabelEtCh", ch));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelEtCh[size_t(ch)] = label;
    CheckMSB[size_t(ch)] = new QCheckBox(this);
    CheckMSB[size_t(ch)]->setObjectName(Indexed("CheckMSB", ch));
    CheckLSB[size_t(ch)] = new QCheckBox(this);
    CheckLSB[size_t(ch)]->setObjectName(Indexed("CheckLSB", ch));
    TEXTMSB[size_t(ch)] = Field(ch, "TEXTMSB");
    TEXTLSB[size_t(ch)] = Field(ch, "TEXTLSB");
    grid->addWidget(label, ch, 0);
    grid->addWidget(CheckMSB[size_t(ch)], ch, 1, Qt::AlignHCenter);
    grid->addWidget(TEXTMSB[size_t(ch)], ch, 2);
    grid->addWidget(CheckLSB[size_t(ch)], ch, 3, Qt::AlignHCenter);
    grid->addWidget(TEXTLSB[size_t(ch)], ch, 4);
  }
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  vbkimport = button("vbkimport", "..Import");
  vbkExport = button("vbkExport", "..Export");
  CmdOk = button("CmdOk", "OK");
  CmdAnnulla = button("CmdAnnulla", "Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(vbkimport);
  buttons->addWidget(vbkExport);
  buttons->addStretch();
  buttons->addWidget(CmdOk);
  buttons->addWidget(CmdAnnulla);
  grid->addLayout(buttons, kChannels + 1, 0, 1, 5);
  connect(vbkimport, &QPushButton::clicked, this, &BankW::vbkimport_Click);
  connect(vbkExport, &QPushButton::clicked, this, &BankW::vbkExport_Click);
  connect(CmdOk, &QPushButton::clicked, this, &BankW::CmdOk_Click);
  connect(CmdAnnulla, &QPushButton::clicked, this, &BankW::CmdAnnulla_Click);
}

// Its owner may be going: nothing of the program is touched here.
BankW::~BankW() = default;

QLineEdit* BankW::Field(int channel, const char* name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(Indexed(name, channel));
  field->setMaxLength(kFieldLength);
  field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  QPalette colours = field->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  field->setPalette(colours);
  field->installEventFilter(this);
  connect(field, &QLineEdit::textChanged, this, [this, field] { FieldChanged(field); });
  return field;
}

BankW& BankW::Open(App& app, QWidget& owner) { return SettingsWindow::Open<BankW>(app, owner); }

void BankW::Unload(QWidget& owner) {
  auto* window = owner.findChild<BankW*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) return;
  window->close();
  delete window;
}

// ---- Load and unload ----

void BankW::Form_Load() {
  app_.playlist().OptionsDialogOpen = -1;
  SettingsWindow::HoldMainDrawing(app_, true);
  loaded_ = true;
  const QString useBank = QString::fromStdString(app_.LangText(kTextUseBank));
  LabelB1->setText(useBank);
  LabelB2->setText(useBank);
  LoadBankFields();
}

void BankW::Form_Unload() {
  if (!loaded_) return;
  loaded_ = false;
  SettingsWindow::HoldMainDrawing(app_, false);
  app_.playlist().OptionsDialogOpen = 0;
}

void BankW::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// ---- The fields ----

// Only the value -1 checks a box: a flag of 1 forces the bank in playback all the same, and
// is stored as 0 once the window stores the fields.
void BankW::LoadBankFields() {
  const BankSelectTable& table = app_.bankSelect();
  for (int ch = 1; ch <= kChannels; ++ch) {
    const BankSelect& b = table.channel[size_t(ch)];
    CheckMSB[size_t(ch)]->setChecked(Utility::BoolToByte(b.useMsb == -1) == 1);
    TEXTMSB[size_t(ch)]->setText(QString::number(b.msb.load()));
    CheckLSB[size_t(ch)]->setChecked(Utility::BoolToByte(b.useLsb == -1) == 1);
    TEXTLSB[size_t(ch)]->setText(QString::number(b.lsb.load()));
  }
}

void BankW::StoreBankFields() {
  BankSelectTable& table = app_.bankSelect();
  for (int ch = 1; ch <= kChannels; ++ch) {
    BankSelect& b = table.channel[size_t(ch)];
    b.useMsb = int16_t(Utility::ByteToBool(CheckMSB[size_t(ch)]->isChecked() ? 1 : 0) ? -1 : 0);
    b.msb = StoredValue(*TEXTMSB[size_t(ch)]);
    b.useLsb = int16_t(Utility::ByteToBool(CheckLSB[size_t(ch)]->isChecked() ? 1 : 0) ? -1 : 0);
    b.lsb = StoredValue(*TEXTLSB[size_t(ch)]);
  }
}

// A point typed last stays, so that a fraction can be typed after it.
QString BankW::NormalisedField(const QString& text) {
  const double n = Utility::LeadingNumber(text.toStdString());
  if (n > kHighest) return QString::number(kHighest);
  QString shown = QString::number(n, 'g', 15);
  const QString typed = text.trimmed();
  if (typed.endsWith(QLatin1Char('.')) && !shown.contains(QLatin1Char('.')) && typed.count(QLatin1Char('.')) == 1 &&
      typed.left(typed.size() - 1).trimmed() == shown)
    shown += QLatin1Char('.');
  return shown;
}

void BankW::FieldChanged(QLineEdit* field) {
  const QString shown = NormalisedField(field->text());
  if (shown == field->text()) return;
  const QSignalBlocker quiet(field);
  field->setText(shown);
}

// The first three characters are selected, so that typing replaces the value.
void BankW::FieldGotFocus(QLineEdit* field) { field->setSelection(0, 3); }

bool BankW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // After the line edit's own focus handling, which places the cursor where it was clicked.
    if (field) QTimer::singleShot(0, field, [this, field] { FieldGotFocus(field); });
  }
  return false;
}

// ---- OK, Cancel, export and import ----

void BankW::CmdOk_Click() {
  StoreBankFields();
  app_.utility().SaveBankFile(app_.utility().BankFilePath());
  close();
}

// What was exported or imported stays in the live table; only the fields are dropped.
void BankW::CmdAnnulla_Click() { close(); }

void BankW::vbkExport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.SaveFile(std::string(), JoinPath(app_.folders().User(), kBankFileName),
                                       platform::ToolkitFilter(kBankFilter));
  if (!chosen || chosen->empty()) return;
  if (app_.utility().FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  StoreBankFields();
  app_.utility().SaveBankFile(*chosen);
}

// A file that does not load shows its own box and changes nothing; one that does passes
// through the fields, so that its values become what the window stores.
void BankW::vbkimport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.OpenFile(std::string(), std::string(), platform::ToolkitFilter(kBankFilter));
  if (!chosen) {
    dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextInvalidFile), platform::MsgIcon::Critical,
                    platform::MsgButtons::Ok);
    return;
  }
  if (chosen->empty() || !app_.utility().LoadBankFile(*chosen)) return;
  dialogs.Message(kProgramTitle, "OK", platform::MsgIcon::None, platform::MsgButtons::Ok);
  LoadBankFields();
  StoreBankFields();
}
