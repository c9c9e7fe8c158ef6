/*
 * Keeps the headless host's record under one mutex. Window calls only overwrite fields of `state`,
 * which snapshot copies out. present keeps the last frame's pixels in a large block beside that
 * state. Tests queue messages through inject, and pumpEvents drains them in order. showMessageBox
 * records every box and answers -1 unless answerBoxes has turned answering on.
 */
#include "compat/host/window/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace compat::host {

Capabilities HeadlessHost::capabilities() const
{
    Capabilities caps;
    caps.fullScreen = true;
    caps.keepsLastFrame = true;
    return caps;
}

void HeadlessHost::desktopSize(int& width, int& height) const
{
    std::lock_guard<std::mutex> lock(mutex);
    width = desktopWidth;
    height = desktopHeight;
}

bool HeadlessHost::openWindow(const std::string& title, int x, int y, int width, int height, bool fullScreen)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.windowOpen = true;
    state.title = title;
    state.x = x;
    state.y = y;
    state.width = width;
    state.height = height;
    state.fullScreen = fullScreen;
    state.shown = Show::Hidden;
    return true;
}

void HeadlessHost::closeWindow()
{
    std::lock_guard<std::mutex> lock(mutex);
    state.windowOpen = false;
    state.shown = Show::Hidden;
}

void HeadlessHost::setTitle(const std::string& title)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.title = title;
}

void HeadlessHost::placeWindow(int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.x = x;
    state.y = y;
    state.width = width;
    state.height = height;
}

void HeadlessHost::showWindow(Show how)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.shown = how;
}

void HeadlessHost::setFullScreen(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.fullScreen = on;
}

void HeadlessHost::setCursor(int systemCursor)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.cursor = systemCursor;
}

void HeadlessHost::present(const Frame& frame)
{
    const Area changed = changedArea(frame);
    std::lock_guard<std::mutex> lock(mutex);
    // The frame kept from before is brought up to date where it changed; a frame of another size, or
    // the first one, is taken whole.
    Picture& last = state.lastFrame;
    // Only the changed area is patched, and only when a block is already held and the size
    // matches. For example, 640x480 after 640x480 patches in place, while 800x600 after it is
    // taken whole. A frame with null pixels takes the else branch and drops the kept frame.
    if (frame.pixels != nullptr && lastPixels && last.width == frame.width && last.height == frame.height) {
        copyIntoPixels(frame, changed, reinterpret_cast<std::uint32_t*>(lastPixels.get()));
    } else {
        // Zeroing the size first means a skipped or failed allocation leaves a 0x0 picture, not an
        // old size over no pixels.
        last.width = last.height = 0;
        lastPixels.reset();
        // Negative sizes clamp to 0, so no block is taken. A 640x480 frame needs 307200 pixels, or
        // 1228800 bytes.
        const std::size_t count = static_cast<std::size_t>(std::max(frame.width, 0)) * std::max(frame.height, 0);
        if (frame.pixels != nullptr && count > 0)
            lastPixels = memory::takeLargeBlock(count * sizeof(std::uint32_t));
        if (lastPixels) {
            last.width = frame.width;
            last.height = frame.height;
            copyIntoPixels(frame, Area{0, 0, frame.width, frame.height},
                           reinterpret_cast<std::uint32_t*>(lastPixels.get()));
        }
    }
    // Counted even when the frame brought no pixels.
    ++state.framesPresented;
}

void HeadlessHost::pumpEvents(std::vector<Message>& out)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Messages come out in the order they were injected and leave the queue, so each is delivered
    // once.
    out.insert(out.end(), injected.begin(), injected.end());
    injected.clear();
}

void HeadlessHost::waitEvents(int milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns at once while messages wait to be pumped.
        if (!injected.empty())
            return;
    }
    // Sleeps at most 5 ms, so a message injected meanwhile is seen within 5 ms. Zero or negative
    // waits return at once.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, 5)));
}

int HeadlessHost::showMessageBox(const MessageBox& box)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.messageBoxes.push_back(box);
    // A default index outside the button list answers -1 even while answering is on.
    if (answersBoxes && box.defaultButton >= 0 && box.defaultButton < static_cast<int>(box.buttons.size()))
        return box.buttons[static_cast<std::size_t>(box.defaultButton)].id;
    return -1;
}

void HeadlessHost::answerBoxes(bool on)
{
    std::lock_guard<std::mutex> lock(mutex);
    answersBoxes = on;
}

void HeadlessHost::inject(const Message& message)
{
    std::lock_guard<std::mutex> lock(mutex);
    injected.push_back(message);
}

void HeadlessHost::setDesktop(int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex);
    desktopWidth = width;
    desktopHeight = height;
}

HeadlessState HeadlessHost::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex);
    HeadlessState copy = state;
    // The pixels live outside `state`, so they are copied in here at the kept width times height.
    // Without a block, the copy's pixels stay as `state` holds them.
    if (lastPixels) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(lastPixels.get());
        copy.lastFrame.pixels.assign(pixels,
                                     pixels + static_cast<std::size_t>(copy.lastFrame.width) * copy.lastFrame.height);
    }
    return copy;
}

} // namespace compat::host
