#include "game/mode/GameMode.h"

#include "game/endless/EndlessPlayScene.h"
#include "game/field/ClassicPlayScene.h"
#include "game/stats/Hints.h"

#include <iterator>

namespace {

template <class Field> Ref<PlayScene> makeField(GameSettings* settings)
{
    return makeRef<Field>(settings);
}

// clang-format off
const GameMode kModes[] = {
//   word       field                        new row  depth  gold hint         tables                          start dialog's picture
    {"CLASSIC", &makeField<ClassicPlayScene>, true,    false, kHintGoldClassic, {"CLASSIC", "CLASSICQUATTRO"}, "IMAGE_DIALOG_DIG_FOR_GOLD"},
    {"ENDLESS", &makeField<EndlessPlayScene>, false,   true,  kHintGoldEndless, {"ENDLESS", "ENDLESSQUATTRO"}, "IMAGE_DIALOG_DEEPER_AND_DEEPER"},
};
// clang-format on
static_assert(std::size(kModes) == kGameModeCount, "one row for each mode");

} // namespace

const GameMode& classicMode()
{
    return kModes[0];
}

const GameMode& endlessMode()
{
    return kModes[1];
}

const GameMode& gameMode(int index)
{
    return kModes[index >= 0 && index < kGameModeCount ? index : 0];
}

const GameMode* findGameMode(const std::string& word)
{
    for (const GameMode& mode : kModes)
        if (word == mode.word)
            return &mode;
    return nullptr;
}

std::string levelId(const std::string& difficulty, const std::string& word)
{
    return "LEVEL_" + difficulty + "_" + word;
}
