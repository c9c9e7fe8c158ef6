#include "platform/surface/SurfaceHolder.h"

#include "compat/win32/com_ref.h"
#include "platform/raster/Convert.h"
#include "platform/surface/DirectDrawSurface.h"
#include "platform/surface/ImageLoader.h"
#include "platform/surface/SurfaceFactory.h"

#include <memory>
#include <string>

namespace {

// DirectDraw's answer to the creation of a new surface; E_OUTOFMEMORY when there is no object at all.
HRESULT creationResult(DirectDrawSurface* surface)
{
    if (!surface)
        return E_OUTOFMEMORY;
    if (surface->getInterface())
        return S_OK;
    return FAILED(surface->creationResult()) ? surface->creationResult() : E_FAIL;
}

// Whether the surface's pixels can be reached now.
HRESULT lockable(Surface* surface)
{
    HRESULT result = surface->lock();
    if (SUCCEEDED(result))
        surface->unlock();
    return result;
}

// As lockable, without locking a DirectDraw surface: a lock would make a new surface clear memory
// that the converting copy is about to write whole.
HRESULT reachable(Surface* surface)
{
    auto* drawn = dynamic_cast<DirectDrawSurface*>(surface);
    if (!drawn)
        return lockable(surface);
    IDirectDrawSurface4* iface = drawn->getInterface();
    return iface ? iface->IsLost() : E_FAIL;
}

// The A8R8G8B8 source of a picture loaded from a file, kept as the file rather than as pixels: the
// holder converts it into its surface once at load and again only after a lost display, so holding
// the decoded picture beside the drawn one would double what every picture costs. Locking decodes the
// file again (the pixels stay until the holder has copied them in); its size and format are the
// decoded picture's from the start, like any source.
class DecodedSource : public Surface {
public:
    DecodedSource(IDirectDraw4* directDraw, const std::string& fileName, DirectDrawSurface* decoded)
        : Surface(decoded->getDesc()), directDraw(directDraw), fileName(fileName), picture(decoded)
    {
    }
    // A source whose pixels are not decoded yet: the picture was decoded straight into its surface.
    DecodedSource(IDirectDraw4* directDraw, const std::string& fileName, std::uint32_t width, std::uint32_t height)
        : Surface(describe(width, height)), directDraw(directDraw), fileName(fileName)
    {
    }

    void* pixels() override { return picture ? picture->pixels() : nullptr; }
    HRESULT lock() override
    {
        if (!picture) {
            SurfaceDesc desc = sourceImageDesc();
            Ref<DirectDrawSurface> decoded = decodeImageFromFile(directDraw.get(), fileName, desc);
            if (!decoded)
                return E_FAIL;
            // The file changed under the game: not the picture the surface was made for.
            if (decoded->getDesc().width != description.width || decoded->getDesc().height != description.height)
                return E_FAIL;
            picture = std::move(decoded);
        }
        const HRESULT result = picture->lock();
        description = picture->getDesc();
        return result;
    }
    void unlock() override
    {
        if (picture)
            picture->unlock();
    }
    HRESULT restore() override { return picture ? picture->restore() : S_OK; }

    // Gives the decoded pixels back; the next lock decodes the file again.
    void forget() { picture.reset(); }

private:
    static SurfaceDesc describe(std::uint32_t width, std::uint32_t height)
    {
        SurfaceDesc desc = sourceImageDesc();
        desc.kind = SurfaceDesc::DirectDrawKind;
        desc.width = width;
        desc.height = height;
        desc.pitch = static_cast<std::int32_t>(width * 4);
        return desc;
    }

    // Declared first, so the decoded picture goes before the device it was made on.
    compat::ComRef<IDirectDraw4> directDraw;
    std::string fileName;
    Ref<DirectDrawSurface> picture;
};

// After the source was copied in, a source kept as its file gives its pixels back.
void forgetPixels(Surface* source)
{
    if (auto* decoded = dynamic_cast<DecodedSource*>(source))
        decoded->forget();
}

} // namespace

SurfaceHolder::SurfaceHolder() : options(new BlitOptions) {}

SurfaceHolder::~SurfaceHolder()
{
    setSurface(nullptr);
    setSource(nullptr);
    setMask(nullptr);
}

HRESULT SurfaceHolder::loadFromArchiveOrFile(IDirectDraw4* directDraw, Archive* archive, const std::string& fileName,
                                             const SurfaceDesc& desc)
{
    // Without an archive the picture comes from disk, and can come from there again.
    if (!archive)
        return loadFromFile(directDraw, fileName, desc);
    SurfaceDesc sourceDesc = sourceImageDesc();
    Ref<DirectDrawSurface> picture = loadImageFromArchiveOrFile(directDraw, archive, fileName, sourceDesc);
    if (!picture)
        return E_FAIL;
    setSource(picture.get());
    return buildFromSource(directDraw, desc);
}

HRESULT SurfaceHolder::loadFromFile(IDirectDraw4* directDraw, const std::string& fileName, const SurfaceDesc& desc)
{
    // A surface in the display's format that holds decoded rows as they are takes the picture
    // straight away: no decoded copy beside it and no converting copy (the source, the file, is
    // decoded again only after a lost display).
    if (desc.format.bitsPerPixel == 0 && displayTakesDibRows(directDraw)) {
        SurfaceDesc drawnDesc(desc);
        Ref<DirectDrawSurface> drawn = decodeImageForDisplay(directDraw, fileName, drawnDesc);
        if (!drawn)
            return E_FAIL;
        setSurface(drawn.get());
        setSource(makeRef<DecodedSource>(directDraw, fileName, drawn->getDesc().width, drawn->getDesc().height).get());
        return S_OK;
    }
    SurfaceDesc sourceDesc = sourceImageDesc();
    Ref<DirectDrawSurface> picture = decodeImageFromFile(directDraw, fileName, sourceDesc);
    if (!picture)
        return E_FAIL;
    if (directDraw && picture->getInterface())
        setSource(makeRef<DecodedSource>(directDraw, fileName, picture.get()).get());
    else
        setSource(picture.get());
    picture.reset();
    return buildFromSource(directDraw, desc);
}

HRESULT SurfaceHolder::setSurface(Surface* newSurface)
{
    surface.reset(newSurface);
    return S_OK;
}

HRESULT SurfaceHolder::createSurface(IDirectDraw4* directDraw, const SurfaceDesc& desc)
{
    setSurface(nullptr);
    Ref<DirectDrawSurface> created = createDirectDrawSurfaceFromDesc(directDraw, desc);
    setSurface(created.get());
    return creationResult(created.get());
}

HRESULT SurfaceHolder::buildFromSource(IDirectDraw4* directDraw, const SurfaceDesc& desc)
{
    if (!source)
        return E_FAIL;
    SurfaceDesc sized(desc);
    sized.width = source->getDesc().width;
    sized.height = source->getDesc().height;
    HRESULT result = createSurface(directDraw, sized);
    if (FAILED(result))
        return result;
    return copySourceToSurface();
}

HRESULT SurfaceHolder::setSource(Surface* newSource)
{
    source.reset(newSource);
    return S_OK;
}

HRESULT SurfaceHolder::createSource(IDirectDraw4* directDraw, const SurfaceDesc& desc)
{
    setSource(nullptr);
    Ref<DirectDrawSurface> created = createDirectDrawSurfaceFromDesc(directDraw, desc);
    setSource(created.get());
    return creationResult(created.get());
}

HRESULT SurfaceHolder::keepSurfaceAsSource()
{
    if (!surface)
        return E_FAIL;
    return setSource(surface.get());
}

HRESULT SurfaceHolder::separateFromSource()
{
    auto* drawn = dynamic_cast<DirectDrawSurface*>(surface.get());
    compat::ComRef<IDirectDraw4> directDraw;
    if (!drawn || !drawn->getInterface() || FAILED(drawn->getInterface()->GetDDInterface(directDraw.putVoid())))
        return E_FAIL;
    // No format: the new surface takes the display's.
    Ref<DirectDrawSurface> created =
        createDirectDrawSurface(directDraw.get(), source->getDesc().width, source->getDesc().height);
    directDraw.reset();
    setSurface(created.get());
    return creationResult(created.get());
}

HRESULT SurfaceHolder::setMask(MemorySurface* newMask)
{
    mask.reset(newMask);
    return S_OK;
}

HRESULT SurfaceHolder::makeCheckerMask()
{
    setMask(nullptr);
    std::uint32_t width = surface ? surface->getDesc().width : 0;
    std::uint32_t height = surface ? surface->getDesc().height : 0;
    Ref<MemorySurface> checker = createMemorySurface(width, height);
    if (!checker)
        return S_OK;
    if (auto* bytes = static_cast<std::uint8_t*>(checker->pixels())) {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                *bytes++ = ((x >> 3) & 1) == ((y >> 3) & 1) ? 0x80 : 0x40;
    }
    setMask(checker.get());
    return S_OK;
}

HRESULT SurfaceHolder::recreate()
{
    if (surface && surface == source) {
        const HRESULT result = separateFromSource();
        return FAILED(result) ? result : copySourceToSurface();
    }
    if (surface) {
        HRESULT result = surface->recreate();
        if (FAILED(result))
            return result;
    }
    if (source) {
        HRESULT result = copySourceToSurface();
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT SurfaceHolder::restoreSurfaces()
{
    HRESULT surfaceResult = surface ? surface->restore() : S_OK;
    HRESULT sourceResult = source ? source->restore() : S_OK;
    return FAILED(surfaceResult) ? surfaceResult : sourceResult;
}

HRESULT SurfaceHolder::copySourceToSurface()
{
    if (!source || !surface)
        return E_FAIL;
    // The converting copy records a lock failure but reports nothing; a surface that cannot be
    // reached (lost, or refused by DirectDraw) is answered here.
    HRESULT result = lockable(source.get());
    if (SUCCEEDED(result))
        result = reachable(surface.get());
    if (FAILED(result))
        return result;
    result = drawSurfaceConverted(source.get(), surface.get(), 0, 0);
    forgetPixels(source.get());
    return result;
}

void SurfaceHolder::restoreLost()
{
    if (surface && surface == source) {
        // Still as it was drawn: nothing to rebuild, and the picture stays held once.
        auto* drawn = dynamic_cast<DirectDrawSurface*>(surface.get());
        if (!drawn || !drawn->isStale() || FAILED(separateFromSource()))
            return;
    } else if (surface) {
        surface->check();
    }
    // The source lives in system memory and keeps its pixels through a lost display, but DirectDraw
    // wants it restored before it can be read again; without this the picture would never return.
    if (source && FAILED(lockable(source.get())))
        source->restore();
    copySourceToSurface();
}
