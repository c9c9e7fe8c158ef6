/*
 * Builds the in-game menu over a picture, with the six buttons in one column clipped to the
 * panel's own rectangle, and routes each click. Options, help, the treasure chest and stop game
 * open dialogs above the panel, with the panel as their listener. The score list button opens a
 * web page. Resume slides the panel off and removes it, and that removal tells the play field. Yes
 * or no from the stop-game question also tells the play field, with that answer as the result.
 */
#include "frontend/dialogs/play/MainMenuPanel.h"

#include "frontend/dialogs/DialogOpeners.h"
#include "platform/app/Application.h"
#include "platform/catalogue/ResourceManager.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceHolder.h"
#include "resources/layout/LayoutDocument.h"
#include "runtime/java/URLEncoder.h"
#include "services/shell/WebPage.h"
#include "toolkit/modifier/ModifierLocation.h"
#include "toolkit/sprite/LayoutSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/widget/ButtonBlit.h"

#include <cstdlib>

// Order matters: each button is added below the previous one, so this array gives the column from
// top to bottom.
const char* const MainMenuPanel::kButtonIds[6] = {"BUTTON_MAINMENU_HELP",      "BUTTON_MAINMENU_OPTIONS",
                                                  "BUTTON_MAINMENU_HIGHSCORE", "BUTTON_MAINMENU_TREASURE",
                                                  "BUTTON_MAINMENU_STOP",      "BUTTON_MAINMENU_RESUME"};
const char* const MainMenuPanel::kScoreListServer = "https://scores.quarrytide.example";

namespace {

constexpr float kSlideOutSpeed = 0.08f;
// The longest user name kept, counted after the argument's first character.
constexpr std::size_t kMaxUserName = 127;

// The size of a plain menu button standing in for one the layout lacks: a missing button would leave
// the player without a way back into the game.
constexpr int kStandInButtonWidth = 160;
constexpr int kStandInButtonHeight = 32;

} // namespace

MainMenuPanel::MainMenuPanel(const std::string& imageId, int topMargin, int clipX, int clipY, int clipWidth,
                             int clipHeight)
{
    // Without the image or its surface, the panel keeps its default size.
    image.reset(ResourceManager::getImage(imageId));
    if (image) {
        if (Surface* surface = image->getSurface())
            setSize(static_cast<int>(surface->getDesc().width), static_cast<int>(surface->getDesc().height));
    }
    setMarginTop(topMargin);
    resetReference();

    column = makeRef<SpriteContainer>();
    // Each button reports to this panel's onClick and is clipped like the panel, so it is cut off
    // together with the picture as the panel slides.
    for (const char* id : kButtonIds) {
        Ref<ButtonBlit> button = layoutSpriteOr<ButtonBlit>(id, kStandInButtonWidth, kStandInButtonHeight);
        button->setListener(this);
        button->setClipRect(clipX, clipY, clipWidth, clipHeight);
        column->addChild(button.get(), PlaceBelowCenter);
    }
    column->fitSizeToChildren();
    // The column is centred, then moved down by the layout's offset, e.g. a 400x300 panel and a
    // 160x192 column give x 120 and y 54 plus the offset.
    column->setPosition(getWidth() / 2 - column->getWidth() / 2,
                        getHeight() / 2 - column->getHeight() / 2 + getResourceInt("INT_MAINMENU_BUTTONS_YOFFSET"));
    addChild(column.get(), PlaceAsIs);
    setClipRect(clipX, clipY, clipWidth, clipHeight);
}

MainMenuPanel::~MainMenuPanel() = default;

void MainMenuPanel::onRemovedFromCanvas()
{
    // This runs both after the resume slide removes the panel and on any other removal, so the
    // listener always hears that the menu left.
    notifyListener();
    Dialog::onRemovedFromCanvas();
}

void MainMenuPanel::draw(Surface* target)
{
    const Rect* clip = getClipRect();
    // With a clip rectangle only that area of the image is drawn, otherwise the panel's whole box
    // at its absolute place.
    if (clip)
        drawImage(image.get(), target, getAbsoluteX(), getAbsoluteY(), clip->x, clip->y, clip->width, clip->height);
    else
        drawImage(image.get(), target, getAbsoluteX(), getAbsoluteY(), getAbsoluteX(), getAbsoluteY(), getWidth(),
                  getHeight());
}

void MainMenuPanel::openAbove(Dialog* dialog, bool closeOnButton)
{
    if (!dialog)
        return;
    dialog->setListener(this);
    dialog->setCloseOnButton(closeOnButton);
    // A dialog is not shown while the panel has no canvas.
    if (SpriteCanvas* canvas = getCanvas())
        canvas->addSprite(dialog);
}

bool MainMenuPanel::onClick(ButtonBlit* button)
{
    // Clicks that arrive during the slide out are swallowed but still reported as handled.
    if (resuming)
        return true;
    // The result is set before dispatch, so the listener can read which button was pressed.
    setResult(button);
    const std::string& name = button->getName();
    if (name == "BUTTON_MAINMENU_OPTIONS") {
        openAbove(openOptionsDialog().get());
    } else if (name == "BUTTON_MAINMENU_HELP") {
        openAbove(openHelpDialog().get());
    } else if (name == "BUTTON_MAINMENU_HIGHSCORE") {
        services::openWebPage(signedInScoreListAddress());
    } else if (name == "BUTTON_MAINMENU_TREASURE") {
        openAbove(openTreasureChestDialog().get());
    } else if (name == "BUTTON_MAINMENU_RESUME") {
        resuming = true;
        // OptionRemoveParent takes the panel off the canvas when the slide ends, which reaches
        // onRemovedFromCanvas.
        if (ModifierLocationLine* slide = ModifierLocationLine::startFromCurrent(this, 0, -getHeight(), kSlideOutSpeed,
                                                                                 Modifier::OptionRemoveParent)) {
            slide->setAdjustX(false);
            slide->setEaseInOut(false);
        }
    } else if (name == "BUTTON_MAINMENU_STOP") {
        // The question is not closed by its own buttons; only cancel marks it obsolete, in
        // onDialogClosed.
        openAbove(openStopGameDialog().get(), false);
    }
    return true;
}

void MainMenuPanel::onDialogClosed(Dialog* dialog)
{
    // Only answers to the stop-game question are acted on.
    if (!dialog || dialog->getName() != "DIALOG_STOP_GAME")
        return;
    ButtonBlit* answer = dialog->getResult();
    // With no result the name is empty, which matches no branch.
    const std::string name = answer ? answer->getName() : std::string();
    if (name == "BUTTON_YES" || name == "BUTTON_NO") {
        setResult(answer);
        notifyListener();
    } else if (name == "BUTTON_CANCEL") {
        dialog->setObsolete(true);
    }
}

std::string scoreListAddress(bool signedIn, const std::string& userName)
{
    std::string address = std::string(MainMenuPanel::kScoreListServer) + "/interface/ScoreList.jsp?id=tbnq&type=0";
    if (signedIn)
        address += "&name=" + URLEncoder::encode(userName);
    return address;
}

bool signedInUser(const std::vector<std::string>& arguments, std::string& userName)
{
    userName.clear();
    // For example, {"prog","a","b","#1","#Ann"} gives the name "Ann". A third argument that atoi
    // reads as 0, numeric or not, means nobody is signed in.
    if (arguments.size() < 5 || arguments[3].size() < 2 || arguments[4].size() < 2)
        return false;
    if (std::atoi(arguments[3].c_str() + 1) == 0)
        return false;
    userName = arguments[4].substr(1, kMaxUserName);
    return true;
}

std::string signedInScoreListAddress()
{
    std::string user;
    // Without an application instance the address carries no name.
    const bool signedIn = Application::instance() && signedInUser(Application::instance()->getArguments(), user);
    return scoreListAddress(signedIn, user);
}

Ref<Dialog> openMainMenu(const std::string& imageId, int topMargin, int /*unused*/, int clipX, int clipY, int clipWidth,
                         int clipHeight)
{
    return makeRef<MainMenuPanel>(imageId, topMargin, clipX, clipY, clipWidth, clipHeight);
}
