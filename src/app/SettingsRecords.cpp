// The record table of lxopt.ini. Any thread; constant.
#include "app/SettingsRecords.h"

#include "app/Settings.h"

#include <cmath>
#include <limits>
#include <type_traits>

// Describes the program's settings as one ordered table, and reads or writes a single setting as a
// number without the caller having to know its C++ type. Each record ties a key, a SettingType and
// a default to a small function that takes a Settings object and returns a FieldRef, a variant
// holding a pointer to the field inside that object. A caller picks a record, by position or by
// key, applies its function to a Settings, and hands the result to SettingNumber or
// SetSettingNumber, which choose the conversion by the type of pointer held. The table keeps no
// current values, so one table serves any number of Settings objects.
const std::array<SettingRecord, kSettingRecordCount>& SettingRecords() {
  // Records 70 and 96 are one value written twice; 185 and 186 share a key but are two
  // values; 234 and 236 share the key "txtf" but differ in type. Keys are only labels.
  static const std::array<SettingRecord, kSettingRecordCount> records = {{
    {"TimerAccuracy", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TimerAccuracy; }, Default::Number(50)},  // 1
    {"RisTimer", SettingType::Long, [](Settings& s) -> FieldRef { return &s.RisTimer; }, Default::Number(10)},  // 2
    {"StartPrimaNota", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.StartPrimaNota; }, Default::Number(1)},  // 3
    {"Light event", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.LightEvent; }, Default::Number(0)},  // 4
    {"LastNote", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.LastNote; }, Default::Number(0)},  // 5
    {"Delay..MS", SettingType::Long, [](Settings& s) -> FieldRef { return &s.DelayMS; }, Default::Number(0)},  // 6
    {"Autostart", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.Autostart; }, Default::Number(1)},  // 7
    {"Midi device 0 for first default window", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.MidiDevice; }, Default::Number(0)},  // 8
    {"Audio device 0 for default", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.AudioDevice; }, Default::Number(0)},  // 9
    {"Audio device Sec -1 for NoUse", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.AudioDeviceSec; }, Default::Number(-1)},  // 10
    {"2ndtrak audio", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.SecondTrackAudioDevice; }, Default::Number(0)},  // 11
    {"LSE device", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.LseDevice; }, Default::Number(0)},  // 12
    {"DefaultFolder", SettingType::String, [](Settings& s) -> FieldRef { return &s.DefaultFolder; }, Default::ProgramFolder()},  // 13
    {"DefaultFolder2", SettingType::String, [](Settings& s) -> FieldRef { return &s.DefaultFolder2; }, Default::ProgramFolder()},  // 14
    {"Out color/ Shadow", SettingType::Long, [](Settings& s) -> FieldRef { return &s.OutColorShadow; }, Default::Number(12615680)},  // 15
    {"BackText", SettingType::Long, [](Settings& s) -> FieldRef { return &s.BackText[0]; }, Default::Number(16765650)},  // 16
    {"ColoreKaraoke", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ColoreKaraoke[0]; }, Default::Number(592383)},  // 17
    {"BackTextAlt", SettingType::Long, [](Settings& s) -> FieldRef { return &s.BackText[1]; }, Default::Number(8454143)},  // 18
    {"ColoreKaraokeAlt", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ColoreKaraoke[1]; }, Default::Number(90366)},  // 19
    {"Karaoke Font", SettingType::String, [](Settings& s) -> FieldRef { return &s.KaraokeFont; }, Default::Text("Tahoma")},  // 20
    {"FontSizeMain", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.FontSizeMain; }, Default::Number(36)},  // 21
    {"FF audio ms", SettingType::Long, [](Settings& s) -> FieldRef { return &s.FFAudioMs; }, Default::Number(3000)},  // 22
    {"Auto next", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AutoNext; }, Default::Number(1)},  // 23
    {"Modalita Karaoke", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ModalitaKaraoke; }, Default::Number(1)},  // 24
    {"Modalita noteOff", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ModalitaNoteOff; }, Default::Number(1)},  // 25
    {"resetGS prima della song", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ResetGSBeforeSong; }, Default::Number(1)},  // 26
    {"Usa Sfondo", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.UsaSfondo; }, Default::Number(1)},  // 27
    {"BGcl", SettingType::Long, [](Settings& s) -> FieldRef { return &s.BGcl; }, Default::Number(0)},  // 28
    {"Theme", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Theme; }, Default::Number(22)},  // 29
    {"BallBnc", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.BallBnc; }, Default::Number(0)},  // 30
    {"DoubleBuffer", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.DoubleBuffer; }, Default::Number(0)},  // 31
    {"OFFSETKAR", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.OFFSETKAR; }, Default::Number(0)},  // 32
    {"CDGcustBK", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.CDGcustBK; }, Default::Number(0)},  // 33
    {"CDGBorder", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.CDGBorder; }, Default::Number(0)},  // 34
    {"AudioSil", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AudioSil; }, Default::Number(1)},  // 35
    {"SelMidiCTRL", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SelMidiCTRL; }, Default::Number(0)},  // 36
    {"FadeOutTime", SettingType::Long, [](Settings& s) -> FieldRef { return &s.FadeOutTime; }, Default::Number(3000)},  // 37
    {"MidiVol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MidiVol; }, Default::Number(100)},  // 38
    {"AudioVol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.AudioVol; }, Default::Number(80)},  // 39
    {"ListOrder", SettingType::String, [](Settings& s) -> FieldRef { return &s.ListOrder; }, Default::Text("ID")},  // 40
    {"MBARSCROLL", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MBARSCROLL; }, Default::Number(1)},  // 41
    {"midiComp", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MidiComp; }, Default::Number(0)},  // 42
    {"midiCompm", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MidiCompm; }, Default::Number(100)},  // 43
    {"midiCompM", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MidiCompM; }, Default::Number(50)},  // 44
    {"CdgCl1", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.CdgCl1; }, Default::Number(10)},  // 45
    {"CdgCl2", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.CdgCl2; }, Default::Number(10)},  // 46
    {"CdgCl3", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.CdgCl3; }, Default::Number(10)},  // 47
    {"autocheck", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Autocheck; }, Default::Number(1)},  // 48
    {"AudioFastLoad", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AudioFastLoad; }, Default::Number(0)},  // 49
    {"k-style", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.KStyle; }, Default::Number(2)},  // 50
    {"SoundFonts", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SoundFonts; }, Default::Number(1)},  // 51
    {"Next RNDM", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.NextRNDM; }, Default::Number(0)},  // 52
    {"Stop alla fine", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.StopAllaFine; }, Default::Number(0)},  // 53
    {"Audio Buffer", SettingType::Long, [](Settings& s) -> FieldRef { return &s.AudioBuffer; }, Default::Number(200)},  // 54
    {"Device Metronomo", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.DeviceMetronomo; }, Default::Number(0)},  // 55
    {"MixI", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixI[0]; }, Default::Number(100)},  // 56
    {"MixI", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixI[1]; }, Default::Number(75)},  // 57
    {"MixI", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixI[2]; }, Default::Number(50)},  // 58
    {"MixI", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixI[3]; }, Default::Number(25)},  // 59
    {"MixI", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixI[4]; }, Default::Number(0)},  // 60
    {"MixO", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixO[0]; }, Default::Number(0)},  // 61
    {"MixO", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixO[1]; }, Default::Number(25)},  // 62
    {"MixO", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixO[2]; }, Default::Number(50)},  // 63
    {"MixO", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixO[3]; }, Default::Number(75)},  // 64
    {"MixO", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MixO[4]; }, Default::Number(100)},  // 65
    {"ChrdTransposition", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ChrdTransposition; }, Default::Number(1)},  // 66
    {"ChrdNoBss", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ChrdNoBss; }, Default::Number(0)},  // 67
    {"ChrdNotate", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ChrdNotate; }, Default::Number(0)},  // 68
    {"PreloadV", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.PreloadV; }, Default::Number(1)},  // 69
    {"PreloadA", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.PreloadA; }, Default::Number(1)},  // 70
    {"RowsSlist", SettingType::Long, [](Settings& s) -> FieldRef { return &s.RowsSlist; }, Default::Number(5)},  // 71
    {"SlistWidth", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SlistWidth; }, Default::Number(4000)},  // 72
    {"SonglistBLD", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SonglistBLD; }, Default::Number(1)},  // 73
    {"AudioComp", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AudioComp; }, Default::Number(0)},  // 74
    {"LseComp", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.LseComp; }, Default::Number(0)},  // 75
    {"SampleComp", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SampleComp; }, Default::Number(0)},  // 76
    {"SampleMono", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SampleMono; }, Default::Number(0)},  // 77
    {"CompressorRatio", SettingType::Single, [](Settings& s) -> FieldRef { return &s.CompressorRatio; }, Default::Number(3)},  // 78
    {"AudioCGain", SettingType::Single, [](Settings& s) -> FieldRef { return &s.AudioCGain; }, Default::Number(4)},  // 79
    {"AudioCThold", SettingType::Single, [](Settings& s) -> FieldRef { return &s.AudioCThold; }, Default::Number(-30)},  // 80
    {"KaraokeMonitorMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.KaraokeMonitorMode; }, Default::Number(2)},  // 81
    {"KarMonitorFont", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.KarMonitorFont; }, Default::Number(40)},  // 82
    {"ImageKar", SettingType::String, [](Settings& s) -> FieldRef { return &s.ImageKar; }, Default::Text("")},  // 83
    {"SendSYSEX", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SendSYSEX; }, Default::Number(1)},  // 84
    {"Watch", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Watch; }, Default::Number(0)},  // 85
    {"SpaceFN", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.SpaceFN; }, Default::Number(0)},  // 86
    {"ChrdCol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ChrdCol; }, Default::Number(1322476)},  // 87
    {"ChrdColBk", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ChrdColBk; }, Default::Number(16765650)},  // 88
    {"Chrdbarsize", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Chrdbarsize; }, Default::Number(12)},  // 89
    {"Chrd GemFrmt", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ChrdGemFrmt; }, Default::Number(1)},  // 90
    {"Key 1..0", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Key1to0; }, Default::Number(0)},  // 91
    {"max cell chars", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MaxCellChars; }, Default::Number(32)},  // 92
    {"Sing leggio", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SingLeggio; }, Default::Number(1)},  // 93
    {"Battute metronomo", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.BattuteMetronomo; }, Default::Number(0)},  // 94
    {"SongList in karmon", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SongListInKarmon; }, Default::Number(0)},  // 95
    {"preload audio", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.PreloadA; }, Default::Number(1)},  // 96
    {"L centred", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.LCentred; }, Default::Number(1)},  // 97
    {"AutoScroll", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AutoScroll; }, Default::Number(1)},  // 98
    {"SysExlist", SettingType::String, [](Settings& s) -> FieldRef { return &s.SysExlist; }, Default::Text("")},  // 99
    {"SysexDtail", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SysexDtail; }, Default::Number(0)},  // 100
    {"ListBG", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ListBG; }, Default::Number(16777215)},  // 101
    {"ListHLIG", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ListHLIG; }, Default::Number(0)},  // 102
    {"Midicol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Midicol; }, Default::Number(0)},  // 103
    {"Audiocol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Audiocol; }, Default::Number(180)},  // 104
    {"Cdgcol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Cdgcol; }, Default::Number(11796480)},  // 105
    {"Videocol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Videocol; }, Default::Number(40960)},  // 106
    {"Textcol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Textcol; }, Default::Number(2657420)},  // 107
    {"IMGsongcol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.IMGsongcol; }, Default::Number(4227327)},  // 108
    {"MGVsongcol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MGVsongcol; }, Default::Number(4194432)},  // 109
    {"AGVsongcol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.AGVsongcol; }, Default::Number(8388863)},  // 110
    {"ExecColor", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ExecColor; }, Default::Number(13487565)},  // 111
    {"Istream", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Istream; }, Default::Number(6579455)},  // 112
    {"SysexMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.SysexMode; }, Default::Number(0)},  // 113
    {"Midi Optimize", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MidiOptimize; }, Default::Number(1)},  // 114
    {"Pos Slist", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.PosSlist; }, Default::Number(1)},  // 115
    {"DBEsc", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.DBEsc; }, Default::Number(0)},  // 116
    {"MelodyBarMON", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MelodyBarMON; }, Default::Number(0)},  // 117
    {"Async preload", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AsyncPreload; }, Default::Number(1)},  // 118
    {"Ratio Video", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.RatioVideo; }, Default::Number(0)},  // 119
    {"Delayed", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Delayed; }, Default::Number(0)},  // 120
    {"Smoothout", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Smoothout; }, Default::Number(0)},  // 121
    {"Smoothin", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Smoothin; }, Default::Number(0)},  // 122
    {"SonglistInterpr", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.SonglistInterpr; }, Default::Number(0)},  // 123
    {"SongListInterprPos", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.SongListInterprPos; }, Default::Number(0)},  // 124
    {"ResetMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ResetMode; }, Default::Number(0)},  // 125
    {"MelodyChrd", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MelodyChrd; }, Default::Number(0)},  // 126
    {"PosTxtVid", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.PosTxtVid; }, Default::Number(1)},  // 127
    {"RicDigitazione", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.RicDigitazione; }, Default::Number(0)},  // 128
    {"SNormal", SettingType::String, [](Settings& s) -> FieldRef { return &s.SNormal; }, Default::Text("SongList F1..F9")},  // 129
    {"Sshift", SettingType::String, [](Settings& s) -> FieldRef { return &s.Sshift; }, Default::Text("Shift + F1..F10")},  // 130
    {"SControl", SettingType::String, [](Settings& s) -> FieldRef { return &s.SControl; }, Default::Text("Ctrl + F1..F10")},  // 131
    {"SSh+Ctrl", SettingType::String, [](Settings& s) -> FieldRef { return &s.SShCtrl; }, Default::Text("Shift + Ctrl F1..F10")},  // 132
    {"Auto-Mix", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.AutoMix; }, Default::Number(0)},  // 133
    {"AssLoopVid", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AssLoopVid; }, Default::Number(0)},  // 134
    {"BaseMidiVol", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.BaseMidiVol; }, Default::Number(75)},  // 135
    {"Mbld", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Mbld; }, Default::Number(1)},  // 136
    {"Mitlc", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Mitlc; }, Default::Number(0)},  // 137
    {"NoDistTempoMp3", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.NoDistTempoMp3; }, Default::Number(1)},  // 138
    {"VideoASSt", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.VideoASSt; }, Default::Number(0)},  // 139
    {"onlyEXTvideo", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.OnlyEXTvideo; }, Default::Number(0)},  // 140
    {"PCfrom1", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.PCfrom1; }, Default::Number(1)},  // 141
    {"PosMelodybar", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.PosMelodybar; }, Default::Number(0)},  // 142
    {"DedavuDrm", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.DedavuDrm; }, Default::Number(0)},  // 143
    {"MidiSwait", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MidiSwait; }, Default::Number(0)},  // 144
    {"Locmelody", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Locmelody; }, Default::Number(0)},  // 145
    {"CellSizeY", SettingType::Long, [](Settings& s) -> FieldRef { return &s.CellSizeY; }, Default::Number(10)},  // 146
    {"Fps", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Fps; }, Default::Number(1)},  // 147
    {"Frameskip", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Frameskip; }, Default::Number(1)},  // 148
    {"HI_Contr", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.HIContr; }, Default::Number(0)},  // 149
    {"COloraexe", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.COloraexe; }, Default::Number(0)},  // 150
    {"PushSlists", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.PushSlists; }, Default::Number(0)},  // 151
    {"GridStyle", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.GridStyle; }, Default::Number(1)},  // 152
    {"TextStyle", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.TextStyle; }, Default::Number(0)},  // 153
    {"Non nint 2nd video", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.NonNint2ndVideo; }, Default::Number(1)},  // 154
    {"stmdy", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Stmdy; }, Default::Number(0)},  // 155
    {"stcrd", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Stcrd; }, Default::Number(0)},  // 156
    {"ScLine", SettingType::Single, [](Settings& s) -> FieldRef { return &s.ScLine; }, Default::Number(0.6f)},  // 157
    {"ScLineCol", SettingType::Long, [](Settings& s) -> FieldRef { return &s.ScLineCol; }, Default::Number(11842759)},  // 158
    {"AsioDriver", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AsioDriver; }, Default::Number(0)},  // 159
    {"novu", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Novu; }, Default::Number(0)},  // 160
    {"noled", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Noled; }, Default::Number(0)},  // 161
    {"ignorereset", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Ignorereset; }, Default::Number(0)},  // 162
    {"hideT", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.HideT; }, Default::Number(0)},  // 163
    {"MTTASK MidiEngine", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MTTaskMidiEngine; }, Default::Number(1)},  // 164
    {"WindowMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.WindowMode; }, Default::Number(0)},  // 165
    {"SysExSleep", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SysExSleep; }, Default::Number(5)},  // 166
    {"Metron 1", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Metron1; }, Default::Number(33)},  // 167
    {"Metron 2", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Metron2; }, Default::Number(34)},  // 168
    {"Metron v1", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MetronV1; }, Default::Number(110)},  // 169
    {"Metron v2", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MetronV2; }, Default::Number(110)},  // 170
    {"Metr Shift", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MetrShift; }, Default::Number(0)},  // 171
    {"MLIVEPRY", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MLIVEPRY; }, Default::Number(1)},  // 172
    {"CDG_OffSet", SettingType::Long, [](Settings& s) -> FieldRef { return &s.CDGOffSet; }, Default::Number(0)},  // 173
    {"Lslist", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Lslist; }, Default::Number(0)},  // 174
    {"FixedKmon", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.FixedKmon; }, Default::Number(0)},  // 175
    {"canGain", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.CanGain; }, Default::Number(1)},  // 176
    {"KarIcon", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KarIcon; }, Default::Number(1)},  // 177
    {"MidiIn", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MidiIn; }, Default::Number(-1)},  // 178
    {"CSF2", SettingType::String, [](Settings& s) -> FieldRef { return &s.CSF2; }, Default::Text("")},  // 179
    {"MediaImgMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MediaImgMode; }, Default::Number(0)},  // 180
    {"vstiout", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Vstiout; }, Default::Number(0)},  // 181
    {"vstiDLL", SettingType::String, [](Settings& s) -> FieldRef { return &s.VstiDLL; }, Default::Text("")},  // 182
    {"flashcw", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Flashcw; }, Default::Number(1)},  // 183
    {"noloadtrk", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Noloadtrk; }, Default::Number(0)},  // 184
    {"lsepoly", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.LsePoly; }, Default::Number(64)},  // 185
    {"lsepoly", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.LseGain; }, Default::Number(100)},  // 186
    {"CustomEff", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.CustomEff; }, Default::Number(1)},  // 187
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseChorus[0]; }, Default::Number(0)},  // 188
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseChorus[1]; }, Default::Number(60)},  // 189
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseChorus[2]; }, Default::Number(100)},  // 190
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseChorus[3]; }, Default::Number(100)},  // 191
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseChorus[4]; }, Default::Number(0)},  // 192
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseReverb[0]; }, Default::Number(2500)},  // 193
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseReverb[1]; }, Default::Number(150)},  // 194
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseReverb[2]; }, Default::Number(16000)},  // 195
    {"lse", SettingType::Long, [](Settings& s) -> FieldRef { return &s.LseReverb[3]; }, Default::Number(80)},  // 196
    {"revlev", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Revlev; }, Default::Number(100)},  // 197
    {"cholev", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Cholev; }, Default::Number(100)},  // 198
    {"drmeffmode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Drmeffmode; }, Default::Number(1)},  // 199
    {"wavkf", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Wavkf; }, Default::Number(1)},  // 200
    {"Tko Vol", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.TkoVol; }, Default::Number(25)},  // 201
    {"LOCmode", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.LOCmode; }, Default::Number(1)},  // 202
    {"modestfont", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Modestfont; }, Default::Number(2)},  // 203
    {"metmthd", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Metmthd; }, Default::Number(0)},  // 204
    {"logmon", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Logmon; }, Default::Number(1)},  // 205
    {"banner", SettingType::String, [](Settings& s) -> FieldRef { return &s.Banner; }, Default::Text("")},  // 206
    {"LSECRatio", SettingType::Single, [](Settings& s) -> FieldRef { return &s.LSECRatio; }, Default::Number(3)},  // 207
    {"LSECGain", SettingType::Single, [](Settings& s) -> FieldRef { return &s.LSECGain; }, Default::Number(4)},  // 208
    {"LSECThold", SettingType::Single, [](Settings& s) -> FieldRef { return &s.LSECThold; }, Default::Number(-30)},  // 209
    {"lseEnchhold", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.LseEnchhold; }, Default::Number(0)},  // 210
    {"lseeqfn", SettingType::Single, [](Settings& s) -> FieldRef { return &s.Lseeqfn; }, Default::Number(93)},  // 211
    {"lseegn", SettingType::Single, [](Settings& s) -> FieldRef { return &s.Lseegn; }, Default::Number(4)},  // 212
    {"lseeampl", SettingType::Single, [](Settings& s) -> FieldRef { return &s.Lseeampl; }, Default::Number(12)},  // 213
    {"AudioENH", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AudioENH; }, Default::Number(0)},  // 214
    {"AudioEFQ", SettingType::Single, [](Settings& s) -> FieldRef { return &s.AudioEFQ; }, Default::Number(93)},  // 215
    {"AudioEGN", SettingType::Single, [](Settings& s) -> FieldRef { return &s.AudioEGN; }, Default::Number(4)},  // 216
    {"AudioEAMPL", SettingType::Single, [](Settings& s) -> FieldRef { return &s.AudioEAMPL; }, Default::Number(12)},  // 217
    {"AudioMVOL", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.AudioMVOL; }, Default::Number(100)},  // 218
    {"AudioMVOL2", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.AudioMVOL2; }, Default::Number(100)},  // 219
    {"Midi 2ndVoldefault", SettingType::Integer, [](Settings& s) -> FieldRef { return &s.Midi2ndVolDefault; }, Default::Number(100)},  // 220
    {"txtKmon", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.TxtKmon; }, Default::Number(1)},  // 221
    {"TSUST", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TSUST; }, Default::Number(20)},  // 222
    {"TDYN", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TDYN; }, Default::Number(110)},  // 223
    {"TTRANS", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TTRANS; }, Default::Number(0)},  // 224
    {"TPATCH", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TPATCH; }, Default::Number(24)},  // 225
    {"METCHCK", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.METCHCK; }, Default::Number(0)},  // 226
    {"MIDISYNTHCHRD", SettingType::Long, [](Settings& s) -> FieldRef { return &s.MIDISYNTHCHRD; }, Default::Number(0)},  // 227
    {"AUDIOTUNE", SettingType::Long, [](Settings& s) -> FieldRef { return &s.AUDIOTUNE; }, Default::Number(0)},  // 228
    {"TabletPosMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.TabletPosMode; }, Default::Number(0)},  // 229
    {"KeySens", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.KeySens; }, Default::Number(1)},  // 230
    {"txtc", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Txtc; }, Default::Number(0)},  // 231
    {"rtfc", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Rtfc; }, Default::Number(0)},  // 232
    {"txtb", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Txtb; }, Default::Number(16777215)},  // 233
    {"txtf", SettingType::Long, [](Settings& s) -> FieldRef { return &s.TxtFColor; }, Default::Number(0)},  // 234
    {"rtfb", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Rtfb; }, Default::Number(16777215)},  // 235
    {"txtf", SettingType::String, [](Settings& s) -> FieldRef { return &s.TxtFont; }, Default::Text("arial")},  // 236
    {"txtbd", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Txtbd; }, Default::Number(0)},  // 237
    {"txts", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Txts; }, Default::Number(16)},  // 238
    {"txti", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Txti; }, Default::Number(0)},  // 239
    {"showKmonpr", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ShowKmonpr; }, Default::Number(1)},  // 240
    {"shtrack", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ShTrackEditor; }, Default::Number(4)},  // 241
    {"shtrackm", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ShTrack[0]; }, Default::Number(4)},  // 242
    {"shtrackk", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.ShTrack[1]; }, Default::Number(4)},  // 243
    {"allowMMout", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.AllowMMout; }, Default::Number(0)},  // 244
    {"cbrc0", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Cbrc[0]; }, Default::Number(14671839)},  // 245
    {"cbrc1", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Cbrc[1]; }, Default::Number(16777215)},  // 246
    {"cbrc2", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Cbrc[2]; }, Default::Number(0)},  // 247
    {"cbrc3", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Cbrc[3]; }, Default::Number(6579300)},  // 248
    {"mediapatt", SettingType::String, [](Settings& s) -> FieldRef { return &s.Mediapatt; }, Default::Text("*.mid;*.kar;*.mp3;*.wav;")},  // 249
    {"midi+lse", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.MidiLse; }, Default::Number(0)},  // 250
    {"MbarMode", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MbarMode; }, Default::Number(0)},  // 251
    {"Video on dx", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.VideoOnDx; }, Default::Number(1)},  // 252
    {"MainCols", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.MainCols; }, Default::Number(5)},  // 253
    {"KmonCols", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.KmonCols; }, Default::Number(5)},  // 254
    {"SLISTFONT", SettingType::String, [](Settings& s) -> FieldRef { return &s.SLISTFONT; }, Default::Text("Calibri")},  // 255
    {"Chordbarcells", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Chordbarcells; }, Default::Number(4)},  // 256
    {"Metricsinbars", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Metricsinbars; }, Default::Number(0)},  // 257
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[0]; }, Default::Number(1)},  // 258
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[1]; }, Default::Number(1)},  // 259
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[2]; }, Default::Number(1)},  // 260
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[3]; }, Default::Number(1)},  // 261
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[4]; }, Default::Number(1)},  // 262
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[5]; }, Default::Number(1)},  // 263
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[6]; }, Default::Number(1)},  // 264
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[7]; }, Default::Number(1)},  // 265
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[8]; }, Default::Number(1)},  // 266
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[9]; }, Default::Number(0)},  // 267
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[10]; }, Default::Number(1)},  // 268
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[11]; }, Default::Number(1)},  // 269
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[12]; }, Default::Number(1)},  // 270
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[13]; }, Default::Number(1)},  // 271
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[14]; }, Default::Number(1)},  // 272
    {"keypno", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.KeyPno[15]; }, Default::Number(1)},  // 273
    {"ChbScrll", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.ChbScrll; }, Default::Number(1)},  // 274
    {"sheetcfsz", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetCfsz[0]; }, Default::Number(9)},  // 275
    {"sheetkfsz", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetKfsz[0]; }, Default::Number(10)},  // 276
    {"sheetfact", SettingType::Single, [](Settings& s) -> FieldRef { return &s.SheetFact[0]; }, Default::Number(1)},  // 277
    {"sheetmes", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetMes[0]; }, Default::Number(4)},  // 278
    {"sheetcfsz", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetCfsz[1]; }, Default::Number(9)},  // 279
    {"sheetkfsz", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetKfsz[1]; }, Default::Number(10)},  // 280
    {"sheetfact", SettingType::Single, [](Settings& s) -> FieldRef { return &s.SheetFact[1]; }, Default::Number(1)},  // 281
    {"sheetmes", SettingType::Long, [](Settings& s) -> FieldRef { return &s.SheetMes[1]; }, Default::Number(4)},  // 282
    {"searchontop", SettingType::Long, [](Settings& s) -> FieldRef { return &s.Searchontop; }, Default::Number(0)},  // 283
    {"Siaesavetipo", SettingType::Byte, [](Settings& s) -> FieldRef { return &s.Siaesavetipo; }, Default::Number(0)},  // 284
    {"Styledmenu", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.Styledmenu; }, Default::Number(0)},  // 285
    {"no wscrll", SettingType::Boolean, [](Settings& s) -> FieldRef { return &s.NoWscrll; }, Default::Number(0)},  // 286
  }};
  // The array is built on the first call and lives until the program ends, so references and
  // pointers to its records stay usable; threads that meet in that first call wait for the one
  // building it. The numbers at the row ends count from 1 while the array counts from 0: record
  // 16, BackText, is at index 15. A row put in the middle moves the index of those below it, and
  // kSettingRecordCount must grow with it: too small a count does not compile, too large a one
  // compiles and leaves blank records at the end.
  return records;
}

// Finds a record by its key with a walk from the top of the table, so where a key is written more
// than once the earliest record answers. "lsepoly" gives record 185 (LsePoly) and never 186
// (LseGain); "txtf" gives the Long of record 234, never the String of 236; "MixI" gives element 0
// of its array and none of the other four. Code that needs those later records has to go through
// SettingRecords() by position. The pointer returned leads into the static table: the caller does
// not own it and must not free it.
const SettingRecord* SettingRecordByKey(std::string_view key) {
  // The loop variable has to stay a reference: its address is what the function returns, and with
  // a copy that address would point at a local gone by the time the caller uses it. The comparison
  // is by exact characters, upper and lower case apart, and it must stay so, because "midiCompm"
  // (record 43, default 100) and "midiCompM" (record 44, default 50) differ in nothing but the
  // case of the last letter. Ignoring case would make the second unreachable and send its value to
  // the first. Spaces and dots in keys such as "Delay..MS" count too.
  for (const SettingRecord& record : SettingRecords())
    if (key == record.key) return &record;
  // A key that no record carries ends here, and so does one that differs by a space or by case,
  // such as "theme" for "Theme". An empty key matches none of the rows listed above and ends here
  // as well. The caller must test for null before using the record. Getting here means every
  // record was compared, which makes an unknown key the slowest case; for a few lookups over 286
  // short keys this hardly counts, but a loop over many settings does better to walk the table
  // once.
  return nullptr;
}

// Reads the field that a FieldRef points to and gives it as a double, whatever its type, so that
// callers can treat switches, counts, colours and fractions alike. The conversion follows the C++
// type of the field and not the record's SettingType, which this function never sees. The pointer
// is followed without a test for null, and the Settings object it leads into must still exist; the
// table's functions meet the first condition, since each returns the address of a member. No lock
// is taken, so a field that another thread may be writing needs the caller's own protection.
double SettingNumber(const FieldRef& field) {
  // The lambda is compiled once for each pointer type that FieldRef can hold, and the visit runs
  // the one that fits the pointer held now. T is the type pointed to, so the choices below are
  // made while compiling and cost nothing at run time. The written return type is needed: left to
  // deduction, the version for bool would return int and the one for numbers double, and
  // std::visit demands the same result type from all of them. A pointer type added to FieldRef
  // lands in the last branch unless it gets its own.
  return std::visit(
      [](auto* value) -> double {
        using T = std::remove_pointer_t<decltype(value)>;
        // This case has to stand before the general one. A bool converts to double without
        // complaint, so without a branch of its own a switch that is on would fall through to the
        // plain conversion and read as 1 in place of -1, with no error to show it. The test is on
        // the exact type: a whole-number field that merely holds 0 or 1, like one declared as
        // SettingType::Byte with default 1, is not a bool if its member has a number type, and
        // reads as 1.
        if constexpr (std::is_same_v<T, bool>) {
          // On is given as -1 and off as 0, so code that uses the result must test for "not 0" and
          // not for "equal to 1" or "above 0". The pair fits with SetSettingNumber, which takes
          // any number other than 0 as on: a switch that is on reads as -1, and writing -1 back
          // turns it on again. The way round is not exact for other numbers, since 1 written to a
          // switch comes back as -1.
          return *value ? -1 : 0;
        } else if constexpr (std::is_same_v<T, std::string>) {
          // Text has no number here, and its content is not parsed: a string field holding "12"
          // gives 0 just as one holding "Tahoma" does. The result cannot be told from a number
          // field that really holds 0, so a caller that may meet both kinds has to look at the
          // record's type or at the FieldRef first. The branch is also what lets the function
          // compile, because a std::string cannot be converted to double in the general case
          // below.
          return 0;
        } else {
          // The remaining types are numbers and keep their value: 36 gives 36.0, and a byte-sized
          // field gives its number, not a character. A float widens without loss, which shows the
          // rounding it already had: ScLine, with its default of 0.6f, reads as about 0.60000002,
          // so comparing the result with the double 0.6 fails. Compare with 0.6f, or within a
          // tolerance. Whole numbers of up to 32 bits fit a double exactly, so the usual
          // comparisons with == hold for them.
          return double(*value);
        }
      },
      field);
}

// Writes a number into the field that a FieldRef points to, if the field's type can take it, and
// tells whether it did. On false the field keeps the value it had, because each refusal returns
// before its assignment; a caller can therefore try a value read from outside and simply stay with
// the old one. The check concerns the type alone and not what the setting means: a volume or a
// mode outside its useful range is stored as long as the type holds it. Narrower limits are up to
// the caller.
bool SetSettingNumber(const FieldRef& field, double value) {
  // The field parameter is const, yet the setting changes: const covers the variant, meaning which
  // pointer it holds, and not the object pointed to. The value is captured by copy and is the same
  // for each version of the lambda. The order of the branches carries meaning: bool and float
  // would both compile in the final, whole-number case but be judged by the wrong rule there, so
  // they are taken out before it. A new pointer type in FieldRef that is neither whole-number nor
  // one of these three needs a branch above the last.
  return std::visit(
      [value](auto* target) -> bool {
        using T = std::remove_pointer_t<decltype(target)>;
        // Zero switches off and any other number switches on: 1, -1, 2 and 0.5 all give true, and
        // negative zero counts as zero. This takes both the -1 that SettingNumber reports and a
        // plain 1. Were bool left to the whole-number case, its limits would be 0 and 1, and the
        // -1 that SettingNumber itself returns for a switch that is on would be refused as too
        // small. The comparison with 0 is explicit so that fractions are not cut to 0 first, as a
        // cast through a whole number would do with 0.5.
        if constexpr (std::is_same_v<T, bool>) {
          *target = value != 0;
          // A switch refuses no number, so true here says nothing about whether the input made
          // sense. NaN compares as different from 0 and turns the switch on, and so does infinity,
          // while the float and whole-number cases below turn both away. A caller that gets its
          // value from a calculation and wants such results rejected for switches too has to test
          // for them before the call.
          return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
          // A text field is left as it is, and the caller learns that the number did not go in;
          // nothing is formatted into digits. Together with the read side this means that copying
          // settings by SettingNumber and SetSettingNumber moves the numbers and switches but
          // loses the text: the read gives 0 and the write is refused. Strings have to be copied
          // through the pointer in the FieldRef itself. The branch is needed for compiling as
          // well, since std::string would not pass the range test or the cast in the final case.
          return false;
        } else if constexpr (std::is_same_v<T, float>) {
          // NaN and both infinities are turned away before the assignment, so that they cannot
          // spread from a setting into later arithmetic. The branch must stay ahead of the
          // whole-number case for two reasons. That case refuses fractions, so 0.6 for ScLine
          // would not go in. Its lower limit would also be wrong: for a float,
          // numeric_limits::min() is the smallest positive normal value and not the most negative
          // one, so 0 and the -30 that is the default of AudioCThold would count as too small.
          if (!std::isfinite(value)) return false;
          *target = float(value);
          // True means the number was accepted, not that it was kept to the last digit. A float
          // holds about seven decimal digits, so 0.1 is stored as the nearest float and
          // SettingNumber then returns about 0.10000000149. Values such as 3, 4, 12, 93 or -30,
          // the defaults of most of the Single records, are held exactly and come back equal. To
          // see whether a setting has changed, compare the new number after turning it into a
          // float too.
          return true;
        } else {
          // Whole numbers within the type's limits pass; nothing is rounded or clamped. For an
          // 8-bit unsigned T the limits are 0 and 255: 36 equals its floor and goes in, 36.5 has
          // floor 36 and is refused, and 256 and -1 fail the limits. NaN fails the first test, as
          // it differs even from itself; infinity equals its floor but fails a limit. The tests
          // must come before the cast, because converting a double that the target type cannot
          // hold is undefined behaviour and might store anything.
          if (value != std::floor(value) || value < double(std::numeric_limits<T>::min()) ||
              value > double(std::numeric_limits<T>::max()))
            return false;
          *target = T(value);
          // Here the field holds the number exactly, since a fraction or an overflow has already
          // led to false. For a type of up to 32 bits, SettingNumber therefore gives back the same
          // number that was passed in, so writing what was read changes nothing. Negative zero is
          // accepted, as it equals its floor and is not below the lower limit, and is stored as
          // plain 0.
          return true;
        }
      },
      field);
}
