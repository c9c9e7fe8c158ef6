// Helpers of the sprite tests: a sprite that records what reaches it.
#pragma once

#include "runtime/Ref.h"
#include "toolkit/sprite/Sprite.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <functional>
#include <string>
#include <vector>

// Appends "<name>:<event>" to a shared log for every update, draw and input handler call.
class RecordingSprite : public Sprite {
public:
    // The default geometry is a 10 x 10 square at the origin; log is not owned and must outlive
    // the sprite, because every callback pushes into it.
    RecordingSprite(const std::string& spriteName, std::vector<std::string>* log, int x = 0, int y = 0, int w = 10,
                    int h = 10)
        : Sprite(x, y, w, h), log(log)
    {
        setName(spriteName);
    }
    void tick() override
    {
        note("update");
        if (onTick)
            onTick(this);
    }
    void draw(Surface*) override { note("draw"); }
    void onRemovedFromCanvas() override
    {
        note("removed");
        // The note comes first so the removal is logged even if the base handler changes the
        // sprite's state, and the base behaviour is kept.
        Sprite::onRemovedFromCanvas();
    }
    void onKeyPressed(int) override { note("key"); }
    void onKeyTyped(int) override { note("typed"); }
    void onLeftPressed(int, int, int, int) override
    {
        note("left");
        // With consumes set and a canvas present, the press is consumed so sprites below never see
        // it; off a canvas only the note is made.
        if (consumes && getCanvas())
            getCanvas()->consumeEvent();
    }
    void onRightReleased(int, int, int) override
    {
        note("rightup");
        if (consumes && getCanvas())
            getCanvas()->consumeEvent();
    }
    void onMouseEntered(int, int) override { note("enter"); }
    void onMouseExited(int, int) override { note("exit"); }
    void onMouseMoved(int, int, int) override { note("move"); }

    void note(const std::string& what) { log->push_back(getName() + ":" + what); }

    std::vector<std::string>* log;
    bool consumes = false;
    // Optional hook run after the "update" note on each tick; tests use it to change the canvas in
    // the middle of an update.
    std::function<void(RecordingSprite*)> onTick;
};
