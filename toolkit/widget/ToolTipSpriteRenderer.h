// The tooltip box: a surface of its own, filled with the label's background colour and framed in the
// border colour, with a pixel-font label (the layout child "label") on it, placed 20 pixels below the
// pointer and kept inside the screen. Where the box there would cover a control the manager names, a
// tip of the screen's own stands beside its control instead (below, above, right or left of it, the
// first place that is clear). A tip of a dialog is given the dialog as its room: it stays inside it, a
// text wider than the room wraps at its words, and where the box below the pointer covers a control or a
// text of the dialog it takes the clear place nearest to its own control, wrapping narrower if that is
// what gives it one. Where no place is clear, the box stays below the pointer. The label is a sprite of
// its own, listed on the canvas right after the box. The box is rebuilt when the source changes (or at
// every draw while the source says its text changes) and stays where it appeared until the manager hands
// it another source.
#pragma once

#include "toolkit/widget/ToolTipSpriteRendererAbstract.h"

#include <string>

class BitmapFont;
class PixelFontLabel;

class ToolTipSpriteRenderer : public ToolTipSpriteRendererAbstract {
public:
    static const ClassRecord classRecord;

    ToolTipSpriteRenderer();
    ~ToolTipSpriteRenderer() override;

    unsigned instanceSize() override { return sizeof(ToolTipSpriteRenderer); }
    const ClassRecord* getClass() const override { return &classRecord; }

    // The "label" child and "bordercolor"; the sprite's own attributes are not read.
    void readXML(const TiXmlElement* element) override;
    void onAddedToCanvas() override;
    void onRemovedFromCanvas() override;
    void draw(Surface* target) override;

    void setSource(TooltipSource* newSource) override;
    void setPosition(int x, int y) override;
    void bringToFront() override;
    void setKeepClear(const std::vector<Rect>& areas) override;
    const std::vector<Rect>& getKeepClear() const { return keepClear; }
    void setRoom(const Rect& area) override;
    const Rect& getRoom() const { return room; }

    TooltipSource* getSource() const { return source; }
    // Holds the label (null drops it).
    void setLabel(PixelFontLabel* newLabel);
    PixelFontLabel* getLabel() const { return label.get(); }
    void setFont(BitmapFont* font);
    BitmapFont* getFont() const;
    // The label's text colour and background colour (0xRRGGBB); the background fills the box.
    void setTextColor(int colour);
    int getTextColor() const;
    void setBoxColor(int colour);
    int getBoxColor() const;
    void setBorderColor(int colour) { borderColor = colour; }
    int getBorderColor() const { return borderColor; }
    void setMaxWidth(int width);
    int getMaxWidth() const { return maxWidth; }
    void setOffset(int x, int y)
    {
        offsetX = x;
        offsetY = y;
    }
    int getPointerX() const { return pointerX; }
    int getPointerY() const { return pointerY; }

    // Lays the label out for the source's text and places and sizes the box; makes the box's surface
    // when it has none of that size.
    void rebuild();

private:
    // The room the box is kept in: the one given, on the screen and off its margin.
    Rect placeRoom(int screenWidth, int screenHeight) const;
    // The label laid out on one line, or wrapped at `wrapWidth` when that is narrower than its one line
    // (`natural`); the width of its widest line.
    int layOut(int wrapWidth, int natural);
    // The box below the pointer, kept on the screen.
    void placeBelowPointer(int width, int height, int screenWidth, int screenHeight);
    // From below the pointer, the nearest place to the control inside `area` and clear of what is kept
    // clear; false, and the box left below the pointer, when there is none.
    bool placeClear(int width, int height, const Rect& area);
    bool clearOfOthers(int x, int y, int width, int height) const;

    TooltipSource* source = nullptr;
    std::vector<Rect> keepClear;
    Rect room;
    Ref<PixelFontLabel> label;
    int borderColor = 0;
    int maxWidth = 320;
    int pointerX = 0;
    int pointerY = 0;
    int offsetX = 0;
    int offsetY = 20;
    int screenMargin = 5;
    int insetX = 3;
    int insetY = 2;
};
