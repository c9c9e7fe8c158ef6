/*
 * Implements the modal dialog's life on a canvas, its answer to a button and mouse dragging. Both
 * constructors run setUp, which makes the dialog an input barrier and takes a tooltip manager from
 * the layout. That manager joins the canvas right after the dialog and is cleared and taken off
 * again once the dialog is marked obsolete. A button click goes through onClick: the button is
 * stored as the result, the listener is told, and the dialog may leave its canvas. Left press,
 * mouse move and left release share the dragging flag and the grab offset, and the dialog is kept
 * on the screen.
 */
#include "toolkit/dialog/Dialog.h"

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/surface/Blit.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "toolkit/dialog/DialogListener.h"
#include "toolkit/dialog/PortalShell.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/TooltipManagerSprite.h"

#include <algorithm>

namespace {

// Changes the cursor only when an application instance exists; otherwise nothing happens.
void setCursor(CursorShape shape)
{
    if (Application* app = Application::instance())
        app->setCursorShape(shape);
}

} // namespace

Dialog::Dialog()
{
    setUp();
}

Dialog::Dialog(int x, int y, int width, int height) : SpriteContainer(x, y, width, height, 10, 10, 10, 10, 10, 10)
{
    setUp();
}

// Shared by both constructors, so flags and the tooltip manager are the same however the dialog is
// built.
void Dialog::setUp()
{
    addStateFlags(StateInputBarrier);
    addInputFlags(DialogInputFlags);
    // Null when the layout has no such element; every later use checks for that.
    tooltipManager = layoutSpriteAs<TooltipManagerSprite>("TOOLTIPS_DEFAULT");
    // The dialog's tips stay inside it, clear of its texts.
    if (tooltipManager)
        tooltipManager->setRoomSprite(this);
}

Dialog::~Dialog()
{
    // The manager is detached from this dialog before it is released, so it keeps no room sprite
    // pointing at the dialog being destroyed.
    result.reset();
    if (tooltipManager)
        tooltipManager->setRoomSprite(nullptr);
    tooltipManager.reset();
}

void Dialog::setResult(ButtonBlit* button)
{
    result.reset(button);
}

void Dialog::notifyListener()
{
    if (listener)
        listener->onDialogClosed(this);
}

void Dialog::onAddedToCanvas()
{
    SpriteContainer::onAddedToCanvas();
    // The manager goes directly after the dialog in the canvas's sprite order; with no canvas or
    // no manager nothing is added.
    if (tooltipManager && canvas)
        canvas->addSpriteAfter(tooltipManager.get(), this);
}

void Dialog::onRemovedFromCanvas()
{
    if (canvas) {
        // Only a dialog that is also a DialogListener scans the canvas: any other dialog there
        // reporting to it loses its listener and turns obsolete, and through setObsolete its
        // tooltip manager also leaves the canvas.
        if (auto* self = dynamic_cast<DialogListener*>(this)) {
            for (Sprite* sprite : canvas->getSprites()) {
                auto* above = dynamic_cast<Dialog*>(sprite);
                if (above && above != this && above->getListener() == self) {
                    above->setListener(nullptr);
                    above->setObsolete(true);
                }
            }
        }
    }
    SpriteContainer::onRemovedFromCanvas();
}

void Dialog::setObsolete(bool obsolete)
{
    SpriteContainer::setObsolete(obsolete);
    if (!obsolete || !tooltipManager)
        return;
    // Moving the Ref out leaves tooltipManager null, so a second setObsolete(true) returns early;
    // the local Ref holds the manager while it is cleared and removed.
    Ref<TooltipManagerSprite> manager = std::move(tooltipManager);
    manager->clearSources();
    manager->setRoomSprite(nullptr);
    if (SpriteCanvas* owner = manager->getCanvas())
        owner->removeSprite(manager.get());
}

bool Dialog::onClick(ButtonBlit* button)
{
    if (!button)
        return true;
    // Returns before any result is set or the listener is told, so the dialog stays on its canvas
    // and enabled.
    if (button->getName() == "BUTTON_CUTOVER") {
        handOverToPortalShell();
        return true;
    }
    // The listener may drop its hold on the dialog; a held dialog stays alive until the answer is done.
    // One that nobody holds is not held here either: letting go of that count would destroy it.
    Ref<Dialog> hold(getRefCount() > 0 ? this : nullptr);
    setResult(button);
    notifyListener();
    // With closeOnButton false the dialog stays on the canvas for its owner to remove, but it is
    // disabled either way.
    if (closeOnButton && canvas)
        canvas->removeSprite(this);
    setEnabled(false);
    return true;
}

void Dialog::onLeftPressed(int x, int y, int, int)
{
    // A drag starts only on a draggable dialog and only when the mouse is inside it.
    if (!draggable || !hasStateFlags(StateMouseInside))
        return;
    setCursor(CursorShape::Hand);
    dragging = true;
    // The offset from pointer to corner: a dialog at (100, 100) pressed at (130, 110) gives (-30,
    // -10), so the grip point stays put while dragging.
    grabX = getAbsoluteX() - x;
    grabY = getAbsoluteY() - y;
}

void Dialog::onMouseMoved(int x, int y, int)
{
    if (!dragging)
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    Application::screenSize(screenWidth, screenHeight);
    int newX = x + grabX;
    int newY = y + grabY;
    // At an edge the grip point slides, so that moving back moves the dialog at once.
    if (newX < 0) {
        grabX -= newX;
        newX = 0;
    }
    if (newY < 0) {
        grabY -= newY;
        newY = 0;
    }
    // Screen 800 wide, dialog 300 wide, grabX -30, mouse at 600: newX 570 overshoots by 70, so
    // grabX becomes -100 and newX 500; the mouse at 599 then gives 499 at once.
    if (newX + getWidth() > screenWidth) {
        grabX -= newX + getWidth() - screenWidth;
        newX = screenWidth - getWidth();
    }
    if (newY + getHeight() > screenHeight) {
        grabY -= newY + getHeight() - screenHeight;
        newY = screenHeight - getHeight();
    }
    setPosition(newX, newY);
}

void Dialog::onLeftReleased(int, int, int)
{
    // A release without a drag in progress leaves the cursor alone.
    if (!dragging)
        return;
    dragging = false;
    setCursor(CursorShape::Arrow);
}

void Dialog::drawImage(SurfaceHolder* image, Surface* target, int x, int y, int clipX, int clipY, int clipW, int clipH)
{
    if (!image || !image->getSurface())
        return;
    const SurfaceDesc& desc = image->getSurface()->getDesc();
    // The source rectangle is the whole surface.
    drawImagePart(image, 0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height), target, x, y, clipX, clipY,
                  clipW, clipH);
}

void Dialog::drawImagePart(SurfaceHolder* image, int srcX, int srcY, int width, int height, Surface* target, int x,
                           int y, int clipX, int clipY, int clipW, int clipH)
{
    if (!image || !target)
        return;
    // In 64 bits: sums of positions and sizes must not wrap.
    const long long left = std::max<long long>(x, clipX);
    const long long top = std::max<long long>(y, clipY);
    const long long visibleW =
        std::min<long long>(static_cast<long long>(x) + width, static_cast<long long>(clipX) + clipW) - left;
    const long long visibleH =
        std::min<long long>(static_cast<long long>(y) + height, static_cast<long long>(clipY) + clipH) - top;
    // A dialog at x -20, 100 wide, clipped to x 0 to 50: left 0, visibleW min(80, 50) - 0 = 50; if
    // nothing is left after clipping, nothing is drawn.
    if (visibleW <= 0 || visibleH <= 0)
        return;
    // The source start moves by as much as the clip cut off on the left and top: 20 in the example
    // above.
    blitSurface(image, static_cast<int>(srcX + left - x), static_cast<int>(srcY + top - y), static_cast<int>(visibleW),
                static_cast<int>(visibleH), target, static_cast<int>(left), static_cast<int>(top), nullptr);
}
