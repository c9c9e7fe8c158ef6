/*
 * Emulates global memory handles: each allocation holds a header with the requested size and a
 * lock count, followed by the caller's bytes, and the handle is the header's own address.
 * GlobalLock counts a lock and returns the bytes past the header, GlobalUnlock takes one back, and
 * GlobalFree releases header and bytes together.
 */
#include "compat/win32/system/machine/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The handle points at this header; the caller's bytes follow it at the next aligned offset.
struct GlobalBlock {
    std::size_t size;
    int locks;
};

// Rounds the header up to a multiple of max_align_t's alignment so the caller's bytes suit any
// type: a 12-byte header with alignment 16 takes 16 bytes.
constexpr std::size_t headerBytes =
    (sizeof(GlobalBlock) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

GlobalBlock* blockOf(HGLOBAL handle)
{
    return static_cast<GlobalBlock*>(handle);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    // Refuses a size whose sum with the header would wrap around size_t.
    if (bytes > static_cast<std::size_t>(-1) - headerBytes)
        return nullptr;
    void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, headerBytes + bytes) : std::malloc(headerBytes + bytes);
    if (memory == nullptr)
        return nullptr;
    auto* block = new (memory) GlobalBlock;
    block->size = bytes;
    block->locks = 0;
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    if (handle == nullptr)
        return nullptr;
    GlobalBlock* block = blockOf(handle);
    ++block->locks;
    return static_cast<unsigned char*>(handle) + headerBytes;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    if (handle == nullptr)
        return FALSE;
    GlobalBlock* block = blockOf(handle);
    if (block->locks > 0)
        --block->locks;
    // TRUE while locks remain; an unlock at zero leaves the count at zero.
    return block->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL handle)
{
    return handle == nullptr ? 0 : blockOf(handle)->size;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    std::free(handle);
    return nullptr;
}
