// What the song loader does around the event-list builder, for tests and benchmarks: with a
// file open in the MIDI-file component, empty the list, reset the lyrics with their CC31 timing
// mode on, give a file without tempo or division the defaults, set the ms per tick and tempo
// entry 0, then build, sort and convert.
#pragma once

class App;

enum class LoadStage { Built, Sorted, Converted };

// A one-track song has no conversion.
void BuildOpenSong(App& app, LoadStage stage = LoadStage::Converted);
