// The endless field: its table entries, the scroll that brings new rows in from below, the speed that
// follows the depth, the top alarm with its countdown, and the rock fall of a lost game.
#include "game/endless/EndlessPlayScene.h"

#include "compat/win32/system/machine/timer.h"
#include "game/actors/Jack.h"
#include "game/actors/MineCart.h"
#include "game/block/Block.h"
#include "game/block/BlockIcon.h"
#include "game/effects/Floater.h"
#include "game/endless/EndlessActors.h"
#include "game/endless/EndlessLevel.h"
#include "game/field/FieldServices.h"
#include "game/mode/GameMode.h"
#include "game/stats/StatsManager.h"
#include "platform/catalogue/CatalogueSound.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/sound/SoundManager.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/strings/DataText.h"
#include "runtime/strings/StringUtils.h"
#include "toolkit/modifier/ModifierAlpha.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/modifier/ModifierLocationFollow.h"
#include "toolkit/modifier/ModifierSound.h"
#include "toolkit/sprite/BitmapSprite.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/ScrollSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"
#include "toolkit/widget/PixelFontLabel.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

const ClassRecord EndlessPlayScene::classRecord("EndlessPlayScene", &PlayScene::classRecord);

// The scene only works on an EndlessLevel. The cast result is kept beside the base level pointer,
// which points to the same object.
EndlessPlayScene::EndlessPlayScene(GameSettings* gameSettings) : PlayScene(endlessMode(), gameSettings)
{
    endlessLevel = dynamic_cast<EndlessLevel*>(level.get());
    requirePlayable("Endless", "an endless", endlessLevel != nullptr);

    setSharedActions();
    // On top of the shared table, a finished level-up step settles the field. Leaving the menu and
    // closing the game-over dialog both enter the end phase, whose finished step leaves the scene.
    setAction(PlayPhase::LevelUp, PlayEvent::StepDone, PlayAction::SettleField);
    setAction(PlayPhase::Menu, PlayEvent::MenuLeave, PlayAction::EndlessEnd);
    setAction(PlayPhase::GameOver, PlayEvent::DialogClosed, PlayAction::EndlessEnd);
    setAction(PlayPhase::EndlessEnd, PlayEvent::StepDone, PlayAction::Leave);

    // The menu button slides in from the left, the depth label beside it.
    const int buttonWidth = menuButton->getWidth();
    menuButton->setAlpha(0);
    // The button starts one button width off the left edge. The line move below brings it to x 0,
    // while adjustY false leaves y alone.
    menuButton->setX(-buttonWidth);
    // Without its fade the button would slide in at alpha 0 and never be seen.
    ModifierAlpha::start(menuButton.get(), 0, 255, 1.0f, Modifier::OptionBlocking);
    if (ModifierLocationLine* move = ModifierLocationLine::start(menuButton.get(), menuButton->getX(), 0, 0, 0, 0.05f,
                                                                 Modifier::OptionBlocking)) {
        move->setAdjustY(false);
        move->setEaseInOut(true);
    }
    depthLabel = layoutSpriteAs<PixelFontLabel>("LABEL_DEPTH_ENDLESS");
    if (depthLabel) {
        depthLabel->fitHeightToText();
        const int home = depthLabel->getX();
        if (ModifierLocationLine* move = ModifierLocationLine::start(depthLabel.get(), home - buttonWidth, 0, home, 0,
                                                                     0.05f, Modifier::OptionBlocking)) {
            move->setAdjustY(false);
            move->setEaseInOut(true);
        }
        // The move already starts at this x, so the label stands there before its first tick; it
        // then slides right by the button's width together with the button.
        depthLabel->setX(home - buttonWidth);
    }
    scrollSprite = layoutSpriteAs<ScrollSprite>("SCROLL_GAME_ENDLESS");
    // A plain scroll sprite stands in when the layout has none, so the scroll calls below never
    // meet a null pointer.
    if (!scrollSprite)
        scrollSprite = makeRef<ScrollSprite>();

    SurfaceHolder* bottomImage = ResourceManager::getImage("IMAGE_GAME_ENDLESS_MINE_BOTTOM");
    Ref<BitmapSprite> bottom = makeRef<BitmapSprite>(bottomImage ? bottomImage->getSurface() : nullptr,
                                                     bottomImage ? bottomImage->getMask() : nullptr);
    bottom->fitSizeToImage();
    // The bottom image's lower edge meets the bottom of the row below the field. For example, with
    // level y 40, 10 rows of 32 and an image 50 high, y = 40 + 11 * 32 - 50 = 342.
    bottom->setPosition(level->getX(),
                        level->getY() + (level->getRows() + 1) * level->getBlockHeight() - bottom->getHeight());
    mineBottom = bottom;

    // The miner rides in the elevator cart, which waits above the screen's top right corner.
    jack = makeRef<JackEndless>();
    jack->addStateFlags(StateRelative);
    // The cart takes the miner as its child, so the miner is placed and removed along with the
    // cart.
    Ref<MineCartEndless> cart = makeRef<MineCartEndless>(level->getLevelNumber(), jack.get());
    mineCart = cart;
    // Only a continued saved game restores the cart's gold; a new game starts with an empty cart.
    if (settings->continueSaved && savedGame) {
        int gold = 0;
        savedGame->QueryIntAttribute("minecartgoldamount", &gold);
        cart->setGoldLevel(gold);
    }
    // The cart waits flush with the right edge, just above the top of the screen.
    cart->setPosition(getResourceInt("INT_GAME_WIDTH") - cart->getWidth(), -cart->getHeight());

    addStateFlags(4);
    setPhase(PlayPhase::Created);
}

EndlessPlayScene::~EndlessPlayScene()
{
    // The parent link between miner and cart is cut before the references are dropped; the pair
    // would otherwise keep each other alive.
    if (auto* cart = dynamic_cast<MineCartEndless*>(mineCart.get()))
        cart->dropRider();
    if (jack)
        jack->setParent(nullptr);
    jack.reset();
    mineCart.reset();
    scrollSprite.reset();
    mineBottom.reset();
    depthLabel.reset();
}

double EndlessPlayScene::getScrollPosition() const
{
    return scrollSprite ? scrollSprite->getScrollOffset() : 0.0;
}

void EndlessPlayScene::onAddedToCanvas()
{
    PlayScene::onAddedToCanvas();
    if (!canvas)
        return;
    addSpriteAtLayer(scrollSprite.get(), "LAYER_BACKGROUND");
    addSpriteAtLayer(mineBottom.get(), "LAYER_MINEBOTTOM");
    addSpriteAtLayer(mineCart.get(), "LAYER_MINECART");
    // The miner goes right after the cart in canvas order, but only if the cart actually landed on
    // this canvas.
    if (jack && mineCart && mineCart->getCanvas() == canvas)
        canvas->addSpriteAfter(jack.get(), mineCart.get());
    if (depthLabel && menuButton && menuButton->getCanvas() == canvas) {
        // The label is placed right after the menu button in canvas order. An index below 0
        // (button not found) leaves it wherever addSprite put it.
        const int at = canvas->indexOf(menuButton.get());
        canvas->addSprite(depthLabel.get());
        if (at >= 0)
            canvas->moveSprite(depthLabel.get(), at + 1);
    }
    updateDepthLabel();
    registerInput();
    setPhase(PlayPhase::Shown);
}

void EndlessPlayScene::onRemovedFromCanvas()
{
    // The canvas is read before the base handler runs, so the scene's own sprites can still be
    // taken off it afterwards.
    SpriteCanvas* owner = canvas;
    PlayScene::onRemovedFromCanvas();
    if (owner) {
        for (Sprite* sprite :
             {static_cast<Sprite*>(scrollSprite.get()), mineBottom.get(), static_cast<Sprite*>(depthLabel.get()),
              static_cast<Sprite*>(mineCart.get()), static_cast<Sprite*>(jack.get())})
            if (sprite && sprite->getCanvas() == owner)
                owner->removeSprite(sprite);
    }
    if (jack)
        jack->setParent(nullptr);
    unregisterInput();
}

void EndlessPlayScene::sendEvent(PlayEvent event)
{
    // Only the endless actions are handled here; every other action goes to the base scene.
    switch (getAction(phase, event)) {
    case PlayAction::Begin: setPhase(PlayPhase::Starting); break;
    case PlayAction::StartGame: startGame(); break;
    case PlayAction::SpeedUp: speedUp(); break;
    case PlayAction::GoldDone: goldDone(); break;
    case PlayAction::EndlessEnd: setPhase(PlayPhase::EndlessEnd); break;
    default: PlayScene::sendEvent(event); break;
    }
}

void EndlessPlayScene::startGame()
{
    // A single timestamp serves the level start, the timers and the finishing fade, so they agree.
    const std::uint32_t now = timeGetTime();
    beginLevelStart(now);
    level->startLevel();

    if (!settings->continueSaved || !savedGame) {
        // A new game begins in speed-up, so the first waiting row scrolls in fast; the speed-up
        // ends when that row is inserted.
        speedUpActive = true;
        saveState = SaveState::Playing;
        level->createInitialLines();
        startLevelTimers(now, false);
        fillNewRow();
    } else {
        int inProgress = 0;
        // A missing attribute counts as a game no longer in progress.
        savedGame->QueryIntAttribute("isgameinprogress", &inProgress);
        saveState = inProgress != 0 ? SaveState::Playing : SaveState::Ended;
        level->loadState(savedGame);
        double offset = 0.0;
        savedGame->QueryDoubleAttribute("levelypos", &offset);
        // The game writes a whole number of pixels; what no game writes (not a number, beyond int) came
        // from a damaged file and counts as missing.
        if (!std::isfinite(offset) || offset < std::numeric_limits<int>::min() ||
            offset > std::numeric_limits<int>::max())
            offset = 0.0;
        scrollSprite->scroll(-offset);
        speedUpActive = false;
        const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
        // The saved waiting row gets the same clip and spot one row below the bottom as fillNewRow
        // and makeWaitingBlock give new blocks.
        for (int i = 0; i < level->getColumns(); ++i)
            if (Block* block = level->getNewRowBlock(i)) {
                block->setClipRectFrom(&clip);
                block->setY(level->getY() + level->getRows() * level->getBlockHeight());
                if (canvas)
                    block->addToCanvas(canvas);
            }
        resumeSavedTimers(false);
    }

    finishLevelStart(now, getResourceFloat("INT_LEVEL_RESUME_FADE_SPEED_ENDLESS"));
    // The depth must follow the restored scroll before the speed is read, because getSpeed works
    // from the depth.
    endlessLevel->setScrollPosition(getScrollPosition());
    baseSpeed = endlessLevel->getSpeed();
    speedUpRow = level->getRowsAdded();
    scrollSprite->setSpeed(baseSpeed, 0);
    setPhase(PlayPhase::Intro);
}

void EndlessPlayScene::speedUp()
{
    if (level->isTopReached() || speedUpActive)
        return;
    speedUpActive = true;
    speedUpUsed = true;
    // The speed-up lasts until the scroll passes one row beyond this count. For example, with 12
    // rows added and rows 32 high, it ends once the position is at or below -416.
    speedUpRow = level->getRowsAdded();
}

void EndlessPlayScene::goldDone()
{
    // The selected gold flies into the cart, piece by piece; its points count at once, the floaters of
    // the level-up phase only show them.
    const LayoutIntegerList& xOffsets = getResourceVector("INT_MINE_CART_GOLD_XOFFSET_ENDLESS");
    const LayoutIntegerList& yOffsets = getResourceVector("INT_MINE_CART_GOLD_YOFFSET_ENDLESS");
    const int perGold = propertyInt("INT_SCORE_PER_GOLD");
    Sprite* cartGold = mineCart ? static_cast<Sprite*>(mineCart->getGoldSprite()) : nullptr;
    if (!cartGold)
        cartGold = mineCart.get();
    int n = 0;
    // Columns are scanned from the right and rows from the bottom. The n-th piece found leaves
    // with a delay of 20 * n, so the pieces fly in that order.
    for (int x = level->getColumns() - 1; x >= 0; --x)
        for (int y = level->getRows() - 1; y >= 0; --y) {
            Block* block = level->getBlock(x, y);
            if (!block || block->getType() != BlockTypeGold || block->getState() != BlockStateSelected)
                continue;
            // The points count even for a piece with no icon to fly, and such a piece still takes
            // its slot in n.
            score.set(score.get() + perGold);
            Sprite* gold = block->getIcon();
            if (!gold || !cartGold) {
                ++n;
                continue;
            }
            takeGoldIcon(block, cartGold, 20.0 * n);
            const int last = static_cast<int>(xOffsets.size()) - 1;
            const int wanted = n + std::max(0, mineCart->getGoldLevel());
            // The landing slot is n plus the gold already in the cart, capped at the last offset.
            // For example, with 4 offsets, gold level 2 and n = 3, the wanted slot is 5, so k = 3.
            // An empty list gives the offsets (0, 0), and a shorter y list gives dy 0.
            const int k = last < 0 ? -1 : std::min(wanted, last);
            const int dx = k >= 0 ? xOffsets[static_cast<std::size_t>(k)] : 0;
            const int dy = k >= 0 && k < static_cast<int>(yOffsets.size()) ? yOffsets[static_cast<std::size_t>(k)] : 0;
            ModifierLocationFollow::start(gold, cartGold, static_cast<float>(dx), static_cast<float>(dy), 1.0f, 1.0f,
                                          true, Modifier::OptionBlocking);
            ModifierSound::start(gold, "SOUND_GOLD_INTO_CART", Modifier::OptionRemoveParent);
            ++n;
        }
    if (headerSprite && canvas)
        if (Sprite* floaters = getLayerMarker("LAYER_FLOATERS")) {
            // The header is moved to the floaters layer's place in the canvas order, so it sits
            // beside the level-up floaters.
            const int at = canvas->indexOf(floaters);
            if (at >= 0)
                canvas->moveSprite(headerSprite.get(), at);
        }
    if (jack)
        jack->setPose(3);
    startLevelUp();
}

void EndlessPlayScene::runLevelUp()
{
    // While gold icons are still landing the step waits. The lambda lets the cart rock only when
    // it is neither moving nor leaving.
    if (!pendingSprites.empty()) {
        // The points counted when the gold left the field; a cart on its own way up does not rock.
        landGoldIcons(propertyInt("INT_SCORE_PER_GOLD"), [this] {
            auto* cart = dynamic_cast<MineCartEndless*>(mineCart.get());
            return cart && cart->getModifiers().empty() && !cart->isLeaving();
        });
        return;
    }
    // subStep keeps gravity and StepDone from running more than once in the same level-up.
    if (subStep != 0)
        return;
    subStep = 1;
    level->applyGravity();
    if (jack && jack->getPose() == 3)
        jack->setPose(1);
    sendEvent(PlayEvent::StepDone);
}

int EndlessPlayScene::clearBonusPoints()
{
    return propertyInt("INT_SCORE_PER_CLEAR");
}

int EndlessPlayScene::clearBonusFactor()
{
    // The clear bonus grows with the clears of the whole game plus those of the current level.
    return gameStats.clearcount.get() + levelStats.clearcount.get();
}

void EndlessPlayScene::updatePhase()
{
    switch (phase) {
    case PlayPhase::LevelUp: runLevelUp(); break;
    case PlayPhase::RockFall: updateRockFall(); break;
    case PlayPhase::EndlessEnd: updateEndlessEnd(); break;
    default: PlayScene::updatePhase(); break;
    }
}

void EndlessPlayScene::updateRockFall()
{
    // The cart hangs on its rope: its jump goes no higher than the top of its ride.
    PlayScene::updateRockFall(
        {"LAYER_MENU_BUTTON", level->getBlockHeight(), true, 35, 15, -getResourceInt("INT_JACK_ROPE_HEIGHT")});
}

void EndlessPlayScene::updateEndlessEnd()
{
    // Step 0 starts the slide-out, step 1 waits for it to end, and step 2 is idle until the action
    // table moves on.
    if (subStep == 0) {
        if (menuButton) {
            const int width = menuButton->getWidth();
            if (ModifierLocationLine* move = ModifierLocationLine::start(menuButton.get(), menuButton->getX(), 0,
                                                                         -width, 0, 0.2f, Modifier::OptionBlocking)) {
                move->setAdjustY(false);
                move->setEaseInOut(true);
            }
            if (depthLabel)
                if (ModifierLocationLine* move = ModifierLocationLine::start(
                        depthLabel.get(), depthLabel->getX(), 0, depthLabel->getX() - menuButton->getX() - width, 0,
                        0.2f, Modifier::OptionBlocking)) {
                    move->setAdjustY(false);
                    move->setEaseInOut(true);
                }
        }
        subStep = 1;
    } else if (subStep == 1) {
        if (menuButton && !menuButton->getModifiers().empty())
            return;
        // Slid off the screen, the menu button is done with: it leaves the canvas and the field.
        if (menuButton) {
            menuButton->setListener(nullptr);
            if (canvas)
                canvas->removeSprite(menuButton.get());
            menuButton.reset();
        }
        subStep = 2;
        // Through the table, this StepDone in the end phase leads to Leave.
        sendEvent(PlayEvent::StepDone);
    }
}

void EndlessPlayScene::updateGame()
{
    const double position = getScrollPosition();
    const int h = level->getBlockHeight();
    const int rowsAdded = level->getRowsAdded();

    // After 25 frames of play the music fades in; setting subStep to 1 keeps this from repeating.
    if (phaseFrames() > 25 && subStep == 0) {
        subStep = 1;
        FieldServices::get().fadeMusicIn(0.5f);
    }

    // The next row is due but the top row is occupied: the field stands still and the countdown runs.
    const bool blocked = (rowsAdded + 1) * h + position < 0 && level->isTopReached();
    const Block* top = level->getTopBlock();
    // An empty field counts as free along its whole height.
    const int freeHeight = top ? top->getY() - level->getY() : level->getRows() * h;
    const bool nearTop = freeHeight <= getResourceInt("INT_ENDLESS_SLOWDOWN_HEIGHT");

    // Each alarm change acts only once, on its edge: it starts with the warnings, the sound,
    // halved music and the panic pose, and it ends back at the normal pose.
    if (blocked && !topAlarm) {
        topAlarm = true;
        showTopRowWarnings();
        playSound("SOUND_TOP_REACHED", 255);
        FieldServices::get().fadeMusicHalf(0.5f);
        if (jack)
            jack->setPose(4);
    } else if (!blocked && topAlarm) {
        topAlarm = false;
        if (earthquakeChannel != -1) {
            stopSound(earthquakeChannel);
            FieldServices::get().fadeMusicIn(0.5f);
            earthquakeChannel = -1;
        }
        if (jack)
            jack->setPose(1);
    }

    const bool hourglass = timers.hourglass.isRunning();
    // The game-over countdown runs only while the field is blocked and no hourglass is running.
    updateGameOverTimer(!hourglass && blocked);
    // In any phase other than Playing, the scroll, the rows, the cart and the level end all stay
    // as they are.
    if (phase != PlayPhase::Playing)
        return;

    if (position <= -(speedUpRow + 1.0) * h)
        speedUpActive = false;

    // Speed-up wins over the near-top slowdown, which in turn scales the depth curve's speed.
    float speed = endlessLevel->getSpeed();
    if (speedUpActive)
        speed = getResourceFloat("FLOAT_ENDLESS_SPEEDUP_SCROLL_SPEED");
    else if (nearTop)
        speed *= getResourceFloat("FLOAT_ENDLESS_SLOWDOWN_SCROLL_SPEED_MULTIPLIER");
    scrollSprite->setSpeed(speed, 0);

    // A running hourglass holds the scroll unless a speed-up is active; a blocked field never
    // scrolls.
    if (hourglass && !speedUpActive)
        updateHourglass();
    else if (!blocked)
        scrollSprite->tick();

    const double scrolled = getScrollPosition();
    endlessLevel->setScrollPosition(scrolled);
    // Each insert raises the remainder by one row, so a long scroll may push in several rows in
    // one frame. For example, -8 becomes 24 after one insert with rows 32 high. A reached top
    // stops the loop, and that leaves the field blocked.
    while (level->scrollRemainder() < 0 && !level->isTopReached()) {
        // An inserted row ends any speed-up, including the one a new game starts with.
        speedUpActive = false;
        level->insertRow();
        fillNewRow();
        clearSelection();
    }
    // This is repeated after the inserts so the blocks fillNewRow made are placed against the same
    // scroll.
    endlessLevel->setScrollPosition(scrolled);

    updateDepthLabel();
    gameStats.depth = endlessLevel->getDepth();

    // The preview was placed at its group's home rows; the field has scrolled by the remainder since.
    if (auto* preview = dynamic_cast<Floater*>(previewFloater.get()))
        preview->setYOffset(static_cast<int>(level->scrollRemainder()));

    if (auto* cart = dynamic_cast<MineCartEndless*>(mineCart.get())) {
        cart->followScroll(scrolled);
        // A full cart rises out of the screen once the last gold has landed.
        if (!cart->isLeaving() && cart->getGoldLevel() >= cart->getStageCount() && cart->getStageCount() > 0 &&
            level->getRemovingCount() == 0) {
            cart->setLeaving(true);
            // Other moves are dropped so the rise is the cart's only motion.
            dropModifiers(cart);
            if (ModifierLocationLine* move = ModifierLocationLine::start(
                    cart, cart->getX(), cart->getY(), cart->getX(), -cart->getHeight(),
                    getResourceFloat("FLOAT_ENDLESS_MINE_CART_DELIVER_SPEED"), Modifier::OptionBlocking)) {
                move->setAdjustX(false);
                move->setEaseInOut(true);
            }
        }
    }

    // The level ends when the truncated depth equals the span's end. The level's stats go into the
    // game's, the number rises, a new span begins and the progress is saved.
    if (endlessLevel->isLevelEnd()) {
        gameStats.add(levelStats);
        levelStats.reset();
        level->setLevelNumber(level->getLevelNumber() + 1);
        level->startLevel();
        saveProgress();
    }

    PlayScene::updateGame();
}

void EndlessPlayScene::fillNewRow()
{
    const Rect& clip = getResourceRect("RECT_LEVEL_BLOCKS_CLIP_RECT_" + getName());
    for (int i = 0; i < level->getColumns(); ++i) {
        Block* block = endlessLevel->makeWaitingBlock();
        // A column for which no block is made stays empty in the waiting row.
        if (!block)
            continue;
        block->setClipRectFrom(&clip);
        if (canvas)
            block->addToCanvas(canvas);
    }
}

void EndlessPlayScene::putBlocksOnCanvas(bool hide)
{
    PlayScene::putBlocksOnCanvas(hide);
    if (!hide)
        return;
    // When hiding, the waiting row below the field is set to alpha 0 as well.
    for (const Ref<Block>& block : level->getNewRow())
        if (block)
            block->setAlpha(0);
}

void EndlessPlayScene::updateDepthLabel()
{
    if (!depthLabel)
        return;
    // A label left invisible comes back once nothing moves it or the menu button.
    if (depthLabel->getAlpha() == 0 && depthLabel->getModifiers().empty() &&
        (!menuButton || menuButton->getModifiers().empty()))
        ModifierAlpha::start(depthLabel.get(), depthLabel->getAlpha(), 255, 0.02f, Modifier::OptionBlocking);
    depthLabel->setText(formatDataText(getResourceString("STRING_DEPTH_LABEL_TEMPLATE"), {endlessLevel->getDepth()}));
}

void EndlessPlayScene::saveModeState(TiXmlElement* element)
{
    if (!element)
        return;
    // Whole pixels, truncated; a position beyond int (never reached in play) is held at its bound.
    const double position = getScrollPosition();
    // A value that is not finite is saved as 0. The cast then truncates toward zero, e.g. -123.7
    // is saved as -123.
    const double bounded = std::isfinite(position)
                               ? std::clamp(position, static_cast<double>(std::numeric_limits<int>::min()),
                                            static_cast<double>(std::numeric_limits<int>::max()))
                               : 0.0;
    element->SetAttribute("levelypos", static_cast<int>(bounded));
    element->SetAttribute("minecartgoldamount", mineCart ? mineCart->getGoldAmount() : 0);
}

void EndlessPlayScene::openDialog(PlayDialog kind)
{
    // Only the game-over dialog is replaced; every other dialog comes from the base scene.
    if (kind != PlayDialog::GameOver)
        return PlayScene::openDialog(kind);
    // Each label is paired by position with the value in the same place below.
    const std::vector<std::string> texts = {"STRING_GAMEOVER_DEPTH_REACHED", "STRING_GAMEOVER_SCORE",
                                            "STRING_GAMEOVER_BLOCKS", "STRING_GAMEOVER_GOLD",
                                            "STRING_GAMEOVER_TREASURES_FOUND"};
    const std::vector<std::string> values = {
        formatDataText(getResourceString("STRING_GAMEOVER_DEPTH_FORMAT"), {gameStats.depth}),
        intToString(shownScore.get()), intToString(gameStats.blocksremoved.get()), intToString(gameStats.gold),
        intToString(static_cast<int>(gameStats.acquiredTreasures.size()))};
    openStatsDialog("STRING_GAMEOVER_HEADER", texts, values, "DIALOG_HIGHSCORE_STATS");
}
