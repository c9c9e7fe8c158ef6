#include "toolkit/dialog/FramedDialog.h"

#include "toolkit/widget/TooltipManagerSprite.h"

#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

// The image's width and height; false for an image without a surface or without a size, which cannot
// be tiled.
bool imageSize(SurfaceHolder* image, int& width, int& height)
{
    if (!image || !image->getSurface())
        return false;
    width = static_cast<int>(image->getSurface()->getDesc().width);
    height = static_cast<int>(image->getSurface()->getDesc().height);
    return width > 0 && height > 0;
}

// The rows of the header that show more than the dialog's plain inside: its title and its rim, as a
// rectangle between the frame's sides; the whole header without an inside image to tell them by, and
// nothing without a header.
Rect titleOf(SurfaceHolder* header, SurfaceHolder* inside, int sideInset)
{
    int tw = 0, th = 0, iw = 0, ih = 0;
    if (!imageSize(header, tw, th))
        return {};
    if (!imageSize(inside, iw, ih))
        return Rect(sideInset, 0, std::max(0, tw - 2 * sideInset), th);
    std::unordered_set<std::uint32_t> plain;
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            plain.insert(Surface::getPixel(inside->getSurface(), x, y));
    // Inside the side pieces, which are drawn over the header's edges.
    const int from = 2 * sideInset, to = tw - 2 * sideInset;
    for (int y = th - 1; y >= 0; --y)
        for (int x = from; x < to; ++x)
            if (plain.count(Surface::getPixel(header->getSurface(), x, y)) == 0)
                return Rect(sideInset, 0, std::max(0, tw - 2 * sideInset), y + 1);
    return {};
}

} // namespace

FramedDialog::FramedDialog(int x, int y, int width, int height, SurfaceHolder* left, SurfaceHolder* right,
                           SurfaceHolder* top, SurfaceHolder* bottom, SurfaceHolder* inside)
    : Dialog(x, y, width, height)
{
    topImage.reset(top);
    leftImage.reset(left);
    rightImage.reset(right);
    bottomImage.reset(bottom);
    insideImage.reset(inside);
    // Tips stay between the frame's sides, and off the title in the header.
    if (TooltipManagerSprite* tooltips = getTooltipManager()) {
        tooltips->setRoomSprite(this, kSideInset);
        if (const Rect title = titleOf(topImage.get(), insideImage.get(), kSideInset); title.width > 0)
            tooltips->setWordsInPictures({title});
    }
}

FramedDialog::~FramedDialog()
{
    // In the order they were taken.
    topImage.reset();
    leftImage.reset();
    rightImage.reset();
    bottomImage.reset();
    insideImage.reset();
}

void FramedDialog::draw(Surface* target)
{
    const long long ax = getAbsoluteX();
    const long long ay = getAbsoluteY();
    const long long w = getWidth();
    const long long h = getHeight();
    int iw = 0;
    int ih = 0;

    // The inside, tiled over (ax + 30, ay + 20, w - 60, h - 40).
    if (imageSize(insideImage.get(), iw, ih)) {
        const long long cx = ax + 30, cy = ay + 20, cw = w - 60, ch = h - 40;
        for (long long ty = cy; ty < cy + ch; ty += ih)
            for (long long tx = cx; tx < cx + cw; tx += iw)
                drawImage(insideImage.get(), target, static_cast<int>(tx), static_cast<int>(ty), static_cast<int>(cx),
                          static_cast<int>(cy), static_cast<int>(cw), static_cast<int>(ch));
    }

    // The sides, in rows from ay + 40 down the height less 60, clipped to that band.
    const long long sy = ay + 40, sh = h - 60, sx = ax + kSideInset, sw = w - 10;
    int lw = 0, lh = 0, rw = 0, rh = 0;
    const bool hasLeft = imageSize(leftImage.get(), lw, lh);
    const bool hasRight = imageSize(rightImage.get(), rw, rh);
    const int rowStep = hasLeft ? lh : rh;
    if (hasLeft || hasRight) {
        for (long long y = sy; y < sy + sh; y += rowStep) {
            if (hasLeft)
                drawImage(leftImage.get(), target, static_cast<int>(sx), static_cast<int>(y), static_cast<int>(sx),
                          static_cast<int>(sy), static_cast<int>(sw), static_cast<int>(sh));
            if (hasRight)
                drawImage(rightImage.get(), target, static_cast<int>(sx + sw - rw), static_cast<int>(y),
                          static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw), static_cast<int>(sh));
        }
    }

    // The header at the top and the bottom piece, whole.
    int tw = 0, th = 0, bw = 0, bh = 0;
    if (imageSize(topImage.get(), tw, th))
        drawImage(topImage.get(), target, static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(ax),
                  static_cast<int>(ay), tw, th);
    if (imageSize(bottomImage.get(), bw, bh))
        drawImage(bottomImage.get(), target, static_cast<int>(ax), static_cast<int>(ay + h - bh), static_cast<int>(ax),
                  static_cast<int>(ay + h - bh), bw, bh);
}
