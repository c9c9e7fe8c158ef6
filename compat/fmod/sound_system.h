// What the sound library keeps: its channels, samples and streams, and the music as the device has it.
// Private to compat/fmod, shared by the library and its test hooks.
#pragma once

#include "compat/fmod/fmod.h"
#include "compat/host/audio/audio.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FSOUND_SAMPLE {
    int index = 0;
    unsigned loopMode = FSOUND_LOOP_OFF;
    std::unique_ptr<compat::host::AudioClip> clip;
};

struct FSOUND_STREAM {
    std::string fileName;
    unsigned mode = 0;
    int channel = -1;
    std::unique_ptr<compat::host::AudioMusic> music;
};

namespace compat::fmod {

struct Channel {
    enum class Use { Free, Sample, Stream };
    Use use = Use::Free;
    FSOUND_SAMPLE* sample = nullptr;
    FSOUND_STREAM* stream = nullptr;
    bool loop = false;
    bool paused = false;
    bool started = false; // reached the device (a sample started paused has not yet)
    bool absolute = false;
    int volume = 255;
    int deviceVolume = compat::host::AudioDevice::kFullVolume;
    int record = -1; // the watching hook's mark for the sample started here
};

// The music stream as the device has it: the file, its channel, whether it plays, and the last
// absolute volume (0..255) given to its channel (-1 while none was given).
struct MusicState {
    std::string fileName;
    int channel = -1;
    bool playing = false;
    int volume = -1;
};

struct SoundSystem {
    bool initialised = false;
    int error = FMOD_ERR_NONE;
    int sfxMaster = 255;
    std::unique_ptr<compat::host::AudioDevice> device = compat::host::silentAudioDevice();
    std::map<int, std::unique_ptr<FSOUND_SAMPLE>> samples;
    std::vector<std::unique_ptr<FSOUND_STREAM>> streams;
    std::vector<Channel> channels;
    MusicState music;
};

// The program's one sound system, made at first use with a silent device and destroyed at exit.
SoundSystem& sound();
// The channel at `index` while something plays there (freeing it first when its sound has ended).
Channel* busyChannel(int index);

// Where a test program takes over (see compat/win32/hook_points.h): null in the game.
namespace hooks {

// True: FSOUND_Init fails as it does on a machine without audio.
extern bool (*audioUnavailable)();
// Told of every sample started on channel `index` (started) and of every later change of its pause or
// volume.
extern void (*sampleChanged)(int index, Channel& channel, bool started);

} // namespace hooks

} // namespace compat::fmod
