#include "game/effects/HintSprite.h"

#include "compat/win32/system/machine/timer.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Convert.h"
#include "platform/raster/Fill.h"
#include "platform/surface/SurfaceFactory.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <algorithm>

BitmapFont* HintSprite::hintFont = nullptr;

namespace {

Surface* imageOf(SurfaceHolder* holder)
{
    return holder ? holder->getSurface() : nullptr;
}

Surface* maskOf(SurfaceHolder* holder)
{
    return holder ? holder->getMask() : nullptr;
}

int heightOf(Surface* surface)
{
    return surface ? static_cast<int>(surface->getDesc().height) : 0;
}

int widthOf(Surface* surface)
{
    return surface ? static_cast<int>(surface->getDesc().width) : 0;
}

// One piece of the panel, picture and mask, at (0, y).
void drawPiece(SurfaceHolder* piece, Surface* target, Surface* targetMask, int y)
{
    if (Surface* image = imageOf(piece))
        drawSurfaceClipped(image, target, 0, y);
    if (Surface* mask = maskOf(piece))
        drawMaskCombined(mask, targetMask, 0, y, MaskCopy);
}

} // namespace

void fitHintText(PixelFontLabel& label)
{
    label.shareLinesEvenly();
    label.fitSizeToText();
    // A line fits only while it is narrower than its label, and the label lays its text out again when
    // it is drawn: one pixel more keeps the widest line whole, or its last word would drop to a line of
    // its own below the panel's room.
    if (label.getWrapStyle() == PixelFontLabel::WrapWord || label.getWrapStyle() == PixelFontLabel::WrapLine)
        label.setSize(label.getWidth() + 1, label.getHeight());
    label.invalidate();
}

HintSprite::HintSprite(const std::string& text, Hint hint, bool asked)
    : BitmapSprite(nullptr, nullptr, 0, 0), hint(hint), asked(asked), createdAt(timeGetTime())
{
    compose(text);
}

void HintSprite::compose(const std::string& text)
{
    SurfaceHolder* top = ResourceManager::getImage("IMAGE_HINT_TOP");
    SurfaceHolder* middle = ResourceManager::getImage("IMAGE_HINT_MIDDLE");
    SurfaceHolder* bottom = ResourceManager::getImage("IMAGE_HINT_BOTTOM");
    hintFont = ResourceManager::getFont("FONT_TINY");

    // A layout without the label still gives an empty panel.
    Ref<PixelFontLabel> label = layoutSpriteAs<PixelFontLabel>("LABEL_HINT");
    int labelWidth = 0;
    int labelHeight = 0;
    if (label) {
        label->setText(text);
        label->setFont(hintFont);
        fitHintText(*label);
        labelWidth = label->getWidth();
        labelHeight = label->getHeight();
    }

    const int topHeight = heightOf(imageOf(top));
    const int middleHeight = heightOf(imageOf(middle));
    const int bottomHeight = heightOf(imageOf(bottom));
    const int width = widthOf(imageOf(middle));
    const int height = labelHeight + topHeight + bottomHeight;

    // Both are held until the panel holds them; one made without the other goes at the end, then the
    // label.
    Ref<DirectDrawSurface> image;
    Ref<MemorySurface> mask;
    if (width > 0 && height > 0) {
        image = createDirectDrawSurface(ResourceManager::getDirectDraw(), static_cast<std::uint32_t>(width),
                                        static_cast<std::uint32_t>(height));
        mask = createMemorySurface(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }
    if (image && mask) {
        image->fill(0);
        fillRect8(mask.get(), 0, 0, width, height, 0);
        drawPiece(top, image.get(), mask.get(), 0);
        // A middle piece without height would never fill the space.
        if (middleHeight > 0)
            for (int y = topHeight; y < height - middleHeight; y += middleHeight)
                drawPiece(middle, image.get(), mask.get(), y);
        drawPiece(bottom, image.get(), mask.get(), height - bottomHeight);
        if (label)
            label->drawAt(image.get(), (width - labelWidth) / 2, topHeight - 5);
        setSurface(image.get());
        setMask(mask.get());
        fitSizeToImage();
        copyToOwnSurface();
    }
}
