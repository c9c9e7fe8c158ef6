// Fonts and bitmaps as handles, the stock fonts, what a device context has selected, and the text
// metrics and coordinate calls the game makes on a device context.
#include "compat/win32/window/gdi_objects.h"

#include "compat/win32/gdi/text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using namespace compat::win32::detail;

namespace {

// What each context has selected. Never destroyed, like the live objects below.
std::map<HDC, HGDIOBJ>& selected = *new std::map<HDC, HGDIOBJ>;

// Builds a stock font with only the weight and face name set; every other LOGFONTA field stays
// zero from GdiObject's initialiser. At most LF_FACESIZE - 1 characters are copied, so the last
// byte stays zero and the name is always terminated.
GdiObject makeStockFont(const char* face)
{
    GdiObject o;
    o.kind = GdiObject::Font;
    o.font.lfWeight = FW_NORMAL;
    std::strncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
    return o;
}

// The stock fonts are plain statics, never entered in liveObjects; isStock recognises them by
// address, and DeleteObject accepts them without freeing anything.
GdiObject systemFixedFont = makeStockFont("Fixedsys");
GdiObject defaultGuiFont = makeStockFont("MS Shell Dlg");

} // namespace

namespace compat::win32::detail {

// Guards liveObjects and the per-context selection map.
std::mutex& gdiMutex = *new std::mutex; // never destroyed: late threads may still free objects
std::set<const GdiObject*>& liveObjects = *new std::set<const GdiObject*>;

// True only for the addresses of the two stock font statics.
bool isStock(const void* object)
{
    return object == &systemFixedFont || object == &defaultGuiFont;
}

// The object behind a handle, or null; call with gdiMutex held.
const GdiObject* lookup(const void* handle)
{
    // A stock handle is returned as is. Any other pointer comes back only if it is in liveObjects,
    // so a deleted or foreign handle gives null instead of being dereferenced.
    if (isStock(handle))
        return static_cast<const GdiObject*>(handle);
    auto found = liveObjects.find(static_cast<const GdiObject*>(handle));
    return found != liveObjects.end() ? *found : nullptr;
}

} // namespace compat::win32::detail

// Only these two indices are known; every other index gives null.
HGDIOBJ GetStockObject(int index)
{
    switch (index) {
    case SYSTEM_FIXED_FONT: return &systemFixedFont;
    case DEFAULT_GUI_FONT: return &defaultGuiFont;
    default: return nullptr;
    }
}

// The handle is the object's own address. The face name's last byte is forced to zero, because the
// caller's copy may lack a terminator.
HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr)
        return nullptr;
    auto* o = new GdiObject;
    o->kind = GdiObject::Font;
    o->font = *font;
    o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    std::lock_guard<std::mutex> lock(gdiMutex);
    liveObjects.insert(o);
    return reinterpret_cast<HFONT>(o);
}

// Only the size is kept; planes, bitsPerPixel and bits are ignored. A zero size is accepted; a
// negative one gives null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0)
        return nullptr;
    auto* o = new GdiObject;
    o->kind = GdiObject::Bitmap;
    o->width = width;
    o->height = height;
    std::lock_guard<std::mutex> lock(gdiMutex);
    liveObjects.insert(o);
    return reinterpret_cast<HBITMAP>(o);
}

// Null gives FALSE. A stock font gives TRUE and is left alone. An unknown handle gives FALSE. Any
// context that had the object selected is reset to empty, so a later SelectObject returns the
// default GUI font rather than a freed pointer.
BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::mutex> lock(gdiMutex);
    if (object == nullptr || isStock(object))
        return object != nullptr ? TRUE : FALSE;
    auto found = liveObjects.find(static_cast<const GdiObject*>(object));
    if (found == liveObjects.end())
        return FALSE;
    for (auto& entry : selected)
        if (entry.second == object)
            entry.second = nullptr;
    delete *found;
    liveObjects.erase(found);
    return TRUE;
}

// Only fonts answer; a bitmap or an unknown handle gives 0. A null buffer asks for the size
// needed. Otherwise min(size, sizeof(LOGFONTA)) bytes are copied; for example, a size of 10 copies
// and returns 10.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    std::lock_guard<std::mutex> lock(gdiMutex);
    const GdiObject* o = lookup(object);
    if (o == nullptr || o->kind != GdiObject::Font)
        return 0;
    if (buffer == nullptr)
        return static_cast<int>(sizeof(LOGFONTA));
    const int n = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &o->font, static_cast<std::size_t>(n));
    return n;
}

// Any live or stock object may be selected, whatever its kind. The context's slot is created on
// its first selection.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (dc == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(gdiMutex);
    if (lookup(object) == nullptr)
        return nullptr;
    HGDIOBJ& slot = selected[dc];
    // An empty slot reports the default GUI font as the previous selection, so the first
    // SelectObject on a context returns &defaultGuiFont.
    HGDIOBJ old = slot != nullptr ? slot : static_cast<HGDIOBJ>(&defaultGuiFont);
    slot = object;
    return old;
}

// The metrics come from the text module, not from the font selected into dc.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    compat::win32::TextMetrics m;
    if (dc == nullptr || metrics == nullptr || !compat::win32::textMetrics(m))
        return FALSE;
    // The width of "x" stands in for the average width and that of "W" for the maximum; a negative
    // width is clamped to 0.
    const int x = compat::win32::textWidth("x", 1);
    const int w = compat::win32::textWidth("W", 1);
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.height - m.ascent;
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = std::max(0, x);
    metrics->tmMaxCharWidth = std::max(0, w);
    metrics->tmWeight = FW_NORMAL;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, SIZE* size)
{
    return GetTextExtentPoint32A(dc, text, length, size);
}

// The mode is never stored: any accepted mode reports GM_COMPATIBLE as the old one, and a null dc
// or an unknown mode gives 0.
int SetGraphicsMode(HDC dc, int mode)
{
    return dc != nullptr && (mode == GM_COMPATIBLE || mode == GM_ADVANCED) ? GM_COMPATIBLE : 0;
}

// Only a reset to the identity is accepted; no transform is kept.
BOOL ModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode)
{
    return dc != nullptr && mode == MWT_IDENTITY ? TRUE : FALSE;
}

// Origins are not kept, so the old origin is always reported as (0, 0) and x and y are ignored.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old)
{
    if (dc == nullptr)
        return FALSE;
    if (old != nullptr)
        *old = POINT{0, 0};
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old)
{
    return SetViewportOrgEx(dc, x, y, old);
}

// Device and logical coordinates are the same here, so the points are left unchanged.
BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    return dc != nullptr && points != nullptr && count >= 0;
}
