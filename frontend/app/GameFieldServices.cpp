/*
 * Serves the play field and the statistics from one shared object. install() records the player
 * configuration and registers this object as both the field's services and the statistics
 * manager's player files; uninstall() and forget() undo that. Most answers pass straight on to the
 * configuration, GameApp's music or the dialog openers. The calls backed by the configuration
 * dereference the recorded pointer, so they hold only between install() and uninstall().
 */
#include "frontend/app/GameFieldServices.h"

#include "frontend/app/GameApp.h"
#include "frontend/app/PlayerConfig.h"
#include "frontend/app/entry/EntryShellLink.h"
#include "frontend/dialogs/play/GameOverStatsDialog.h"
#include "frontend/scores/Highscores.h"
#include "game/stats/StatsManager.h"
#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "runtime/streams/PlayerFile.h"
#include "toolkit/widget/PixelFontLabel.h"

#include "compat/win32/window/window.h"

GameFieldServices& GameFieldServices::instance()
{
    // A function-local static, made on the first call; every later caller gets the same object.
    static GameFieldServices services;
    return services;
}

void GameFieldServices::install(PlayerConfig& players)
{
    // Recorded before the registrations, so the field and the statistics find a configuration as
    // soon as they can reach this object.
    config = &players;
    FieldServices::install(this);
    StatsManager::instance().setPlayerFiles(this);
}

void GameFieldServices::uninstall()
{
    // Each registration is cleared only if it still names this object, so one that another object
    // installed since is left in place.
    if (&FieldServices::get() == this)
        FieldServices::install(nullptr);
    if (StatsManager::instance().getPlayerFiles() == this)
        StatsManager::instance().setPlayerFiles(nullptr);
    config = nullptr;
}

void GameFieldServices::forget(const PlayerConfig& players)
{
    if (config == &players)
        uninstall();
}

Properties& GameFieldServices::getConfig()
{
    return config->tree();
}

std::string GameFieldServices::getCurrentPlayer()
{
    return config->currentPlayer();
}

std::string GameFieldServices::getCurrentPlayer() const
{
    return config->currentPlayer();
}

// Players are local names; there is no signed-in account.
// Nobody signed in through the portal shell (always so without one): the score goes nowhere, and the
// play field says so instead of asking to send it.
bool GameFieldServices::isGuest()
{
    return EntryShellLink::instance().signedOut;
}

std::string GameFieldServices::savedGamePath(const std::string& player, const std::string& mode)
{
    return savedGameName(player, mode);
}

std::string GameFieldServices::statisticsPath(const std::string& player) const
{
    return statisticsName(player);
}

void GameFieldServices::playMusic(const std::string& musicId, float fadeSeconds)
{
    GameApp::playMusic(musicId, fadeSeconds);
}

void GameFieldServices::fadeMusicIn(float seconds)
{
    GameApp::fadeMusicIn(seconds);
}
void GameFieldServices::fadeMusicHalf(float seconds)
{
    GameApp::fadeMusicHalf(seconds);
}
void GameFieldServices::fadeMusicOut(float seconds)
{
    GameApp::fadeMusicOut(seconds);
}

int GameFieldServices::addScore(const std::string& mode, bool quattro, const std::string& player, int levelNumber,
                                int score, int time, int gold, double depth)
{
    return config->highscores().addScore(mode, quattro, player, levelNumber, score, time, gold, depth);
}

Ref<Dialog> GameFieldServices::openMainMenu(const std::string& imageId, int yOffset, int x, int y, int width,
                                            int height, const GameSettings&)
{
    // The opener's third argument is always 0, and the settings are not passed on. With no opener
    // set, the field gets a null dialog.
    return mainMenuOpener ? mainMenuOpener(imageId, yOffset, 0, x, y, width, height) : nullptr;
}

Ref<Dialog> GameFieldServices::openTreasureClaimedDialog(int treasure, bool flag)
{
    return treasureOpener ? treasureOpener(treasure, flag) : nullptr;
}

Ref<Dialog> GameFieldServices::openGameOverStatsDialog(int x, int y, int width, int height, const std::string& header,
                                                       const std::vector<std::string>& rowTexts,
                                                       const std::vector<std::string>& rowValues)
{
    return makeRef<GameOverStatsDialog>(x, y, width, height, header, rowTexts, rowValues);
}

int GameFieldServices::getStatsDialogHeaderY(Dialog* dialog)
{
    // Anything other than a stats dialog with a header answers 0.
    auto* stats = dynamic_cast<GameOverStatsDialog*>(dialog);
    if (stats == nullptr || stats->getHeader() == nullptr)
        return 0;
    int y = 0;
    // Adds the header's y to that of each parent up to the top: a header at 12 in a panel at 40
    // inside a dialog at 100 gives 152.
    for (const Sprite* sprite = stats->getHeader(); sprite != nullptr; sprite = sprite->getParent())
        y += sprite->getY();
    return y;
}

void GameFieldServices::postGameWindowMessage(unsigned message, long wParam, long lParam)
{
    Application* app = Application::instance();
    // With no application, screen or window, the message is dropped. PostMessageA queues it
    // without waiting for it to be handled.
    if (app == nullptr || app->getScreen() == nullptr)
        return;
    HWND window = app->getScreen()->getWindow();
    if (window != nullptr)
        PostMessageA(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void GameFieldServices::saveProgress()
{
    // PlayerConfig::save also writes the highscore tables into the tree before it writes the file.
    StatsManager::instance().save();
    config->save();
}
