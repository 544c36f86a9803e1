// The instrument picker's buttons, captions and family clicks. User-interface thread.
#include "synth/windows/EasyInstrument.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "songdb/ChannelOverrides.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

// The channel number as SelectedChannel counts it, from 1. On this channel the sound menu is
// filled from kitNames instead of instrumentNames.
constexpr int kDrumChannel = 10;
constexpr int kSoundsPerFamily = 8;
// Indexes 0 to 15 are families and 16 to 27 user banks; placing and captions both split at this
// number.
constexpr int kFamilyButtons = 16;
// The sound menu opens this far below the top of the clicked button.
constexpr int kMenuBelowButton = 12;

const char* const kInstrumentFamilies[kFamilyButtons] = {
    "Piano", "Chrom.", "Organ", "Guitar", "Bass",   "Strings", "Ensemble", "Brass",
    "Reed",  "Pipe",   "S.Lead", "S.Pad", "S.Efx", "Ethnic",  "Perc.",    "Pure Efx"};
const char* const kKitFamilies[8] = {"Std. Kit", "Room Kit.", "Power Kit", "Elec. Kit",
                                     "Jazz Kit", "Brush Kit", "Orchestra", "Sfx Kit"};

// Places: two columns of eight family buttons, a line, "USER", three columns of four banks.
constexpr int kWidth = 236;
constexpr int kHeaderHeight = 24;
constexpr int kRowHeight = 19;
constexpr int kButtonHeight = 18;

// Index 9 is in the second column, second row: x = 4 + 115 = 119, y = 24 + 19 = 43. Index 20 is
// user bank 4, in the middle column of the second row: x = 4 + 76 = 80, y = 198 + 19 = 217.
QRect FamilyButtonPlace(int index) {
  if (index < kFamilyButtons)
    return {4 + (index / 8) * 115, kHeaderHeight + (index % 8) * kRowHeight, 113, kButtonHeight};
  const int bank = index - kFamilyButtons;
  // The 22 pixels below the eight family rows hold Line2 and the "USER" label, which the
  // constructor places upwards from this top.
  const int top = kHeaderHeight + 8 * kRowHeight + 22;
  return {4 + (bank % 3) * 76, top + (bank / 3) * kRowHeight, 74, kButtonHeight};
}

// Colours of the exit button, 0x00BBGGRR.
constexpr int32_t kExitColour = 0x00786A5A;
constexpr int32_t kExitOverColour = 0x00A08C7C;
constexpr int32_t kExitCaptionColour = 0x00F2ECE6;

// Qt takes a single ampersand in a menu text as the mark of a shortcut letter and hides it, so
// each one is doubled to be shown.
QString MenuCaption(const std::string& name) {
  QString caption = QString::fromStdString(name);
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption;
}

}  // namespace

// The children are owned by this widget through Qt's parent link, so nothing is deleted by hand.
EasyInstrument::EasyInstrument(App& app, QWidget* mainWindow) : QWidget(mainWindow), app_(app) {
  setObjectName(QStringLiteral("EasyInstrument"));
  // Its own colours: the main window's background may be as dark as its text.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(44, 52, 64));
  colours.setColor(QPalette::WindowText, QColor(230, 236, 242));
  setPalette(colours);
  // A plain child widget does not paint its palette's background by itself; without this the main
  // window would show through between the buttons.
  setAutoFillBackground(true);
  // The last button sets the height: its top is 255, its bottom() 272 since QRect counts the last
  // pixel inside, and 6 more give 278.
  const int height = FamilyButtonPlace(kButtons - 1).bottom() + 6;
  setGeometry(0, 0, kWidth, height);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setGeometry(0, 0, kWidth, height);
  Label1 = new QLabel(QStringLiteral("CH."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(6, 3, 28, 18);
  LabelCH = new QLabel(QStringLiteral("-"), this);
  LabelCH->setObjectName(QStringLiteral("LabelCH"));
  LabelCH->setGeometry(36, 3, 40, 18);
  Exit = new vbkFlat(this);
  Exit->setObjectName(QStringLiteral("Exit"));
  Exit->SetbgColor(kExitColour);
  Exit->SetOverColor(kExitOverColour);
  Exit->SetBorderColor(kExitOverColour);
  Exit->SetCaptionForeColor(kExitCaptionColour);
  Exit->SetCaption(QStringLiteral("X"));
  Exit->SetbtnType(2);  // caption only
  Exit->setGeometry(kWidth - 24, 3, 20, 18);
  connect(Exit, &vbkFlat::OnClick, this, &EasyInstrument::Exit_OnClick);
  const int userTop = FamilyButtonPlace(kFamilyButtons).top();
  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setGeometry(4, kHeaderHeight - 3, kWidth - 8, 2);
  Line2 = new QFrame(this);
  Line2->setObjectName(QStringLiteral("Line2"));
  Line2->setFrameShape(QFrame::HLine);
  Line2->setGeometry(4, userTop - 21, kWidth - 8, 2);
  Label2 = new QLabel(QStringLiteral("USER"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(6, userTop - 18, 60, 16);
  for (int i = 0; i < kButtons; ++i) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Family(%1)").arg(i));
    button->setGeometry(FamilyButtonPlace(i));
    // A click on a family leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // The index is captured by value, as the loop variable is gone when the click comes.
    connect(button, &QPushButton::clicked, this, [this, i] { Family_Click(i); });
    Family[size_t(i)] = button;
  }
}

// The mode decides the captions alone. FillSoundMenu looks at SelectedChannel itself, so the
// caller must pass the mode that fits that channel, or captions and menu disagree.
void EasyInstrument::INIT(uint8_t mode) {
  FillFamilyCaptions(mode);
  LabelCH->setText(QString::number(app_.viewFlags().SelectedChannel));
}

void EasyInstrument::FillFamilyCaptions(uint8_t mode) {
  if (mode > 1) return;
  for (int i = 0; i < kButtons; ++i) Family[size_t(i)]->setText(FamilyCaption(mode, i));
}

// Index 16 gives "USER 1" and 27 gives "USER 12" in both modes. There are only eight kit captions,
// so in mode 1 the buttons 8 to 15 show "-".
QString EasyInstrument::FamilyCaption(uint8_t mode, int index) {
  if (index >= kFamilyButtons) return QStringLiteral("USER %1").arg(index - kFamilyButtons + 1);
  const char* caption = mode == 0 ? kInstrumentFamilies[index] : index < 8 ? kKitFamilies[index] : "-";
  return QString::fromLatin1(caption);
}

// Family 3 takes names 24 to 31; the last button, 27, takes 216 to 223, so both name tables must
// reach that far. The extra voices come from list 0 for drums, whatever the button, and otherwise
// from list index + 1.
void EasyInstrument::FillSoundMenu(App& app, int index) {
  BrowseW& menus = app.browseW();
  const bool drums = app.viewFlags().SelectedChannel == kDrumChannel;
  const int first = index * kSoundsPerFamily;
  menus.SoundMenuBase = int16_t(first);
  const SoundNameTables& tables = app.soundNames();
  const auto& names = drums ? tables.kitNames : tables.instrumentNames;
  for (int k = 0; k < kSoundsPerFamily; ++k)
    menus.Item(QStringLiteral("BankSound"), k)->setText(MenuCaption(ShownName(names[size_t(first + k)])));
  // Buttons 16-27 are user banks: families 17-28 have no extra voices.
  app.userSuoni().FillExtraVoiceMenu(uint8_t(drums ? 0 : index + 1));
}

// The channel is read before the menu opens, so the override goes to the channel the menu was
// filled for.
void EasyInstrument::Family_Click(int index) {
  BrowseW& menus = app_.browseW();
  const int channel = app_.viewFlags().SelectedChannel;
  FillSoundMenu(app_, index);
  // The picker lies on the main window: its own place is in the window's coordinates.
  const QPoint at(x(), y() + Family[size_t(index)]->y() + kMenuBelowButton);
  menus.PopupMenu(menus.Menu(QStringLiteral("PopSuoni")), parentWidget(), &at);
  // A selected channel outside 1 to 16 has no override to set and is passed over.
  if (channel >= 1 && channel <= 16) app_.channelOverrides().Channel(channel).ProgramOverride = -1;
  HideAndGiveFocusBack();
}

void EasyInstrument::Exit_OnClick() { HideAndGiveFocusBack(); }

// The picker hides in either case; the focus is handed back only while the main window is loaded.
void EasyInstrument::HideAndGiveFocusBack() {
  hide();
  if (app_.MainwLoaded()) app_.mainw().GiveFocusBack();
}
