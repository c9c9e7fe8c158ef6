// Test hooks of the sound library: make the audio device unavailable, and read back what was played,
// so that tests check the sound a player would hear without listening to it. Defined only in the test
// programs (fmod_testing.cpp).
#pragma once

#include "compat/fmod/sound_system.h"

#include <string>
#include <vector>

namespace compat::testing {

// While false, FSOUND_Init fails with FMOD_ERR_INIT as it does on a machine without audio.
void setAudioAvailable(bool available);

// One started sample: its slot, channel, the loop mode it was started with, whether it was started
// paused and is paused now, and the last volume (0..255) set on its channel.
struct PlayedSound {
    int slot = -1;
    int channel = -1;
    unsigned loopMode = 0;
    int volume = 255;
    bool startedPaused = false;
    bool paused = false;
};

// The music stream as the device has it (see compat::fmod::MusicState).
using MusicState = compat::fmod::MusicState;

// Every sample started since the last clear, oldest first.
const std::vector<PlayedSound>& playedSounds();
void clearPlayedSounds();
const MusicState& musicState();
int sfxMasterVolume();
// The mixer volume (0..128) a channel is playing at now.
int deviceChannelVolume(int channel);

} // namespace compat::testing
