/*
 * Drives the sound library for the game. The constructor starts it through init and, on failure,
 * clears audioAvailable, after which play answers -1, while loading and music calls still reach
 * the library. Effects are loaded into numbered slots, from an archive's bytes or from disk, and
 * played through play. The music is one stream held in musicStream and musicChannel, cleared by
 * stopMusic and close; its heard volume is recomputed by setMusicVolume, which fadeMusic and
 * update call.
 */
#include "platform/sound/SoundManager.h"

#include "runtime/DebugLog.h"
#include "runtime/containers/Buffer.h"

#include <cmath>

namespace {

constexpr int kDirectX7 = 0x700;

void log(const std::string& text)
{
    DebugLog::instance().log(text);
}

std::uint8_t byteVolume(int volume)
{
    // Clamps before narrowing, so -5 becomes 0 and 300 becomes 255 instead of wrapping.
    return static_cast<std::uint8_t>(volume < 0 ? 0 : volume > 255 ? 255 : volume);
}

} // namespace

const char* fmodErrorText(int code)
{
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    // Negative codes and codes past the table's last entry get a fixed text instead of an
    // out-of-range read.
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0]))
        return "Unknown error";
    return texts[code];
}

SoundManager::SoundManager(int directXVersion, int sampleRate, int channels)
{
    if (FAILED(init(directXVersion, sampleRate, channels))) {
        log("ERROR: Audio is not available.\n");
        log(std::string(fmodErrorText(FSOUND_GetError())) + "\n");
        // Only play checks this flag; the master volume below is set either way.
        audioAvailable = 0;
    }
    FSOUND_SetSFXMasterVolume(sfxVolume);
}

SoundManager::~SoundManager()
{
    close();
}

HRESULT SoundManager::init(int directXVersion, int sampleRate, int channels)
{
    FSOUND_SetHWND(nullptr);
    // A version of 0 keeps the library's default output; any nonzero version below kDirectX7
    // selects WINMM, before FSOUND_Init runs.
    if (directXVersion != 0 && directXVersion < kDirectX7)
        FSOUND_SetOutput(FSOUND_OUTPUT_WINMM);
    if (!FSOUND_Init(sampleRate, channels, FSOUND_INIT_GLOBALFOCUS)) {
        log(std::string(fmodErrorText(FSOUND_GetError())) + "\n");
        return E_FAIL;
    }
    return S_OK;
}

int SoundManager::close()
{
    FSOUND_Close();
    // The stream is not closed separately here; clearing it makes hasMusic report false
    // afterwards.
    musicStream = nullptr;
    musicChannel = -1;
    return 0;
}

HRESULT SoundManager::loadSample(Archive* archive, const std::string& fileName, int slot, unsigned mode)
{
    if (archive && archive->holdsFile(fileName)) {
        Buffer buffer;
        // Any failing step (open, read, empty buffer, memory load) falls through to loading the
        // same name from disk; with FSOUND_LOADMEMORY the name argument carries the bytes and the
        // last argument their length.
        if (archive->openFile(fileName) && archive->readWhole(buffer) && buffer.size > 0 &&
            FSOUND_Sample_Load(slot, reinterpret_cast<const char*>(buffer.data), mode | FSOUND_LOADMEMORY, 0,
                               static_cast<int>(buffer.size)))
            return S_OK;
    }
    if (FSOUND_Sample_Load(slot, fileName.c_str(), mode, 0, 0))
        return S_OK;
    log(std::string(fmodErrorText(FSOUND_GetError())) + " " + fileName + "\n");
    return E_FAIL;
}

int SoundManager::play(int slot, int volume, unsigned loopMode)
{
    if (!audioAvailable)
        return -1;
    FSOUND_SAMPLE* sample = FSOUND_Sample_Get(slot);
    if (!sample) {
        log("ERROR: Sample not found! (" + std::to_string(slot) + ")\n");
        return -1;
    }
    FSOUND_Sample_SetMode(sample, loopMode);
    if (volume == 255)
        return FSOUND_PlaySound(FSOUND_FREE, sample);
    // Starting paused lets the volume be set before anything is heard; at 255 that step is
    // skipped.
    int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    FSOUND_SetVolume(channel, volume);
    FSOUND_SetPaused(channel, 0);
    return channel;
}

int SoundManager::playSample(int slot, int volume)
{
    return play(slot, volume, FSOUND_LOOP_OFF);
}

int SoundManager::playSampleLooped(int slot, int volume)
{
    return play(slot, volume, FSOUND_LOOP_NORMAL);
}

bool SoundManager::stopSound(int channel)
{
    return FSOUND_StopSound(channel) != 0;
}

void SoundManager::setSfxVolume(int volume)
{
    sfxVolume = byteVolume(volume);
    FSOUND_SetSFXMasterVolume(sfxVolume);
}

void SoundManager::setMusicVolume(int volume)
{
    musicVolume = byteVolume(volume);
    // Heard volume is musicVolume times fade, truncated: 200 at fade 0.5 gives 100. Without a
    // stream only the stored value changes.
    if (musicStream)
        FSOUND_SetVolumeAbsolute(musicChannel, static_cast<int>(musicVolume * fade));
}

void SoundManager::fadeMusic(float target, float seconds)
{
    target = target < 0.0f ? 0.0f : target > 1.0f ? 1.0f : target;
    // A fade of no time, or of negative time (which would move away from its target for ever), is
    // done at once.
    if (!(seconds > 0.0f)) {
        fade = fadeTarget = target;
        fadeRate = 0.0f;
        setMusicVolume(musicVolume);
        return;
    }
    fadeTarget = target;
    // Signed rate per second: from 1 to 0 over 2 seconds gives -0.5. The volume only follows as
    // update runs.
    fadeRate = (target - fade) / seconds;
}

void SoundManager::update(float elapsedSeconds)
{
    // Each branch clamps at the target: at fade 0.1, target 0, rate -0.5 and 0.5 s elapsed, fade
    // would reach -0.15 and stops at 0. At the target nothing is sent to the library.
    if (fade < fadeTarget) {
        fade += elapsedSeconds * fadeRate;
        if (fade > fadeTarget)
            fade = fadeTarget;
    } else if (fade > fadeTarget) {
        fade += elapsedSeconds * fadeRate;
        if (fade < fadeTarget)
            fade = fadeTarget;
    } else {
        return;
    }
    setMusicVolume(musicVolume);
}

bool SoundManager::startMusic(const std::string& fileName, unsigned mode)
{
    // One stream at a time; a second start fails until stopMusic or close clears it.
    if (musicStream)
        return false;
    musicStream = FSOUND_Stream_Open(fileName.c_str(), mode, 0, 0);
    if (!musicStream) {
        log("ERROR: Can't open stream!\n");
        return false;
    }
    musicChannel = FSOUND_Stream_Play(FSOUND_FREE, musicStream);
    return musicChannel >= 0;
}

bool SoundManager::playMusicLooping(const std::string& fileName)
{
    return startMusic(fileName, FSOUND_NORMAL | FSOUND_LOOP_NORMAL);
}

bool SoundManager::playMusicOnce(const std::string& fileName)
{
    return startMusic(fileName, FSOUND_NORMAL);
}

bool SoundManager::stopMusic()
{
    if (!musicStream)
        return false;
    // If either call fails, the stream and channel stay recorded and false is returned.
    if (!FSOUND_Stream_Stop(musicStream) || !FSOUND_Stream_Close(musicStream))
        return false;
    musicStream = nullptr;
    musicChannel = -1;
    return true;
}
