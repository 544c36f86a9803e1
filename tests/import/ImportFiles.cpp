/*
 * Builds small song files and tag bytes, so that a test states just the names, tempos and codes it
 * is about. SysExText makes events for the callback that fills MidiSong's first track, and the tag
 * helpers return bytes to be joined before or after those of SilentMp3.
 */
#include "import/ImportFiles.h"

#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include "platform/Mp3Encoder.h"
#include "support/AudioFiles.h"
#include "support/Id3Builder.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

std::string MidiSong(const std::function<void(SmfBuilder&)>& conductor, int notes) {
  SmfBuilder smf;
  smf.Track();
  if (conductor) conductor(smf);
  smf.Track();
  for (int i = 0; i < notes; ++i) smf.NoteOn(0, 1, 60, 100).NoteOff(120, 1, 60);
  return smf.Bytes();
}

std::string SysExText(uint8_t code, const std::string& text) {
  // The length keeps the zero bytes: the literal starts with one.
  return std::string("\x00\x20\x24\x00", 4) + char(code) + text + "\x01\xF7";
}

const std::string& SilentMp3() {
  // A failed encoding is kept as well and is not tried again.
  static const std::string bytes = [] {
    TempFolder folder;
    WriteConstantWav(folder.file("s.wav"), 4410, 0.0f);
    std::string error;
    if (!platform::EncodeWavToMp3(folder.file("s.wav"), folder.file("s.mp3"), 9, &error)) return std::string();
    return ReadFileBytes(folder.file("s.mp3"));
  }();
  return bytes;
}

std::string TextFrame(const char* id, const std::string& text) {
  return id3::Frame(id, std::string(1, '\0') + id3::EncodeText(text, id3::Latin1));
}

std::string Id3v1(const std::string& title, const std::string& artist) {
  auto field = [](std::string text, size_t size) {
    // Cuts or pads to the fixed width, which brings the tag to its 128 bytes.
    text.resize(size, '\0');
    return text;
  };
  return "TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field("", 4) + field("", 30) + '\xFF';
}

void WriteWavWithInfo(const std::string& path, const std::string& title, const std::string& artist) {
  WriteConstantWav(path, 4410, 0.0f);
  TagLib::RIFF::WAV::File file(path.c_str(), false);
  file.InfoTag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
  file.InfoTag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
  file.save();
}
