// Where the main window's audio-event handlers reach the decks' analyses. User-interface
// thread.
#include "app/App.h"
#include "audio/AudioComponent.h"
#include "audio/DJmod.h"
#include "mainwindow/Mainw.h"

void DJmod::AssignDeckHooks(App& app) {
  if (!app.MainwLoaded()) return;
  ExportHooks& hooks = app.mainw().TransportHooks;
  hooks.DiscardWaveform = [&app](int player) { app.audioComponent().DetectBpm(int16_t(player)); };
  hooks.ResetWaveform = [&app](int deck) { app.audioComponent().StopWaveform(int16_t(deck)); };
}
