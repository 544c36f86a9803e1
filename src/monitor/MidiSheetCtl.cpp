// The staff view's controls, its channel and note table, showing and hiding by host, and the
// settings page. User-interface thread.
#include "monitor/MidiSheetCtl.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kListClosedWidth = 16;
constexpr int kListOpenWidth = 90;

// Zoom entries as the list shows them and the zoom each one saves: the middle three are
// saved a little under their caption, as the staff pictures were drawn for.
struct ZoomEntry {
  const char* caption;
  float saved;
  float openFrom, openTo;  // a zoom in this range opens the list on the entry
};
// Opening the page takes the first range that holds the zoom, so 1.85, the end of one range and
// the start of the next, selects "175%". Each saved value lies inside its own range: "150%" saves
// 1.46, which falls in 1.31 to 1.65 and reopens on "150%".
constexpr ZoomEntry kZoomEntries[] = {
    {"80%", 0.8f, 0.0f, 0.9f},     {"100%", 1.0f, 0.99f, 1.1f}, {"125%", 1.21f, 1.11f, 1.3f},
    {"150%", 1.46f, 1.31f, 1.65f}, {"175%", 1.76f, 1.66f, 1.85f}, {"200%", 2.0f, 1.85f, 1e30f},
};

// The channel list: wide while open, a narrow handle otherwise.
class TrackList : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    // Widened before the base call, because the popup takes its width from the list as it stands
    // when it opens.
    resize(kListOpenWidth, height());
    QComboBox::showPopup();
  }

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QComboBox::focusOutEvent(event);
    // Opening the popup also takes the focus from the list, with the popup reason. Narrowing it
    // then would undo the width that showPopup has just set.
    if (event->reason() != Qt::PopupFocusReason) resize(kListClosedWidth, height());
  }
};

QPushButton* FlatButton(QWidget* parent, const QString& text, const QString& tip) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setToolTip(tip);
  // A click leaves the keyboard focus where it was, so the keys keep reaching the main window's
  // picture.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Selects the entry whose text is the number; a number not in the list leaves none selected.
void SelectNumber(QComboBox* list, int32_t value) { list->setCurrentIndex(list->findText(QString::number(value))); }

QComboBox* NumberList(QWidget* parent, std::initializer_list<int> values) {
  auto* list = new QComboBox(parent);
  for (int v : values) list->addItem(QString::number(v));
  return list;
}

}  // namespace

// Keeps a reference to the owner's image, not a copy. The owner may assign a new image to the same
// member and the next paint shows it, but the member must outlive all painting. The opaque
// attribute means Qt clears nothing first, so the image has to cover the whole widget;
// UserControl_Resize keeps the two the same size.
StaffPicture::StaffPicture(QWidget* parent, QImage& image) : QWidget(parent), image_(image) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StaffPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void StaffPicture::mousePressEvent(QMouseEvent* event) {
  // Passed on in screen coordinates, which QMenu::popup expects.
  if (Pressed) Pressed(event->globalPosition().toPoint());
}

MidiSheetCtl::MidiSheetCtl(App& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("MidiSheetCtl1"));
  // Made hidden without the hide steps: the host is still being built.
  QWidget::setVisible(false);
  // The controls must exist first: the initialisation fills ComboTrack, reads CheckLockTrack and
  // PictureMetrica, and sets the text of PopSettings.
  BuildControls();
  UserControl_Initialize();
}

MidiSheetCtl::~MidiSheetCtl() = default;

void MidiSheetCtl::BuildControls() {
  // The monitor's own font is the large lyric type; the view's small controls must not take it.
  setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  // A one-pixel image stands in until the first resize gives it the view's size, so the picture
  // has a valid image to refer to from the start.
  image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(palette().color(QPalette::Window));
  PictureMetrica = new StaffPicture(this, image_);
  PictureMetrica->setObjectName(QStringLiteral("PictureMetrica"));
  QFont pictureFont(QStringLiteral("DejaVu Sans"));
  pictureFont.setPointSizeF(9.75);
  pictureFont.setBold(true);
  PictureMetrica->setFont(pictureFont);
  // PopMenu is created further down. The lambda reads the member only when the picture is pressed,
  // so the order does no harm.
  PictureMetrica->Pressed = [this](QPoint at) { PopMenu->popup(at); };
  LinePointScore = new QFrame(PictureMetrica);
  LinePointScore->setObjectName(QStringLiteral("LinePointScore"));
  LinePointScore->setStyleSheet(QStringLiteral("background: blue"));
  LinePointScore->setGeometry(0, 0, 1, height());
  // A press on the position line falls through to the picture beneath, so the menu opens there
  // too.
  LinePointScore->setAttribute(Qt::WA_TransparentForMouseEvents);

  ComboTrack = new TrackList(this);
  ComboTrack->setObjectName(QStringLiteral("ComboTrack"));
  ComboTrack->setToolTip(QStringLiteral("Midi Track selection"));
  ComboTrack->setGeometry(0, 0, kListClosedWidth, 20);
  // This signal also fires when code changes the index, which is why OnTrackSelected checks the
  // initialising flag. The activated signal below comes from the user's choice alone, so only that
  // hands the focus on.
  connect(ComboTrack, &QComboBox::currentIndexChanged, this, [this] { OnTrackSelected(); });
  connect(ComboTrack, &QComboBox::activated, this, [this] {
    // The keys are read by the main window's picture; the list only borrows the focus.
    if (app_.MainwLoaded() && app_.mainw().isVisible()) app_.mainw().Picture1->setFocus();
  });
  CheckLockTrack = new QToolButton(this);
  CheckLockTrack->setObjectName(QStringLiteral("CheckLockTrack"));
  CheckLockTrack->setCheckable(true);
  CheckLockTrack->setText(QStringLiteral("L"));
  CheckLockTrack->setGeometry(kListClosedWidth + 2, 0, 16, 20);

  ButtonSettings = FlatButton(this, QStringLiteral("Settings"), QStringLiteral("Change Settings"));
  ButtonSettings->setObjectName(QStringLiteral("ButtonSettings"));
  ButtonSettings->resize(60, 18);
  connect(ButtonSettings, &QPushButton::clicked, this, [this] { OpenSettings(); });
  ButtonExit = FlatButton(this, QStringLiteral("X"), QStringLiteral("Close"));
  ButtonExit->setObjectName(QStringLiteral("ButtonExit"));
  ButtonExit->resize(16, 16);
  connect(ButtonExit, &QPushButton::clicked, this, [this] { hide(); });

  BuildSettingsPage();

  TimerSheet = new QTimer(this);
  TimerSheet->setObjectName(QStringLiteral("TimerSheet"));
  // DrawStaff runs from this timer about ten times a second. UserControl_Show starts it and
  // UserControl_Hide stops it, so a hidden view costs no drawing.
  TimerSheet->setInterval(100);
  connect(TimerSheet, &QTimer::timeout, this, [this] { TimerSheet_Tick(); });
  PopMenu = new QMenu(this);
  PopSettings = PopMenu->addAction(QString());
  connect(PopSettings, &QAction::triggered, this, [this] { OpenSettings(); });
}

void MidiSheetCtl::BuildSettingsPage() {
  FrameSettings = new QGroupBox(QStringLiteral("Sheet Settings"), this);
  FrameSettings->setObjectName(QStringLiteral("FrameSettings"));
  FrameSettings->setAutoFillBackground(true);
  // Each column is as wide as its caption needs, at least as wide as its list.
  int x = 6;
  // Places a caption with its list below it and moves x on to the next column. A caption that fits
  // in 80 pixels puts the next column at 6 + 80 + 8 = 94. It also gives the list its parent.
  const auto labelled = [this, &x](QComboBox* list, const char* caption) {
    auto* label = new QLabel(QString::fromLatin1(caption), FrameSettings);
    const int width = std::max(80, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    label->setGeometry(x, 16, width, 16);
    list->setParent(FrameSettings);
    list->setGeometry(x, 34, 80, 22);
    x += width + 8;
  };
  // The four lists are made without a parent; the labelled calls below hand them to FrameSettings,
  // which then owns and deletes them.
  ComboPerc = new QComboBox;
  for (const ZoomEntry& e : kZoomEntries) ComboPerc->addItem(QString::fromLatin1(e.caption));
  ComboMeasures = NumberList(nullptr, {2, 4});
  ComboChrd = NumberList(nullptr, {8, 9, 10, 11, 12, 13, 14, 16, 18, 20});
  ComboLyr = NumberList(nullptr, {8, 9, 10, 11, 12});
  labelled(ComboPerc, "Staff zoom (%)");
  labelled(ComboMeasures, "Measures");
  labelled(ComboChrd, "Chord Size");
  labelled(ComboLyr, "Lyrics size (Audio)");
  cmdOK = new QPushButton(QStringLiteral("Save"), FrameSettings);
  cmdOK->setToolTip(QStringLiteral("Ok, apply this settings."));
  cmdOK->setGeometry(x, 14, 52, 22);
  connect(cmdOK, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
  CMDAnnulla = new QPushButton(QStringLiteral("Cancel"), FrameSettings);
  CMDAnnulla->setToolTip(QStringLiteral("Cancel"));
  CMDAnnulla->setGeometry(x, 40, 52, 22);
  connect(CMDAnnulla, &QPushButton::clicked, this, [this] { CMDAnnulla_Click(); });
  // After the four columns x is the left edge of the buttons, so the page ends 6 pixels past their
  // 52. With every column 80 wide, x is 358 and the page 416 wide.
  FrameSettings->setGeometry(40, 0, x + 52 + 6, 70);
  FrameSettings->hide();
}

// ---- Public operations ----

uint8_t MidiSheetCtl::GET_C_SHEET_TRACK() const { return app_.settings().ShTrack[state_.slot & 1]; }

bool MidiSheetCtl::IS_LOCKED_SHEET_TRACK() const { return CheckLockTrack->isChecked(); }

void MidiSheetCtl::Init_sheet(uint8_t slot) {
  // Adding the first item to an empty list selects it and fires the index signal. Without the flag
  // that would load channel 1 and store it in ShTrack over the saved channel. The notes are loaded
  // once, explicitly, after the right entry is selected.
  state_.initialising = true;
  ComboTrack->clear();
  for (int n = 1; n <= 16; ++n) ComboTrack->addItem(QStringLiteral(" Track ") + QString::number(n));
  // While the lock is on, or for a slot above 1, the slot and channel stay as they were and only
  // the list is refilled.
  if (!CheckLockTrack->isChecked() && slot <= 1) {
    state_.slot = slot;
    state_.channel = app_.settings().ShTrack[slot];
  }
  // A channel outside 1..16 selects nothing.
  ComboTrack->setCurrentIndex(state_.channel >= 1 && state_.channel <= 16 ? state_.channel - 1 : -1);
  LoadTrackNotes();
  ComboTrack->show();
  state_.initialising = false;
}

void MidiSheetCtl::LoadTrackNotes() {
  state_.noteTimes.fill(0);
  state_.notePitches.fill(0);
  // With nothing selected the tables stay cleared, and neither the channel nor the saved setting
  // changes.
  if (ComboTrack->currentIndex() < 0) return REFRESH_SCORE();
  state_.channel = uint8_t(ComboTrack->currentIndex() + 1);
  // Every load stores the channel for the current slot, so a choice in the list is remembered
  // without the settings page. Index 4 is channel 5.
  app_.settings().ShTrack[state_.slot] = state_.channel;
  staffscore::CollectNotes(app_.midi().eventList(), state_.channel, state_.noteTimes, state_.notePitches);
  REFRESH_SCORE();
}

void MidiSheetCtl::ChooseOctaveShift() {
  const int32_t a = int32_t(app_.songSettings().MidiTransposition) +
                    app_.midi().channelRuntime().Channel(state_.channel).KeyOffset.load();
  state_.octaveShift = staffscore::FitOctave(state_.notePitches, a);
}

void MidiSheetCtl::REFRESH_SCORE() {
  // Nothing is drawn here: the octave is chosen again from the notes just loaded and the shown
  // page is reset, and the drawing is left to the timer's DrawStaff.
  if (PictureMetrica->isHidden()) return;
  ChooseOctaveShift();
  state_.shownPage = -1;
}

int32_t MidiSheetCtl::GetHeight() const {
  // The staff's share is rounded down before the text sizes are added: zoom 1.21 gives 108 from
  // 108.9, and with a chord size of 12 and a lyric size of 10 the height is 130.
  return int32_t(std::floor(90.0 * state_.zoom)) + state_.chordSize + state_.lyricSize;
}

// ---- Events ----

void MidiSheetCtl::UserControl_Initialize() {
  Init_sheet(0);
  PopSettings->setText(QString::fromStdString(app_.LangText(96)) + QStringLiteral(" 'Sheet-Bar'"));
}

void MidiSheetCtl::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

void MidiSheetCtl::UserControl_Resize() {
  // At least one pixel each way, since a QImage with a zero side is null and could not be drawn
  // on.
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  PictureMetrica->setGeometry(0, 0, w, h);
  if (image_.size() != QSize(w, h)) image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(palette().color(QPalette::Window));
  // The width always spans ten seconds: at 800 pixels a millisecond is 0.08 pixels, and a note
  // 5000 ms in stands at 400.
  state_.pixelsPerMs = float(w) / 10000.0f;
  DrawEmptyStaff(0);
  PictureMetrica->update();
  LinePointScore->resize(1, h);
  ButtonExit->move(w - 32, 0);
  ButtonSettings->move(2, h - 8 - ButtonSettings->height());
}

void MidiSheetCtl::setVisible(bool visible) {
  // show() and hide() both come through here. Comparing the state before and after runs the steps
  // only on a real change, so a repeated show() neither reloads the notes nor re-lays the host.
  const bool wasHidden = isHidden();
  QWidget::setVisible(visible);
  if (wasHidden == isHidden()) return;
  if (visible) UserControl_Show();
  else UserControl_Hide();
}

// Up, the view takes the saved channel; down, it keeps the one chosen.
void MidiSheetCtl::SelectSavedChannel() {
  if (CheckLockTrack->isChecked() || state_.slot > 1) return;
  const int channel = app_.settings().ShTrack[state_.slot];
  // A changed index loads the notes through OnTrackSelected, but an unchanged one sends no signal.
  // The callers therefore call LoadTrackNotes themselves afterwards.
  if (channel >= 1 && channel <= 16) ComboTrack->setCurrentIndex(channel - 1);
}

void MidiSheetCtl::UserControl_Show() {
  SelectSavedChannel();
  LoadTrackNotes();
  TimerSheet->start();
  // Before the main window has loaded the hosts' layouts are not there to re-lay.
  if (app_.startupFlags().MainWindowLoaded == 0) return;
  // Before the host is re-laid, because GetHeight depends on the zoom and text sizes read here.
  LoadHostSettings();
  RelayHost();
}

void MidiSheetCtl::UserControl_Hide() {
  TimerSheet->stop();
  if (app_.startupFlags().MainWindowLoaded == 0) return;
  // The view already counts as hidden at this point, as setVisible calls the base class first, so
  // the host lays itself out without it.
  RelayHost();
}

// The notes were taken from the song loaded when the view was shown; a song loaded since has
// its own, and its stored settings may have named another channel.
void MidiSheetCtl::SongStarted() {
  // A hidden view can skip this: UserControl_Show loads the notes of the current song when it next
  // appears.
  if (isHidden()) return;
  SelectSavedChannel();
  LoadTrackNotes();
}

void MidiSheetCtl::TimerSheet_Tick() { DrawStaff(); }

// ---- Host ----

MidiSheetCtl::Host MidiSheetCtl::HostOf() const {
  QWidget* container = parentWidget();
  if (qobject_cast<KarMonitor*>(container)) return Host::Monitor;
  if (app_.MainwLoaded() && container == &app_.mainw()) return Host::Main;
  return Host::Other;
}

// The index of the host's own entry in each of the Sheet settings arrays. Any other host gets -1,
// and its settings are then neither loaded nor saved.
int MidiSheetCtl::SettingsSet() const {
  switch (HostOf()) {
    case Host::Main: return 0;
    case Host::Monitor: return 1;
    default: return -1;
  }
}

void MidiSheetCtl::LoadHostSettings() {
  const int set = SettingsSet();
  if (set < 0) return;
  const Settings& s = app_.settings();
  state_.chordSize = s.SheetCfsz[size_t(set)];
  state_.lyricSize = s.SheetKfsz[size_t(set)];
  state_.zoom = s.SheetFact[size_t(set)];
  state_.measures = s.SheetMes[size_t(set)];
}

void MidiSheetCtl::RelayHost() {
  switch (HostOf()) {
    case Host::Main: app_.mainw().Move_barraAccordi(); break;
    // The cast holds because HostOf has just recognised this same parent as a KarMonitor.
    case Host::Monitor: static_cast<KarMonitor*>(parentWidget())->Form_Resize(); break;
    default: break;
  }
}

// ---- Channel list ----

void MidiSheetCtl::OnTrackSelected() {
  if (!state_.initialising) LoadTrackNotes();
}

// ---- Settings page ----

void MidiSheetCtl::OpenSettings() {
  const float zoom = state_.zoom;
  for (int i = 0; i < int(std::size(kZoomEntries)); ++i)
    if (zoom >= kZoomEntries[i].openFrom && zoom <= kZoomEntries[i].openTo) {
      ComboPerc->setCurrentIndex(i);
      break;
    }
  SelectNumber(ComboMeasures, state_.measures);
  SelectNumber(ComboChrd, state_.chordSize);
  SelectNumber(ComboLyr, state_.lyricSize);
  FrameSettings->raise();
  FrameSettings->show();
}

void MidiSheetCtl::CmdOk_Click() {
  const int set = SettingsSet();
  if (set >= 0) {
    Settings& s = app_.settings();
    const auto k = size_t(set);
    // A list with nothing selected, as when the stored number is not among its entries, leaves its
    // setting untouched.
    if (ComboPerc->currentIndex() >= 0) s.SheetFact[k] = kZoomEntries[ComboPerc->currentIndex()].saved;
    if (ComboMeasures->currentIndex() >= 0) s.SheetMes[k] = ComboMeasures->currentText().toInt();
    if (ComboChrd->currentIndex() >= 0) s.SheetCfsz[k] = ComboChrd->currentText().toInt();
    if (ComboLyr->currentIndex() >= 0) s.SheetKfsz[k] = ComboLyr->currentText().toInt();
    UserControl_Resize();
    // Called directly, since the view is already showing and setVisible would do nothing. It reads
    // the saved values back into the view's state and re-lays the host.
    UserControl_Show();
    if (HostOf() == Host::Main) app_.mainw().Form_Resize();
  }
  FrameSettings->hide();
}

// Nothing needs undoing: choices reach the settings only through Save, and OpenSettings sets the
// lists again from the view's state.
void MidiSheetCtl::CMDAnnulla_Click() { FrameSettings->hide(); }
