// The sound library over the host's audio device. Channels are numbered 0 .. maxChannels - 1 and
// shared by samples and the music stream, as the game expects; a sample started paused is held here
// and reaches the device only when it is unpaused, so that the volume set in between is the first
// thing heard. Effect volumes are scaled by the effects master volume, absolute ones (the music's)
// are not.
#include "compat/fmod/fmod.h"
#include "compat/fmod/sound_system.h"

#include "compat/win32/path.h"

#include <cstdio>

// Both hooks start null, which means no hook: the device opens normally and no change is reported.
bool (*compat::fmod::hooks::audioUnavailable)() = nullptr;
void (*compat::fmod::hooks::sampleChanged)(int, compat::fmod::Channel&, bool) = nullptr;

using compat::fmod::Channel;
using compat::fmod::SoundSystem;
using compat::fmod::sound;
using compat::fmod::busyChannel;

compat::fmod::SoundSystem& compat::fmod::sound()
{
    // A function-local static, built on first use and shared by every call below.
    static SoundSystem system;
    return system;
}

namespace {

using compat::host::AudioDevice;

// Tells the watching hook, if any, that the sample on a channel started or changed.
void watch(int index, Channel& channel, bool started)
{
    if (compat::fmod::hooks::sampleChanged != nullptr)
        compat::fmod::hooks::sampleChanged(index, channel, started);
}

// The one thing a player without a sound card hears about it, on the terminal, once a run: the
// game's own log keeps the details.
void sayRunningSilently(const std::string& reason)
{
    // A process-wide flag, so later failed inits stay silent on the terminal.
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(stderr, "No audio device could be opened (%s): the game runs without sound.\n", reason.c_str());
    std::fflush(stderr);
}

// Sets the last error; for the false/null/-1 answers.
template <class T> T fail(int code, T result)
{
    // The result type follows the second argument, which is why pointer callers cast nullptr to
    // the exact pointer type.
    sound().error = code;
    return result;
}

int clampVolume(int volume)
{
    // For example 300 gives 255 and -5 gives 0.
    return volume < 0 ? 0 : volume > 255 ? 255 : volume;
}

int toDeviceVolume(int volume)
{
    // Scales 0..255 onto 0..kFullVolume, and adding 127 before dividing rounds to the nearest
    // step. 255 maps exactly to kFullVolume and 0 to 0.
    return (clampVolume(volume) * AudioDevice::kFullVolume + 127) / 255;
}

// Frees channels whose sound has ended.
void refresh(Channel& channel, int index)
{
    SoundSystem& s = sound();
    // A sample held paused was never started, so it is not asked about and keeps its channel.
    if (channel.use == Channel::Use::Sample && channel.started && !s.device->isPlaying(index))
        channel = Channel();
    if (channel.use == Channel::Use::Stream && !s.device->isMusicPlaying()) {
        // A stream that ended loses its channel back-link and the music state stops counting as
        // playing before the slot is freed.
        channel.stream->channel = -1;
        s.music.playing = false;
        channel = Channel();
    }
}

} // namespace

Channel* compat::fmod::busyChannel(int index)
{
    // Out-of-range and free channels both give null; the refresh first means a sound that has
    // ended counts as free.
    SoundSystem& s = sound();
    if (index < 0 || index >= static_cast<int>(s.channels.size()))
        return nullptr;
    Channel& channel = s.channels[static_cast<std::size_t>(index)];
    refresh(channel, index);
    return channel.use == Channel::Use::Free ? nullptr : &channel;
}

namespace {

// The channel to start on: the one asked for (stopping what plays there), or the first free one.
int claimChannel(int wanted)
{
    SoundSystem& s = sound();
    int count = static_cast<int>(s.channels.size());
    // An explicit channel outside the table gives -1; inside it, whatever plays there is stopped
    // and the channel is taken.
    if (wanted != FSOUND_FREE) {
        if (wanted < 0 || wanted >= count)
            return -1;
        FSOUND_StopSound(wanted);
        return wanted;
    }
    // The lowest free index wins; -1 when every channel is busy.
    for (int index = 0; index < count; ++index) {
        if (!busyChannel(index))
            return index;
    }
    return -1;
}

void applyVolume(Channel& channel, int index)
{
    SoundSystem& s = sound();
    // For example, volume 200 with sfxMaster 128 is heard at 200 * 128 / 255 = 100 in integer
    // arithmetic.
    int heard = channel.absolute ? channel.volume : channel.volume * s.sfxMaster / 255;
    channel.deviceVolume = toDeviceVolume(heard);
    // A sample not yet started only keeps deviceVolume, and startOnDevice passes that value to
    // play once the sample is unpaused.
    if (channel.use == Channel::Use::Stream)
        s.device->setMusicVolume(channel.deviceVolume);
    else if (channel.started)
        s.device->setVolume(index, channel.deviceVolume);
}

bool startOnDevice(Channel& channel, int index)
{
    // The flag is set even if play fails; each caller then resets the channel.
    channel.started = true;
    return sound().device->play(index, *channel.sample->clip, channel.loop, channel.deviceVolume);
}

void stopChannel(Channel& channel, int index)
{
    SoundSystem& s = sound();
    // Only a started sample reached the device; a paused one that was held needs no device call.
    if (channel.use == Channel::Use::Sample && channel.started)
        s.device->stop(index);
    if (channel.use == Channel::Use::Stream) {
        s.device->stopMusic();
        channel.stream->channel = -1;
        s.music.playing = false;
    }
    channel = Channel();
}

} // namespace

signed char FSOUND_SetHWND(void*)
{
    // Only refuses once the system is initialised; before that the argument is ignored.
    return sound().initialised ? fail(FMOD_ERR_BUSY, 0) : 1;
}

signed char FSOUND_SetOutput(int)
{
    return sound().initialised ? fail(FMOD_ERR_BUSY, 0) : 1;
}

signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int)
{
    SoundSystem& s = sound();
    // A second Init closes first, so every channel, sample and stream from the first one is
    // dropped.
    if (s.initialised)
        FSOUND_Close();
    if (mixRate <= 0 || maxChannels <= 0 || maxChannels > 256)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    std::string reason = "audio made unavailable";
    std::unique_ptr<AudioDevice> device;
    // The preset reason covers the hook case; otherwise the open call may replace it with its own.
    if (compat::fmod::hooks::audioUnavailable == nullptr || !compat::fmod::hooks::audioUnavailable())
        device = compat::host::openAudioDevice(mixRate, maxChannels, reason);
    // On failure the system stays uninitialised and the device left by the last Close is kept.
    if (!device) {
        sayRunningSilently(reason);
        return fail(FMOD_ERR_INIT, 0);
    }
    s.device = std::move(device);
    s.channels.assign(static_cast<std::size_t>(maxChannels), Channel());
    s.initialised = true;
    s.error = FMOD_ERR_NONE;
    return 1;
}

void FSOUND_Close()
{
    SoundSystem& s = sound();
    // Channels are stopped before streams are freed, because stopping a stream channel writes
    // through its stream pointer.
    for (std::size_t index = 0; index < s.channels.size(); ++index)
        stopChannel(s.channels[index], static_cast<int>(index));
    s.channels.clear();
    s.samples.clear();
    s.streams.clear();
    s.music = compat::fmod::MusicState();
    // The silent device replaces the real one rather than leaving none.
    s.device = compat::host::silentAudioDevice();
    s.initialised = false;
}

int FSOUND_GetError()
{
    return sound().error;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* nameOrData, unsigned int mode, int, int length)
{
    SoundSystem& s = sound();
    if (!s.initialised)
        return fail(FMOD_ERR_UNINITIALIZED, static_cast<FSOUND_SAMPLE*>(nullptr));
    if (!nameOrData || index < FSOUND_FREE)
        return fail(FMOD_ERR_INVALID_PARAM, static_cast<FSOUND_SAMPLE*>(nullptr));
    // FSOUND_FREE picks the lowest slot number not yet used; for example with 0, 1 and 3 taken it
    // picks 2.
    if (index == FSOUND_FREE) {
        index = 0;
        while (s.samples.count(index))
            ++index;
    }
    std::unique_ptr<compat::host::AudioClip> clip;
    // A memory load needs a positive length and the data is handed to the device as is.
    if (mode & FSOUND_LOADMEMORY) {
        if (length <= 0)
            return fail(FMOD_ERR_INVALID_PARAM, static_cast<FSOUND_SAMPLE*>(nullptr));
        clip = s.device->loadClip(nameOrData, static_cast<std::size_t>(length));
    } else {
        std::string path = compat::hostPath(nameOrData);
        clip = s.device->loadClipFile(path);
        // Only a load that failed asks why: a file that does not open is not found, one that opens is in a
        // format the device does not play. A sound that loads is opened once.
        if (!clip) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (!file)
                return fail(FMOD_ERR_FILE_NOTFOUND, static_cast<FSOUND_SAMPLE*>(nullptr));
            std::fclose(file);
        }
    }
    // Both a memory load the device refused and a file that opens but will not load end here as a
    // format error.
    if (!clip)
        return fail(FMOD_ERR_FILE_FORMAT, static_cast<FSOUND_SAMPLE*>(nullptr));

    // A slot that is reloaded stops the channels that play its old sample.
    auto old = s.samples.find(index);
    // The old sample is freed when its slot is reassigned below, so every channel still pointing
    // at it is stopped first.
    if (old != s.samples.end()) {
        for (std::size_t channel = 0; channel < s.channels.size(); ++channel) {
            if (s.channels[channel].sample == old->second.get())
                stopChannel(s.channels[channel], static_cast<int>(channel));
        }
    }
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    sample->index = index;
    // Any mode without the normal-loop bit loads as not looping.
    sample->loopMode = (mode & FSOUND_LOOP_NORMAL) ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF;
    sample->clip = std::move(clip);
    FSOUND_SAMPLE* result = sample.get();
    s.samples[index] = std::move(sample);
    return result;
}

FSOUND_SAMPLE* FSOUND_Sample_Get(int index)
{
    SoundSystem& s = sound();
    auto found = s.samples.find(index);
    if (found == s.samples.end())
        return fail(FMOD_ERR_INVALID_PARAM, static_cast<FSOUND_SAMPLE*>(nullptr));
    return found->second.get();
}

signed char FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, unsigned int mode)
{
    if (!sample)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    // A mode with neither bit leaves the loop setting as it was. Channels already playing keep the
    // loop they copied when they started.
    if (mode & FSOUND_LOOP_NORMAL)
        sample->loopMode = FSOUND_LOOP_NORMAL;
    else if (mode & FSOUND_LOOP_OFF)
        sample->loopMode = FSOUND_LOOP_OFF;
    return 1;
}

int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT*, signed char startPaused)
{
    SoundSystem& s = sound();
    if (!s.initialised)
        return fail(FMOD_ERR_UNINITIALIZED, -1);
    if (!sample)
        return fail(FMOD_ERR_INVALID_PARAM, -1);
    int index = claimChannel(channel);
    if (index < 0)
        return fail(channel == FSOUND_FREE ? FMOD_ERR_CHANNEL_ALLOC : FMOD_ERR_INVALID_PARAM, -1);

    Channel& slot = s.channels[static_cast<std::size_t>(index)];
    slot = Channel();
    slot.use = Channel::Use::Sample;
    slot.sample = sample;
    slot.loop = sample->loopMode == FSOUND_LOOP_NORMAL;
    slot.paused = startPaused != 0;
    // The volume is worked out before the device hears anything, so a held sample starts at the
    // volume set while it was paused.
    applyVolume(slot, index);

    // The watcher is told before the device start, so it sees the channel even when the start then
    // fails.
    watch(index, slot, true);

    // A sample started paused stays off the device until FSOUND_SetPaused unpauses it.
    if (!slot.paused && !startOnDevice(slot, index)) {
        slot = Channel();
        return fail(FMOD_ERR_PLAY, -1);
    }
    return index;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    return FSOUND_PlaySoundEx(channel, sample, nullptr, 0);
}

signed char FSOUND_StopSound(int channel)
{
    Channel* busy = busyChannel(channel);
    if (!busy)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    stopChannel(*busy, channel);
    return 1;
}

signed char FSOUND_SetPaused(int channel, signed char paused)
{
    Channel* busy = busyChannel(channel);
    if (!busy)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    SoundSystem& s = sound();
    busy->paused = paused != 0;
    watch(channel, *busy, false);
    // A stream only records the flag here and the device is not told. A held sample starts on its
    // first unpause, and a started one is paused or resumed on the device.
    if (busy->use == Channel::Use::Sample) {
        if (!busy->started) {
            if (!busy->paused && !startOnDevice(*busy, channel)) {
                *busy = Channel();
                return fail(FMOD_ERR_PLAY, 0);
            }
        } else {
            s.device->setPaused(channel, busy->paused);
        }
    }
    return 1;
}

namespace {

signed char setChannelVolume(int channel, int volume, bool absolute)
{
    Channel* busy = busyChannel(channel);
    if (!busy)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    SoundSystem& s = sound();
    busy->volume = clampVolume(volume);
    busy->absolute = absolute;
    applyVolume(*busy, channel);
    watch(channel, *busy, false);
    if (busy->use == Channel::Use::Stream)
        s.music.volume = absolute ? busy->volume : busy->volume * s.sfxMaster / 255;
    return 1;
}

} // namespace

signed char FSOUND_SetVolume(int channel, int volume)
{
    return setChannelVolume(channel, volume, false);
}

signed char FSOUND_SetVolumeAbsolute(int channel, int volume)
{
    return setChannelVolume(channel, volume, true);
}

void FSOUND_SetSFXMasterVolume(int volume)
{
    SoundSystem& s = sound();
    s.sfxMaster = clampVolume(volume);
    // Only non-absolute channels follow the master volume; absolute ones keep theirs.
    for (std::size_t index = 0; index < s.channels.size(); ++index) {
        Channel* busy = busyChannel(static_cast<int>(index));
        if (busy && !busy->absolute)
            applyVolume(*busy, static_cast<int>(index));
    }
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* nameOrData, unsigned int mode, int, int)
{
    SoundSystem& s = sound();
    if (!s.initialised)
        return fail(FMOD_ERR_UNINITIALIZED, static_cast<FSOUND_STREAM*>(nullptr));
    // Memory streams are refused; the file is opened once only to tell a missing file from one the
    // device cannot play.
    if (!nameOrData || (mode & FSOUND_LOADMEMORY))
        return fail(FMOD_ERR_INVALID_PARAM, static_cast<FSOUND_STREAM*>(nullptr));
    std::string path = compat::hostPath(nameOrData);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return fail(FMOD_ERR_FILE_NOTFOUND, static_cast<FSOUND_STREAM*>(nullptr));
    std::fclose(file);
    std::unique_ptr<compat::host::AudioMusic> music = s.device->openMusic(path);
    if (!music)
        return fail(FMOD_ERR_FILE_FORMAT, static_cast<FSOUND_STREAM*>(nullptr));
    auto stream = std::make_unique<FSOUND_STREAM>();
    stream->fileName = nameOrData;
    stream->mode = mode;
    stream->music = std::move(music);
    s.streams.push_back(std::move(stream));
    return s.streams.back().get();
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    SoundSystem& s = sound();
    if (!s.initialised)
        return fail(FMOD_ERR_UNINITIALIZED, -1);
    if (!stream)
        return fail(FMOD_ERR_INVALID_PARAM, -1);
    // The device has one music: another stream that plays is stopped first.
    for (std::size_t index = 0; index < s.channels.size(); ++index) {
        if (s.channels[index].use == Channel::Use::Stream)
            stopChannel(s.channels[index], static_cast<int>(index));
    }
    int index = claimChannel(channel);
    if (index < 0)
        return fail(channel == FSOUND_FREE ? FMOD_ERR_CHANNEL_ALLOC : FMOD_ERR_INVALID_PARAM, -1);
    Channel& slot = s.channels[static_cast<std::size_t>(index)];
    slot = Channel();
    slot.use = Channel::Use::Stream;
    slot.stream = stream;
    slot.started = true;
    applyVolume(slot, index);
    if (!s.device->playMusic(*stream->music, (stream->mode & FSOUND_LOOP_NORMAL) != 0)) {
        slot = Channel();
        return fail(FMOD_ERR_PLAY, -1);
    }
    // The back-links let a stop or refresh find this stream's channel and mark the music as
    // stopped.
    stream->channel = index;
    s.music.fileName = stream->fileName;
    s.music.channel = index;
    s.music.playing = true;
    // Stays -1 until a volume call on this channel records the heard volume.
    s.music.volume = -1;
    return index;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    SoundSystem& s = sound();
    if (!stream)
        return fail(FMOD_ERR_INVALID_PARAM, 0);
    // A negative channel means the stream is not playing and there is nothing to stop.
    if (stream->channel >= 0)
        stopChannel(s.channels[static_cast<std::size_t>(stream->channel)], stream->channel);
    return 1;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    SoundSystem& s = sound();
    for (auto it = s.streams.begin(); it != s.streams.end(); ++it) {
        if (it->get() == stream) {
            FSOUND_Stream_Stop(stream);
            // The music state is cleared only if it still names this stream's file.
            if (s.music.fileName == stream->fileName)
                s.music = compat::fmod::MusicState();
            // Erasing frees the stream, so the caller's pointer must not be used again.
            s.streams.erase(it);
            return 1;
        }
    }
    // A pointer this system did not hand out, or one already closed, is refused.
    return fail(FMOD_ERR_INVALID_PARAM, 0);
}

int FSOUND_GetChannelsPlaying()
{
    int playing = 0;
    for (std::size_t index = 0; index < sound().channels.size(); ++index) {
        Channel* busy = busyChannel(static_cast<int>(index));
        // Paused channels are not counted, including samples held before their first start.
        if (busy && !busy->paused)
            ++playing;
    }
    return playing;
}

float FSOUND_GetCPUUsage()
{
    // Always reports no processor use.
    return 0.0f;
}
