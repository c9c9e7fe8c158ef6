/*
 * Holds the table of the two modes and every lookup into it. Positions go through classicMode,
 * endlessMode and gameMode, words go through findGameMode, and the data's own list of mode words
 * is checked against the table. The layout's level identifier is built from a difficulty and a
 * word. Each row's field maker is an instance of one template that constructs that mode's scene
 * type from the settings.
 */
#include "game/mode/GameMode.h"

#include "game/endless/EndlessPlayScene.h"
#include "game/field/ClassicPlayScene.h"
#include "game/stats/Hints.h"

#include <algorithm>
#include <iterator>

namespace {

// Each instantiation is a plain function that fits GameMode::makeField; the settings pointer is
// passed to the new scene as given.
template <class Field> Ref<PlayScene> makeField(GameSettings* settings)
{
    return makeRef<Field>(settings);
}

// clang-format off
const GameMode kModes[] = {
//   word       field                        new row  depth  gold hint         tables                          start dialog's picture
    {"CLASSIC", &makeField<ClassicPlayScene>, true,    false, kHintGoldClassic, {"CLASSIC", "CLASSICQUATTRO"}, "IMAGE_DIALOG_DIG_FOR_GOLD",
//   title button            its tip                        the field's menu button
     "BUTTON_TITLE_CLASSIC", "TOOLTIP_TITLE_START_CLASSIC", "BUTTON_GAME_MENU_CLASSIC"},
    {"ENDLESS", &makeField<EndlessPlayScene>, false,   true,  kHintGoldEndless, {"ENDLESS", "ENDLESSQUATTRO"}, "IMAGE_DIALOG_DEEPER_AND_DEEPER",
     "BUTTON_TITLE_ENDLESS", "TOOLTIP_TITLE_START_ENDLESS", "BUTTON_GAME_MENU_ENDLESS"},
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
    // An index outside 0 to kGameModeCount - 1, such as -1 or 2, falls back to row 0 (the classic
    // mode), so every caller gets a row.
    return kModes[index >= 0 && index < kGameModeCount ? index : 0];
}

const GameMode* findGameMode(const std::string& word)
{
    for (const GameMode& mode : kModes)
        if (word == mode.word)
            return &mode;
    return nullptr;
}

std::string gameModeListProblems(const std::vector<std::string>& words)
{
    std::string problems;
    // Both directions are checked: first each table word missing from the list, then each list
    // word the table lacks. A mode word listed twice yields no line, because both searches still
    // find it.
    for (const GameMode& mode : kModes)
        if (std::find(words.begin(), words.end(), mode.word) == words.end())
            problems += "LIST_GAMEMODE_NAMES lacks the mode " + std::string(mode.word) + "\n";
    for (const std::string& word : words)
        if (!findGameMode(word))
            problems += "LIST_GAMEMODE_NAMES names \"" + word + "\", which is no mode\n";
    return problems;
}

std::string levelId(const std::string& difficulty, const std::string& word)
{
    return "LEVEL_" + difficulty + "_" + word;
}
