// Song files the import tests analyse: MIDI songs with names, keys and tempos where the
// analysis looks for them, and tagged MP3s and WAVs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SmfBuilder;

// A MIDI song: a conductor track that `conductor` fills, then a track of `notes` notes (two
// events each); each track ends with its end-of-track event.
std::string MidiSong(const std::function<void(SmfBuilder&)>& conductor = {}, int notes = 4);
// A SysEx text event of the format the analysis reads: manufacturer bytes, the code, the
// text and two closing bytes.
std::string SysExText(uint8_t code, const std::string& text);
// A short silent MP3, encoded once per process; empty when it cannot be made.
const std::string& SilentMp3();
// An ID3v2.3 text frame (Latin-1).
std::string TextFrame(const char* id, const std::string& text);
// An ID3v1 tag of title and artist.
std::string Id3v1(const std::string& title, const std::string& artist);
// Writes a WAV with a RIFF INFO list of title and artist (Latin-1).
void WriteWavWithInfo(const std::string& path, const std::string& title, const std::string& artist);
