// Test hooks of the sound library: every sample started is recorded with its later pause and volume,
// and the audio device can be made unavailable.
#include "compat/fmod/sound_system.h"
#include "compat/fmod/testing.h"

#include <atomic>

namespace {

using compat::fmod::Channel;
using compat::fmod::sound;

std::atomic<bool> audioAvailable{true};
std::vector<compat::testing::PlayedSound> played;

bool audioUnavailable()
{
    return !audioAvailable;
}

// Records a sample as it starts and remembers its position in the channel's mark, so later calls
// for that channel update the same record. For example, with three records kept, a new start gets
// mark 3.
void recordSample(int index, Channel& channel, bool started)
{
    if (started) {
        compat::testing::PlayedSound record;
        record.slot = channel.sample->index;
        record.channel = index;
        record.loopMode = channel.sample->loopMode;
        record.startedPaused = record.paused = channel.paused;
        channel.record = static_cast<int>(played.size());
        played.push_back(record);
        return;
    }
    // A mark of -1 means the channel's sample started before the last clear, or no start was
    // recorded, so its pause and volume changes are ignored.
    if (channel.record < 0)
        return;
    compat::testing::PlayedSound& record = played[static_cast<std::size_t>(channel.record)];
    record.paused = channel.paused;
    record.volume = channel.volume;
}

// The comma expression sets both hook pointers when this file's statics are initialised, so the
// hooks are in place before any test runs.
[[maybe_unused]] const bool installed =
    (compat::fmod::hooks::audioUnavailable = audioUnavailable, compat::fmod::hooks::sampleChanged = recordSample, true);

} // namespace

namespace compat::testing {

void setAudioAvailable(bool available)
{
    audioAvailable = available;
}

const std::vector<PlayedSound>& playedSounds()
{
    return played;
}

void clearPlayedSounds()
{
    played.clear();
    // Resetting the marks keeps later changes from indexing past the emptied list.
    for (Channel& channel : sound().channels)
        channel.record = -1;
}

const MusicState& musicState()
{
    compat::fmod::SoundSystem& s = sound();
    // Channels whose sound has ended are freed first, then the music state is returned.
    for (std::size_t index = 0; index < s.channels.size(); ++index)
        compat::fmod::busyChannel(static_cast<int>(index));
    return s.music;
}

int sfxMasterVolume()
{
    return sound().sfxMaster;
}

int deviceChannelVolume(int channel)
{
    Channel* busy = compat::fmod::busyChannel(channel);
    // -1 when nothing plays on that channel.
    return busy ? busy->deviceVolume : -1;
}

} // namespace compat::testing
