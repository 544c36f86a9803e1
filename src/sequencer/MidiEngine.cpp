// Construction of the sequencer. User-interface thread.
#include "sequencer/MidiEngine.h"

#include "app/App.h"
#include "platform/MidiFile.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/ChaseTable.h"
#include "sequencer/EventList.h"
#include "sequencer/SongHooks.h"
#include "sequencer/TickInputs.h"
#include "sequencer/TickNotices.h"
#include "sequencer/modMultimediaTimer.h"

// tickInputs_ stays null here, so tickInputs() and AssertTickThread may run only after
// SetTickInputs.
MidiEngine::MidiEngine(App& app)
    : app_(app),
      midiFile_(std::make_unique<platform::MidiFile>()),
      eventList_(std::make_unique<MidiEventList>()),
      tempoMap_(std::make_unique<TempoMap>()),
      melodyNotes_(std::make_unique<MelodyNoteTable>()),
      hooks_(std::make_unique<SongHooks>()),
      chaseTable_(std::make_unique<ChaseTable>()),
      beatGrid_(std::make_unique<BeatGrid>()),
      tickNotices_(std::make_unique<TickNotices>(app)) {}

// Defaulted here, where the includes complete the types that the header only declares: unique_ptr
// needs them whole to delete them.
MidiEngine::~MidiEngine() = default;

void MidiEngine::SetTickInputs(const TickInputs& inputs) {
  AssertUiThread();
  // Keeps its own copy; a second call destroys the first one, so a reference taken from
  // tickInputs() must not be held across it.
  tickInputs_ = std::make_unique<TickInputs>(inputs);
}

void MidiEngine::AssertTickThread() const { threadRoles_.AssertTickThread(tickInputs_->timer.state()); }
