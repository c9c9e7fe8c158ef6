// What a tooltip manager asks of the box that shows a tooltip: the source whose text to show (none hides
// it), the pointer position near which to show it, the places it should rather not cover (what the player
// reads first, the other controls after), the controls without tips it is drawn opaque over, the room it
// should stay in, and a way to come to the top of the drawing order.
#pragma once

#include "runtime/values/Rect.h"
#include "toolkit/sprite/XMLSprite.h"

#include <vector>

class TooltipSource;

class ToolTipSpriteRendererAbstract : public XMLSprite {
public:
    static const ClassRecord classRecord;

    unsigned instanceSize() override { return sizeof(ToolTipSpriteRendererAbstract); }
    const ClassRecord* getClass() const override { return &classRecord; }

    virtual void setSource(TooltipSource* source) = 0;
    // The pointer position, not the box's: the box places itself near it when it is rebuilt. (Moving
    // the sprite itself goes through setX and setY.)
    void setPosition(int pointerX, int pointerY) override = 0;
    virtual void bringToFront() = 0;
    // The screen rectangles of what the player reads near the tip (texts, titles, words and pictures);
    // a box that can stand clear of them does.
    virtual void setKeepClear(const std::vector<Rect>& areas) { (void)areas; }
    // The screen rectangles of the other controls near the tip; a box stands clear of them too where it
    // can, but covers one of them sooner than anything to read.
    virtual void setOtherControls(const std::vector<Rect>& areas) { (void)areas; }
    // The screen rectangles of the controls near the tip that have no tip of their own (a list of names,
    // a page of treasures): a box that lies on one is drawn opaque, as on any control.
    virtual void setControlsWithoutTips(const std::vector<Rect>& areas) { (void)areas; }
    // The screen rectangles of marks a control shows against its side (kept clear of among the first):
    // a box beside the control may stand past one.
    virtual void setMarks(const std::vector<Rect>& areas) { (void)areas; }
    // The screen rectangle the tip should stay inside (the dialog its control stands in); an empty one
    // leaves it the screen.
    virtual void setRoom(const Rect& area) { (void)area; }
};
