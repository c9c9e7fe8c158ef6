/*
 * Loads each kind of catalogue entry and files the result in the active resource manager under the
 * entry's identifier. Images go through loadImageWithMask. Masks and scripts come from the archive
 * or a file. Fonts are built on a surface entry that is already loaded or still queued. Sounds
 * take a sample slot from the manager and load into the host's sound manager when there is one.
 * Masks, fonts, sounds and scripts reach the manager through catalogue(), which throws when no
 * manager exists, so one must be made first.
 */
#include "platform/catalogue/ResourceDescriptor.h"

#include "platform/catalogue/CatalogueHost.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/font/BitmapFont.h"
#include "platform/sound/SoundManager.h"
#include "platform/surface/ImageLoader.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/containers/Buffer.h"

namespace {

std::string startupAdvertImage;

// The sample format flags every sound entry is loaded with.
constexpr unsigned kSampleMode = 0x130;

ResourceManager& catalogue()
{
    ResourceManager* manager = ResourceManager::instance();
    if (!manager)
        throw GameTextException(0, "ERROR - No resource catalogue.\n");
    return *manager;
}

} // namespace

void setStartupAdvertImage(const std::string& path)
{
    startupAdvertImage = path;
}

const std::string& getStartupAdvertImage()
{
    return startupAdvertImage;
}

int ImageDescriptor::load(Archive* archive)
{
    ImageRecord record;
    record.imageId = imageId;
    record.imageFile = imageFile;
    record.maskId = maskId;
    record.maskFile = maskFile;
    if (record.imageFile == "extra_ad")
        record.imageFile = startupAdvertImage.empty() ? "logo.jpg" : startupAdvertImage;
    // An empty memory type counts as system memory, and any string other than "video" or "system"
    // throws before anything is loaded.
    if (memoryType == "video")
        record.memoryType = ImageRecord::VideoMemory;
    else if (memoryType == "system" || memoryType.empty())
        record.memoryType = ImageRecord::SystemMemory;
    else
        throw GameTextException(0, "ERROR: Invalid memory type\n");
    loaded = loadImageWithMask(id, archive, record);
    return loaded;
}

int MaskDescriptor::load(Archive* archive)
{
    Ref<MemorySurface> mask = loadSurfaceFromArchiveOrFile(ResourceManager::getDirectDraw(), archive, fileName);
    // A missing mask is only logged: the null mask is still stored and the entry counts as loaded,
    // so the pass never marks it failed.
    if (!mask)
        DebugLog::instance().log("ERROR - Could not load mask: " + fileName + "\n");
    catalogue().storeMask(id, mask.get());
    loaded = 1;
    return loaded;
}

int FontDescriptor::load(Archive*)
{
    ResourceManager& manager = catalogue();
    SurfaceHolder* holder = manager.findImage(surfaceId);
    // When the surface is not yet in the image map, it is loaded by identifier from the manager's
    // queues; if that still finds nothing, the font throws.
    if (!holder) {
        manager.loadById(surfaceId);
        holder = manager.findImage(surfaceId);
    }
    if (!holder)
        throw GameTextException(0, "NO SURFACE AVAILABLE\n");

    Ref<BitmapFont> font = makeRef<BitmapFont>(holder, characters);
    font->setCharSpacing(charSpace);
    // Zero in these fields keeps the font's own value, while the character spacing is always
    // applied.
    if (lineSpace != 0)
        font->setLineHeight(lineSpace);
    if (spaceWidth != 0)
        font->setSpaceWidth(spaceWidth);
    if (baselineGiven)
        font->computeTrims(baseline, baselineCharHeight);
    if (chineseFont != 0)
        font->setDoubleByte(1);
    if (charWidth != 0)
        font->setCharWidth(charWidth);
    if (charHeight != 0)
        font->setCharHeight(charHeight);
    if (compressed != 0) {
        font->setCompressed(1);
        font->loadCharacterFile(characterFile);
    }
    manager.storeFont(id, font.get());
    loaded = 1;
    return loaded;
}

int SoundDescriptor::load(Archive* archive)
{
    ResourceManager& manager = catalogue();
    // The slot is taken even with no sound manager, so the identifier still maps to a slot number.
    int slot = manager.takeSoundSlot();
    CatalogueHost* host = CatalogueHost::active();
    if (SoundManager* sound = host ? host->catalogueSoundManager() : nullptr)
        sound->loadSample(archive, fileName, slot, kSampleMode);
    manager.storeSound(id, slot);
    loaded = 1;
    return loaded;
}

int ScriptDescriptor::load(Archive* archive)
{
    Ref<Buffer> buffer = makeRef<Buffer>();
    // A failed read stores nothing and returns 0, so the manager logs the entry and marks it
    // failed.
    if (!Buffer::loadFile(archive, fileName, *buffer)) {
        loaded = 0;
        return 0;
    }
    catalogue().storeScript(id, buffer.get());
    loaded = 1;
    return loaded;
}
