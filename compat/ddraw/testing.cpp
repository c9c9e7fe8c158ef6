/*
 * Each hook writes straight into the one DisplayState that every DirectDraw object shares, not
 * through the DirectDraw interfaces. Losing surfaces bumps a generation counter, depth changes and
 * the reset go through changeMode, and the two result codes are stored for later calls to read.
 */
#include "compat/ddraw/testing.h"

#include "compat/ddraw/DisplayState.h"

namespace compat::testing {

using compat::ddraw::DisplayState;

void loseAllSurfaces()
{
    ++DisplayState::instance().generation;
}

void setDisplayDepth(DWORD bitsPerPixel)
{
    DisplayState& state = DisplayState::instance();
    const compat::ddraw::DisplayMode next = {state.mode.width, state.mode.height,
                                             compat::ddraw::displayFormat(bitsPerPixel)};
    // Width and height stay and only the format changes; the desktop takes the new depth too,
    // unless a program holds the display exclusively.
    if (state.exclusiveOwner == nullptr)
        state.desktop = next;
    state.changeMode(next);
}

void failNextCreateSurface(HRESULT code)
{
    DisplayState::instance().nextCreateSurfaceFailure = code;
}

void setTestCooperativeLevelResult(HRESULT code)
{
    DisplayState::instance().cooperativeLevelAnswer = code;
}

void resetDisplay()
{
    DisplayState& state = DisplayState::instance();
    // Pending failures and the observer are cleared, and the desktop keeps its size but is forced
    // back to 32 bits before the mode is changed to it.
    state.exclusiveOwner = nullptr;
    state.window = nullptr;
    state.nextCreateSurfaceFailure = DD_OK;
    state.cooperativeLevelAnswer = DD_OK;
    state.observer = nullptr;
    state.desktop.format = compat::ddraw::displayFormat(32);
    state.changeMode(state.desktop);
}

} // namespace compat::testing
