// Channel muting, the three fixed covers and the cover list. User-interface thread, while the
// tick may run on its own: a channel's mute flag is set before its sounding notes are
// released, so that the tick sends it no new note in between.
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "sequencer/MidiEngine.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kMelodyChannel = 4;

// The cover list's texts, presets 0 to 10.
constexpr int kCoverTexts[] = {182, 183, 184, 185, 186, 187, 188, 348, 349, 400, 401};

// True when an element of the comma-separated list is the channel's number. Elements are read
// as numbers ("04" and " 4" name channel 4); one that is no number names no channel.
bool ListNames(std::string_view list, int channel) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view element = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) element.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), value);
    if (error == std::errc() && end != element.data() && value == channel) return true;
  }
  return false;
}

}  // namespace

void MidiEngine::MuteChannel(int channel) {
  app_.channelOverrides().Channel(channel).Mute = -1;
  display_->ChannelMuteShown(channel, true);
}

void MidiEngine::UnmuteChannel(int channel) {
  app_.channelOverrides().Channel(channel).Mute = 0;
  display_->ChannelMuteShown(channel, false);
}

void MidiEngine::MuteAndRelease(int channel) {
  MuteChannel(channel);
  ReleaseChannelNotes(channel);
}

void MidiEngine::UnmuteAllChannels() {
  for (int channel = 1; channel <= 16; ++channel) UnmuteChannel(channel);
}

void MidiEngine::CoverBassAndDrums() {
  for (int channel = 1; channel <= 16; ++channel)
    channel == 2 || channel == 10 ? UnmuteChannel(channel) : MuteAndRelease(channel);
}

void MidiEngine::CoverDrumsOnly() {
  for (int channel = 1; channel <= 16; ++channel) channel == 10 ? UnmuteChannel(channel) : MuteAndRelease(channel);
}

void MidiEngine::CoverMelodyOnly() {
  for (int channel = 1; channel <= 16; ++channel)
    channel == kMelodyChannel ? UnmuteChannel(channel) : MuteAndRelease(channel);
}

void MidiEngine::MuteChannelList(const std::string& list) {
  for (int channel = 1; channel <= 16; ++channel) {
    const bool listed = ListNames(list, channel);
    if (listed) MuteChannel(channel);
    else UnmuteChannel(channel);
    if (channel == kMelodyChannel) display_->MelodyMuteShown(listed);
    if (listed) ReleaseChannelNotes(channel);
  }
}

void MidiEngine::SetMelodyFlagFromList(const std::string& list) {
  const bool melodyOff = ListNames(list, kMelodyChannel);
  app_.songSettings().NextSongMelodyOff = melodyOff ? -1 : 0;
  display_->NextSongMelodyShown(melodyOff);
}

void MidiEngine::FillCoverCombo() {
  std::vector<std::string> names;
  for (int text : kCoverTexts) names.push_back(app_.LangText(text));
  display_->CoverNamesShown(names);
}
