// The sample pads panel: its controls, its banks and the firing of its pads.
// User-interface thread.
#include "editors/pads/SamplePlayer.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTextBrowser>
#include <algorithm>
#include <exception>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioEvents.h"
#include "audio/DX_effect.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "monitor/KarMonitor.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

// Numbers handed to LangText for the captions and messages of this panel's dialogs.
constexpr int kTextSupportedFile = 108;
constexpr int kTextImageFiles = 110;
constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextResetBanks = 220;
constexpr int kTextApostrophe = 221;
constexpr uint8_t kVideoSong = 3;
constexpr int kCellHeight = 26;
// PlacePads halves this, so a pad's cell is at least 150 wide.
constexpr int kMinCellWidth = 300;
constexpr int kLightSize = 10;
const QColor kLightOn(255, 0, 0);
const QColor kLightOff(64, 0, 0);
const QColor kNameFound(255, 255, 255);
const QColor kNameMissing(128, 128, 128);

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Each step of the pads' drawing, stopping and closing goes on past its own failure.
template <typename Step>
void Guarded(Step&& step) {
  // Only exceptions derived from std::exception are swallowed, and without a message; any other
  // still reaches the caller.
  try {
    step();
  } catch (const std::exception&) {
  }
}

// Changes one colour role on a copy of the widget's palette, so its other roles stay as they were.
// The Window role shows only on a widget that fills its background, as the panel and the pads'
// lights are set to do.
void Paint(QWidget& widget, const QColor& colour, QPalette::ColorRole role) {
  QPalette palette = widget.palette();
  palette.setColor(role, colour);
  widget.setPalette(palette);
}

}  // namespace

// The controls must exist before SetLight paints them. No bank is read here: showEvent does that,
// so a panel that was made but never shown holds an empty bank.
SamplePlayer::SamplePlayer(App& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("SamplePlayer1"));
  setAutoFillBackground(true);
  Paint(*this, QColor(16, 26, 42), QPalette::Window);
  BuildControls();
  Updating = true;
  CurrentBank = 1;
  Updating = false;
  for (uint8_t pad = 1; pad <= kPads; ++pad) SetLight(pad, false);
  // A pad's light goes dark when its player reaches the end of the file.
  connect(&app_.audioComponent().events(), &audio::AudioEvents::PlaybackEnded, this, [this](int player) {
    // The inverse of PlayerOf: player 5 gives pad 3, player 12 pad 10. Players outside the pads'
    // range give a number the next line drops, such as -1 for player 1. heldAtStart_ stays false
    // here, so the next firing opens the file again.
    const int pad = player - kFirstPlayer + 1;
    if (pad >= 1 && pad <= kPads) DeactiveCH(uint8_t(pad));
  });
}

SamplePlayer::~SamplePlayer() = default;

// ---- Controls and layout ----

void SamplePlayer::BuildControls() {
  LabelTotalSong = new QLabel(QStringLiteral("Image / Text / Sampler Bank "), this);
  Paint(*LabelTotalSong, kNameFound, QPalette::WindowText);
  banks_ = new QWidget(this);
  for (uint8_t bank = 1; bank <= kBanks; ++bank) {
    QPushButton* b = Option1[bank] = new QPushButton(QStringLiteral("Bank %1").arg(bank), banks_);
    // The buttons are not exclusive by themselves: a click on the current bank's button would
    // untick it, and Option1_Click sets all the ticks again to keep just one.
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, bank] { Option1_Click(bank); });
  }
  for (uint8_t pad = 1; pad <= kPads; ++pad) {
    QWidget* cell = cells_[pad] = new QWidget(this);
    // Pad 10 is labelled "0.", after the digit key that fires it.
    Label1[pad - 1] = new QLabel(QStringLiteral("%1.").arg(pad % 10), cell);
    Paint(*Label1[pad - 1], kNameFound, QPalette::WindowText);
    SamplePlay[pad] = new QPushButton(QStringLiteral("\u25B6"), cell);
    SmActive[pad] = new QLabel(cell);
    SmActive[pad]->setAutoFillBackground(true);
    LabeName[pad] = new ClickLabel(QStringLiteral("no - file"), cell);
    SampleImage[pad] = new ClickLabel(cell);
    SampleImage[pad]->setScaledContents(true);
    SampleImage[pad]->hide();
    CheckLoop[pad] = new QPushButton(QStringLiteral("Loop"), cell);
    CheckLoop[pad]->setCheckable(true);
    SampleVol[pad] = new QSlider(Qt::Horizontal, cell);
    SampleVol[pad]->setRange(0, 100);
    // Set before valueChanged is connected, so building the panel stores nothing. The range 0 to
    // 100 also keeps every slider value within the uint8_t that SampleVol_Change stores.
    SampleVol[pad]->setValue(100);
    // None of these takes the keyboard focus when clicked, so the keys stay with the main window.
    for (QWidget* w : {static_cast<QWidget*>(SamplePlay[pad]), static_cast<QWidget*>(CheckLoop[pad]),
                       static_cast<QWidget*>(SampleVol[pad])})
      w->setFocusPolicy(Qt::NoFocus);
    connect(SamplePlay[pad], &QPushButton::clicked, this, [this, pad] { SamplePlay_Click(pad); });
    connect(CheckLoop[pad], &QPushButton::clicked, this, [this, pad] { CheckLoop_Click(pad); });
    connect(LabeName[pad], &ClickLabel::clicked, this, [this, pad] { LabeName_Click(pad); });
    connect(SampleImage[pad], &ClickLabel::clicked, this, [this, pad] { SampleImage_Click(pad); });
    // A drag is stored when the slider is let go, not at every step.
    connect(SampleVol[pad], &QSlider::valueChanged, this, [this, pad] {
      // refreshing_ keeps RefreshPad's own setValue from being written back to the bank as if the
      // performer had moved the slider. Changes without a drag, such as a click on the groove, are
      // stored from here.
      if (!refreshing_ && !SampleVol[pad]->isSliderDown()) SampleVol_Change(pad);
    });
    connect(SampleVol[pad], &QSlider::sliderReleased, this, [this, pad] { SampleVol_Change(pad); });
  }
  // The mark under the picture or text pad fired last. One frame serves all pads, so it belongs to
  // the panel and not to a cell, and SampleImage_Click places it in the panel's coordinates.
  ShapeSel = new QFrame(this);
  ShapeSel->setFrameShape(QFrame::Box);
  Paint(*ShapeSel, kLightOn, QPalette::WindowText);
  ShapeSel->hide();
  footer_ = new QWidget(this);
  CheckAudioComp = new QCheckBox(QStringLiteral("Comp"), footer_);
  CheckAudioComp->setToolTip(QStringLiteral("Compressor"));
  CheckMono = new QCheckBox(QStringLiteral("Mono"), footer_);
  CheckMono->setToolTip(QStringLiteral("Mono - Poly"));
  for (QCheckBox* box : {CheckAudioComp, CheckMono}) {
    Paint(*box, kNameFound, QPalette::WindowText);
    box->setFocusPolicy(Qt::NoFocus);
  }
  CmdReset = new QPushButton(QStringLiteral("Reset All Banks"), footer_);
  AllStop = new QPushButton(QStringLiteral("STOP"), footer_);
  CmdClose = new QPushButton(QStringLiteral("Close"), footer_);
  for (QPushButton* b : {CmdReset, AllStop, CmdClose}) b->setFocusPolicy(Qt::NoFocus);
  // The boxes answer clicked and not toggled, so the setChecked calls in showEvent do not run
  // these handlers.
  connect(CheckAudioComp, &QCheckBox::clicked, this, [this] { CheckAudioComp_Click(); });
  connect(CheckMono, &QCheckBox::clicked, this, [this] { CheckMono_Click(); });
  connect(CmdReset, &QPushButton::clicked, this, [this] { CmdReset_Click(); });
  connect(AllStop, &QPushButton::clicked, this, [this] {
    StopALL();
    GiveFocusBack();
  });
  connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

void SamplePlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlacePads();
}

// The title and the bank buttons at the top, the boxes and buttons at the bottom, and the pads
// between them in as many columns as their rows need to fit.
void SamplePlayer::PlacePads() {
  const int w = width(), h = height();
  // From 700 wide the ten banks stand in one row; below that they take two rows of five.
  const int bankRows = w >= 10 * 70 ? 1 : 2;
  const int perRow = kBanks / bankRows;
  LabelTotalSong->setGeometry(4, 2, w - 8, 18);
  banks_->setGeometry(0, 22, w, 24 * bankRows);
  const int bankWidth = std::max(1, (w - 8) / perRow);
  for (int bank = 1; bank <= kBanks; ++bank) {
    const int i = bank - 1;
    Option1[size_t(bank)]->setGeometry(4 + (i % perRow) * bankWidth, (i / perRow) * 24, bankWidth - 2, 22);
  }
  // QRect's bottom is the last row inside: with one row of banks it is 22 + 24 - 1 = 45, so the
  // pads start at 49; with two rows they start at 73.
  const int top = banks_->geometry().bottom() + 4;
  // In a very low panel the footer stops at the pads' top and does not climb over the bank
  // buttons.
  footer_->setGeometry(0, std::max(top, h - 28), w, 28);
  int x = 4;
  for (QWidget* c : {static_cast<QWidget*>(CheckAudioComp), static_cast<QWidget*>(CheckMono),
                     static_cast<QWidget*>(CmdReset), static_cast<QWidget*>(AllStop), static_cast<QWidget*>(CmdClose)}) {
    const int cw = c == CmdReset ? 120 : c == AllStop || c == CmdClose ? 70 : 64;
    c->setGeometry(x, 3, cw, 22);
    x += cw + 6;
  }
  // At least one cell's height, so the divisions below never meet a zero even when the footer has
  // reached the top.
  const int area = std::max(kCellHeight, footer_->y() - top);
  const int rowsFit = std::max(1, area / kCellHeight);
  // Both divisions round up. With an area of 100, three rows fit, so ten pads need (10 + 2) / 3 =
  // 4 columns, and those fill (10 + 3) / 4 = 3 rows. With 130, five rows fit and two columns do.
  const int columns = std::clamp((kPads + rowsFit - 1) / rowsFit, 1, kPads);
  const int rows = (kPads + columns - 1) / columns;
  const int cellWidth = std::max(kMinCellWidth / 2, w / columns);
  for (int pad = 1; pad <= kPads; ++pad) {
    const int i = pad - 1;
    QWidget* cell = cells_[size_t(pad)];
    // Pads run down a column before the next one starts: with five rows, pad 7 (i = 6) stands in
    // the second column, second row.
    cell->setGeometry((i / rows) * cellWidth, top + (i % rows) * kCellHeight, cellWidth, kCellHeight);
    const int cw = cell->width();
    Label1[size_t(i)]->setGeometry(2, 4, 18, 18);
    SamplePlay[size_t(pad)]->setGeometry(20, 2, 28, 22);
    SmActive[size_t(pad)]->setGeometry(52, 8, kLightSize, kLightSize);
    // The picture shares the play button's place; RefreshPad shows only one of the two.
    SampleImage[size_t(pad)]->setGeometry(20, 1, 24, 24);
    // The volume and loop controls are measured from the right edge and the name takes what is
    // left. In a cell 300 wide the slider is 75 wide at 221, the loop button is at 173, and the
    // name runs from 66 for 101.
    const int volWidth = std::min(90, cw / 4);
    SampleVol[size_t(pad)]->setGeometry(cw - volWidth - 4, 4, volWidth, 18);
    CheckLoop[size_t(pad)]->setGeometry(cw - volWidth - 52, 2, 44, 22);
    LabeName[size_t(pad)]->setGeometry(66, 4, std::max(20, cw - volWidth - 124), 18);
  }
}

void SamplePlayer::GiveFocusBack() {
  if (app_.MainwLoaded()) app_.mainw().GiveFocusBack();
}

// ---- Show and hide ----

void SamplePlayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored. The panel was not closed then, so the bank is not read again.
  if (event->spontaneous()) return;
  LOAD_DFSBank();
  for (uint8_t bank = 1; bank <= kBanks; ++bank) Option1[bank]->setChecked(bank == CurrentBank);
  if (app_.MainwLoaded()) app_.mainw().Panels.SamplePadsShown = true;
  const Settings& s = app_.settings();
  // Ticking a box runs its click, so the compressor reaches the pad players.
  CheckAudioComp->setChecked(s.SampleComp);
  if (s.SampleComp) CheckAudioComp_Click();
  CheckMono->setChecked(s.SampleMono);
}

void SamplePlayer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising the window does not silence the pads; only a real hide goes on to stop them.
  if (event->spontaneous()) return;
  if (app_.MainwLoaded()) app_.mainw().Panels.SamplePadsShown = false;
  // StopALL clears padOnStand, and the lyric area is laid out only after that; SampleImage_Click
  // likewise sets the flag before it asks for the layout.
  StopALL();
  app_.karEngine().RelayoutLyricArea();
}

// Each step is guarded on its own, so options that cannot be saved still let the song list return
// and the panel go. The hide at the end runs hideEvent, which stops the pads.
void SamplePlayer::CmdClose_Click() {
  Guarded([this] { app_.options().SaveOptions(); });
  Guarded([this] {
    if (!app_.MainwLoaded()) return;
    Mainw& w = app_.mainw();
    w.FrameList->show();
    w.MSfilesGrid->show();
  });
  Guarded([this] { hide(); });
}

// ---- Banks ----

platform::SqlDatabase* SamplePlayer::WorkingDatabase() {
  platform::DataControl& data = app_.mainwData1();
  // The data control is the main window's. A database name it already has is kept, and the working
  // file is set only when there is none. The result can be null, which both callers check.
  if (data.DatabaseName().empty())
    data.SetDatabaseName(JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName));
  return data.Database();
}

void SamplePlayer::LoadBank(uint8_t bank) {
  platform::SqlDatabase* db = WorkingDatabase();
  // A bank that cannot be read becomes an empty one. Otherwise the pads of the bank before would
  // stay in memory under the new bank's number, and later edits would be stored there.
  if (!db || !SampleBanks::Load(*db, bank, SamplePads)) SamplePads = SampleBank{};
}

// Writes the one pad, not the whole bank. A failure is reported but not undone: SamplePads keeps
// the change, and the callers go on as after a good save.
void SamplePlayer::SavePad(uint8_t bank, uint8_t pad) {
  platform::DataControl& data = app_.mainwData1();
  platform::SqlDatabase* db = WorkingDatabase();
  if (!db || !SampleBanks::Save(*db, bank, pad, SamplePads[pad])) {
    app_.dialogs().Message(app_.LangText(kTextError),
                           "The pad could not be saved: " + (db ? db->LastError() : data.LastError()),
                           platform::MsgIcon::Critical, platform::MsgButtons::Ok);
    return;
  }
  // The pad was written through the database itself, so the data control is refreshed after it.
  data.Refresh();
}

void SamplePlayer::RefreshPads() {
  // One pad that fails to draw does not keep the following ones from being drawn.
  for (uint8_t pad = 1; pad <= kPads; ++pad) Guarded([this, pad] { RefreshPad(pad); });
}

// Draws a pad's controls from its entry in SamplePads, and stores nothing. It also hides the
// selection mark, whichever pad that stood under, so a refresh of the bank leaves no pad marked.
void SamplePlayer::RefreshPad(uint8_t pad) {
  const SamplePad& p = SamplePads[pad];
  ClickLabel& name = *LabeName[pad];
  const bool empty = SampleBanks::IsEmpty(p);
  const QString caption = empty ? QStringLiteral("No file load") : Text(Utility::FileNameFromPath(p.Path, false));
  name.setText(caption);
  name.setToolTip(empty ? QString() : caption);
  // The name turns grey when the file is no longer on the disk; the pad keeps its path.
  Paint(name, app_.utility().FileExists(p.Path) ? kNameFound : kNameMissing, QPalette::WindowText);
  ShapeSel->hide();
  // setValue emits valueChanged at once if the value differs, so the flag has to cover just this
  // call.
  refreshing_ = true;
  SampleVol[pad]->setValue(p.Vol);
  refreshing_ = false;
  const PadKind kind = SampleBanks::KindOf(p.Path);
  const bool audio = kind == PadKind::Audio;
  for (QWidget* w : {static_cast<QWidget*>(SampleVol[pad]), static_cast<QWidget*>(SmActive[pad]),
                     static_cast<QWidget*>(SamplePlay[pad]), static_cast<QWidget*>(CheckLoop[pad])})
    w->setVisible(audio);
  SampleImage[pad]->setVisible(!audio);
  if (audio) {
    // setChecked does not emit clicked, so this does not run CheckLoop_Click and save the pad
    // again.
    CheckLoop[pad]->setChecked(Utility::BoolToByte(p.Loop) == 1);
    return;
  }
  // A picture that cannot be read leaves the image as it was.
  const std::string picture = kind == PadKind::Text ? JoinPath(app_.folders().Res(), "text.gif") : p.Path;
  const QImage image = Utility::PictureFrom(picture);
  if (!image.isNull()) SampleImage[pad]->setPixmap(QPixmap::fromImage(image));
}

// Reads the bank CurrentBank names from the database again and redraws all ten pads. The players
// are not touched.
void SamplePlayer::LOAD_DFSBank() {
  Updating = true;
  LoadBank(CurrentBank);
  RefreshPads();
  Updating = false;
}

void SamplePlayer::BANKSET_SMP(uint8_t bank) { Option1_Click(bank); }

// Pads of the bank before that are playing go on playing.
void SamplePlayer::Option1_Click(uint8_t bank) {
  if (bank < 1 || bank > kBanks) return;
  // SavePad is always given CurrentBank, so it must change together with SamplePads; otherwise an
  // edit would go to the wrong bank.
  CurrentBank = bank;
  // Only the pads in memory change. heldPath_ still names the file each player has open, which is
  // how SamplePlay_Click notices that the new bank's pad holds another one.
  LoadBank(bank);
  RefreshPads();
  for (uint8_t b = 1; b <= kBanks; ++b) Option1[b]->setChecked(b == bank);
  GiveFocusBack();
}

void SamplePlayer::CmdReset_Click() {
  const platform::MsgAnswer answer = app_.dialogs().Message(
      app_.LangText(kTextWarning), app_.LangText(kTextResetBanks), platform::MsgIcon::Warning,
      platform::MsgButtons::YesNo);
  // Any answer but Yes leaves the banks as they are.
  if (answer != platform::MsgAnswer::Yes) return;
  // The reset works on the stored banks, so the pads in memory are read again after it and the
  // panel returns to bank 1.
  app_.utility().ResetSampleBanks();
  CurrentBank = 1;
  LoadBank(1);
  BANKSET_SMP(1);
  RefreshPads();
}

// ---- A pad's file, volume and loop ----

void SamplePlayer::LabeName_Click(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  ChooseSampleFile(pad);
  RefreshPads();
  const std::string& path = SamplePads[pad].Path;
  // Only a sound file is opened ahead, so that the pad's first firing starts without opening it. A
  // text or picture is read when it is fired.
  if (!SampleBanks::IsSoundFile(path)) return;
  if (app_.audioComponent().OpenFast(PlayerOf(pad), path)) {
    heldPath_[pad] = path;
    heldAtStart_[pad] = true;
  }
}

void SamplePlayer::ChooseSampleFile(uint8_t pad) {
  // Captions and their patterns take turns, separated by bars, and ToolkitFilter turns the string
  // into what the dialog takes. A caption added without its pattern would shift all pairs after
  // it.
  const std::string filter =
      app_.LangText(kTextSupportedFile) +
      " (*.mp3;*.wav;*.txt;*.rtf;*.bmp;*.jpg;*.gif)|*.mp3;*.wav;*.txt;*.rtf;*.bmp;*.jpg;*.gif|"
      "File AUDIO (*.mp3;*.wav)|*.mp3;*.wav|" +
      app_.LangText(kTextImageFiles) +
      " (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|"
      "File MP3 (*.mp3)|*.mp3|File TEXT (*.txt)|*.txt|File RTF (*.rtf)|*.rtf|File BITMAP(*.bmp)|*.bmp|"
      "File JOINT PHOTOGRAPHIC EXPERTS GROUP (*.jpg)|*.jpg|File GRAPHIC INTERCHANGE FORMAT (*.gif)|*.gif|";
  const std::optional<std::string> chosen = app_.dialogs().OpenFile("", "", platform::ToolkitFilter(filter, true));
  // A cancelled dialog leaves the pad's file as it was.
  if (!chosen || chosen->empty()) return;
  // A path with an apostrophe is refused with a message, and nothing is stored.
  if (chosen->find('\'') != std::string::npos) {
    app_.dialogs().Message(app_.LangText(kTextError), app_.LangText(kTextApostrophe), platform::MsgIcon::Warning,
                           platform::MsgButtons::Ok);
    return;
  }
  // A path of fewer than four characters is dropped without a message.
  if (chosen->size() < 4) return;
  SamplePads[pad].Path = *chosen;
  SavePad(CurrentBank, pad);
}

void SamplePlayer::SampleVol_Change(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  SamplePads[pad].Vol = uint8_t(SampleVol[pad]->value());
  SavePad(CurrentBank, pad);
  // Goes to the player at once, so a pad that is playing changes its loudness without a restart.
  // It runs even when the save failed.
  ApplyPadVolume(pad);
}

// A playing pad is not restarted: the loop takes effect at its next start.
void SamplePlayer::CheckLoop_Click(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  if (!Updating) {
    SamplePads[pad].Loop = CheckLoop[pad]->isChecked();
    SavePad(CurrentBank, pad);
  }
  GiveFocusBack();
}

void SamplePlayer::ApplyPadVolume(uint8_t pad) {
  app_.audioEngine().SetPlayerVolume(PlayerOf(pad), int16_t(SamplePads[pad].Vol));
}

// ---- Firing ----

void SamplePlayer::PLAY(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  ShapeSel->hide();
  app_.viewFlags().padOnStand = false;
  if (SampleBanks::KindOf(SamplePads[pad].Path) == PadKind::Audio) SamplePlay_Click(pad);
  else SampleImage_Click(pad);
}

void SamplePlayer::SamplePlay_Click(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  audio::AudioComponent& ac = app_.audioComponent();
  const int16_t player = PlayerOf(pad);
  const SamplePad& p = SamplePads[pad];
  // Firing an empty pad silences its player, which may still be sounding a file from another bank.
  if (SampleBanks::IsEmpty(p)) {
    ac.Stop(player);
    heldAtStart_[pad] = !heldPath_[pad].empty();
    SetLight(pad, false);
    return;
  }
  // A player that holds this file at its start plays what it decoded ahead; any other opens
  // the file afresh, which also brings a playing pad back to its start.
  if (!(heldAtStart_[pad] && heldPath_[pad] == p.Path)) {
    // A file that will not open clears the held path, so the next press tries to open it again.
    if (!ac.OpenFast(player, p.Path)) {
      heldPath_[pad].clear();
      SetLight(pad, false);
      return;
    }
    heldPath_[pad] = p.Path;
  }
  // From here on the player moves, so it no longer counts as waiting at its start.
  heldAtStart_[pad] = false;
  // Tested only after the file has opened, so a pad whose file fails does not silence the others.
  if (CheckMono->isChecked()) {
    // Every other pad falls silent; this one starts from its start as it would after a stop.
    StopPlayers(pad);
    ShapeSel->hide();
    app_.viewFlags().padOnStand = false;
  }
  // Pad n of every bank uses the same player, so the volume is set at each firing; the player may
  // still have that of another bank's pad.
  ApplyPadVolume(pad);
  if (p.Loop) ac.PlayLooped(player);
  else ac.Play(player);
  ActiveCH(pad);
}

void SamplePlayer::SampleImage_Click(uint8_t pad) {
  if (pad < 1 || pad > kPads) return;
  const SamplePad& p = SamplePads[pad];
  const PadKind kind = SampleBanks::KindOf(p.Path);
  if (kind == PadKind::Text) app_.utility().ShowOnTextStand(p.Path);
  else if (kind == PadKind::Picture) ShowPicturePad(p.Path);
  // The mark lies on the last two pixel rows of the cell: one that starts at 49 ends at 74, and
  // the mark covers 73 and 74. The cell's x is added because the image's position is relative to
  // its cell.
  if (kind != PadKind::Audio) {
    ShapeSel->setGeometry(cells_[pad]->x() + SampleImage[pad]->x(), cells_[pad]->geometry().bottom() - 1,
                          SampleImage[pad]->width(), 2);
    ShapeSel->show();
    ShapeSel->raise();
    app_.viewFlags().padOnStand = true;
  }
  app_.utility().ShowBackgroundPicture();
  app_.karEngine().RelayoutLyricArea();
  // The stand covers the window's middle; the pads stay at hand above it.
  raise();
}

// The stands are hidden; during a video song, or for a file that is not there, no picture
// changes.
void SamplePlayer::ShowPicturePad(const std::string& path) {
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  app_.midi().display().TextStandHidden();
  CallHook(app_.midi().hooks().HideMonitorTextStand);
  // Tested after the stands are hidden, so they go even when no picture follows.
  if (app_.playlist().CurrentSong.kind == kVideoSong || !app_.utility().FileExists(path)) return;
  app_.songSettings().MediaPath = path;
  const QImage picture = Utility::PictureFrom(path);
  if (picture.isNull() || !w) return;
  // Each screen scales a copy of its own, so the monitor's picture is made from the file's full
  // size and not from the one already fitted to the main window.
  QImage shown = picture;
  ResizeSTDPIC::ResizePicture(shown, w->width(), w->height());
  w->SetPicture(shown);
  if (app_.KarMonitorLoaded() && app_.karMonitor().isVisible()) {
    KarMonitor& monitor = app_.karMonitor();
    QImage onMonitor = picture;
    ResizeSTDPIC::ResizePicture(onMonitor, monitor.width(), monitor.height());
    monitor.Picture = onMonitor;
    monitor.update();
  }
}

// ---- Stopping and the lights ----

void SamplePlayer::StopPlayers(uint8_t keep) {
  audio::AudioComponent& ac = app_.audioComponent();
  for (uint8_t pad = 1; pad <= kPads; ++pad) {
    if (pad == keep) continue;
    Guarded([&] { ShapeSel->hide(); });
    // Guarded for each pad, so a player that fails to stop does not leave the later ones sounding.
    // Its own held state and light then stay as they were.
    Guarded([&] {
      ac.Stop(PlayerOf(pad));
      // A stopped player that has a file counts as back at its start, so the pad's next firing
      // need not open the file.
      heldAtStart_[pad] = !heldPath_[pad].empty();
      SetLight(pad, false);
    });
  }
}

void SamplePlayer::StopALL() {
  StopPlayers(0);
  // StopPlayers leaves this flag to its callers; the mono firing clears it too.
  app_.viewFlags().padOnStand = false;
}

void SamplePlayer::ActiveCH(uint8_t pad) { SetLight(pad, true); }

void SamplePlayer::DeactiveCH(uint8_t pad) { SetLight(pad, false); }

void SamplePlayer::SetLight(uint8_t pad, bool on) {
  // ActiveCH and DeactiveCH are public and pass their number on unchecked, so the range is kept
  // here, before the array is indexed.
  if (pad < 1 || pad > kPads) return;
  Paint(*SmActive[pad], on ? kLightOn : kLightOff, QPalette::Window);
}

// ---- The boxes ----

void SamplePlayer::CheckAudioComp_Click() {
  Settings& s = app_.settings();
  s.SampleComp = CheckAudioComp->isChecked();
  // Players 3 to 12, one for each pad. The setting is stored first and then given to all of them,
  // playing or not.
  for (int16_t player = PlayerOf(1); player <= PlayerOf(kPads); ++player)
    app_.dxEffect().ApplyAudioCompressor(player, s.SampleComp, false);
  GiveFocusBack();
}

void SamplePlayer::CheckMono_Click() {
  // Only the setting changes: pads already sounding together go on, and the next sound pad fired
  // silences the others.
  app_.settings().SampleMono = Utility::ByteToBool(CheckMono->isChecked() ? 1 : 0);
  GiveFocusBack();
}
