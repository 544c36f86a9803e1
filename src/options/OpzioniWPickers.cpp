// The options window's pickers: the colour buttons of the swatches, the lyric font, the
// themes, and the holder's SoundFont, background-picture and banner buttons. The colours wait
// for Apply; the font, the theme and the pictures change the settings at once.
// User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"

namespace {

// Upper bound for the lyric size in CmdFont_Click. It must stay within 255, because the size is
// stored as a uint8_t.
constexpr int kLargestLyricPoints = 72;

// The outline or shadow, the text still to be sung and the sung text of each theme.
struct ThemeColours {
  int outline[3];
  int toSing[3];
  int sung[3];
};
// A row's position is the index in ComboTema, the number saved in Settings::Theme and the number
// in the picture's file name, so reordering rows changes what a saved theme means.
constexpr ThemeColours kThemes[23] = {
    {{48, 123, 229}, {224, 243, 255}, {236, 15, 20}},  {{19, 26, 32}, {224, 243, 255}, {236, 15, 20}},
    {{45, 56, 20}, {107, 169, 32}, {253, 194, 47}},    {{48, 123, 229}, {210, 210, 255}, {236, 45, 20}},
    {{240, 240, 0}, {1, 1, 1}, {255, 0, 0}},           {{211, 248, 254}, {96, 130, 155}, {28, 34, 45}},
    {{95, 95, 95}, {210, 210, 255}, {255, 0, 0}},      {{0, 0, 0}, {255, 128, 64}, {255, 255, 0}},
    {{0, 128, 192}, {235, 254, 252}, {0, 0, 64}},      {{95, 95, 95}, {210, 210, 255}, {255, 0, 0}},
    {{0, 128, 255}, {31, 31, 31}, {223, 223, 223}},    {{0, 0, 0}, {214, 209, 163}, {183, 0, 0}},
    {{0, 0, 0}, {210, 210, 255}, {255, 0, 0}},         {{128, 255, 255}, {128, 128, 255}, {128, 0, 128}},
    {{0, 128, 255}, {223, 223, 223}, {31, 31, 31}},    {{0, 0, 160}, {210, 210, 255}, {242, 57, 57}},
    {{242, 57, 57}, {255, 255, 128}, {255, 0, 0}},     {{85, 0, 0}, {255, 255, 255}, {252, 56, 35}},
    {{0, 128, 192}, {210, 210, 255}, {255, 0, 0}},     {{0, 128, 128}, {255, 255, 255}, {0, 255, 0}},
    {{0, 128, 192}, {210, 210, 255}, {255, 0, 0}},     {{0, 128, 192}, {210, 210, 255}, {255, 9, 9}},
    {{0, 128, 192}, {210, 210, 255}, {255, 9, 9}},
};

int32_t Colour(const int (&rgb)[3]) { return ValueOfColor(rgb[0], rgb[1], rgb[2]); }

constexpr const char* kPictureFilter = "Pictures (*.bmp *.gif *.jpg *.jpeg *.png *.rsc);;All files (*)";
constexpr const char* kSoundFontFilter = "SoundFont (*.sf2 *.SF2);;All files (*)";

}  // namespace

// A cancelled dialog gives nothing back, and the swatch keeps its colour.
void OpzioniW::PickSwatchColour(ColorSwatch* swatch) {
  // The optional is tested for presence, not for its value, so a chosen colour of 0 still reaches
  // the swatch.
  if (const std::optional<int32_t> chosen = app_.dialogs().PickColour(swatch->FillColor())) swatch->SetFillColor(*chosen);
}

// The dialog starts from the lyric font as the settings hold it, its size included.
void OpzioniW::CmdFont_Click() {
  Settings& s = app_.settings();
  const platform::FontChoice current{s.KaraokeFont, double(s.FontSizeMain), s.Mbld, s.Mitlc};
  // Cancelling falls back to the current font, so the steps below still run, with the values
  // already held.
  const platform::FontChoice chosen = app_.dialogs().PickFont("Font", current).value_or(current);
  if (!chosen.name.empty()) {
    s.KaraokeFont = chosen.name;
    s.Mbld = chosen.bold;
    s.Mitlc = chosen.italic;
    // The size is capped, rounded, then kept from 1 to 72 before the cast, since converting an
    // out-of-range double to uint8_t is undefined. So 100 gives 72, 0.3 rounds to 0 and gives 1,
    // and 11.6 gives 12.
    s.FontSizeMain = uint8_t(std::clamp(std::nearbyint(std::min(chosen.size, double(kLargestLyricPoints))), 1.0,
                                        double(kLargestLyricPoints)));
    // Without a loaded main window only the settings change. Otherwise the font and size are
    // applied first, and then each RowRedraw entry is reset to -1.
    if (app_.MainwLoaded()) {
      app_.mainw().ApplyLyricFont();
      KarEngine& engine = app_.karEngine();
      engine.ClearLyricArea();
      engine.ApplyMainFontSize();
      app_.lyricModel().RowRedraw.fill(-1);
    }
    LabelFont->setText(QString::fromStdString(s.KaraokeFont));
  }
  ShowFontSample();
}

void OpzioniW::ComboTema_Click() {
  // Filling or preselecting the combo also raises its index signal. While IsLoading is set, that
  // must not overwrite the saved colours and picture.
  if (IsLoading) return;
  Settings& s = app_.settings();
  const int theme = ComboTema->currentIndex();
  // Qt reports -1 when nothing is selected. The colours and Theme then stay, and the picture path
  // below is rebuilt from the Theme already held.
  if (theme >= 0 && theme < int(std::size(kThemes))) {
    s.OutColorShadow = Colour(kThemes[theme].outline);
    s.BackText[0] = Colour(kThemes[theme].toSing);
    s.ColoreKaraoke[0] = Colour(kThemes[theme].sung);
    s.Theme = uint8_t(theme);
  }
  // Theme 4 gives lfs4.rsc in the resource folder. This replaces a picture chosen earlier with
  // Command6, as both share ImageKar.
  s.ImageKar = JoinPath(app_.folders().Res(), "lfs" + std::to_string(s.Theme) + ".rsc");
  // The swatches follow the settings just written. Mind the crossed names: BackText shows in
  // ShapeKarColor and ColoreKaraoke in ShapeBackColor. Only element 0 of each is themed.
  ShapeOutColor->SetFillColor(s.OutColorShadow);
  ShapeKarColor[0]->SetFillColor(s.BackText[0]);
  ShapeBackColor[0]->SetFillColor(s.ColoreKaraoke[0]);
}

void OpzioniW::CmdSythSf2_Click() {
  const std::optional<std::string> chosen = app_.dialogs().OpenFile("SoundFont", SoundFontFile, kSoundFontFilter);
  // Cancelling leaves the path, the label and the changed flag alone.
  if (!chosen) return;
  SoundFontFile = *chosen;
  LabelWlse->setText(QString::fromStdString(Utility::FileNameFromPath(SoundFontFile, true)));
  // Set even when the same file is picked again, as the old and new paths are not compared.
  AudioSetupChanged = -1;
}

void OpzioniW::CmdSythDefault_Click() {
  SoundFontFile.clear();
  AudioSetupChanged = -1;
}

// The background picture (Command6 picks, Command7 clears) and the monitor's banner
// (CmdBanner(0) picks, CmdBanner(1) clears) are settings at once.
void OpzioniW::PickPicture(std::string& setting, QLabel* picture, bool choose) {
  // The setting is a reference into Settings, so assigning or clearing it takes effect without a
  // further step.
  if (choose) {
    const std::optional<std::string> chosen = app_.dialogs().OpenFile("Picture", setting, kPictureFilter);
    if (!chosen) return;
    setting = *chosen;
  } else {
    setting.clear();
  }
  const QImage image = Utility::PictureFrom(setting);
  // A null image gives an empty pixmap, which removes the previous preview from the label.
  picture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Call this once, after the controls exist: the lambdas copy swatch pointers, and a second call
// would make each click run its handler twice.
void OpzioniW::ConnectPickers() {
  for (size_t i = 0; i < SongListColor.size(); ++i)
    connect(CmdChCol[i], &QPushButton::clicked, this, [this, i] { PickSwatchColour(SongListColor[i]); });
  // The order matches the CmdKarCol buttons, so button 3 edits ShapeExtraColor. CmdKarCol may not
  // hold more than these six.
  ColorSwatch* const lyricSwatches[6] = {ShapeKarColor[0], ShapeBackColor[0], ShapeOutColor,
                                         ShapeExtraColor,  ShapeKarColor[1],  ShapeBackColor[1]};
  for (size_t i = 0; i < CmdKarCol.size(); ++i) {
    // The pointer is copied because the array is gone by the time a button is clicked.
    ColorSwatch* swatch = lyricSwatches[i];
    connect(CmdKarCol[i], &QPushButton::clicked, this, [this, swatch] { PickSwatchColour(swatch); });
  }
  connect(CustCol, &QPushButton::clicked, this, [this] { PickSwatchColour(ShapeColor); });
  connect(CmdFont, &QPushButton::clicked, this, [this] { CmdFont_Click(); });
  connect(ComboTema, &QComboBox::currentIndexChanged, this, [this] { ComboTema_Click(); });
  connect(CmdSythSf2, &QPushButton::clicked, this, [this] { CmdSythSf2_Click(); });
  connect(CmdSythDefault, &QPushButton::clicked, this, [this] { CmdSythDefault_Click(); });
  // The lambdas below refer to the Settings object itself, so it must outlive these connections.
  Settings& s = app_.settings();
  connect(Command6, &QPushButton::clicked, this, [this, &s] { PickPicture(s.ImageKar, KarImg, true); });
  connect(Command7, &QPushButton::clicked, this, [this, &s] { PickPicture(s.ImageKar, KarImg, false); });
  connect(CmdBanner[0], &QPushButton::clicked, this, [this, &s] { PickPicture(s.Banner, ImageBanner, true); });
  connect(CmdBanner[1], &QPushButton::clicked, this, [this, &s] { PickPicture(s.Banner, ImageBanner, false); });
}
