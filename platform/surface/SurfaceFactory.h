// The ways the program makes surfaces. Each hands the new object to the caller alone, held in a Ref, or
// an empty Ref when it could not be had.
#pragma once

#include "compat/ddraw/ddraw.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/MemorySurface.h"
#include "runtime/Ref.h"

#include <cstdint>

Ref<MemorySurface> createMemorySurface(std::uint32_t width, std::uint32_t height);
Ref<MemorySurface> createMemorySurfaceFromDesc(const SurfaceDesc& desc);
Ref<DirectDrawSurface> createDirectDrawSurfaceFromDesc(IDirectDraw4* directDraw, const SurfaceDesc& desc);
// In the display's pixel format, in system memory.
Ref<DirectDrawSurface> createDirectDrawSurface(IDirectDraw4* directDraw, std::uint32_t width, std::uint32_t height);
