/*
 * Saving, loading and resuming all walk the kSaved table and reach each stopwatch through its
 * member pointer, so the three stay in step with one list and one element order.
 */
#include "game/field/FieldTimers.h"

#include <tinyxml.h>

// The countdown's false flag keeps load() from reading it back, though save() still writes it;
// resume() stops it before the loop.
const FieldTimers::Saved FieldTimers::kSaved[kSavedCount] = {
    {"BlockTimer", &FieldTimers::block, true},        {"LevelTimer", &FieldTimers::level, true},
    {"TreasureTimer", &FieldTimers::treasure, true},  {"HourglassTime", &FieldTimers::hourglass, true},
    {"GameoverTimer", &FieldTimers::gameover, false},
};

void FieldTimers::save(TiXmlElement& saveGame) const
{
    for (const Saved& saved : kSaved) {
        TiXmlElement element(saved.element);
        (this->*saved.timer).saveXML(&element);
        saveGame.InsertEndChild(element);
    }
}

void FieldTimers::load(const TiXmlElement& saveGame, bool withBlockTimer)
{
    for (const Saved& saved : kSaved) {
        // The endless field makes its own blocks.
        if (!saved.readBack || (saved.timer == &FieldTimers::block && !withBlockTimer))
            continue;
        if (const TiXmlElement* element = saveGame.FirstChildElement(saved.element))
            (this->*saved.timer).loadXML(element);
    }
}

void FieldTimers::resume(bool withBlockTimer)
{
    gameover.stop();
    for (const Saved& saved : kSaved)
        if (saved.timer != &FieldTimers::block || withBlockTimer)
            (this->*saved.timer).setPaused(false);
}
