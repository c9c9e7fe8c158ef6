// The invisible sprite that shows tooltips. Every frame it looks for the first registered source under
// the pointer; once the pointer has rested on one for the delay time it hands that source to its
// renderer, which shows the text near the pointer. Moving to another source hides the tooltip at once
// and starts the delay again; holding a mouse button down, leaving every source, a dialog opening over
// the source or switching the manager off hides it.
//
// A manager of a dialog keeps its tips inside the dialog and off its texts as well as its controls.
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
    // The screen rectangles the tip of `shown` stands clear of where it can: the controls on the
    // manager's canvas that the player can reach, but for `shown`, and each line of text of the room's
    // sprite (the dialog's labels).
    std::vector<Rect> keepClearOf(TooltipSource* shown) const;
    // The sprite whose controls the manager explains (a dialog): its tips stay inside its rectangle, less
    // `insetX` on either side (a frame's sides), and clear of its texts. None: the screen is the room.
    void setRoomSprite(Sprite* sprite, int insetX = 0);
    // The room as a screen rectangle; empty without a room sprite.
    Rect room() const;
    // Hands the renderer what it needs to place the tip of `shown`: what to keep clear and the room.
    void prepareRenderer(TooltipSource* shown);

private:
    std::vector<TooltipSource*> sources;
    TooltipSource* shown = nullptr;
    TooltipSource* hovered = nullptr;
    Ref<ToolTipSpriteRendererAbstract> renderer;
    // Not held: the room sprite holds the manager, and lets go of the manager's pointer before it goes.
    Sprite* roomSprite = nullptr;
    int roomInsetX = 0;
    int delayTime = DefaultDelayTime;
    int countdown = 0;
    bool active = true;
};
