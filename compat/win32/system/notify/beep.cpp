/*
 * Plays system beeps as tones through the host audio. Beep refuses frequencies outside 37 to
 * 32767. MessageBeep first hands its type to an optional hook, then picks a tone from the icon
 * bits.
 */
#include "compat/win32/system/notify/beep.h"

#include "compat/host/audio/audio.h"
#include "compat/win32/hook_points.h"

#include <algorithm>

void (*compat::win32::hooks::messageBeep)(UINT) = nullptr;

BOOL Beep(DWORD frequency, DWORD duration)
{
    if (frequency < 37 || frequency > 32767)
        return FALSE;
    // Durations are capped, so a 5000 ms request plays for 2000 ms.
    compat::host::playSystemTone(static_cast<int>(frequency), static_cast<int>(std::min<DWORD>(duration, 2000)));
    return TRUE;
}

BOOL MessageBeep(UINT type)
{
    if (compat::win32::hooks::messageBeep != nullptr)
        compat::win32::hooks::messageBeep(type);
    // Each kind of message its own pitch: errors low, warnings high, the rest between.
    switch (type & 0xF0) {
    case 0x10: compat::host::playSystemTone(440, 200); break;
    case 0x30: compat::host::playSystemTone(880, 120); break;
    default: compat::host::playSystemTone(660, 100); break;
    }
    return TRUE;
}
