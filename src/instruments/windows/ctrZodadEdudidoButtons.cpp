// The drum-style panel's buttons, its preset menu, the dynamics slider, the style loaded from
// any MIDI file and the two synchronisations with the MIDI song. User-interface thread.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/StylePlayer.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "options/OptionControls.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

// CurrentSongIsMidi compares the playlist's current song with this value; both synchronisations
// ask it before they touch the song's clock or take its tempo.
constexpr uint8_t kMidiSong = 1;
constexpr int kStyleColumns = 4;
// The position is the group number handed to Style_Click and on to the preset table, so reordering
// the captions alone would put a wrong name over a group's presets. BuildButtons reads
// kStyleButtons entries from here.
const char* const kStyleCaptions[] = {"Metronome", "Pop",    "Rock",    "Jazz",        "Latin", "Ballad",
                                      "Rhytm and Blues", "Ballrom", "Country", "Traditional", "Dance", "World"};
// Indexed by the command numbers of METRO_COMMAND, not by position on screen: 7 is percussion, 9
// MIDI sync, 11 start/stop. Entries 8 and 10 only keep the later indexes in place.
const char* const kKeyCaptions[] = {"0", "1", "2", "3", "4", "5", "6", "7", "0", "9", "0", "\\"};

QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text, const char* tip = nullptr,
                        bool check = false) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setFlat(true);
  button->setCheckable(check);
  // A click must not move the keyboard focus onto a button, because the panel is also played from
  // the keyboard.
  button->setFocusPolicy(Qt::NoFocus);
  if (tip) button->setToolTip(QString::fromLatin1(tip));
  return button;
}

// The number a typed text begins with, as a BASIC Val reads it: 0 when it begins with none.
double LeadingNumber(const std::string& text) {
  // Leading blanks are skipped; a text that is empty or all blanks yields 0 here, before text[i]
  // is read below.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  double sign = 1;
  if (text[i] == '-' || text[i] == '+') sign = text[i++] == '-' ? -1 : 1;
  double value = 0, scale = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && scale == 0) {
      // scale is also the state: 0 means still in the whole part, anything else means past the
      // point. A second point therefore fails this test, is no digit either, and ends the number.
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        // Each decimal digit weighs a tenth of the one before. With "12.5x" value reaches 12, the
        // point sets scale to 1, the 5 brings scale to 0.1 and value to 12.5, and the x stops the
        // loop.
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else {
      break;
    }
  }
  return sign * value;
}

}  // namespace

void ctrZodadEdudido::BuildButtons() {
  for (int g = 0; g < kStyleButtons; ++g) {
    // Fills row by row, four to a row: group 5 falls in column 1 of row 1, at x 137 and y 46.
    const QRect place(4 + (g % kStyleColumns) * 133, 20 + (g / kStyleColumns) * 26, 131, 24);
    QPushButton*& button = Style[size_t(g)];
    button = MakeButton(this, "Style", place, QString::fromLatin1(kStyleCaptions[g]));
    button->setObjectName(QStringLiteral("Style(%1)").arg(g));
    connect(button, &QPushButton::clicked, this, [this, g] { Style_Click(g); });
  }
  popStyles = new QMenu(this);
  popStyles->setObjectName(QStringLiteral("popStyles"));
  // The menu and its actions are built once, without text, and shared by all twelve style buttons.
  // Style_Click relabels them on every opening, so index i is an entry of whichever group
  // MenuGroup holds.
  for (int i = 0; i < kMenuItems; ++i) {
    QAction*& item = popSty[size_t(i)];
    item = popStyles->addAction(QString());
    item->setObjectName(QStringLiteral("popSty(%1)").arg(i));
    connect(item, &QAction::triggered, this, [this, i] { popSty_Click(i); });
  }

  struct Section {
    // Points at the member that will hold the button, since the buttons do not exist yet when the
    // table is filled; the loop below creates each one through it.
    QPushButton** button;
    const char* name;
    const char* caption;
    const char* tip;
    void (ctrZodadEdudido::*click)();
    // Index of the key label placed under the button, the same number as the command its key runs.
    int key;
  };
  const Section row[] = {
      {&CommandIntro, "CommandIntro", "Intro", "key: [1]", &ctrZodadEdudido::CommandIntro_Click, 1},
      {&CommandVar1, "CommandVar1", "Standard", "key: [2]", &ctrZodadEdudido::CommandVar1_Click, 2},
      {&CommandVar2, "CommandVar2", "Variation", "key: [3]", &ctrZodadEdudido::CommandVar2_Click, 3},
      {&CommandFill1, "CommandFill1", "Fill to Std", "key: [4]", &ctrZodadEdudido::CommandFill1_Click, 4},
      {&CommandFill2, "CommandFill2", "Fill to Var", "key: [5]", &ctrZodadEdudido::CommandFill2_Click, 5},
      {&CommandEnd, "CommandEnd", "End", "key: [6]", &ctrZodadEdudido::CommandEnd_Click, 6},
      {&CommandStartStop, "CommandStartStop", "Start/Stop", "key: [\\]", &ctrZodadEdudido::CommandStartStop_Click, 11},
  };
  // The labels have to exist before the buttons are laid out, because keyUnder moves the label of
  // each button's key as soon as the button is placed.
  for (int k = 0; k < kKeyLabels; ++k) {
    QLabel*& label = LabelLabel[size_t(k)];
    label = new QLabel(QString::fromLatin1(kKeyCaptions[k]), this);
    label->setObjectName(QStringLiteral("LabelLabel(%1)").arg(k));
    label->setAlignment(Qt::AlignCenter);
    // 8 and 10 answer no key of their own: they stay out of sight.
    label->setVisible(k != 8 && k != 10);
  }
  LightKey(-1);
  const auto keyUnder = [this](int key, const QPushButton& button) {
    // QRect::bottom() is the last row inside the button, hence the + 1. The section buttons cover
    // y 168 to 195, so their labels take 196 to 209 and clear the next row at 214.
    LabelLabel[size_t(key)]->setGeometry(button.x(), button.geometry().bottom() + 1, button.width(), 14);
  };
  for (size_t i = 0; i < std::size(row); ++i) {
    const Section& s = row[i];
    *s.button = MakeButton(this, s.name, QRect(4 + int(i) * 76, 168, 74, 28), QString::fromLatin1(s.caption), s.tip);
    connect(*s.button, &QPushButton::clicked, this, s.click);
    keyUnder(s.key, **s.button);
  }

  ButtonPerc = MakeButton(this, "ButtonPerc", QRect(4, 214, 130, 26), QStringLiteral("Perc"), "key: [7]", true);
  ButtonMidiSync = MakeButton(this, "ButtonMidiSync", QRect(137, 214, 130, 26), QStringLiteral("Midifile Syncro"),
                              "key: [9]", true);
  ButtonStyleSync = MakeButton(this, "ButtonStyleSync", QRect(270, 214, 130, 26), QStringLiteral("Style Syncro"),
                               "key: [0]", true);
  ButtonLoadOstrel = MakeButton(this, "ButtonLoadOstrel", QRect(403, 214, 133, 26), QStringLiteral("Load Style .mid"));
  keyUnder(7, *ButtonPerc);
  keyUnder(9, *ButtonMidiSync);
  keyUnder(0, *ButtonStyleSync);
  // Qt flips a check button before it emits clicked, so the handlers of the check buttons read
  // isChecked() as the state the press has just chosen.
  connect(ButtonPerc, &QPushButton::clicked, this, &ctrZodadEdudido::ButtonPerc_Click);
  connect(ButtonMidiSync, &QPushButton::clicked, this, &ctrZodadEdudido::ButtonMidiSync_Click);
  connect(ButtonStyleSync, &QPushButton::clicked, this, &ctrZodadEdudido::ButtonStyleSync_Click);
  connect(ButtonLoadOstrel, &QPushButton::clicked, this, &ctrZodadEdudido::ButtonLoadOstrel_Click);

  ButtonTempom = MakeButton(this, "ButtonTempom", QRect(250, 264, 90, 26), QStringLiteral("Tempo -"));
  ButtonTempop = MakeButton(this, "ButtonTempop", QRect(343, 264, 90, 26), QStringLiteral("Tempo +"));
  ButtonTlock = MakeButton(this, "ButtonTlock", QRect(436, 264, 100, 26), QStringLiteral("Tempo  Lock"), nullptr, true);
  connect(ButtonTlock, &QPushButton::clicked, this, &ctrZodadEdudido::ButtonTlock_Click);
  // The tempo buttons act while held, which clicked cannot report, so the panel watches their
  // press, move and release in eventFilter.
  for (QPushButton* tempo : {ButtonTempom, ButtonTempop}) tempo->installEventFilter(this);
}

bool ctrZodadEdudido::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ButtonTempop && watched != ButtonTempom) return QWidget::eventFilter(watched, event);
  const bool up = watched == ButtonTempop;
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  // The filter sees every event of the two buttons, paint and enter included; only mouse events
  // carry the button and position used below.
  if (!mouse) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: ButtonTempo_MouseDown(up, mouse->button()); break;
    case QEvent::MouseMove: ButtonTempo_MouseMove(up, mouse->buttons(), mouse->position().toPoint()); break;
    case QEvent::MouseButtonRelease: ButtonTempo_MouseUp(up, mouse->button()); break;
    default: break;
  }
  // The event is passed on, not consumed, so the button still handles the press itself and draws
  // itself pressed.
  return QWidget::eventFilter(watched, event);
}

// ---- Styles and presets ----

void ctrZodadEdudido::Style_Click(int group) {
  for (int i = 0; i < kMenuItems; ++i) {
    // A group may have fewer than kMenuItems presets; the entries without a name are hidden rather
    // than removed, which keeps the index of an action equal to its entry in the group.
    const std::string& name = presets_.Preset(group, i).name;
    popSty[size_t(i)]->setText(QString::fromStdString(name));
    popSty[size_t(i)]->setVisible(!name.empty());
  }
  // Only the opened group is noted here. CurrentGroup changes when an item is picked, so closing
  // the menu without a choice leaves the current preset as it was.
  MenuGroup = static_cast<uint8_t>(group);
  FocusBack();
  const QPushButton& button = *Style[size_t(group)];
  // popup() returns at once and the choice arrives later in popSty_Click, which is why the group
  // had to be stored first.
  popStyles->popup(button.mapToGlobal(QPoint(0, button.height())));
}

// While the style plays the preset waits for the next pattern start, name and pattern alike.
void ctrZodadEdudido::popSty_Click(int item) {
  CurrentEntry = static_cast<uint8_t>(item);
  // Group and entry are set before any loading, because a Load_Style called with zeros takes beats
  // per bar and tempo from the current preset.
  CurrentGroup = MenuGroup;
  const StylePreset& preset = presets_.Preset(CurrentGroup, CurrentEntry);
  if (player_->state().running) {
    TakeCurrentPreset();
    // This goes straight to the player instead of through the panel's own Load_Style; the name is
    // kept in pendingName_ so the display does not run ahead of what is heard.
    player_->Load_Style(StylePath(preset), 0, 0, true);
    pendingName_ = preset.name;
    namePending_ = true;
  } else {
    Load_Style(StylePath(preset));
  }
  FocusBack();
}

void ctrZodadEdudido::ButtonLoadOstrel_Click() {
  FocusBack();
  platform::Dialogs& dialogs = app_.dialogs();
  const std::optional<std::string> typed = dialogs.InputText("Inserisci", "tempo", "120");
  const std::optional<std::string> file = dialogs.OpenFile("load midi style", "", "*.mid");
  // Cancelling the file dialog abandons the load. Cancelling the tempo dialog does not: it counts
  // as 0, which lets Load_Style take the current preset's tempo.
  if (!file || file->empty()) return;
  // "132.6 bpm" gives 133, "20" is raised to 40 by the clamp below, and "abc" gives 0, which the
  // clamp leaves alone because 0 has its own meaning.
  auto tempo = static_cast<int32_t>(std::lround(typed ? LeadingNumber(*typed) : 0));
  // A typed tempo the buttons could not reach would stop or race the clock.
  if (tempo != 0) tempo = std::clamp(tempo, kMinTempo, kMaxTempo);
  // A file picked by hand has no preset of its own to describe it, so it is always loaded with 4
  // beats per bar.
  Load_Style(*file, 4, tempo);
}

// ---- Sections ----

void ctrZodadEdudido::CommandStartStop_Click() {
  if (player_->state().running) STOP_();
  else START_();
  FocusBack();
}

void ctrZodadEdudido::CommandIntro_Click() {
  std::atomic<bool>& intro = player_->state().introRequested;
  // The button flips the request, so a second press while it is still set withdraws the intro.
  intro = !intro;
  FocusBack();
}

void ctrZodadEdudido::CommandVar1_Click() { PlaySection(StylePlayerState::kStandard, false); }

void ctrZodadEdudido::CommandVar2_Click() { PlaySection(StylePlayerState::kVariation, false); }

void ctrZodadEdudido::CommandFill1_Click() { PlaySection(StylePlayerState::kStandard, true); }

void ctrZodadEdudido::CommandFill2_Click() { PlaySection(StylePlayerState::kVariation, true); }

// Standard or variation at once, or a fill that returns to it.
void ctrZodadEdudido::PlaySection(uint8_t section, bool fill) {
  StylePlayerState& s = player_->state();
  if (fill) s.fill = true;
  // The return section is stored before the section itself, so a clock on a timer thread that
  // meets kFill finds where to go afterwards. "Fill to Var" leaves returnSection at kVariation and
  // section at kFill; "Variation" sets both to kVariation.
  s.returnSection = section;
  s.section = fill ? StylePlayerState::kFill : section;
  FocusBack();
}

void ctrZodadEdudido::CommandEnd_Click() {
  // Unlike the intro this does not toggle: pressing again leaves the request set.
  player_->state().endingRequested = true;
  FocusBack();
}

void ctrZodadEdudido::ButtonPerc_Click() {
  player_->state().percussion = ButtonPerc->isChecked();
  FocusBack();
}

void ctrZodadEdudido::ButtonTlock_Click() {
  player_->state().tempoLock = ButtonTlock->isChecked();
  FocusBack();
}

// ---- Tempo and dynamics ----

void ctrZodadEdudido::ButtonTempo_MouseDown(bool up, Qt::MouseButton button) {
  // A press only raises a flag; the tempo moves on the ticks of the display timer for as long as
  // the flag stays up.
  if (button != Qt::LeftButton) return;
  (up ? TempoUpFlag : TempoDownFlag) = true;
}

void ctrZodadEdudido::ButtonTempo_MouseMove(bool up, Qt::MouseButtons buttons, QPoint at) {
  if (!(buttons & Qt::LeftButton)) return;
  const QPushButton& button = up ? *ButtonTempop : *ButtonTempom;
  // Dragging off the button ends the repeat, and coming back does not resume it, since only a new
  // press raises the flag. On the 90 pixel wide buttons x from 1 to 89 counts as inside.
  if (at.x() < 1 || at.y() < 1 || at.x() >= button.width() || at.y() >= button.height())
    (up ? TempoUpFlag : TempoDownFlag) = false;
}

void ctrZodadEdudido::ButtonTempo_MouseUp(bool up, Qt::MouseButton button) {
  // Releasing another mouse button must not end a hold of the left one.
  if (button != Qt::LeftButton) return;
  (up ? TempoUpFlag : TempoDownFlag) = false;
  FocusBack();
}

void ctrZodadEdudido::slddyn_Change(int value) {
  LabelDyn->setText(QString::number(value));
  player_->state().dynamics = static_cast<int16_t>(value);
}

void ctrZodadEdudido::slddyn_Reset() {
  slddyn->setValue(0);
  // Called directly so that the label and the player return to 0 whether or not setValue reports a
  // change, for instance when the slider already stands at 0.
  slddyn_Change(0);
  FocusBack();
}

// ---- The two synchronisations ----

bool ctrZodadEdudido::CurrentSongIsMidi() const { return app_.playlist().CurrentSong.kind == kMidiSong; }

// The song's exact tempo now: its tempo in effect times its ratio, not its whole BPM, so that a
// style that takes it keeps the song's bars.
double ctrZodadEdudido::SongTempo() const {
  MidiEngine& midi = app_.midi();
  double msPerQuarter = midi.songClock().MsPerBeat;
  // With no beat length in effect the first entry of the tempo map serves, and failing that the
  // whole SongBpm. The checks for a positive value also keep the division below from dividing by
  // zero.
  if (msPerQuarter <= 0) msPerQuarter = midi.tempoMap().MsPerQuarter[0];
  const double bpm = msPerQuarter > 0 ? 60000.0 / msPerQuarter : double(midi.songClock().SongBpm);
  // At 500 ms per quarter and a ratio of 1.1 the result is 120 times 1.1, or 132.
  return bpm * app_.songSettings().TempoFactor;
}

void ctrZodadEdudido::SetMidiSync(bool on) {
  player_->state().midiSync = on;
  // setChecked does not emit clicked, so this cannot run ButtonMidiSync_Click again. That
  // handler's other work, the tempo hand-over and the start position, is not done here.
  ButtonMidiSync->setChecked(on);
}

// The song follows the style and starts with it, on the bar of its first note.
void ctrZodadEdudido::ButtonMidiSync_Click() {
  if (ButtonMidiSync->isChecked() && CurrentSongIsMidi()) {
    MidiEngine& midi = app_.midi();
    player_->state().midiSync = true;
    midi.FollowStyleTempo(player_->state().tempo);
    midi.songClock().StartPosition = midi.BarStartOfFirstNote() + app_.settings().RisTimer;
  } else {
    // Reached on switching off, and also when the current song is not MIDI; in that case the
    // button Qt has just checked is released again.
    SetMidiSync(false);
  }
  FocusBack();
}

// The style follows the song. While the song plays the first press takes its tempo and arms,
// the second starts the style then; with no song playing one press is enough. Either way MIDI
// sync stays on, so that the style starts the song again once it stops.
void ctrZodadEdudido::ButtonStyleSync_Click() {
  FocusBack();
  if (ButtonStyleSync->isChecked() && CurrentSongIsMidi()) {
    // Taken on this press in both cases below; the second press of an armed start does not read
    // the song's tempo again.
    player_->state().tempo = SongTempo();
    if (app_.timer().state().Running) {
      // Returning with the button still checked is what makes the two presses work: the next click
      // unchecks it, skips this branch and finds StyleSyncArmed set.
      StyleSyncArmed = true;
      return;
    }
    StyleSyncArmed = false;
    // Nothing is left to wait for, so the button is released at once and the next press is again a
    // first one.
    ButtonStyleSync->setChecked(false);
    SetMidiSync(true);
    return;
  }
  // Remembered before the flag is cleared. Without an earlier arming, as when the button is
  // pressed with a song that is not MIDI, the press only releases the button and the style is left
  // alone.
  const bool armed = StyleSyncArmed;
  StyleSyncArmed = false;
  ButtonStyleSync->setChecked(false);
  if (!armed) return;
  // The pattern starts from its beginning at this press, also when the style was playing.
  STOP_();
  START_();
  SetMidiSync(true);
}
