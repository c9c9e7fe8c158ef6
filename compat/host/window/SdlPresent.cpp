// The SDL host's presenting: the game's frame shown in the window, scaled (keeping its shape) when the
// window is larger. On a graphics card through a streaming texture; without one, straight into the
// window's own pixels, only the part that changed sent on.
#include "compat/host/window/SdlWindowHost.h"

#include <filesystem>
#include <string>

namespace compat::host {

namespace {

const void* pixelAt(const Frame& frame, int x, int y)
{
    return static_cast<const std::uint8_t*>(frame.pixels) + static_cast<std::ptrdiff_t>(y) * frame.pitch +
           x * (frame.bitsPerPixel / 8);
}

Uint32 frameFormat(const Frame& frame)
{
    return frame.bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

} // namespace

// Without a kernel graphics device every OpenGL renderer draws on the processor, and merely trying one
// loads a software rasteriser that costs half a second and tens of megabytes for nothing.
SdlWindowHost::Gpu SdlWindowHost::firstGuessOfGpu()
{
    std::error_code ignored;
    return std::filesystem::exists("/dev/dri", ignored) ? Gpu::Unknown : Gpu::Absent;
}

void SdlWindowHost::present(const Frame& frame)
{
    if (window == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0)
        return;
    Area changed = changedArea(frame);
    if (changed.width <= 0 || changed.height <= 0)
        return;
    if (renderer != nullptr) {
        if (!ensureTexture(frame))
            return;
        const SDL_Rect part = {changed.x, changed.y, changed.width, changed.height};
        SDL_UpdateTexture(texture.get(), &part, pixelAt(frame, changed.x, changed.y), frame.pitch);
        draw();
        SDL_RenderPresent(renderer.get());
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    bool fresh = false;
    if (target == nullptr || ensureShadow(frame, target->format->format, fresh) == nullptr)
        return;
    if (fresh)
        changed = Area{0, 0, frame.width, frame.height};
    const SDL_Rect part = {changed.x, changed.y, changed.width, changed.height};
    SDL_ConvertPixels(part.w, part.h, frameFormat(frame), pixelAt(frame, part.x, part.y), frame.pitch,
                      shadow->format->format,
                      static_cast<std::uint8_t*>(shadow->pixels) + static_cast<std::ptrdiff_t>(part.y) * shadow->pitch +
                          part.x * shadow->format->BytesPerPixel,
                      shadow->pitch);
    paintWindow(target, part);
}

void SdlWindowHost::toWindow(int x, int y, int& wx, int& wy) const
{
    const SDL_Rect area = destination();
    wx = area.x + (logicalWidth > 0 ? x * area.w / logicalWidth : x);
    wy = area.y + (logicalHeight > 0 ? y * area.h / logicalHeight : y);
}

bool SdlWindowHost::readBack(int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    if (renderer == nullptr) {
        SDL_Surface* target = window != nullptr ? SDL_GetWindowSurface(window.get()) : nullptr;
        if (target == nullptr || shadow == nullptr)
            return false;
        width = target->w;
        height = target->h;
        pixels.assign(static_cast<std::size_t>(width) * height, 0);
        if (SDL_ConvertPixels(width, height, target->format->format, target->pixels, target->pitch,
                              SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0)
            return false;
        for (std::uint32_t& p : pixels)
            p &= 0x00FFFFFF;
        return true;
    }
    if (texture == nullptr)
        return false;
    draw();
    if (SDL_GetRendererOutputSize(renderer.get(), &width, &height) != 0)
        return false;
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0)
        return false;
    for (std::uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    return true;
}

// An accelerated renderer may still be drawn by the processor: OpenGL on a software rasterizer,
// as on a virtual X server or a machine without a working driver.
bool SdlWindowHost::drawsOnGraphicsCard(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0)
        return false;
    if (SDL_GL_GetCurrentContext() == nullptr)
        return true;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (name == nullptr)
        return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (text.find(software) != std::string::npos)
            return false;
    return true;
}

// The frame as last presented, in the window's own pixel format: what the window is painted
// from when it is exposed or resized. Null when it cannot be made; `fresh` when it was made now
// and so must take the whole frame.
SDL_Surface* SdlWindowHost::ensureShadow(const Frame& frame, Uint32 format, bool& fresh)
{
    logicalWidth = frame.width;
    logicalHeight = frame.height;
    fresh = false;
    if (shadow != nullptr && shadow->w == frame.width && shadow->h == frame.height &&
        shadow->format->format == format && shadowBits == frame.bitsPerPixel)
        return shadow.get();
    shadow.reset();
    // Its pixels are kept with the pictures, in memory whose pages the first frame does not fault
    // in one by one; that frame writes them whole, so they need no clearing.
    const int pitch = (frame.width * SDL_BYTESPERPIXEL(format) + 3) & ~3;
    shadowPixels = memory::takeLargeBlock(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(frame.height));
    if (shadowPixels)
        shadow.reset(
            SDL_CreateRGBSurfaceWithFormatFrom(shadowPixels.get(), frame.width, frame.height, 32, pitch, format));
    shadowBits = frame.bitsPerPixel;
    painted = nullptr; // the whole window is painted from the new shadow
    fresh = true;
    if (shadow != nullptr)
        SDL_SetSurfaceBlendMode(shadow.get(), SDL_BLENDMODE_NONE);
    return shadow.get();
}

// Shows `part` of the shadow in the window, or all of it when the window's pixels do not hold
// the rest (a new or resized window surface) or the frame is scaled.
void SdlWindowHost::paintWindow(SDL_Surface* target, SDL_Rect part)
{
    const bool oneToOne = target->w == shadow->w && target->h == shadow->h;
    if (!oneToOne || target != painted || paintedWidth != target->w || paintedHeight != target->h) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        SDL_Rect area = destinationIn(target->w, target->h);
        SDL_BlitScaled(shadow.get(), nullptr, target, &area);
        SDL_UpdateWindowSurface(window.get());
        painted = target;
        paintedWidth = target->w;
        paintedHeight = target->h;
        return;
    }
    SDL_Rect to = part;
    SDL_BlitSurface(shadow.get(), &part, target, &to);
    SDL_UpdateWindowSurfaceRects(window.get(), &part, 1);
}

// Paints the whole window again from what it last showed (after an expose or a resize).
void SdlWindowHost::repaint()
{
    if (renderer != nullptr) {
        if (texture != nullptr) {
            draw();
            SDL_RenderPresent(renderer.get());
        }
        return;
    }
    if (window == nullptr || shadow == nullptr)
        return;
    painted = nullptr;
    if (SDL_Surface* target = SDL_GetWindowSurface(window.get()))
        paintWindow(target, SDL_Rect{0, 0, shadow->w, shadow->h});
}

bool SdlWindowHost::ensureTexture(const Frame& frame)
{
    if (texture != nullptr && textureWidth == frame.width && textureHeight == frame.height &&
        textureBits == frame.bitsPerPixel)
        return true;
    texture.reset();
    const Uint32 format = frame.bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    texture.reset(SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
    textureWidth = frame.width;
    textureHeight = frame.height;
    textureBits = frame.bitsPerPixel;
    logicalWidth = frame.width;
    logicalHeight = frame.height;
    if (texture != nullptr)
        SDL_UpdateTexture(texture.get(), nullptr, frame.pixels, frame.pitch); // a new texture takes it all
    return texture != nullptr;
}

// Where the frame lands in the window: as large as fits, same shape, centred.
SDL_Rect SdlWindowHost::destination() const
{
    int w = 0, h = 0;
    if (renderer != nullptr) {
        if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) != 0)
            return {0, 0, logicalWidth, logicalHeight};
    } else if (window != nullptr) {
        SDL_GetWindowSize(window.get(), &w, &h);
    }
    return destinationIn(w, h);
}

SDL_Rect SdlWindowHost::destinationIn(int w, int h) const
{
    if (w <= 0 || h <= 0 || logicalWidth <= 0 || logicalHeight <= 0)
        return {0, 0, logicalWidth, logicalHeight};
    if (w == logicalWidth && h == logicalHeight)
        return {0, 0, w, h};
    int dw = w, dh = static_cast<int>(static_cast<long long>(w) * logicalHeight / logicalWidth);
    if (dh > h) {
        dh = h;
        dw = static_cast<int>(static_cast<long long>(h) * logicalWidth / logicalHeight);
    }
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
}

void SdlWindowHost::draw()
{
    const SDL_Rect area = destination();
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &area);
}

} // namespace compat::host
