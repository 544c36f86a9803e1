// The channel strip's "Drum Editing" page: eight drum parts, each a source note of the song
// played as a replacement note at a level, and the song's drum notes lit as the sequencer
// plays them; the 100 ms timer that publishes the sound editor's place and refreshes the page.
// User-interface thread; the tick sets the drum-hit flags this page clears.
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Utility.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/StripPicture.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/DrumPartMap.h"

namespace {
// Note-on status (high nibble 9) for channel nibble 9, which is MIDI channel 10 counted from 1.
// PlayDrumPreview uses it for the note's end too, with velocity 0.
constexpr uint8_t kDrumNoteOn = 0x99;
constexpr int kViewWidth = 366, kViewHeight = 90;
// Row tops run 0, 11, up to 77; 77 is not past kLastRowTop, so an eighth row fits, and the next
// top, 88, opens a new column. Column lefts are 2, 122 and 242, so three columns, 24 names, fit
// the 366-pixel view.
constexpr int kColumnLeft = 2, kColumnWidth = 120, kRowHeight = 11, kLastRowTop = 79;
constexpr int kPartsTop = 132, kPartRow = 36;
constexpr int kFullLevel = 100;
const QColor kJustPlayed(255, 255, 255);
const QColor kPlaysItself(255, 0, 0);
const QColor kReplaced(255, 255, 0);

// A note list: entry n is drum note n's name.
void FillNoteNames(QComboBox& list, const DrumPartMap& drums) {
  // The list must not be sorted or filtered: the activated handlers take the entry's index as the
  // note number, and setCurrentIndex is given a note number.
  for (const std::string& name : drums.name) list.addItem(QString::fromStdString(name));
}
}  // namespace

void ChannelDetailInterface::BuildDrumPage() {
  const DrumPartMap& drums = app_.drumParts();
  // A plain small font: a whole 24-character note name fits a part's label and list.
  QFont names = font();
  names.setPixelSize(10);
  names.setBold(false);
  DrumView = new StripPicture(kViewWidth, kViewHeight, Frame2);
  DrumView->setObjectName(QStringLiteral("DrumView"));
  DrumView->move(9, 20);
  const auto heading = [this](const char* text, int left, int width) {
    auto* label = new QLabel(QString::fromLatin1(text), Frame2);
    label->setGeometry(left, kPartsTop - 20, width, 16);
  };
  heading("From Note", 4, 150);
  heading("To Note", 158, 150);
  heading("% Dyn", 312, 68);
  for (int i = 0; i < kDrumParts; ++i) {
    // Widget arrays are indexed by i from 0; handlers, object names and DrumPartMap::parts use
    // part, from 1.
    const int part = i + 1;
    // Part 3 sits at 132 + 2 * 36 = 204. Its slider covers 225 to 238, two pixels short of part
    // 4's row at 240.
    const int y = kPartsTop + i * kPartRow;
    auto* from = new QLabel(QStringLiteral("-"), Frame2);
    from->setObjectName(QStringLiteral("DmKey(%1)").arg(part));
    from->setGeometry(4, y, 150, 20);
    from->setFrameShape(QFrame::Box);
    from->setFont(names);
    // A QLabel has no click signal, so eventFilter catches the press on it and calls DmKey_Click.
    from->installEventFilter(this);
    DmKey[size_t(i)] = from;
    auto* to = new QComboBox(Frame2);
    to->setObjectName(QStringLiteral("DMkeyTo(%1)").arg(part));
    to->setGeometry(158, y, 150, 20);
    to->setFont(names);
    FillNoteNames(*to, drums);
    connect(to, &QComboBox::activated, this, [this, part](int note) { DMkeyTo_Click(part, note); });
    DMkeyTo[size_t(i)] = to;
    auto* level = new OptionSlider(1, 200, Frame2);
    level->setObjectName(QStringLiteral("DMdyn(%1)").arg(part));
    level->setOrientation(Qt::Horizontal);
    level->setGeometry(4, y + 21, 304, 13);
    {
      const QSignalBlocker quiet(level);
      level->setValue(kFullLevel);
    }
    // Connected after the starting value is set, so building the page does not run DMdyn_Change
    // and applies no map.
    connect(level, &QSlider::valueChanged, this, [this, part](int v) { DMdyn_Change(part, v); });
    connect(level, &OptionSlider::ResetRequested, this, [this, part] { DMdyn_Reset(part); });
    DMdyn[size_t(i)] = level;
    const auto play = [this, y](const char* caption, const char* name, int part, int left) {
      auto* button = new QPushButton(QString::fromLatin1(caption), Frame2);
      button->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(part));
      button->setGeometry(left, y, 34, 20);
      button->setFocusPolicy(Qt::NoFocus);
      return button;
    };
    PrWOld[size_t(i)] = play("Old", "PrWOld", part, 312);
    PrWNew[size_t(i)] = play("New", "PrWNew", part, 346);
    connect(PrWOld[size_t(i)], &QPushButton::clicked, this, [this, part] { PrWOld_Click(part); });
    connect(PrWNew[size_t(i)], &QPushButton::clicked, this, [this, part] { PrWNew_Click(part); });
  }
  // One chooser serves all eight parts. DmKey_Click lays it over the clicked label, whose size it
  // shares, and DrumPartEdited remembers which part the choice belongs to.
  DMfromSelector = new QComboBox(Frame2);
  DMfromSelector->setObjectName(QStringLiteral("DMfromSelector"));
  DMfromSelector->resize(150, 20);
  DMfromSelector->setFont(names);
  FillNoteNames(*DMfromSelector, drums);
  connect(DMfromSelector, &QComboBox::activated, this, &ChannelDetailInterface::DMfromSelector_Click);
  DMfromSelector->hide();
  // Read from the frame, so Frame2 must have its final height before this runs. With 486 the
  // buttons start at 456, below the last part's slider, which ends at 418.
  const int buttonsTop = Frame2->height() - 30;
  const auto button = [this, buttonsTop](const char* caption, const char* name, int left, int width) {
    auto* b = new QPushButton(QString::fromLatin1(caption), Frame2);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, buttonsTop, width, 24);
    return b;
  };
  CmdPrev = button("<< Channel", "CmdPrev", 4, 118);
  ResetNote = button("Reset", "ResetNote", 133, 118);
  CmdGoUser = button("User Sounds >>", "CmdGoUser", 262, 118);
  connect(CmdPrev, &QPushButton::clicked, this, &ChannelDetailInterface::UserControl_FirstPage);
  connect(ResetNote, &QPushButton::clicked, this, &ChannelDetailInterface::ResetNote_Click);
  connect(CmdGoUser, &QPushButton::clicked, this, &ChannelDetailInterface::CmdGoUser_Click);
  // Needs every label and list built above; it replaces the "-" captions with the parts' note
  // names.
  RefreshDrumParts();
}

void ChannelDetailInterface::CmdDrumEdit_Click() {
  ShowPage(Frame2);
  // A chooser left open on an earlier visit would otherwise still cover a part's label.
  DMfromSelector->hide();
  RefreshDrumParts();
  ScanUsedDrumNotes();
}

void ChannelDetailInterface::RefreshDrumParts() {
  const DrumPartMap& drums = app_.drumParts();
  for (int i = 0; i < kDrumParts; ++i) {
    const DrumPart& p = drums.parts[size_t(i + 1)];
    const QSignalBlocker quiet(DMkeyTo[size_t(i)]);
    // The mask keeps the index within the 128 notes: a stored 200 would select 72. Levels are not
    // refreshed here; CheckTimer2_Timer copies them to the sliders.
    DMkeyTo[size_t(i)]->setCurrentIndex(p.replacement & 0x7F);
    DmKey[size_t(i)]->setText(QString::fromStdString(drums.name[p.note & 0x7F]));
  }
}

void ChannelDetailInterface::ScanUsedDrumNotes() { UsedDrumNotes = ChannelStrip::UsedDrumNotes(app_.midi().eventList()); }

void ChannelDetailInterface::ApplyDrumPartsIfShown() {
  // With the page aside, an edit stays in the part table and the map is left as it was.
  // DMdyn_Change and ResetNote_Click apply the map without this test.
  if (!PageInPlace(Frame2)) return;
  app_.utility().ApplyDrumPartMap();
  RefreshDrumParts();
}

void ChannelDetailInterface::DmKey_Click(int part) {
  if (part < 1 || part > kDrumParts) return;
  DrumPartEdited = part;
  const QLabel* label = DmKey[size_t(part - 1)];
  DMfromSelector->move(label->pos());
  // setCurrentIndex does not emit activated, so opening the chooser on the part's present note
  // changes nothing until the user picks an entry.
  DMfromSelector->setCurrentIndex(app_.drumParts().parts[size_t(part)].note & 0x7F);
  DMfromSelector->show();
  DMfromSelector->raise();
}

// A new source starts from the neutral tables: no earlier replacement of that note lingers.
void ChannelDetailInterface::DMfromSelector_Click(int note) {
  if (note < 0 || note > 127) return;
  // activated also fires when the present entry is picked again, so the chooser closes in that
  // case too.
  DMfromSelector->hide();
  ChannelStrip::ChooseDrumSource(app_.drumParts(), DrumPartEdited, uint8_t(note));
  // The reset has to come before the parts are applied; the other way round it would undo the
  // replacements just written.
  app_.options().InitDrumKitTable();
  ApplyDrumPartsIfShown();
}

void ChannelDetailInterface::DMkeyTo_Click(int part, int note) {
  if (part < 1 || part > kDrumParts || note < 0 || note > 127) return;
  app_.drumParts().parts[size_t(part)].replacement = uint8_t(note);
  ApplyDrumPartsIfShown();
}

void ChannelDetailInterface::DMdyn_Change(int part, int value) {
  if (part < 1 || part > kDrumParts) return;
  DMdyn[size_t(part - 1)]->setToolTip(QStringLiteral("%1 %").arg(value));
  // The slider's range of 1 to 200 fits the byte, so the cast loses nothing.
  app_.drumParts().parts[size_t(part)].level = uint8_t(value);
  app_.utility().ApplyDrumPartMap();
  RefreshDrumParts();
}

void ChannelDetailInterface::DMdyn_Reset(int part) {
  if (part < 1 || part > kDrumParts) return;
  {
    // The slider is moved silently and the handler called by hand. That runs it once, and also
    // when the slider already stands at 100, where setValue would emit no change.
    const QSignalBlocker quiet(DMdyn[size_t(part - 1)]);
    DMdyn[size_t(part - 1)]->setValue(kFullLevel);
  }
  DMdyn_Change(part, kFullLevel);
  ApplyDrumPartsIfShown();
}

// The tables are not reset first: a replacement of a note that is no part now stays.
void ChannelDetailInterface::ResetNote_Click() {
  // Works from the set left by the last ScanUsedDrumNotes. The level sliders follow at the next
  // CheckTimer2_Timer tick, since RefreshDrumParts fills just the names and lists.
  ChannelStrip::TakeUsedDrumNotes(UsedDrumNotes, app_.drumParts());
  app_.utility().ApplyDrumPartMap();
  RefreshDrumParts();
  DMdyn[0]->setFocus();
}

// Straight to the output: the drum-note map acts only on the song's events.
void ChannelDetailInterface::PrWOld_Click(int part) {
  // Old and New both play at the part's level, so the two buttons differ in the note alone.
  if (part >= 1 && part <= kDrumParts) PlayDrumPreview(app_.drumParts().parts[size_t(part)].note, part);
}

void ChannelDetailInterface::PrWNew_Click(int part) {
  if (part >= 1 && part <= kDrumParts) PlayDrumPreview(app_.drumParts().parts[size_t(part)].replacement, part);
}

void ChannelDetailInterface::PlayDrumPreview(uint8_t note, int part) {
  newMIDI& out = app_.newMidi();
  out.SendShortMessage(kDrumNoteOn, note, ChannelStrip::PreviewVelocity(app_.drumParts().parts[size_t(part)].level));
  // A note-on with velocity 0 counts as a note-off. It follows at once, so no key is left held on
  // the drum channel.
  out.SendShortMessage(kDrumNoteOn, note, 0);
}

void ChannelDetailInterface::CheckTimer2_Timer() {
  // Published at each tick, before the drum page test, so it is kept up on every page. Hiding the
  // strip moves Frame3 aside, and the next tick then clears the flag.
  w_.Panels.SoundEditorOpen = PageInPlace(Frame3);
  if (!PageInPlace(Frame2)) return;
  // The event list may still be changing while a song loads, so the set is rebuilt at each tick
  // until loading ends.
  if (app_.midi().SongLoading()) ScanUsedDrumNotes();
  const DrumPartMap& drums = app_.drumParts();
  for (int i = 0; i < kDrumParts; ++i) {
    // Unblocked, a moved slider would run DMdyn_Change and write back to the table it is being
    // filled from. A stored level outside 1 to 200 is clamped on the slider and left alone in the
    // table.
    const QSignalBlocker quiet(DMdyn[size_t(i)]);
    DMdyn[size_t(i)]->setValue(drums.parts[size_t(i + 1)].level);
  }
  DrawDrumView();
}

// Eight names a column; each note's flag is taken whether or not the song uses the note, so
// a hit the tick sets while the view is drawn waits for the next drawing.
void ChannelDetailInterface::DrawDrumView() {
  const DrumPartMap& drums = app_.drumParts();
  auto& hits = app_.midi().DrumHitFlags();
  QImage& image = DrumView->Image();
  image.fill(Qt::black);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  int x = kColumnLeft, y = 0;
  for (int n = 0; n < 128; ++n) {
    if (y > kLastRowTop) {
      y = 0;
      x += kColumnWidth;
    }
    const uint8_t mapped = drums.map[size_t(n)];
    // exchange reads and clears the flag in one step; a separate read and clear could lose a hit
    // set between them. The white lasts until the next drawing, about 100 ms later.
    if (hits[size_t(n)].exchange(0)) painter.setPen(kJustPlayed);
    else painter.setPen(mapped == n ? kPlaysItself : kReplaced);
    // An unused note takes no row, because y advances only after a name is drawn.
    if (!UsedDrumNotes.test(size_t(n))) continue;
    // The name shown is that of the note played, at the place of the song's own note. If 36 is
    // mapped to 40, the name of 40 stands in yellow where 36 falls in the order.
    painter.drawText(QRect(x, y, kColumnWidth - 2, kRowHeight), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(drums.name[mapped & 0x7F]));
    y += kRowHeight;
  }
  // Painting ends before Refresh, so the view is shown from a finished image with no painter still
  // active on it.
  painter.end();
  DrumView->Refresh();
}
