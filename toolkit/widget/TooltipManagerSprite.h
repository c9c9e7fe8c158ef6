// The invisible sprite that shows tooltips. Every frame it looks for the first registered source under
// the pointer; once the pointer has rested on one for the delay time it hands that source to its
// renderer, which shows the text beside its control. Moving to another source hides the tooltip at once
// and starts the delay again; a press of a mouse button (held, or a click too quick for a frame to see
// the button down), leaving every source, a dialog opening over the source or switching the manager off
// hides it. A press on a control hides its tip until the pointer has left the control and come back, as
// a desktop's tips do. While on a canvas the manager listens to the application's input for presses.
//
// The tip keeps clear of what the player reads and uses: the other controls, the texts, words drawn in
// pictures (a dialog's title, a name in a screen's background) and the pictures its control shows or
// changes. These are gathered whenever the tip is placed and looked at again every frame while it shows,
// so a page turned under a tip moves it off the new page. The controls without tips of their own (a
// list of names, a row of buttons, the slots of a page of treasures) are gathered too: a tip lying on one
// is drawn opaque, as on any control. A manager of a dialog keeps its tips inside the dialog.
//
// Sources are not owned: whoever registers one takes it off again (or clears the list) before it goes.
// The renderer is held, and follows the manager onto and off its canvas.
#pragma once

#include "platform/app/InputListener.h"
#include "toolkit/sprite/Sprite.h"

#include <vector>

class TiXmlElement;
class TooltipSource;
class ToolTipSpriteRendererAbstract;

class TooltipManagerSprite : public Sprite, public InputListener {
public:
    static constexpr int DefaultDelayTime = 500;

    static const ClassRecord classRecord;

    TooltipManagerSprite();
    ~TooltipManagerSprite() override;

    unsigned instanceSize() override { return sizeof(TooltipManagerSprite); }
    const ClassRecord* getClass() const override { return &classRecord; }

    // The "renderer" child and "delaytime"; nothing else.
    virtual void readXML(const TiXmlElement* element);
    void tick() override;
    void onAddedToCanvas() override;
    void onRemovedFromCanvas() override;

    // The active flag: while it is off the manager does nothing. Switching it off also takes away a
    // tooltip that is showing, or it would stay drawn, frozen, over whatever opened meanwhile.
    bool isEnabled() const override { return active; }
    void setEnabled(bool enabled) override { setActive(enabled); }
    bool isActive() const { return active; }
    void setActive(bool value);
    // Hides a tooltip shown or waiting; the pointer must rest on a source again for the delay time.
    void hide();

    // A press of the left or the right button, heard as the input manager hands it on before the frame:
    // a click whose button went down and up again between two frames hides the tip as a held one does.
    void mousePressed(int x, int y, int buttons, int doubleClick) override;
    void rightPressed(int x, int y, int buttons, int doubleClick) override;

    void addSource(TooltipSource* source);
    void removeSource(TooltipSource* source);
    void clearSources();
    const std::vector<TooltipSource*>& getSources() const { return sources; }

    // Holds the renderer (null drops it) and brings it to the front.
    void setRenderer(ToolTipSpriteRendererAbstract* newRenderer);
    ToolTipSpriteRendererAbstract* getRenderer() const { return renderer.get(); }
    int getDelayTime() const { return delayTime; }
    void setDelayTime(int milliseconds) { delayTime = milliseconds; }
    void resetCountdown() { countdown = delayTime; }
    int getCountdown() const { return countdown; }
    TooltipSource* getShown() const { return shown; }
    TooltipSource* getHovered() const { return hovered; }

    // Whether something that holds the input (a dialog) lies over the source on its canvas: a control
    // that cannot be reached shows no tooltip, so a tip does not lie across the dialog that just opened.
    static bool isCovered(TooltipSource* source);
    // The screen rectangles of what the player reads, which the tip of `shown` stands clear of where it
    // can: each line of text of the room's sprite (the dialog's labels), or without a room of the screen
    // outside every dialog; the words in pictures; and the pictures standing with `shown` in a row of
    // its own (what it shows or changes).
    std::vector<Rect> keepClearOf(TooltipSource* shown) const;
    // The controls on the manager's canvas that the player can reach, but for `shown`: the tip stands
    // clear of them too where it can, though sooner on one of them than on anything to read.
    std::vector<Rect> otherControlsThan(TooltipSource* shown) const;
    // The controls without tips of their own on the manager's canvas, but for `shown` and what holds it:
    // what holds a control (a list of names, a row of buttons), what answers the pointer without being a
    // tooltip source, and the areas counted as controls. A tip is drawn opaque over them, as over any
    // control.
    std::vector<Rect> controlsWithoutTipsThan(TooltipSource* shown) const;
    // Where pictures show words (a dialog's title in its header, a name in a screen's background):
    // rectangles relative to the room sprite, or on the screen without one.
    void setWordsInPictures(std::vector<Rect> areas);
    const std::vector<Rect>& getWordsInPictures() const { return wordsInPictures; }
    // A picture of the screen that a control shows (a mark beside it): kept clear of while it shows
    // (visible, on the canvas, not wholly transparent). Held until the manager goes.
    void keepClearOfPicture(Sprite* picture);
    // A part of the screen the player uses where no control of the manager's stands, or none yet (a page
    // whose cells come with what the player owns): a tip over it is drawn opaque while it shows. Held
    // until it is given up (made obsolete) or the manager goes.
    void countAsControl(Sprite* area);
    // The rectangles of those pictures showing now.
    std::vector<Rect> marksShown() const;
    // The sprite whose controls the manager explains (a dialog): its tips stay inside its rectangle, less
    // `insetX` on either side (a frame's sides), and clear of its texts. None: the screen is the room.
    void setRoomSprite(Sprite* sprite, int insetX = 0);
    // The room as a screen rectangle; empty without a room sprite.
    Rect room() const;
    // Hands the renderer what it needs to place the tip of `shown`: what to keep clear and the room.
    void prepareRenderer(TooltipSource* shown);
    // The source pressed last, whose tip waits for the pointer to leave it; none when there is none.
    TooltipSource* getPressed() const { return pressed; }

private:
    // While a tip shows: gives the renderer what to keep clear and the room again when they changed.
    void followLayout();
    // What the renderer is given to place a tip.
    struct Layout {
        std::vector<Rect> keepClear;
        std::vector<Rect> controls;
        std::vector<Rect> controlsWithoutTips;
        std::vector<Rect> marks;
        Rect room;
    };
    // Keeps what the renderer is given, and gives it.
    void giveLayout(Layout now);

    std::vector<TooltipSource*> sources;
    TooltipSource* shown = nullptr;
    TooltipSource* hovered = nullptr;
    TooltipSource* pressed = nullptr;
    Ref<ToolTipSpriteRendererAbstract> renderer;
    // Not held: the room sprite holds the manager, and lets go of the manager's pointer before it goes.
    Sprite* roomSprite = nullptr;
    int roomInsetX = 0;
    std::vector<Rect> wordsInPictures;
    std::vector<Ref<Sprite>> shownPictures;
    std::vector<Ref<Sprite>> controlAreas;
    // What the renderer was last given.
    Layout given;
    int delayTime = DefaultDelayTime;
    int countdown = 0;
    bool active = true;
    // A press heard since the last frame, and where the button went down.
    bool pressHeard = false;
    int pressX = 0;
    int pressY = 0;
};
