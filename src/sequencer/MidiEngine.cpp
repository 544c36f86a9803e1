// Construction of the sequencer. User-interface thread.
#include "sequencer/MidiEngine.h"

#include "app/App.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"

MidiEngine::MidiEngine(App& app)
    : app_(app),
      midiFile_(std::make_unique<platform::MidiFile>()),
      eventList_(std::make_unique<MidiEventList>()),
      tempoMap_(std::make_unique<TempoMap>()),
      melodyNotes_(std::make_unique<MelodyNoteTable>()) {}

MidiEngine::~MidiEngine() = default;
