// The panel that brings the player a hint: a top cap, as many middle pieces as the text needs and a
// bottom cap, with the text drawn over them. Its picture is composed once, when it is made; the play
// field slides it in and out and reads which hint it shows, whether that hint was asked for by number
// and when it appeared.
#pragma once

#include "game/stats/Hints.h"
#include "toolkit/sprite/BitmapSprite.h"

#include <cstdint>
#include <string>

class BitmapFont;
class PixelFontLabel;

// Lays a hint's text out in its label: in as many lines as the label's width needs, but each line as
// long as the others as far as the words allow, so no word is left alone on the last line; then the
// label takes the size of its text, keeping those lines when it is drawn.
void fitHintText(PixelFontLabel& label);

class HintSprite : public BitmapSprite {
public:
    HintSprite(const std::string& text, Hint hint, bool asked);

    unsigned instanceSize() override { return sizeof(HintSprite); }

    // The hint the panel brings.
    Hint getHintId() const { return hint; }
    bool isAsked() const { return asked; }
    // The millisecond clock when the panel was made.
    std::uint32_t getCreatedAt() const { return createdAt; }
    // A slide in or out is under way.
    bool isMoving() const { return !getModifiers().empty(); }

    // The font of every hint text; each new panel looks it up again.
    static BitmapFont* font() { return hintFont; }

private:
    void compose(const std::string& text);

    static BitmapFont* hintFont;

    Hint hint;
    bool asked;
    std::uint32_t createdAt;
};
