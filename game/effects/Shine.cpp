/*
 * Lays a white flash over the gold blocks through the shine mask: tick marks resting gold blocks
 * and the sprite dirty each frame, and draw blends a strip of a white surface, cut to each gold
 * block, at a strength taken from the sprite's alpha. The white surface has the mask's size and is
 * made again when missing or after a failed blit.
 */
#include "game/effects/Shine.h"

#include "game/block/Block.h"
#include "game/level/Level.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Blend.h"
#include "platform/surface/MemorySurface.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"

#include <algorithm>

namespace {

// The picture's own mask, else a mask stored under the same name.
Surface* shineMask()
{
    const char* id = "IMAGE_SHINE_ALPHA";
    SurfaceHolder* holder = ResourceManager::getImage(id);
    if (holder && holder->getMask())
        return holder->getMask();
    return ResourceManager::getMask(id);
}

} // namespace

Shine::Shine(Level* level) : BitmapSprite(nullptr, nullptr, 0, 0), level(level)
{
    const int fieldHeight = level ? level->getRows() * level->getBlockHeight() : 0;
    // The sprite spans the field's height; its y is where column 0's band starts.
    setBounds(0, level ? level->getY() : 0, 1, fieldHeight);
    makeWhiteSurface();
}

Shine::~Shine()
{
    releaseWhiteSurface();
    level.reset();
}

void Shine::makeWhiteSurface()
{
    Surface* mask = shineMask();
    if (!mask || mask->getDesc().width == 0 || mask->getDesc().height == 0)
        return;
    white = createDirectDrawSurface(ResourceManager::getDirectDraw(), mask->getDesc().width, mask->getDesc().height);
    if (!white)
        return;
    const std::uint32_t colour = 0xFFFFFF;
    white->fill(white->getDesc().format.packPixel(&colour));
}

void Shine::releaseWhiteSurface()
{
    white.reset();
}

void Shine::tick()
{
    if (level) {
        const BlockGrid& grid = level->getGrid();
        for (int row = 0; row < grid.getHeight(); ++row)
            for (int column = 0; column < grid.getWidth(); ++column) {
                Block* block = grid.get(column, row);
                if (block && block->getType() == BlockTypeGold && block->getState() == BlockStateNormal)
                    block->setDirty(true);
            }
    }
    setDirty(true);
}

void Shine::draw(Surface* target)
{
    Surface* mask = shineMask();
    if (!target || !level || !mask)
        return;
    // Made here as well, for a mask that was missing or a surface that failed when the sprite was
    // made.
    if (!white)
        makeWhiteSurface();
    if (!white)
        return;
    const int maskWidth = static_cast<int>(mask->getDesc().width);
    const int maskHeight = static_cast<int>(mask->getDesc().height);
    // Alpha scaled by 200/256: 255 gives 199, and 1 gives 0, which draws nothing.
    const auto strength = static_cast<std::uint8_t>((std::clamp(getAlpha(), 0, 255) * 200) >> 8);
    if (strength == 0)
        return;
    const BlockGrid& grid = level->getGrid();
    for (int row = 0; row < grid.getHeight(); ++row)
        for (int column = 0; column < grid.getWidth(); ++column) {
            Block* block = grid.get(column, row);
            if (!block || block->getType() != BlockTypeGold)
                continue;
            const long long bandTop =
                static_cast<long long>(getY()) + static_cast<long long>(column) * level->getBlockHeight();
            const long long blockY = block->getAbsoluteY();
            const long long top = std::max(bandTop, blockY);
            // Only the overlap of band and block is drawn. Example: sprite y 100, column 2, block
            // height 30 gives band 160 to 240 with an 80-row mask; a block at 200, 30 high, takes
            // rows 40 to 70 of the white surface at y 200.
            const long long bottom = std::min(bandTop + maskHeight, blockY + block->getHeight());
            const int width = std::min(block->getWidth(), maskWidth);
            if (width <= 0 || bottom - top <= 0)
                continue;
            const HRESULT result = blitBlendDispatch(white.get(), 0, static_cast<int>(top - bandTop), width,
                                                     static_cast<int>(bottom - top), target, block->getAbsoluteX(),
                                                     static_cast<int>(top), mask, strength);
            if (result < 0) {
                // A lost display takes the white surface with it: make it again for the next frame.
                releaseWhiteSurface();
                makeWhiteSurface();
            }
        }
}
