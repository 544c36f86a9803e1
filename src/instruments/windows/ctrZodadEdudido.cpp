// The drum-style panel's controls, its show and hide, its public methods, the command keys and
// its four timers. User-interface thread.
#include "instruments/windows/ctrZodadEdudido.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/ViewFlags.h"
#include "instruments/StylePlayer.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"

namespace {

// Builds the drum-style panel and connects its controls, the main window's command codes and four
// event-loop timers to a StylePlayer. Showing the panel reads the presets and loads the current
// style; hiding it stops the player and the timers. The player's state is the meeting point:
// TimerInfo polls it for the display and the tempo buttons, TimerLedOff ends the beat light, and
// OneShotTimerPlayMidi picks up requests to start the song. TimerStyle drives the style clock
// itself when that runs on the event loop; the other clock modes go to the program's timer
// threads.
constexpr int kInfoMs = 40, kLedOffMs = 100, kPlayMidiMs = 20;
constexpr int kStoredStyleMs = 20, kStyleMs = 10;
constexpr uint8_t kMidiSyncOff = 99;
const QColor kKeyLit(255, 255, 0);
const QColor kKeyRest(224, 224, 224);  // &HE0E0E0

// Sets the colour through the palette, so LightKey can recolour a label without touching a style
// sheet.
void SetTextColour(QWidget& w, const QColor& colour) {
  QPalette p = w.palette();
  p.setColor(QPalette::WindowText, colour);
  w.setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, QRect place, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  SetTextColour(*label, kKeyRest);
  return label;
}

}  // namespace

// The style clock's back-ends: mode 0 on the panel's TimerStyle, the others on the program's
// timer threads.
class ctrZodadEdudido::ClockTimers final : public platform::TimerService {
 public:
  ClockTimers(ctrZodadEdudido& panel, platform::TimerService& threads) : panel_(panel), threads_(threads) {}

  // All event-loop clocks share the one TimerStyle; the newest takes it over from the one before.
  std::unique_ptr<platform::PeriodicTimer> StartEventLoopTimer(int periodMs, std::function<void()> tick) override {
    return std::make_unique<OnTimerStyle>(panel_, periodMs, std::move(tick));
  }
  std::unique_ptr<platform::PeriodicTimer> StartTimerThread(const platform::TimerThreadOptions& options,
                                                            std::function<void()> tick) override {
    return threads_.StartTimerThread(options, std::move(tick));
  }
  bool ClockCanKeep(int periodMs) override { return threads_.ClockCanKeep(periodMs); }

 private:
  class OnTimerStyle final : public platform::PeriodicTimer {
   public:
    // Becoming the owner comes first: from here on, cancelling or destroying an older clock no
    // longer touches the timer or the new tick.
    OnTimerStyle(ctrZodadEdudido& panel, int periodMs, std::function<void()> tick) : panel_(panel) {
      panel_.styleOwner_ = this;
      panel_.styleTick_ = std::move(tick);
      panel_.TimerStyle->setInterval(periodMs);
      panel_.TimerStyle->start();
    }
    ~OnTimerStyle() override {
      // Cancel has to run while this clock is still the registered owner, or it would return early
      // and leave TimerStyle running.
      OnTimerStyle::Cancel();
      if (panel_.styleOwner_ == this) panel_.styleOwner_ = nullptr;
    }
    void Cancel() override {
      // A clock retired after it stopped itself leaves a newer one alone.
      if (panel_.styleOwner_ != this) return;
      panel_.TimerStyle->stop();
      // The tick that cancels it still runs to its end on its own copy.
      if (!panel_.insideStyleTick_) panel_.styleTick_ = nullptr;
    }
    bool InsideTick() const override { return panel_.insideStyleTick_; }

   private:
    ctrZodadEdudido& panel_;
  };

  ctrZodadEdudido& panel_;
  platform::TimerService& threads_;
};

// The order matters: TimerStyle has to exist before a mode-0 clock can use it, and the player
// takes a reference to clockTimers_, so that is made first. No timer is started here; showing the
// panel and loading a style do that.
ctrZodadEdudido::ctrZodadEdudido(App& app, Mainw& mainw, QWidget* parent)
    : QWidget(parent), app_(app), mainw_(mainw) {
  setObjectName(QStringLiteral("ctrZodadEdudido1"));
  resize(540, 293);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  TimerInfo = new QTimer(this);
  TimerInfo->setInterval(kInfoMs);
  connect(TimerInfo, &QTimer::timeout, this, &ctrZodadEdudido::TimerInfo_Timer);
  TimerLedOff = new QTimer(this);
  TimerLedOff->setInterval(kLedOffMs);
  connect(TimerLedOff, &QTimer::timeout, this, &ctrZodadEdudido::TimerLedOff_Timer);
  OneShotTimerPlayMidi = new QTimer(this);
  OneShotTimerPlayMidi->setInterval(kPlayMidiMs);
  connect(OneShotTimerPlayMidi, &QTimer::timeout, this, &ctrZodadEdudido::OneShotTimerPlayMidi_Timer);
  TimerStyle = new QTimer(this);
  TimerStyle->setInterval(kStoredStyleMs);
  // Style ticks can be 10 ms apart, too close for Qt's coarse timer.
  TimerStyle->setTimerType(Qt::PreciseTimer);
  connect(TimerStyle, &QTimer::timeout, this, &ctrZodadEdudido::TimerStyle_Timer);
  clockTimers_ = std::make_unique<ClockTimers>(*this, app.timers());
  player_ = std::make_unique<StylePlayer>(app, *clockTimers_, app.newMidi());
  BuildControls();
  // The main window reaches the panel's commands through this function object, by number.
  mainw.METRO_COMMAND = [this](uint8_t command) { METRO_COMMAND(command); };
}

// The clock stops first, while the members its mode-0 timer uses are still there.
ctrZodadEdudido::~ctrZodadEdudido() { player_.reset(); }

void ctrZodadEdudido::BuildControls() {
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral(
      "QPushButton { background: #3a3e4a; color: #e0e0e0; border: 1px solid #5c6170; padding: 0px 2px; }"
      "QPushButton:hover { background: #4a5060; }"
      "QPushButton:pressed { background: #23262e; }"
      "QPushButton:checked { background: #c89b2a; color: #101010; border-color: #f0c850; }"));
  LabelCaption = MakeLabel(this, QStringLiteral("LabelCaption"), QRect(6, 2, 200, 16), QStringLiteral("Zodad Edudido"));
  QFont bold = LabelCaption->font();
  bold.setBold(true);
  LabelCaption->setFont(bold);
  LabelClose = new ClickLabel(QStringLiteral("x"), this);
  LabelClose->setObjectName(QStringLiteral("LabelClose"));
  LabelClose->setGeometry(520, 1, 16, 16);
  LabelClose->setAlignment(Qt::AlignCenter);
  LabelClose->setToolTip(QStringLiteral("Close"));
  SetTextColour(*LabelClose, kKeyRest);
  connect(LabelClose, &ClickLabel::clicked, this, &ctrZodadEdudido::LabelClose_Click);
  BuildButtons();
  BuildDisplay();
}

void ctrZodadEdudido::BuildDisplay() {
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(4, 100, 532, 64);
  Frame1->setFrameShape(QFrame::Box);
  Frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: #101218; border: 1px solid #5c6170; }"));
  LabelStyleName = MakeLabel(Frame1, QStringLiteral("LabelStyleName"), QRect(8, 4, 300, 26), QString());
  QFont big = LabelStyleName->font();
  big.setPixelSize(18);
  big.setBold(true);
  LabelStyleName->setFont(big);
  LabelInfoSt = MakeLabel(Frame1, QStringLiteral("LabelInfoSt"), QRect(8, 34, 120, 24), QStringLiteral("Std"));
  QFont info = LabelInfoSt->font();
  info.setPixelSize(15);
  LabelInfoSt->setFont(info);
  LabelTimingInfo = MakeLabel(Frame1, QStringLiteral("LabelTimingInfo"), QRect(140, 34, 120, 24), QString());
  LabelTimingInfo->setFont(info);
  LabelTempo = MakeLabel(Frame1, QStringLiteral("LabelTempo"), QRect(380, 6, 110, 50), QStringLiteral("120"));
  QFont tempo = LabelTempo->font();
  tempo.setPixelSize(34);
  tempo.setBold(true);
  LabelTempo->setFont(tempo);
  LabelTempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Shape1 = new QFrame(Frame1);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(504, 24, 16, 16);
  Shape1->setStyleSheet(QStringLiteral("background: #40ff40; border: 1px solid #a0ffa0; border-radius: 8px;"));
  // Hidden until TimerInfo_Timer sees a beat.
  Shape1->hide();

  LabelDynscr = MakeLabel(this, QStringLiteral("LabelDynscr"), QRect(8, 270, 30, 18), QStringLiteral("Dyn"));
  slddyn = new OptionSlider(-64, 64, this);
  slddyn->setObjectName(QStringLiteral("slddyn"));
  slddyn->setGeometry(38, 270, 170, 18);
  // Set before the signal is connected, so slddyn_Change does not run while the panel is being
  // built.
  slddyn->setValue(0);
  // Keeps the keyboard focus where it is when the slider is dragged.
  slddyn->setFocusPolicy(Qt::NoFocus);
  connect(slddyn, &QSlider::valueChanged, this, &ctrZodadEdudido::slddyn_Change);
  connect(slddyn, &OptionSlider::ResetRequested, this, &ctrZodadEdudido::slddyn_Reset);
  LabelDyn = MakeLabel(this, QStringLiteral("LabelDyn"), QRect(212, 270, 34, 18), QStringLiteral("0"));
}

bool ctrZodadEdudido::event(QEvent* event) {
  // These two events come when the panel itself is shown or hidden, not when a window around it
  // is. Minimising the main window therefore doesn't stop the style, as a plain hide event would.
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  if (event->type() == QEvent::HideToParent) UserControl_Hide();
  return QWidget::event(event);
}

void ctrZodadEdudido::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  FocusBack();
}

// BarPic: the panel's background.
void ctrZodadEdudido::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, QColor(52, 56, 66));
  back.setColorAt(1, QColor(24, 26, 32));
  p.fillRect(rect(), back);
  p.setPen(QColor(92, 97, 112));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ctrZodadEdudido::FocusBack() {
  // A hidden main window is left alone.
  if (mainw_.isVisible()) mainw_.GiveFocusBack();
}

std::string ctrZodadEdudido::StylePath(const StylePreset& preset) const {
  return app_.folders().Styles() + "/" + preset.file;
}

// The preset whose name, meter and tempo the next load takes.
void ctrZodadEdudido::TakeCurrentPreset() {
  // Reads the current group and entry, so both have to be set before a load.
  const StylePreset& preset = presets_.Preset(CurrentGroup, CurrentEntry);
  player_->SetPreset(preset.name, preset.meter, preset.tempo);
}

// ---- Show and hide ----

void ctrZodadEdudido::UserControl_Show() {
  // Prepares the panel from a known state: sync off, standard section, presets read afresh. The
  // presets have to be parsed before Load_Style looks up the current one.
  SetMidiSync(false);
  TimerStyle->setInterval(kStyleMs);
  presets_.ParseStylePresets();
  StylePlayerState& s = player_->state();
  s.section = StylePlayerState::kStandard;
  s.returnSection = StylePlayerState::kStandard;
  KarEngine& kar = app_.karEngine();
  // The panel's visibility has just changed, so the lyric area and side panes are laid out again;
  // UserControl_Hide does the same.
  kar.RelayoutLyricArea();
  kar.LayoutSidePanes();
  Load_Style(StylePath(presets_.Preset(CurrentGroup, CurrentEntry)));
  OneShotTimerPlayMidi->start();
}

// Also the options button's hide: the style stops with its notes released.
void ctrZodadEdudido::UserControl_Hide() {
  STOP_();
  SetMidiSync(false);
  StyleSyncArmed = false;
  ButtonStyleSync->setChecked(false);
  // A tempo button held while the panel goes away may never report its release; a flag left set
  // would make the tempo run on at the next showing.
  TempoUpFlag = TempoDownFlag = false;
  OneShotTimerPlayMidi->stop();
  TimerInfo->stop();
  TimerLedOff->stop();
  KarEngine& kar = app_.karEngine();
  kar.RelayoutLyricArea();
  kar.LayoutSidePanes();
}

void ctrZodadEdudido::LabelClose_Click() {
  // Hiding raises HideToParent, and through it UserControl_Hide stops the style.
  hide();
  FocusBack();
}

// ---- Public methods ----

void ctrZodadEdudido::START_() { player_->START_(); }

void ctrZodadEdudido::STOP_() { player_->STOP_(); }

void ctrZodadEdudido::Load_Style(const std::string& fileName, uint8_t myStyBars, int32_t myStyTempo) {
  // The display starts polling with the first load and goes on until the panel is hidden.
  TimerInfo->start();
  // Name, meter and tempo come from the current group and entry, not from the file name, and have
  // to reach the player before it loads.
  TakeCurrentPreset();
  // Drops a name still waiting from an earlier choice, which would otherwise replace this style's
  // name on the display.
  namePending_ = false;
  player_->Load_Style(fileName, myStyBars, myStyTempo);
}

void ctrZodadEdudido::METRO_COMMAND(uint8_t cList) {
  // setChecked emits no clicked signal, so a command flips the button and then calls its click
  // handler, as a mouse click would do in one go.
  const auto flip = [](QPushButton& button) { button.setChecked(!button.isChecked()); };
  switch (cList) {
    case 0:
      flip(*ButtonStyleSync);
      ButtonStyleSync_Click();
      break;
    case 1: CommandIntro_Click(); break;
    case 2: CommandVar1_Click(); break;
    case 3: CommandVar2_Click(); break;
    case 4: CommandFill1_Click(); break;
    case 5: CommandFill2_Click(); break;
    case 6: CommandEnd_Click(); break;
    case 7:
      flip(*ButtonPerc);
      ButtonPerc_Click();
      break;
    case 9:
      flip(*ButtonMidiSync);
      ButtonMidiSync_Click();
      break;
    case 11: CommandStartStop_Click(); break;
    case kMidiSyncOff: SetMidiSync(false); break;
    // Other codes, such as 8 and 10, run no command but still reach LightKey.
    default: break;
  }
  // The label stays yellow until another command arrives or TimerLedOff runs out.
  LightKey(cList);
}

// The command's key label yellow, every other light grey; a code without a label lights none.
void ctrZodadEdudido::LightKey(int index) {
  for (int i = 0; i < kKeyLabels; ++i) SetTextColour(*LabelLabel[size_t(i)], i == index ? kKeyLit : kKeyRest);
}

// ---- Timers ----

void ctrZodadEdudido::TimerInfo_Timer() {
  const StylePlayerState& s = player_->state();
  // Started once per beat: a restart at every tick would never let it end.
  if (s.beatFlag && !TimerLedOff->isActive()) TimerLedOff->start();
  // The lamp follows the flag at 40 ms steps: a beat seen at 0 is cleared at about 100 ms, and the
  // lamp goes dark at the next tick, near 120 ms.
  Shape1->setVisible(s.beatFlag);
  ShowDisplay();
  RepeatTempo();
  const bool variation = s.returnSection == StylePlayerState::kVariation;
  for (QPushButton* button : {CommandVar1, CommandVar2}) {
    QFont f = button->font();
    // Underlines the section the style returns to: CommandVar2 when that is the variation,
    // CommandVar1 otherwise.
    f.setUnderline((button == CommandVar2) == variation);
    button->setFont(f);
  }
}

void ctrZodadEdudido::ShowDisplay() {
  StylePlayerState& s = player_->state();
  // A preset chosen while playing shows its name once its first pass plays.
  if (namePending_ && !s.loadPending) {
    s.styleName = pendingName_;
    namePending_ = false;
  }
  LabelStyleName->setText(QString::fromStdString(s.styleName));
  LabelTimingInfo->setText(
      QStringLiteral("%1/%2 (%3)").arg(s.meterNumerator.load()).arg(s.meterDenominator.load()).arg(s.beatCounter.load()));
  // Shown rounded, while the state keeps the fraction: 119.6 reads 120.
  LabelTempo->setText(QString::number(std::lround(s.tempo.load())));
  const bool variation = s.returnSection == StylePlayerState::kVariation;
  QString info = variation ? QStringLiteral("Var") : QStringLiteral("Std");
  // Later lines win: a fill hides a requested ending, which hides a requested intro, which hides
  // the plain section.
  if (s.introRequested) info = QStringLiteral("Intro");
  if (s.endingRequested) info = QStringLiteral("Ending");
  if (s.fill) info = variation ? QStringLiteral("Fill>Var") : QStringLiteral("Fill>Std");
  LabelInfoSt->setText(info);
}

// One step a tick while a tempo button is held, within 40 to 300 (a synced tempo may have a
// fraction: the step stops at the bound).
void ctrZodadEdudido::RepeatTempo() {
  std::atomic<double>& tempo = player_->state().tempo;
  // With TimerInfo's 40 ms period a held button changes the tempo by about 25 a second. From 299.5
  // the step would give 300.5 and is cut to 300.
  if (TempoUpFlag && tempo < kMaxTempo) tempo = std::min<double>(tempo + 1, kMaxTempo);
  if (TempoDownFlag && tempo > kMinTempo) tempo = std::max<double>(tempo - 1, kMinTempo);
}

void ctrZodadEdudido::TimerLedOff_Timer() {
  // Stopping itself makes this repeating timer a single shot, and lets TimerInfo_Timer start it
  // again for the next beat.
  TimerLedOff->stop();
  player_->state().beatFlag = false;
  // No label has index -1, so all of them go grey.
  LightKey(-1);
}

// Despite its name it repeats every 20 ms while the panel is shown. Polling the flag means the
// song starts on the user-interface thread, wherever the request was set.
void ctrZodadEdudido::OneShotTimerPlayMidi_Timer() {
  StylePlayerState& s = player_->state();
  if (!s.songStartRequest) return;
  // Cleared before acting, so one request starts the song once; it is also used up when the
  // current song is not MIDI.
  s.songStartRequest = false;
  if (CurrentSongIsMidi()) app_.midi().PlaySong();
}

void ctrZodadEdudido::TimerStyle_Timer() {
  // A timeout without a registered tick does nothing.
  if (!styleTick_) return;
  // A copy: the tick may stop its own clock (the end of an ending) and so clear the entry.
  const std::function<void()> tick = styleTick_;
  // While this is set, Cancel leaves the entry alone and InsideTick answers true.
  insideStyleTick_ = true;
  tick();
  insideStyleTick_ = false;
  // Finishes a cancel made during the tick. If the tick started a new clock instead, the timer is
  // active and the new entry has to stay.
  if (!TimerStyle->isActive()) styleTick_ = nullptr;
}
