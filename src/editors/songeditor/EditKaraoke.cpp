// The song editor's karaoke page: opening it, the labels built from the song's syllables or
// chords, their places for the span the follow tick draws, zoom, scroll mode, seeking on the
// label area and the label menu. User-interface thread: it reads the position the sequencer
// tick and the display tick leave, a value one tick old.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/KarLabelArea.h"
#include "editors/songeditor/TrackView.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/windows/SaveForm.h"

namespace {

using audio::AudioPlayerState;

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int kTextWarning = 115;
constexpr int kTextChangeScroll = 246;
constexpr int kTextCc31Lyrics = 306;
constexpr int kTextInsertLyrics = 376;

constexpr int32_t kRowStep = 210;     // twips between rows
constexpr int32_t kRowsPerCycle = 5;  // rows 0 to 4, then the top again
constexpr int32_t kLastBuildMs = 1200000;
constexpr int32_t kMaxEntries = 4096;
constexpr int32_t kScrollLineX = 7005;
constexpr double kZoomStep = 40;
constexpr double kZoomLeast = 40;
constexpr double kZoomMost = 400;
constexpr int kTrackStepTwips = 800;
constexpr int kTrackLeftmostTwips = -2400;
constexpr int kChordChars = 16;

int32_t Round(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// The first characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int count) {
  return QString::fromStdString(text).left(count).toStdString();
}

void EraseAll(std::string& text, char c) { text.erase(std::remove(text.begin(), text.end(), c), text.end()); }

// The decimal text of a zoom factor: 1, 0.8, 1.2.
QString FactorText(double zoom) { return QString::number(zoom / 200, 'g', 6); }

}  // namespace

void Edit::BuildKaraokePage() {
  // Five rows of labels and the rows an entry of several labels runs into.
  FrameKarEd->setGeometry(0, 94, FrameKarEd->width(), 100);
  FrameKar->setGeometry(0, 196, FrameKar->width(), 72);
  KarArea = new KarLabelArea(FrameKarEd);
  // The tool row stands where the frame's title would be drawn.
  FrameKar->setTitle(QString());
  LinePoint->setParent(KarArea);
  LinePoint->setGeometry(0, 0, 1, KarArea->height());
  LinePoint->setAttribute(Qt::WA_TransparentForMouseEvents);
  LinePoint->show();
  KarArea->LabelDown = [this](int32_t i, int button, double x) { KarTXT_MouseDown(i, button, x); };
  KarArea->LabelMove = [this](int32_t i, int buttons, double x) { KarTXT_MouseMove(i, buttons, x); };
  KarArea->LabelUp = [this](int32_t i, int) { KarTXT_MouseUp(i); };
  KarArea->LabelClick = [this](int32_t i) { KarTXT_Click(i); };
  KarArea->AreaDown = [this](int button, double x) { FrameKarEd_MouseDown(button, x); };
  KarArea->AreaUp = [this](int button, double x) { FrameKarEd_MouseUp(button, x); };

  TextKarPart = new QLineEdit(FrameKar);
  TextKarPart->setObjectName(QStringLiteral("TextKarPart"));
  TextKarPart->setGeometry(4, 30, 200, 22);
  TextKarPart->setEnabled(false);
  LabelKarPos = new QLabel(QStringLiteral("0:0:000"), FrameKar);
  LabelKarPos->setGeometry(210, 32, 80, 18);
  Zoom[0] = new QPushButton(QStringLiteral("-"), FrameKar);
  Zoom[1] = new QPushButton(QStringLiteral("+"), FrameKar);
  Zoom[0]->setGeometry(296, 30, 24, 22);
  Zoom[1]->setGeometry(322, 30, 24, 22);
  LabelZoom = new QLabel(QStringLiteral("ZOOM : 1x"), FrameKar);
  LabelZoom->setGeometry(350, 32, 100, 18);
  for (int i = 0; i < 2; ++i) {
    Zoom[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    connect(Zoom[size_t(i)], &QPushButton::clicked, this, [this, i] { ZoomKaraokePage(i); });
  }
  ShowKaraokeBoxColours(false);
  WireKaraokeBox();

  // The mode box goes to the second row, where its caption has room in every language; the
  // tool row closes up.
  CheckScroll->setGeometry(456, 32, 210, 18);
  for (QPushButton* tool : {RWk, FFk, CmdRestore, CmdMagic, CmdtoUpper, CmdInsert, move_ind, move_av})
    tool->move(tool->x() - 136, tool->y());
  // The box ticks only when the question says so.
  CheckScroll->setFocusPolicy(Qt::NoFocus);
  connect(CheckScroll, &QCheckBox::clicked, this, [this](bool ticked) {
    CheckScroll->setChecked(!ticked);
    CheckScroll_Click();
  });
  connect(CmdInsert, &QPushButton::clicked, this, [this] { CmdInsert_Click(); });
  connect(move_av, &QPushButton::clicked, this, [this] { move_av_Click(); });
  connect(move_ind, &QPushButton::clicked, this, [this] { move_ind_Click(); });
  BuildKaraokeTools();
  OpenKaraokePage = [this](bool chords) { OpenKaraoke(chords); };
  PlaceKaraokeLabels = [this](int32_t from, int32_t to) { PlaceKarLabels(from, to); };
}

KarLabel& Edit::KarTXT(int32_t index) { return KarArea->Label(index); }

int32_t Edit::LinePointX() const { return Round(LinePoint->x() * kTwipsPerPixel); }

int32_t Edit::KarSongPosition() const {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (kind != kMidiSong && kind != kAudioSong) return 0;
  return edits_.PlayingPosition().value_or(0);
}

bool Edit::KarSongPlaying() const {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: return bool(app_.timer().state().Running);
    case kAudioSong:
      return app_.audioComponent().State(audio::AudioPlayerNumber(app_.audioState().ActiveDeck)) ==
             AudioPlayerState::Playing;
    default: return false;
  }
}

bool Edit::KarPageFull() {
  if (KarLabelCount < KarLabelArea::kMaxLabels) return false;
  ShowPageFullNotice();
  return true;
}

void Edit::ShowPageFullNotice() {
  app_.dialogs().Warning(app_.LangText(kTextWarning),
                         "The page holds at most " + std::to_string(KarLabelArea::kMaxLabels) +
                             " labels: the song's later lyrics are not on it, so it can be neither "
                             "played into the song nor saved.");
}

// ---- Opening ----

void Edit::IN_EDIT_KAR() { CmdKarEditor_Click(); }

void Edit::IN_EDIT_CHORD() { CmdChordEditor_Click(); }

void Edit::OpenKaraoke(bool chords) {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  if (kind == kMidiSong && app_.lyricModel().Cc31TimingMode) {
    const auto answer = app_.dialogs().Message("", app_.LangText(kTextCc31Lyrics), platform::MsgIcon::Question,
                                               platform::MsgButtons::YesNo);
    if (answer == platform::MsgAnswer::Yes && w) SaveForm::OpenOverwriting(app_, *w);
    return;
  }
  FrameLoc->hide();
  FrameMixer->hide();
  FrameKarEd->show();
  FrameKar->show();
  KarSelected = -1;
  KarPageStart = -1;
  // The shift shown adds up from here until the page opens again.
  lblShAmt->setText(QStringLiteral("0"));
  lblExpand->setText(QStringLiteral("0"));
  if (kind == kMidiSong) app_.midi().StopAll();
  else app_.audioComponent().Seek(audio::AudioPlayerNumber(app_.audioState().ActiveDeck), 0);
  if (w) {
    KarArea->SetPageFont(w->font().family());
    QFont box = TextKarPart->font();
    box.setFamily(w->font().family());
    TextKarPart->setFont(box);
  }
  // An audio song reads its timed lyrics and chords as it starts: started first, it is built
  // from them even when it was only loaded.
  if (w) w->vbkPLAY_Click();
  if (chords) LoadChordLabels();
  else LoadKaraokeLabels();
  FocusMainPicture();
  CmdKarEditor->setEnabled(false);
  CmdChordEditor->setEnabled(false);
  if (w) {
    w->ImageLogo->hide();
    w->Panels.EditorOpen = true;
  }
  app_.midi().playState().EditorPlay.Set();
}

// ---- Building the labels ----

// Scroll mode carries the play line's place in every time; page mode shows the marks.
void Edit::UnloadKaraokeLabels() {
  KarArea->RemoveAll();
  std::fill(KarArea->MarkLeft.begin(), KarArea->MarkLeft.end(), KarLabelArea::kMarkParked);
  KarArea->MarksShown = false;
  TextKarPart->setEnabled(false);
}

namespace {

// Where a build starts: the scroll offset and whether the marks show.
void StartBuild(Edit& e, KarLabelArea& area) {
  e.KarScrollOffset = e.KarScrollMode ? Round(e.LinePointX() * e.KarZoom / 200) : 0;
  e.KarLabelCount = 0;
  e.UnloadKaraokeLabels();
  area.MarksShown = !e.KarScrollMode;
  e.KarPageCut = false;
  // Every build starts a line: its first syllable decides the colour of the first line.
  e.KarLineStartPending = true;
}

}  // namespace

void Edit::LoadKaraokeLabels() {
  SyncroKaraoke& sync = app_.syncro();
  sync.Table.ChordMode = 0;
  StartBuild(*this, *KarArea);
  sync.CollectSongLyrics(true);
  const bool midi = app_.playlist().CurrentSong.kind == kMidiSong;
  // The audio table's entries run from its start entry, 0, to its count.
  const int32_t limit = midi ? kMaxEntries : app_.karEngine().AudioSyllables.Count + 1;
  SyncTable& t = sync.Table;
  int32_t c = 0;
  int32_t r = 0;
  bool full = false;
  const auto label = [&](const std::string& caption, int32_t time) {
    if (c >= KarLabelArea::kMaxLabels) {
      full = true;
      return;
    }
    AddKaraokeLabel(caption, kRowStep * (r + 1), c);
    KarTimes[size_t(c)] = time + KarScrollOffset;
    ++c;
    ++r;
  };
  for (int32_t j = 0; j < kMaxEntries && j < limit && t.Times[size_t(j)] < kLastBuildMs && !full; ++j) {
    if (r >= kRowsPerCycle) r = 0;
    std::string& text = t.Texts[size_t(j)];
    if (text.empty()) continue;
    const int32_t time = t.Times[size_t(j)];
    if (text.front() == '\n') {
      label("$", time);
      EraseAll(text, '\n');
    }
    if (!text.empty() && text.front() == '\r') {
      label("$", time);
      EraseAll(text, '\r');
    }
    if (!text.empty()) {
      // A caption never holds a line end: the line break has a label of its own.
      std::string caption = text;
      EraseAll(caption, '\r');
      EraseAll(caption, '\n');
      label(caption, time);
    }
    if (text.find('\n', 1) != std::string::npos) {
      label("$", time + 1);
      EraseAll(text, '\n');
    }
    if (text.find('\r', 1) != std::string::npos) {
      label("$", time + 1);
      EraseAll(text, '\r');
    }
  }
  KarLabelCount = c;
  KarArea->update();
  if (full) {
    KarPageFull();
    KarPageCut = true;
  }
}

void Edit::LoadChordLabels() {
  app_.syncro().Table.ChordMode = -1;
  StartBuild(*this, *KarArea);
  ChordTable& chords = app_.chordTable();
  const int32_t first = app_.playlist().CurrentSong.kind == kMidiSong ? 1 : 2;
  int32_t c = 0;
  int32_t r = 0;
  bool full = false;
  // The walk ends at the table's last chord: the slot after it is the end mark of a MIDI
  // song's table, but an empty chord at 0 in an audio song's.
  for (int32_t k = first - 1; k < kMaxEntries && k < chords.Count && chords.Time(k + 1) < kLastBuildMs; ++k) {
    if (c >= KarLabelArea::kMaxLabels) {
      full = true;
      break;
    }
    if (r >= kRowsPerCycle) r = 0;
    const int32_t entry = k + 1;
    std::string name = FirstCharacters(chords.Name(entry), kChordChars);
    if (entry + 1 < kChordSlots) chords.Names[size_t(entry + 1)] = name;
    AddKaraokeLabel(name, kRowStep * (r + 1), c);
    KarTimes[size_t(c)] = chords.Time(entry) + KarScrollOffset;
    ++c;
    ++r;
  }
  KarLabelCount = c;
  KarArea->update();
  if (full) {
    KarPageFull();
    KarPageCut = true;
  }
}

void Edit::AddKaraokeLabel(const std::string& text, int32_t top, int32_t index) {
  if (app_.syncro().Table.ChordMode != 0) KarLabelColour = kKarWhite;
  else if (KarLineStartPending) {
    KarLabelColour = !text.empty() && text.front() == '&' ? kKarYellow : kKarGreen;
    KarLineStartPending = false;
  }
  if (text.find('$') != std::string::npos) {
    KarLabelColour = kKarRed;
    KarLineStartPending = true;
  }
  KarLabel label;
  label.caption = QString::fromStdString(text);
  label.back = KarLabelColour;
  label.top = top;
  label.left = -2000;
  if (index >= KarArea->Count()) KarArea->Add(label);
  else KarArea->Label(index) = label;
}

// ---- Placing the labels ----

void Edit::PlaceKarLabels(int32_t from, int32_t to) {
  const double perMs = 200 / KarZoom;
  for (int32_t i = 0; i < KarLabelCount; ++i) {
    KarLabel& l = KarArea->Label(i);
    const int32_t t = KarTimes[size_t(i)];
    if (t < from || t >= to) {
      if (l.left != KarLabelArea::kParkedLeft) l.left = KarLabelArea::kParkedLeft;
    } else {
      l.left = Round(perMs * (t - from));
    }
  }
  const bool paused = bool(app_.midi().playState().Paused);
  if (paused || !KarScrollMode) {
    const bool midi = app_.playlist().CurrentSong.kind == kMidiSong;
    const std::vector<int32_t>& marks =
        midi ? app_.midi().melodyNotes().NoteOnTime : app_.karEngine().MelodyBarMarks;
    const size_t n = std::min(marks.size(), KarArea->MarkLeft.size());
    // An audio song's first mark is its start entry, at 0: its marks begin with the next.
    for (size_t i = midi ? 0 : 1; i < n && marks[i] > 0; ++i) {
      const int32_t m = marks[i] + KarScrollOffset;
      KarArea->MarkLeft[i] = from <= m && m < to ? Round(perMs * (m - from)) : KarLabelArea::kMarkParked;
    }
  }
  KarArea->update();
}

// ---- Zoom and scroll mode ----

void Edit::ZoomKaraokePage(int index) {
  if ((index == 0 && KarZoom <= kZoomLeast) || (index == 1 && KarZoom >= kZoomMost)) return;
  TimerNotify->stop();
  const bool playing = KarSongPlaying();
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  if (playing && w) w->pause_resume();
  KarZoom += index == 0 ? -kZoomStep : kZoomStep;
  LabelZoom->setText(QStringLiteral("ZOOM : ") + FactorText(KarZoom) + QStringLiteral("x"));
  if (app_.syncro().Table.ChordMode != 0) LoadChordLabels();
  else LoadKaraokeLabels();
  if (playing && w) w->pause_resume();
  TimerNotify->start();
  KarPageStart = -1;
  FocusMainPicture();
}

void Edit::CheckScroll_Click() {
  TimerNotify->stop();
  const auto answer = app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextChangeScroll),
                                             platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  if (answer == platform::MsgAnswer::Yes) {
    CheckScroll->setChecked(!CheckScroll->isChecked());
    KarScrollMode = CheckScroll->isChecked();
    if (KarScrollMode) LinePoint->move(Round(kScrollLineX / kTwipsPerPixel), LinePoint->y());
    else KarPageStart = -1;
    if (app_.syncro().Table.ChordMode != 0) LoadChordLabels();
    else LoadKaraokeLabels();
    // The tick places what it follows; the same position must not keep the old places.
    LastFollowPosition = -1;
  }
  TimerNotify->start();
  FocusMainPicture();
}

// ---- Seeking on the label area ----

void Edit::FrameKarEd_MouseDown(int button, double x) {
  if (button == Qt::LeftButton && KarScrollMode) KarFramePressX = Round(x);
  if (button == Qt::RightButton) CmdInsert_Click();
}

void Edit::FrameKarEd_MouseUp(int button, double x) {
  if (button != Qt::LeftButton) return;
  const int32_t position = KarSongPosition();
  const int32_t target = KarScrollMode ? Round((KarFramePressX - x) / 2 + position)
                                       : Round(position + (x - LinePointX()) * KarZoom / 200);
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (kind == kMidiSong) {
    const MidiEventList& events = app_.midi().eventList();
    const int32_t last = events.Time[size_t(std::clamp(events.Count, 0, kMaxEvents))];
    int32_t to = target;
    if (0 < target && target < last) app_.midi().SeekTo(to, true);
  } else if (kind == kAudioSong && 0 < target && target < app_.audioState().LengthMs[0]) {
    app_.audioEngine().SeekAudio(target, false);
  }
  FocusMainPicture();
}

// ---- The track picture and the label menu ----

void Edit::move_av_Click() {
  const int left = std::max(kTrackLeftmostTwips, Round(PictureEdit->x() * kTwipsPerPixel) - kTrackStepTwips);
  PictureEdit->move(Round(left / kTwipsPerPixel), PictureEdit->y());
  FocusMainPicture();
}

void Edit::move_ind_Click() {
  const int left = std::min(0, Round(PictureEdit->x() * kTwipsPerPixel) + kTrackStepTwips);
  PictureEdit->move(Round(left / kTwipsPerPixel), PictureEdit->y());
  FocusMainPicture();
}

void Edit::CmdInsert_Click() {
  if (!app_.MainwLoaded()) return;
  BrowseW& menus = app_.browseW();
  if (QAction* crlf = menus.Item(QStringLiteral("PopNewCRLF"))) crlf->setEnabled(app_.syncro().Table.ChordMode == 0);
  if (QMenu* menu = menus.Menu(QStringLiteral("PopEditTXT"))) menus.PopupMenu(menu, &app_.mainw());
}

void Edit::popNewTxt_Click() {
  const std::string title = app_.LangText(kTextInsertLyrics);
  const std::optional<std::string> text = app_.dialogs().InputText(title, title, "");
  if (text && !text->empty()) NEW_INSERT(*text);
}

void Edit::PopNewCRLF_Click() { NEW_INSERT("$"); }
