// The song loader's file steps on a file already open in the MIDI-file component, stopping
// where a test or benchmark wants to look: the list reset for a build, the file's tempo and
// division, the build, the sort, the conversion.
#pragma once

class App;

enum class LoadStage { Built, Sorted, Converted };

// A one-track song has no conversion.
void BuildOpenSong(App& app, LoadStage stage = LoadStage::Converted);
