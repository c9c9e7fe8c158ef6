#include "platform/catalogue/ResourceManager.h"

#include "compat/ddraw/PixelBlockPool.h"
#include "compat/win32/com_ref.h"
#include "platform/catalogue/CatalogueHost.h"
#include "platform/catalogue/ResourceDescriptor.h"
#include "platform/font/BitmapFont.h"
#include "platform/surface/Blit.h"
#include "platform/surface/ImageLoader.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/SurfaceDesc.h"
#include "platform/surface/SurfaceHolder.h"
#include "runtime/DebugLog.h"
#include "runtime/GameException.h"
#include "runtime/containers/Buffer.h"

#include <algorithm>

namespace {

// The catalogue made last (ResourceManager::instance()), until it goes.
ResourceManager* current = nullptr;

// The display's DirectDraw object, held for the whole run. The owner is never destroyed: a last release
// at exit would reach for the display's state, which may be gone by then.
compat::ComRef<IDirectDraw4>& displayDirectDraw()
{
    static auto* held = new compat::ComRef<IDirectDraw4>();
    return *held;
}

void post(int value1, int value2)
{
    if (CatalogueHost* host = CatalogueHost::active())
        host->catalogueProgress(value1, value2);
}

// The descriptor of the entry's kind, with the entry's fields.
Ref<ResourceDescriptor> describe(const ResourceRecord& entry)
{
    Ref<ResourceDescriptor> descriptor;
    switch (entry.kind) {
    case ResourceRecord::Surface: {
        Ref<ImageDescriptor> image = makeRef<ImageDescriptor>(entry.id);
        static_cast<SurfaceEntry&>(*image) = entry;
        descriptor = image;
        break;
    }
    case ResourceRecord::Font: {
        Ref<FontDescriptor> font = makeRef<FontDescriptor>(entry.id);
        static_cast<FontEntry&>(*font) = entry;
        descriptor = font;
        break;
    }
    case ResourceRecord::Mask: descriptor = makeRef<MaskDescriptor>(entry.id); break;
    case ResourceRecord::Sound: descriptor = makeRef<SoundDescriptor>(entry.id); break;
    case ResourceRecord::Script: descriptor = makeRef<ScriptDescriptor>(entry.id); break;
    }
    if (descriptor) {
        descriptor->setTag(entry.tag);
        descriptor->setFileName(entry.fileName);
    }
    return descriptor;
}

// Runs `check` on the object; a failure only beeps, so the walk goes on.
void checkQuietly(Restorable* object)
{
    if (!object)
        return;
    try {
        object->check();
    } catch (...) {
        beepError();
    }
}

} // namespace

ResourceManager::ResourceManager(int total) : total(total)
{
    current = this;
}

ResourceManager::~ResourceManager()
{
    if (current == this)
        current = nullptr;
    pending.removeAllElements();
    deferred.removeAllElements();
}

ResourceManager* ResourceManager::instance()
{
    return current;
}

SurfaceHolder* ResourceManager::getImage(const std::string& id)
{
    return current ? current->lookupImage(id) : nullptr;
}

MemorySurface* ResourceManager::getMask(const std::string& id)
{
    return current ? current->lookupMask(id) : nullptr;
}

BitmapFont* ResourceManager::getFont(const std::string& id)
{
    return current ? current->lookupFont(id) : nullptr;
}

Buffer* ResourceManager::getScript(const std::string& id)
{
    return current ? current->lookupScript(id) : nullptr;
}

int ResourceManager::getSound(const std::string& id)
{
    return current ? current->lookupSound(id) : -1;
}

Archive* ResourceManager::currentResourceArchive()
{
    return current ? current->getArchive() : nullptr;
}

void ResourceManager::setDirectDraw(IDirectDraw4* directDraw)
{
    displayDirectDraw() = compat::ComRef<IDirectDraw4>(directDraw);
}

IDirectDraw4* ResourceManager::getDirectDraw()
{
    compat::ComRef<IDirectDraw4>& held = displayDirectDraw();
    if (!held) {
        compat::ComRef<IDirectDraw> first;
        if (DirectDrawCreate(nullptr, first.put(), nullptr) == DD_OK && first)
            first->QueryInterface(IID_IDirectDraw4, held.putVoid());
    }
    return held.get();
}

int ResourceManager::lookupSound(const std::string& id)
{
    // An identifier no sound was loaded under answers -1, which no sample slot has.
    auto found = sounds.emplace(id, -1);
    return found.first->second;
}

void ResourceManager::queue(RefDynamicArray<ResourceDescriptor>& list, ResourceDescriptor* descriptor)
{
    for (unsigned index = 0; index < list.size(); ++index) {
        if (list.elementAt(index)->getId() == descriptor->getId()) {
            list.set(index, descriptor);
            return;
        }
    }
    list.addElement(descriptor);
}

void ResourceManager::addPending(ResourceDescriptor* descriptor)
{
    queue(pending, descriptor);
    total = static_cast<int>(pending.size());
}

void ResourceManager::addDeferred(ResourceDescriptor* descriptor)
{
    queue(deferred, descriptor);
}

void ResourceManager::queueResource(const ResourceRecord& entry)
{
    Ref<ResourceDescriptor> descriptor = describe(entry);
    if (!descriptor)
        return;
    if (entry.kind == ResourceRecord::Font)
        addDeferred(descriptor.get());
    else
        addPending(descriptor.get());
}

void ResourceManager::load(ResourceDescriptor* descriptor)
{
    // The descriptor stays alive while it loads, whatever the load does to the lists.
    Ref<ResourceDescriptor> held(descriptor);
    if (descriptor->load(archive)) {
        descriptor->afterLoad();
    } else {
        // Marked, so that the pass moves on to the entries behind it instead of retrying this one.
        descriptor->setFailed(true);
        DebugLog::instance().log("ERROR - Could not load resource: " + descriptor->getId() + " (" +
                                 descriptor->getFileName() + ")\n");
    }
}

void ResourceManager::loadById(const std::string& id)
{
    for (auto* list : {&pending, &deferred}) {
        for (unsigned index = 0; index < list->size(); ++index) {
            ResourceDescriptor* descriptor = list->elementAt(index);
            if (descriptor->getId() == id) {
                load(descriptor);
                return;
            }
        }
    }
}

void ResourceManager::loadNextPending()
{
    for (unsigned index = 0; index < pending.size(); ++index) {
        ResourceDescriptor* descriptor = pending.elementAt(index);
        if (!descriptor->isLoaded() && !descriptor->hasFailed()) {
            load(descriptor);
            return;
        }
    }
}

void ResourceManager::beginLoading()
{
    for (unsigned index = pending.size(); index > 0; --index) {
        if (pending.elementAt(index - 1)->isLoaded())
            pending.removeElementAt(index - 1);
    }
    total = static_cast<int>(pending.size());
    nextIndex = 0;
    done = 0;
    percent = 0.0f;
    // Nothing to load: the pass is complete at once, so a caller that never steps an empty pass
    // still sees it done and still gets its deferred entries.
    if (total == 0)
        completeEmptyPass();
}

void ResourceManager::completeEmptyPass()
{
    post(0, 0);
    percent = 100.0f;
    done = 1;
    finishLoading();
}

void ResourceManager::loadStep()
{
    // A finished pass has nothing left to step: stepping it again would post and count anew.
    if (done)
        return;
    if (CatalogueHost* host = CatalogueHost::active())
        host->catalogueBusy();
    if (total <= 0) {
        // Stepped without a pass begun: complete rather than divide by the empty total.
        completeEmptyPass();
        return;
    }
    if (nextIndex == 0)
        post(0, total);
    loadNextPending();
    ++nextIndex;
    post(nextIndex, total);
    percent = (100.0f / static_cast<float>(total)) * static_cast<float>(nextIndex);
    done = total == nextIndex ? 1 : 0;
    if (done)
        finishLoading();
}

void ResourceManager::finishLoading()
{
    pending.removeAllElements();
    nextIndex = 0;
    for (unsigned index = 0; index < deferred.size(); ++index) {
        ResourceDescriptor* descriptor = deferred.elementAt(index);
        if (!descriptor->isLoaded() && !descriptor->hasFailed())
            load(descriptor);
    }
    deferred.removeAllElements();
    // Loading decoded every picture beside the copy it keeps: give that working memory back.
    compat::ddraw::releaseIdlePixelBlocks();
}

void ResourceManager::restoreLoaded()
{
    for (const auto& entry : images.all())
        checkQuietly(entry.second.get());
    for (const auto& entry : masks.all())
        checkQuietly(entry.second.get());
    for (const auto& entry : fonts.all())
        checkQuietly(entry.second.get());
}

namespace {

// A picture's name as the player's system writes it: the property files name them with backslashes.
std::string shownName(std::string file)
{
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

} // namespace

Ref<SurfaceHolder> loadImageSurface(Archive* archive, const std::string& imageFile, const std::string& maskFile,
                                    int memoryType)
{
    IDirectDraw4* directDraw = ResourceManager::getDirectDraw();
    Ref<SurfaceHolder> holder = makeRef<SurfaceHolder>();
    SurfaceDesc desc;
    desc.memoryType = static_cast<std::uint32_t>(memoryType);
    HRESULT result = holder->loadFromArchiveOrFile(directDraw, archive, imageFile, desc);
    if (FAILED(result))
        throw GameTextException(0, "ERROR - Could not load image: %s.\n", shownName(imageFile).c_str());
    if (Surface* surface = holder->getSurface())
        surface->setName(imageFile);
    if (!maskFile.empty()) {
        Ref<MemorySurface> mask;
        try {
            mask = loadSurfaceFromArchiveOrFile(directDraw, archive, maskFile);
        } catch (...) {
            mask.reset();
        }
        if (!mask)
            throw GameTextException(0, "ERROR - Could not load image: %s.\n", shownName(maskFile).c_str());
        holder->setMask(mask.get());
        holder->getOptions()->flags = BlitOptions::BlendMask;
        mask->setName(maskFile);
    }
    return holder;
}

int loadImageWithMask(const std::string& id, Archive* archive, const ImageRecord& record)
{
    Ref<SurfaceHolder> holder = loadImageSurface(archive, record.imageFile, record.maskFile, record.memoryType);
    if (Surface* surface = holder->getSurface())
        surface->setName(record.imageId.empty() ? id + "_IMAGE" : record.imageId);
    ResourceManager* manager = ResourceManager::instance();
    if (MemorySurface* mask = holder->getMask()) {
        mask->setName(record.maskId.empty() ? id + "_MASK" : record.maskId);
        if (manager)
            manager->storeMask(record.maskId, mask);
    }
    if (manager)
        manager->storeImage(id, holder.get());
    return 1;
}
