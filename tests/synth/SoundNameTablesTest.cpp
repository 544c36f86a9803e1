// The sound name tables and the extra voices on the real synthesizer with a tiny SoundFont made
// here: the synthesizer's names and stand-ins, its variations as extra voices, which source
// the extra voices come from, and the lookups the channel labels make.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "platform/AtomicFile.h"
#include "support/AppFixture.h"
#include "support/Sf2Writer.h"
#include "support/SynthListening.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

namespace fs = std::filesystem;

std::string Name24(const std::string& name) { return name + std::string(24 - name.size(), ' '); }

// Banks 0, 8, 16, 17 and 128; no preset 5 in bank 0, no kit 0.
std::vector<Sf2Preset> TinyPresets() {
  return {
      {"Tiny Piano", 0, 0},   {"Tiny Bright", 1, 0}, {"Tiny Organ", 16, 0}, {"Tiny Four", 4, 0},
      {"Tiny Six", 6, 0},     {"Warm Piano", 0, 8},  {"Deep Piano", 0, 16}, {"Bright Var", 1, 8},
      {"Hidden Var", 0, 17},  {"Tiny Room", 8, 128}, {"Tiny Power", 16, 128},
  };
}

class SoundTables : public AppFixture {
 protected:
  void SetUp() override {
    app().options().SetDefaultOptions();
    S().SoundFonts = true;
    S().CSF2.clear();
  }

  std::string WriteBank(const std::string& name, const std::vector<Sf2Preset>& presets) {
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(platform::WriteFileAtomic(path, TinySoundFont(presets)));
    return path;
  }
  // The program folder's two default banks: the tiny instrument bank, whose kit 8 the drum bank
  // names otherwise.
  void WriteDefaultBanks() {
    WriteBank("H_dataI.dat", TinyPresets());
    WriteBank("H_dataD.dat", {{"Drum Room", 8, 128}, {"Drum Jazz", 32, 128}});
  }
  void Start() {
    if (S().SoundFonts) app().synthEngine().StartSynthEngine(S().CSF2);
    app().userSuoni().InitSoundTables();
  }
  SoundNameTables& T() { return app().soundNames(); }
  std::string Instrument(int p) { return StoredName(T().instrumentNames[size_t(p)]); }
  std::string Kit(int p) { return StoredName(T().kitNames[size_t(p)]); }
  const ExtraVoiceRecord& Voice(int family, int slot) { return T().extraVoices[size_t(family)][size_t(slot)]; }
  static void Put(ExtraVoiceRecord& voice, const std::string& name, int program, int msb, int lsb = 0) {
    voice.Name = FixedSoundName(name);
    voice.Program = uint8_t(program);
    voice.MSB = uint8_t(msb);
    voice.LSB = uint8_t(lsb);
  }
  // An ExtraSND.lexv whose only voice is family 1, slot 1.
  void WriteExtraSoundsFile(const std::string& name) {
    std::string bytes(UserSuoni::kFileBytes, '\0');
    const size_t at = 1 * 128 * 128;  // family 1, slot 1
    bytes.replace(at, 24, Name24(name));
    bytes[at + 25] = 3;
    ASSERT_TRUE(platform::WriteFileAtomic(app().userSuoni().ExtraSoundsPath(), bytes));
  }
};

// ---- The synthesizer's names ----

TEST_F(SoundTables, TheSynthesizerNamesProgramsAndKitsAndStandsInForThoseItLacks) {
  WriteDefaultBanks();
  S().DedavuDrm = true;
  Start();
  EXPECT_EQ(Instrument(0), Name24("Tiny Piano"));
  EXPECT_EQ(Instrument(5), Name24("NO NAME 005"));
  EXPECT_EQ(Instrument(127), Name24("NO NAME 127")) << "the General MIDI names show nowhere";
  EXPECT_EQ(Kit(0), Name24("UNKNOWN KIT 000"));
  EXPECT_EQ(Kit(8), Name24("Drum Room")) << "the drum bank names the kits, not the instrument bank";
  EXPECT_EQ(Kit(3), Name24("UNKNOWN KIT 003")) << "the synthesizer's names replace the alternate kit names";
  EXPECT_EQ(Instrument(256), Name24("* UNKNOWN"));
}

// One SoundFont holds the kits in its own bank 128, whether it is the user's or the system's.
TEST_F(SoundTables, AUsersSoundFontNamesItsOwnKits) {
  WriteDefaultBanks();
  Start();  // a drum bank bound first: its handle stays after the user's SoundFont replaces it
  S().CSF2 = WriteBank("Mine.sf2", TinyPresets());
  Start();
  EXPECT_EQ(Kit(8), Name24("Tiny Room"));
  EXPECT_EQ(Kit(16), Name24("Tiny Power"));
  EXPECT_EQ(Kit(0), Name24("UNKNOWN KIT 000"));
}

// Without the program folder's banks the system's General MIDI SoundFont plays, and names the
// kits it holds.
TEST_F(SoundTables, TheSystemSoundFontNamesItsOwnKits) {
  if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
  ASSERT_EQ(app().synthEngine().DefaultBankFiles().drums, "") << "the system's SoundFont is the default";
  Start();
  EXPECT_NE(Kit(0), Name24("UNKNOWN KIT 000"));
  EXPECT_NE(Kit(0)[0], ' ');
}

TEST_F(SoundTables, VariationsFillTheFamilySlotsInOrderAndKeepTheRest) {
  WriteDefaultBanks();
  Put(T().extraVoices[1][4], "Kept Voice", 7, 2);
  Put(T().extraVoices[0][1], "Kept Kit", 8, 1);
  Start();
  struct Case {
    int slot;
    std::string name;
    int program, msb;
  };
  const Case cases[] = {
      {1, "Warm Piano", 0, 8}, {2, "Deep Piano", 0, 16}, {3, "Bright Var", 1, 8}, {4, "Kept Voice", 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(StoredName(Voice(1, c.slot).Name), Name24(c.name));
    EXPECT_EQ(Voice(1, c.slot).Program, c.program);
    EXPECT_EQ(Voice(1, c.slot).MSB, c.msb);
    EXPECT_EQ(Voice(1, c.slot).LSB, 0);
  }
  EXPECT_EQ(StoredName(Voice(0, 1).Name), Name24("Kept Kit")) << "the drum family is not read";
  EXPECT_TRUE(Voice(3, 1).Empty()) << "program 16's family has no variation";
  for (const auto& family : T().extraVoices)
    for (const ExtraVoiceRecord& voice : family) {
      EXPECT_NE(voice.MSB, 17) << "banks above 16 are no extra voices";
      EXPECT_NE(voice.MSB, 128) << "nor are kits";
    }
}

// ---- Where the extra voices come from ----

TEST_F(SoundTables, TheExtraVoicesComeFromTheSoundFontOrTheFileAsTheSettingsSay) {
  // The tiny bank under every name the settings may give it, "HI_Q2.DAT" a different file.
  const std::string builtIn = WriteBank("Hi_q2.dat", TinyPresets());
  const std::string capitals = WriteBank("HI_Q2.DAT", TinyPresets());
  const std::string other = WriteBank("Other.sf2", TinyPresets());
  WriteDefaultBanks();
  WriteExtraSoundsFile("File Voice");
  struct Case {
    bool soundFonts;
    std::string csf2;
    const char* voice;
  };
  const Case cases[] = {
      {true, "", "Warm Piano"},          {true, builtIn, "Warm Piano"}, {true, capitals, "File Voice"},
      {true, other, "File Voice"},       {false, "", "File Voice"},     {false, builtIn, "File Voice"},
      {false, capitals, "File Voice"},   {false, other, "File Voice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.soundFonts ? "on " : "off ") + c.csf2);
    T().extraVoices = {};
    S().SoundFonts = c.soundFonts;
    S().CSF2 = c.csf2;
    Start();
    EXPECT_EQ(StoredName(Voice(1, 1).Name), Name24(c.voice));
    EXPECT_EQ(UserSuoni::VoicesFromSoundFont(S()), std::string(c.voice) == "Warm Piano");
    // The file replaces every slot: the SoundFont's second variation is gone with it.
    if (std::string(c.voice) == "File Voice") EXPECT_TRUE(Voice(1, 2).Empty());
  }
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SoundTables, AFirstStartWithoutTheSynthesizerMakesAnEmptyVoiceFile) {
  S().SoundFonts = false;
  const std::string path = app().userSuoni().ExtraSoundsPath();
  ASSERT_FALSE(fs::exists(path));
  Start();
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  for (const auto& family : T().extraVoices)
    for (size_t slot = 1; slot < family.size(); ++slot) EXPECT_TRUE(family[slot].Empty());
  EXPECT_TRUE(dialogs().shown().empty());
}

// ---- Lookups ----

TEST_F(SoundTables, GeneralMidiAndKitNamesWithoutTheSynthesizer) {
  S().SoundFonts = false;
  struct Case {
    bool alternateKits;
    int channel;
    int32_t program;
    std::string shown;
  };
  const Case cases[] = {
      {false, 1, 0, Name24("GRAND PIANO")},     {false, 4, 127, Name24("GUN SHOT")},
      {false, 10, 0, Name24("STANDARD KIT 1")}, {false, 10, 25, Name24("TR 808 KIT")},
      {false, 10, 3, Name24("* UNKNOWN KIT")},  {true, 10, 3, Name24("HIP-HOP SET")},
      {true, 10, 50, Name24("ETHNIC SET1")},    {true, 10, 49, Name24("ETHNIC SET1")},
      {true, 10, 0, Name24("STANDARD SET1")},   {true, 10, 9, Name24("* UNKNOWN KIT")},
      {false, 2, 256, Name24("* UNKNOWN")},     {false, 2, 257, std::string(24, ' ')},
      {false, 2, 254, ""},                      {false, 10, 254, ""},
      {false, 2, 300, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " program " + std::to_string(c.program) +
                 (c.alternateKits ? " alternate" : ""));
    S().DedavuDrm = c.alternateKits;
    Start();
    EXPECT_EQ(app().userSuoni().ChannelProgramName(c.channel, c.program, 0, 0), c.shown);
  }
  EXPECT_EQ(StoredName(T().instrumentNames[254]), std::string(24, '\0')) << "never written";
  EXPECT_EQ(StoredName(FixedSoundName("A NAME LONGER THAN TWENTY-FOUR")), "A NAME LONGER THAN TWENT");
}

TEST_F(SoundTables, ExtraVoiceNameTakesTheFirstExactMatch) {
  Put(T().extraVoices[2][5], "Strings 44", 44, 1);
  Put(T().extraVoices[3][1], "Later Family", 20, 2, 1);
  Put(T().extraVoices[2][9], "Lower Family", 20, 2, 1);
  Put(T().extraVoices[4][7], "Later Slot", 30, 5);
  Put(T().extraVoices[4][2], "Lower Slot", 30, 5);
  struct Case {
    int32_t program;
    uint8_t msb, lsb;
    std::string name;
  };
  const Case cases[] = {
      {44, 1, 0, Name24("Strings 44")}, {300, 1, 0, "*_empty"},         {44, 1, 1, "*_empty"},
      {20, 2, 1, Name24("Lower Family")}, {30, 5, 0, Name24("Lower Slot")}, {-1, 0, 0, "*_empty"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app().userSuoni().ExtraVoiceName(c.program, c.msb, c.lsb), c.name)
        << c.program << "," << int(c.msb) << "," << int(c.lsb);
  // What a channel with a bank select shows: the known voice, not "*_empty".
  EXPECT_EQ(app().userSuoni().ChannelProgramName(6, 44, 1, 0), Name24("Strings 44"));
  EXPECT_EQ(app().userSuoni().ChannelProgramName(6, 45, 1, 0), "*_empty");
}

}  // namespace
