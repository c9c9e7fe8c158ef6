// Presenting one 640x480 frame: through the game's path (the screen blits its back buffer into the
// primary surface, which the SDL host uploads to a streaming texture and shows) against a bare SDL
// loop that uploads the same pixels to a streaming texture of its own and shows them, same renderer,
// same run. Needs a display (run under xvfb-run); without one both report an error. No goal was set for
// the extra copy into the primary surface, so the game's path is held to 1.0 against the bare loop (wall
// time, as both are timed), the goal of a benchmark against its reference.
#include "bench/support/Goals.h"
#include "compat/host/Host.h"
#include "compat/win32/window/window.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/settings/Settings.h"
#include "tests/support/TestApplication.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int width = 640;
constexpr int height = 480;

bool hasWindowHost()
{
    setenv("QUARRYTIDE_HOST", "sdl", 0);
    try {
        return compat::host::current().capabilities().window;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::uint32_t> pattern(int frame)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint32_t>(((x + frame) & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return pixels;
}

// Writes the picture into the back buffer, as a frame's drawing would.
void drawInto(Surface* back, const std::vector<std::uint32_t>& pixels)
{
    if (FAILED(back->lock()))
        return;
    const SurfaceDesc& desc = back->getDesc();
    auto* base = static_cast<std::uint8_t*>(back->pixels());
    for (int y = 0; y < height; ++y)
        std::memcpy(base + static_cast<std::ptrdiff_t>(y) * desc.pitch,
                    pixels.data() + static_cast<std::size_t>(y) * width, width * 4);
    back->unlock();
}

void BM_PresentThroughScreen(benchmark::State& state)
{
    if (!hasWindowHost()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Settings::instance().setNoRegistry(1);
    auto app = std::make_unique<testsupport::TestApplication>(
        testsupport::AppOptions().called("Quarrytide Present", "Quarrytide Present"));
    if (FAILED(app->createScreen(nullptr, DefWindowProcA, 1))) {
        state.SkipWithError("the screen did not open");
        return;
    }
    Screen* screen = app->getScreen();
    const std::vector<std::uint32_t> frames[2] = {pattern(0), pattern(1)};
    int n = 0;
    for (auto _ : state) {
        // A changed frame every time, so every present really uploads and shows; drawing it is not
        // part of presenting.
        state.PauseTiming();
        drawInto(screen->getBackBuffer()->getSurface(), frames[n++ & 1]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen->present());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentThroughScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareSdlStreamingTexture(benchmark::State& state)
{
    if (!hasWindowHost()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bare", 100, 100, width, height, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                                   SDL_TEXTUREACCESS_STREAMING, width, height)
                                               : nullptr;
    if (texture == nullptr) {
        state.SkipWithError(SDL_GetError());
    } else {
        const std::vector<std::uint32_t> frames[2] = {pattern(0), pattern(1)};
        int n = 0;
        const SDL_Rect area = {0, 0, width, height};
        for (auto _ : state) {
            SDL_UpdateTexture(texture, nullptr, frames[n++ & 1].data(), width * 4);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, &area);
            SDL_RenderPresent(renderer);
        }
        state.SetItemsProcessed(state.iterations());
    }
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
}
BENCHMARK(BM_BareSdlStreamingTexture)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithGoals(argc, argv, {},
                               {{"BM_PresentThroughScreen", "BM_BareSdlStreamingTexture", false, 1.0, true,
                                 "present through the screen / bare SDL"}});
}
