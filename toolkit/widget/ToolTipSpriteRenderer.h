// The tooltip box: a surface of its own, filled with the label's background colour and framed in the
// border colour, with a pixel-font label (the layout child "label") on it. It stands 20 pixels below the
// pointer where that leaves its own control in sight and covers nothing the manager names to keep clear
// (the other controls, the texts, words drawn in pictures, the pictures its control shows); else beside
// its control: below it, above it, right or left of it, sliding along that side, the first place that
// covers none of those. It stays inside its room (the dialog of its control, else the screen less its
// margin), level with its control; a text wider than the room wraps at its words, and where no place is
// clear it wraps narrower (down to three lines), while that gives it one. Where no shape finds a clear
// place right beside its control, it looks a little farther out (a gap between a rule and a heading
// above its control), where the first shape, on fewer lines, may fit. Where no shape has a clear
// place it takes the place beside its control that covers least: of what the player reads first, then
// of the other controls; but a shape with a single word on a line (a column) reads worse than a tip over
// a control, and is taken only where every other covers more to read. Where none fits at all the box
// stands below the pointer, inside the room. A box over nothing it keeps clear of is drawn at its own
// alpha, one over a control (with a tip or without) or a text opaque. The label is a sprite of its own, listed on the canvas
// right after the box. The box is rebuilt when the source changes, when it is given other places to keep
// clear or another room (or at every draw while the source says its text changes), and otherwise stays
// where it appeared until the manager hands it another source.
#pragma once

#include "toolkit/widget/ToolTipSpriteRendererAbstract.h"

#include <cstddef>
#include <string>

class BitmapFont;
class PixelFontLabel;

class ToolTipSpriteRenderer : public ToolTipSpriteRendererAbstract {
public:
    static const ClassRecord classRecord;
    // A text wrapped narrower to find a clear place takes no more lines than this.
    static constexpr std::size_t kMostLinesNarrowed = 3;
    // A shape with a line of fewer words than this, where its paragraph has more, is a column.
    static constexpr std::size_t kFewestWordsALine = 2;
    // A tip beside its control may stand past a mark the control shows against that side, when the mark
    // reaches no farther than this from the control.
    static constexpr int kPictureHop = 32;
    // Where no place right beside its control is clear, a tip may stand this far from it at most.
    static constexpr int kFarthestOff = 24;

    ToolTipSpriteRenderer();
    ~ToolTipSpriteRenderer() override;

    unsigned instanceSize() override { return sizeof(ToolTipSpriteRenderer); }
    const ClassRecord* getClass() const override { return &classRecord; }
    // The alpha of a box over nothing it should leave in sight; one over a control or a text is opaque.
    void setAlpha(int newAlpha) override;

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
    void setOtherControls(const std::vector<Rect>& areas) override;
    const std::vector<Rect>& getOtherControls() const { return otherControls; }
    void setControlsWithoutTips(const std::vector<Rect>& areas) override;
    const std::vector<Rect>& getControlsWithoutTips() const { return controlsWithoutTips; }
    void setMarks(const std::vector<Rect>& areas) override;
    const std::vector<Rect>& getMarks() const { return marks; }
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
    struct Place {
        bool found = false;
        int x = 0;
        int y = 0;
        // Pixels the box covers there: of what the player reads, and of the other controls.
        long long covered = 0;
        long long coveredControls = 0;
        // The text is wrapped narrower than a few words to a line: a column, read worse than a tip over
        // a control, though better than one over words.
        bool column = false;
        bool better(const Place& other) const
        {
            if (!other.found || covered != other.covered)
                return !other.found || covered < other.covered;
            if (column != other.column)
                return !column;
            return coveredControls < other.coveredControls;
        }
        bool clear() const { return found && covered == 0 && coveredControls == 0; }
    };
    // Where a box of that size stands inside `area`, off its control: below the pointer (where the box
    // stands when this is called), else beside the control: below it, above it, right, left; with
    // `fartherOut`, after those, the same sides again a little apart from the control (up to
    // kFarthestOff). The first place that covers nothing, else the one that covers least of what the
    // player reads and, of those, least of the other controls; none found when no place beside the
    // control fits the area.
    Place placeBeside(int width, int height, const Rect& area, bool fartherOut) const;
    // The pixels of those areas that the box covers (an area kept clear twice counts twice).
    static long long coveredBy(const Rect& box, const std::vector<Rect>& areas);

    TooltipSource* source = nullptr;
    std::vector<Rect> keepClear;
    std::vector<Rect> otherControls;
    std::vector<Rect> controlsWithoutTips;
    std::vector<Rect> marks;
    Rect room;
    Ref<PixelFontLabel> label;
    int borderColor = 0;
    int seeThroughAlpha = 255;
    int maxWidth = 320;
    int pointerX = 0;
    int pointerY = 0;
    int offsetX = 0;
    int offsetY = 20;
    int screenMargin = 5;
    int insetX = 3;
    int insetY = 2;
};
