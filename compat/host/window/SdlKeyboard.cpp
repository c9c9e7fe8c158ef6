// The key table of the SDL host: SDL's keys and the Windows virtual-key codes the game reads, one
// table for both ways.
#include "compat/host/window/SdlWindowHost.h"

namespace compat::host {

namespace {

// One row serves both directions; several SDL keys share one virtual-key code (both Shifts, both
// Controls, both Alts, keypad Enter with Return), so the reverse lookup gets the first such row.
struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// SDL key -> Windows virtual-key code; letters and digits are handled apart.
const KeyPair keyTable[] = {
    {SDLK_BACKSPACE, vk::kBack},
    {SDLK_TAB, vk::kTab},
    {SDLK_RETURN, vk::kReturn},
    {SDLK_KP_ENTER, vk::kReturn},
    {SDLK_LSHIFT, vk::kShift},
    {SDLK_RSHIFT, vk::kShift},
    {SDLK_LCTRL, vk::kControl},
    {SDLK_RCTRL, vk::kControl},
    {SDLK_LALT, vk::kMenu},
    {SDLK_RALT, vk::kMenu},
    {SDLK_PAUSE, vk::kPause},
    {SDLK_CAPSLOCK, vk::kCapital},
    {SDLK_ESCAPE, vk::kEscape},
    {SDLK_SPACE, vk::kSpace},
    {SDLK_PAGEUP, vk::kPrior},
    {SDLK_PAGEDOWN, vk::kNext},
    {SDLK_END, vk::kEnd},
    {SDLK_HOME, vk::kHome},
    {SDLK_LEFT, vk::kLeft},
    {SDLK_UP, vk::kUp},
    {SDLK_RIGHT, vk::kRight},
    {SDLK_DOWN, vk::kDown},
    {SDLK_INSERT, vk::kInsert},
    {SDLK_DELETE, vk::kDelete},
    {SDLK_KP_0, vk::kNumpad0},
    {SDLK_KP_1, vk::kNumpad0 + 1},
    {SDLK_KP_2, vk::kNumpad0 + 2},
    {SDLK_KP_3, vk::kNumpad0 + 3},
    {SDLK_KP_4, vk::kNumpad0 + 4},
    {SDLK_KP_5, vk::kNumpad0 + 5},
    {SDLK_KP_6, vk::kNumpad0 + 6},
    {SDLK_KP_7, vk::kNumpad0 + 7},
    {SDLK_KP_8, vk::kNumpad0 + 8},
    {SDLK_KP_9, vk::kNumpad0 + 9},
    {SDLK_KP_MULTIPLY, vk::kMultiply},
    {SDLK_KP_PLUS, vk::kAdd},
    {SDLK_KP_MINUS, vk::kSubtract},
    {SDLK_KP_PERIOD, vk::kDecimal},
    {SDLK_KP_DIVIDE, vk::kDivide},
    {SDLK_F1, vk::kF1},
    {SDLK_F2, vk::kF1 + 1},
    {SDLK_F3, vk::kF1 + 2},
    {SDLK_F4, vk::kF1 + 3},
    {SDLK_F5, vk::kF1 + 4},
    {SDLK_F6, vk::kF1 + 5},
    {SDLK_F7, vk::kF1 + 6},
    {SDLK_F8, vk::kF1 + 7},
    {SDLK_F9, vk::kF1 + 8},
    {SDLK_F10, vk::kF1 + 9},
    {SDLK_F11, vk::kF1 + 10},
    {SDLK_F12, vk::kF1 + 11},
    {SDLK_SEMICOLON, vk::kOem1},
    {SDLK_EQUALS, vk::kOemPlus},
    {SDLK_COMMA, vk::kOemComma},
    {SDLK_MINUS, vk::kOemMinus},
    {SDLK_PERIOD, vk::kOemPeriod},
    {SDLK_SLASH, vk::kOem2},
    {SDLK_BACKQUOTE, vk::kOem3},
    {SDLK_LEFTBRACKET, vk::kOem4},
    {SDLK_BACKSLASH, vk::kOem5},
    {SDLK_RIGHTBRACKET, vk::kOem6},
    {SDLK_QUOTE, vk::kOem7},
};

} // namespace

int sdl::virtualKeyOf(SDL_Keycode key)
{
    // SDL names letters by their lower-case character and the game reads the upper-case one:
    // SDLK_c is 'a' + 2, so it gives 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    // The digit keys' codes equal their characters in both systems, so '7' stays '7'.
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // Anything else is a linear search of the table, in its order.
    for (const KeyPair& pair : keyTable)
        if (pair.sdl == key)
            return pair.vk;
    // 0 marks a key the game has no code for; translate drops such key events.
    return 0;
}

std::int32_t sdlKeyOf(int vk)
{
    // Reverse of the letter rule: 'C' gives SDLK_a + 2, the lower-case key.
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + (vk - '0');
    // The first matching row wins, so vk::kShift gives SDLK_LSHIFT and vk::kReturn gives
    // SDLK_RETURN, never the right-hand or keypad key.
    for (const KeyPair& pair : keyTable)
        if (pair.vk == vk)
            return pair.sdl;
    return SDLK_UNKNOWN;
}

} // namespace compat::host
