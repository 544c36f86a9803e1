// The plug-in instrument heard on the null device: the tests' sine bundle and an installed LV2
// synthesizer loaded by the engine's start, played through MIDI output on player 13, and the
// names that load nothing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/Lv2InstrumentHost.h"
#include "audio/Synthesizer.h"
#include "options/OpzioniW.h"
#include "sequencer/MidiEngine.h"
#include "support/SynthListening.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"
#include "synth/VstiEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSineUri[] = "urn:lyravox:test:sine";
constexpr char kInstalledBundle[] = "/usr/lib/lv2/so-synth.lv2";
constexpr double kSilent = 1e-6;

double Peak(const std::vector<float>& stereo) {
  double peak = 0;
  for (float v : stereo) peak = std::max(peak, double(std::abs(v)));
  return peak;
}

// A bundle of the test's own, whose plug-in uses the sine's library; `classes` and `extra`
// are what its description says besides.
void WriteBundle(const std::string& folder, const std::string& classes, const std::string& extra,
                 const std::string& binary = SineBundleDir() + "/lyravox_sine.so") {
  fs::create_directories(folder);
  std::ofstream(folder + "/manifest.ttl")
      << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
         "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
         "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
         "<urn:lyravox:test:"
      << fs::path(folder).stem().string() << "> a " << classes << " ; lv2:binary <file://" << binary << "> ;\n" << extra
      << " lv2:port [ a lv2:InputPort , atom:AtomPort ; atom:bufferType atom:Sequence ; atom:supports midi:MidiEvent ;"
         " lv2:index 0 ; lv2:symbol \"midi\" ; lv2:name \"MIDI\" ] ,"
         " [ a lv2:OutputPort , lv2:AudioPort ; lv2:index 1 ; lv2:symbol \"left\" ; lv2:name \"L\" ] ,"
         " [ a lv2:OutputPort , lv2:AudioPort ; lv2:index 2 ; lv2:symbol \"right\" ; lv2:name \"R\" ] ,"
         " [ a lv2:InputPort , lv2:ControlPort ; lv2:index 3 ; lv2:symbol \"level\" ; lv2:name \"Level\" ;"
         " lv2:default 0.25 ] .\n";
}

class VstiPlayback : public VstiEngine {
 protected:
  // A note held for 100 ms, then 100 ms after its note-off.
  struct Heard {
    std::vector<float> held, after;
  };
  Heard PlayNote(uint8_t key) {
    Send(0x90, key, 127);
    Heard heard;
    heard.held = PullMs(audio(), 100);
    Send(0x80, key, 0);
    heard.after = PullMs(audio(), 100);
    return heard;
  }
};

TEST_F(VstiPlayback, TheSineBundleSoundsOnPlayer13ByEveryFormOfItsName) {
  // The URI is looked for on the system's LV2 path, which the bundle's folder is put on.
  const std::string path = fs::path(SineBundleDir()).parent_path().string() + ":/usr/lib/lv2";
  ::setenv("LV2_PATH", path.c_str(), 1);
  // The folder, its library (as a plug-in library was named before) and the URI.
  const std::string names[] = {SineBundleDir(), SineBundleDir() + "/lyravox_sine.so", kSineUri};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Start(name));
    EXPECT_NE(Handle(), 0);
    const Heard a = PlayNote(69);
    // The level control starts at its default, 0.25, and velocity 127 plays at full level.
    EXPECT_NEAR(Peak(a.held), 0.25, 0.01);
    EXPECT_NEAR(PitchHz(a.held), 440.0, 2.0);
    // Silent from the first block after the note-off on.
    EXPECT_LT(Rms(a.after, 1024), kSilent);
  }
  ::unsetenv("LV2_PATH");
  // It is player 13 that plays it: that player's volume is the instrument's.
  app().audioComponent().SetVolume(SoundFontseVSTi::kSynthStream, 50);
  PullMs(audio(), 20);
  EXPECT_NEAR(Peak(PlayNote(69).held), 0.125, 0.01);
  EXPECT_TRUE(Port(0).empty());
  EXPECT_TRUE(Port(1).empty());
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(VstiPlayback, AnInstalledSynthesizerPlaysItsBundlesFirstInstrument) {
  if (!fs::exists(kInstalledBundle)) GTEST_SKIP() << "no " << kInstalledBundle << " (so-synth-lv2)";
  // Debian 12's build of it needs two math functions the C library no longer has.
  const std::string shim =
      fs::path(SineBundleDir()).parent_path().parent_path().string() + "/lv2-shim/lyravox_finite_math.so";
  ASSERT_NE(dlopen(shim.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
  struct Case {
    const char* name;
    const char* loads;
    double after;  // the loudest the last second of three after the note-off may be
  };
  const Case cases[] = {
      {kInstalledBundle, "urn:50m30n3:plugins:SO-404", 0.01},  // the first by URI; a slow release
      {"urn:50m30n3:plugins:SO-kl5", "urn:50m30n3:plugins:SO-kl5", 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start(c.name));
    EXPECT_EQ(static_cast<audio::Lv2InstrumentHost&>(app().instrumentHost()).LoadedUri(), c.loads);
    Send(0x90, 48, 127);
    const std::vector<float> held = PullMs(audio(), 300);
    EXPECT_GT(Rms(held, 4410), 0.1);
    Send(0x80, 48, 0);
    const std::vector<float> after = PullMs(audio(), 3000);
    EXPECT_LT(Rms(after, 2 * 44100), c.after) << "falls silent after its release";
  }
  EXPECT_TRUE(Port(0).empty());
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(VstiPlayback, TheSynthesizerGivesPlayer13UpToTheInstrumentAndTakesItBackAtItsNextStart) {
  if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
  // The synthesizer's own settings (its volume above all) as the program starts with them.
  app().options().SetDefaultOptions();
  S().SoundFonts = true;
  app().synthEngine().StartSynthEngine(kTestSoundFont);
  Send(0x90, 60, 100);
  EXPECT_GT(Rms(PullMs(audio(), 200), 4410), 0.005) << "the synthesizer plays";
  Send(0x80, 60, 0);
  S().SoundFonts = false;
  S().Vstiout = true;
  ASSERT_TRUE(Start(SineBundleDir()));
  const std::vector<float> sine = PlayNote(69).held;
  EXPECT_NEAR(Peak(sine), 0.25, 0.01) << "the sine alone";
  app().synthesizer().ShortMessage(SoundFontseVSTi::kSynthStream, std::array<uint8_t, 3>{0x90, 60, 100}.data(), 3);
  EXPECT_LT(Rms(PullMs(audio(), 100)), kSilent) << "the synthesizer is not heard meanwhile";
  app().synthesizer().ShortMessage(SoundFontseVSTi::kSynthStream, std::array<uint8_t, 3>{0xB0, 120, 0}.data(), 3);
  S().SoundFonts = true;
  app().synthEngine().StartSynthEngine(kTestSoundFont);
  Send(0x90, 60, 100);
  EXPECT_GT(Rms(PullMs(audio(), 200), 4410), 0.005) << "the synthesizer plays again";
  app().instrumentHost().ShortMessage(SoundFontseVSTi::kSynthStream, 0x90, 69, 127);
  const std::vector<float> after = PullMs(audio(), 100);
  EXPECT_GT(std::abs(PitchHz(after) - 440.0), 5.0) << "and the instrument is not heard";
}

TEST_F(VstiPlayback, TheDeviceResetSilencesTheInstrumentsHeldNotes) {
  S().ResetGSBeforeSong = true;
  ASSERT_TRUE(Start(SineBundleDir()));
  for (uint8_t channel = 0; channel < 16; ++channel) Send(0x90 | channel, uint8_t(48 + channel), 100);
  EXPECT_GT(Rms(PullMs(audio(), 20)), 0.1);
  app().midi().SendDeviceReset();
  EXPECT_LT(Rms(PullMs(audio(), 50)), kSilent);
  Send(0x90, 69, 127);
  EXPECT_NEAR(Peak(PullMs(audio(), 50)), 0.25, 0.01) << "and it plays on";
}

struct RefusedCase {
  const char* name;
  std::function<std::string(const std::string& folder)> make;  // the name to load
  int code;
  const char* why;
};

TEST_F(VstiPlayback, ANameThatLoadsNothingSaysWhyAndDropsTheMessagesSentMeanwhile) {
  const RefusedCase cases[] = {
      {"a missing path", [](const std::string& f) { return f + "/missing.lv2"; }, 1, "not found"},
      {"a Windows plug-in library",
       [](const std::string& f) {
         std::ofstream(f + "/strings.dll") << "MZ";
         return f + "/strings.dll";
       },
       2, "no LV2 instrument"},
      {"a bundle without an instrument",
       [](const std::string& f) {
         WriteBundle(f + "/effect.lv2", "lv2:Plugin", "");
         return f + "/effect.lv2";
       },
       2, "no LV2 instrument"},
      {"an instrument needing a feature we do not offer",
       [](const std::string& f) {
         WriteBundle(f + "/worker.lv2", "lv2:Plugin , lv2:InstrumentPlugin",
                     " lv2:requiredFeature <http://lv2plug.in/ns/ext/worker#schedule> ;");
         return f + "/worker.lv2";
       },
       3, "requires the feature http://lv2plug.in/ns/ext/worker#schedule"},
      {"an instrument whose library does not load",
       [](const std::string& f) {
         std::ofstream(f + "/broken.so") << "not a library";
         WriteBundle(f + "/broken.lv2", "lv2:Plugin , lv2:InstrumentPlugin", "", f + "/broken.so");
         return f + "/broken.lv2";
       },
       4, "instantiation"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string name = c.make(folder.path());
    dialogs().clearShown();
    EXPECT_FALSE(Start(name));
    EXPECT_EQ(Handle(), 0);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const std::string text = dialogs().shown()[0].text;
    EXPECT_EQ(dialogs().shown()[0].title, "Error!");
    EXPECT_EQ(text.rfind(app().LangText(459) + " Error Code #" + std::to_string(c.code) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
    // Sent while nothing is loaded: not kept for the next instrument.
    Send(0x90, 69, 127);
    ASSERT_TRUE(Start(SineBundleDir()));
    EXPECT_LT(Rms(PullMs(audio(), 50)), kSilent);
    Send(0x90, 69, 127);
    EXPECT_GT(Rms(PullMs(audio(), 50)), 0.1);
    Send(0x80, 69, 0);
  }
}

TEST_F(VstiPlayback, StartUpGoesOnPastAnInstrumentThatDoesNotLoad) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  ASSERT_TRUE(StartWithSettings([](Settings& s) {
    s.SoundFonts = false;
    s.Vstiout = true;
    s.VstiDLL = "/no/such/instrument.lv2";
  }));
  EXPECT_TRUE(app().MainwLoaded());
  EXPECT_TRUE(ShowedDialog("Error!", app().LangText(459) + " Error Code #1\nnot found: /no/such/instrument.lv2"));
  EXPECT_EQ(Handle(), 0);
}

TEST_F(VstiPlayback, StartUpAndTheOptionsApplyLoadTheInstrument) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  const std::string bundle = SineBundleDir();
  ASSERT_TRUE(StartWithSettings([&](Settings& s) {
    s.SoundFonts = false;
    s.Vstiout = true;
    s.VstiDLL = bundle;
  }));
  const int32_t atStart = Handle();
  EXPECT_NE(atStart, 0);
  app().opzioniW().ApplyOptions();
  EXPECT_NE(Handle(), 0);
  EXPECT_NE(Handle(), atStart) << "loaded again";
  Send(0x90, 69, 127);
  EXPECT_NEAR(Peak(PullMs(audio(), 50)), 0.25, 0.01);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

}  // namespace
