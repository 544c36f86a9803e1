// Construction of the sequencer. User-interface thread.
#include "sequencer/MidiEngine.h"

#include "app/App.h"

MidiEngine::MidiEngine(App& app) : app_(app) {}

MidiEngine::~MidiEngine() = default;
