// The audio component's set-up for the run: the output system, the players' devices, step
// lengths, volumes, gain stages, equaliser and effects, and the metronome samples. Run at the
// start and again when the options change the audio devices. User-interface thread.
#pragma once

class App;

class EffettiGrafici {
 public:
  explicit EffettiGrafici(App& app) : app_(app) {}

  void SetUpAudioPlayers();
  // Releases the devices and sets the players up again under the waiting window; the players
  // keep what they hold, and a playing deck goes on where it was.
  void RestartAudioPlayers();
  // When the main output plays through JACK: the decks and the synthesizer stream on it.
  void OpenAsioOutput();

 private:
  void ChooseOutputSystem();
  void ApplySmoothingSettings();
  void RoutePlayers();

  App& app_;
};
