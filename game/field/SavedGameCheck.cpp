#include "game/field/SavedGameCheck.h"

#include "game/block/Block.h"
#include "game/mode/GameMode.h"
#include "resources/layout/LayoutDocument.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>

namespace {

// An optional whole-number attribute: absent is `fallback`; present, it must read as a whole number
// within [low, high].
bool optionalWhole(const TiXmlElement& element, const char* name, int low, int high, int fallback, int& value)
{
    if (element.Attribute(name) == nullptr) {
        value = fallback;
        return true;
    }
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS && value >= low && value <= high;
}

bool requiredWhole(const TiXmlElement& element, const char* name, int low, int& value)
{
    return element.QueryIntAttribute(name, &value) == TIXML_SUCCESS && value >= low;
}

} // namespace

bool readPlayableSavedGame(TiXmlDocument& document, const std::string& mode, PlayableSavedGame& game)
{
    TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
    TiXmlElement* save = root != nullptr ? root->FirstChildElement("SaveGame") : nullptr;
    if (save == nullptr)
        return false;
    const char* difficulty = save->Attribute("difficulty");
    if (difficulty == nullptr || *difficulty == '\0')
        return false;
    // The field is built from this level: a difficulty or mode the layout has none for cannot be played.
    const TiXmlElement* level = findLayoutElement(levelId(difficulty, mode));
    if (level == nullptr)
        return false;

    int score = 0;
    int levelNumber = 0;
    int blockset = 0;
    int quattro = 0;
    int blockWidth = 0;
    const int sets =
        level->QueryIntAttribute("blockwidth", &blockWidth) == TIXML_SUCCESS ? Block::blockSetCount(blockWidth) : 0;
    // Without the block pictures the number of sets is unknown; any set of 0 or more is taken then.
    const int lastSet = sets > 0 ? sets - 1 : INT_MAX;
    if (!requiredWhole(*save, "score", 0, score) || !requiredWhole(*save, "levelnr", 1, levelNumber) ||
        !optionalWhole(*save, "blockset", 0, lastSet, 0, blockset) ||
        !optionalWhole(*save, "isquattro", 0, 1, 0, quattro))
        return false;

    double shown = levelNumber;
    if (const GameMode* known = findGameMode(mode); !known || known->countsDepth) {
        const TiXmlElement* stats = save->FirstChildElement("GameStats");
        if (stats == nullptr || stats->QueryDoubleAttribute("depth", &shown) != TIXML_SUCCESS ||
            !std::isfinite(shown) || shown < 0.0)
            return false;
    }
    game.save = save;
    game.difficulty = difficulty;
    game.blockset = blockset;
    game.quattro = quattro != 0;
    game.shownNumber = shown;
    return true;
}
