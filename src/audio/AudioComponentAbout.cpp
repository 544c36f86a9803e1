// The audio component's about box text: our engine and the libraries under it, with the
// versions this run is linked against. User-interface thread.
#include <lame/lame.h>
#include <mpg123.h>
#include <portaudio.h>
#include <rubberband/RubberBandStretcher.h>
#include <samplerate.h>
#include <sndfile.h>
#include <soundtouch/SoundTouch.h>

#include <string>

#include "audio/AudioComponent.h"
#include "audio/FluidSynthCalls.h"

namespace audio {

std::string AudioComponent::AboutText() {
  const PaVersionInfo* portAudio = Pa_GetVersionInfo();
  std::string text = "Lyravox audio engine: players, mixer and outputs\n\n";
  text += std::string(portAudio && portAudio->versionText ? portAudio->versionText : "PortAudio") + "\n";
  text += "mpg123 API " + std::to_string(MPG123_API_VERSION) + "\n";
  text += std::string(sf_version_string()) + "\n";
  text += "Rubber Band " RUBBERBAND_VERSION "\n";
  text += "SoundTouch " + std::string(soundtouch::SoundTouch::getVersionString()) + "\n";
  text += std::string(src_get_version()) + "\n";
  const FluidCalls* fluid = FluidLibrary();
  text += fluid ? "FluidSynth " + std::string(fluid->version_str()) + "\n" : "FluidSynth: not installed\n";
  text += "LAME " + std::string(get_lame_version()) + "\n";
  return text;
}

}  // namespace audio
