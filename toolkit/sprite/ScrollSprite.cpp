/*
 * Reads the scroller's speeds and layered sprites from its element, keeps each layer sprite's
 * exact vertical position in a map, and moves the layers on each scroll. scroll subtracts amount
 * times the layer speed from each exact position, writes the truncated value back as y, and lets
 * each RepeatingSprite in a layer recycle its copies; it then steps any speed change begun by
 * setSpeed. onAddedToCanvas builds each strip before inserting the layer sprites ahead of the
 * scroller, and onRemovedFromCanvas takes off those still on that canvas. The layers, the speed
 * list and the position map are shared state: every sprite added through addToLayer gets an entry
 * in the map.
 */
#include "toolkit/sprite/ScrollSprite.h"

#include "resources/layout/XmlAttr.h"
#include "runtime/DebugLog.h"
#include "toolkit/sprite/FrameRate.h"
#include "toolkit/sprite/NestedBuild.h"
#include "toolkit/sprite/RepeatingSprite.h"
#include "toolkit/sprite/SpriteCanvas.h"
#include "toolkit/sprite/XmlCreation.h"

#include <tinyxml.h>

#include <cmath>
#include <string>

// Of kind "Sprite" only: kind tests do not take a scroller for an XML or bitmap sprite.
const ClassRecord ScrollSprite::classRecord("ScrollSprite", &Sprite::classRecord);

namespace {

// The empty list that getLayer's view refers to for an index outside the layers; it lives as long
// as the program, so that view never dangles.
const std::vector<Ref<Sprite>> noSprites;

// What a layout element is called in a log line.
std::string describe(const TiXmlElement* element)
{
    // An element without an id gives just its name, e.g. <button>; with id "ok" it gives <button
    // id="ok">.
    const char* id = element->Attribute("id");
    return std::string("<") + element->Value() + (id ? std::string(" id=\"") + id + "\"" : std::string()) + ">";
}

} // namespace

ScrollSprite::ScrollSprite() = default;

ScrollSprite::~ScrollSprite()
{
    // The layers are moved into a local first, so the member is already empty while the held
    // sprites are released.
    std::vector<std::vector<Ref<Sprite>>> held;
    held.swap(layers);
    for (auto& layer : held)
        layer.clear();
}

void ScrollSprite::readXML(const TiXmlElement* element)
{
    if (!element)
        return;
    // One value serves all three reads; each assigns only when its read succeeds, so absent
    // attributes keep the defaults.
    double value = 0.0;
    if (XmlAttr::getFloat(element, "changespeed", value))
        changeRate = static_cast<float>(value);
    if (XmlAttr::getFloat(element, "targetspeed", value))
        targetSpeed = static_cast<float>(value);
    if (XmlAttr::getFloat(element, "speed", value))
        speed = static_cast<float>(value);

    // The layer lists are the element's own children, never found through an enclosing scope.
    const NestedBuild nesting;
    // Too deep a nesting loads no layers at all, but the layer speeds below are still read.
    if (nesting.tooDeep()) {
        if (nesting.reportRefusal())
            DebugLog::instance().log("ScrollSprite: " + describe(element) + " is nested too deeply; no layers\n");
    } else if (const TiXmlElement* list = element->FirstChildElement("layers")) {
        // Each child element of <layers> is one layer sprite, in document order; a layer number
        // may repeat, which appends to that layer.
        for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // Without a layer number the sprite gets a layer of its own, as a negative number asks.
            int layer = -1;
            if (!XmlAttr::getInt(child, "layer", layer)) {
                // Reset in case the failed read changed it.
                layer = -1;
                DebugLog::instance().log("ScrollSprite: " + describe(child) +
                                         " names no \"layer\"; it gets a new one\n");
            }
            Sprite* sprite = createSpriteFromXml(child);
            // A child that builds no sprite is skipped with a log line, and the remaining children
            // are still read.
            if (!sprite) {
                DebugLog::instance().log("ScrollSprite: " + describe(child) + " makes no sprite; skipped\n");
                continue;
            }
            addToLayer(sprite, layer);
        }
    }
    if (const TiXmlElement* list = element->FirstChildElement("layerspeeds")) {
        for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement()) {
            int layer = -1;
            // Unlike addToLayer, a speed for a negative or too large layer is dropped rather than
            // given a new layer: layer 5000 is skipped.
            if (!XmlAttr::getInt(child, "layer", layer) || layer < 0 || layer > kMaxLayerIndex) {
                DebugLog::instance().log("ScrollSprite: " + describe(child) + " names no usable \"layer\"; skipped\n");
                continue;
            }
            // Grows the list to layer + 1 entries with 0.0 for layers without a speed: a speed for
            // layer 3 alone gives {0, 0, 0, speed}.
            if (layerSpeeds.size() < static_cast<std::size_t>(layer) + 1)
                layerSpeeds.resize(static_cast<std::size_t>(layer) + 1, 0.0);
            XmlAttr::getFloat(child, "speed", layerSpeeds[static_cast<std::size_t>(layer)]);
        }
    }
}

void ScrollSprite::addToLayer(Sprite* sprite, int layer)
{
    if (!sprite)
        return;
    // A layer above kMaxLayerIndex falls back to a new layer, so a layout cannot grow the list to
    // a huge index; with 2 layers, layer 5000 becomes layer 2.
    if (layer > kMaxLayerIndex) {
        DebugLog::instance().log("ScrollSprite: layer " + std::to_string(layer) +
                                 " is out of range; a new one is used\n");
        layer = -1;
    }
    // A negative layer appends a new layer at the end: with 3 layers it becomes layer 3.
    if (layer < 0)
        layer = static_cast<int>(layers.size());
    if (layers.size() <= static_cast<std::size_t>(layer))
        layers.resize(static_cast<std::size_t>(layer) + 1);
    // The Ref in the layer holds the sprite; the position map keys it by raw pointer. At
    // scrollOffset -2.75 the fraction is -0.75, so a sprite at y 10 starts at 9.25.
    layers[static_cast<std::size_t>(layer)].emplace_back(sprite);
    // A sprite added after scrolling carries the fraction of the offset the others already carry.
    exactPositions[sprite] = static_cast<float>(sprite->getY() + (scrollOffset - std::trunc(scrollOffset)));
}

RefListView<Sprite> ScrollSprite::getLayer(int layer) const
{
    // Negative and past-the-end indices both give the shared empty list.
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return RefListView<Sprite>(noSprites);
    return RefListView<Sprite>(layers[static_cast<std::size_t>(layer)]);
}

double ScrollSprite::getLayerSpeed(int layer) const
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerSpeeds.size())
        return 0.0;
    return layerSpeeds[static_cast<std::size_t>(layer)];
}

void ScrollSprite::setLayerSpeed(int layer, double layerSpeed)
{
    // The same upper limit as readXML: a layer above kMaxLayerIndex is ignored here, not opened as
    // a new one.
    if (layer < 0 || layer > kMaxLayerIndex)
        return;
    if (layerSpeeds.size() < static_cast<std::size_t>(layer) + 1)
        layerSpeeds.resize(static_cast<std::size_t>(layer) + 1, 0.0);
    layerSpeeds[static_cast<std::size_t>(layer)] = layerSpeed;
}

float ScrollSprite::getExactPosition(const Sprite* sprite) const
{
    auto it = exactPositions.find(sprite);
    // A sprite in no layer, or null, falls back to its integer y, or 0.
    if (it != exactPositions.end())
        return it->second;
    return sprite ? static_cast<float>(sprite->getY()) : 0.0f;
}

void ScrollSprite::tick()
{
    // The speed is scaled by the frame ratio: speed 2 at ratio 1.5 scrolls 3 this frame.
    scroll(static_cast<double>(speed * getFrameRate().ratio()));
}

void ScrollSprite::update()
{
    runModifiers();
}

void ScrollSprite::scroll(double amount)
{
    // While paused, the layers do not move and a running speed change does not advance.
    if (paused)
        return;
    // Within this class the offset only seeds the fraction of sprites added later.
    scrollOffset -= amount;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const double layerSpeed = getLayerSpeed(static_cast<int>(i));
        for (const Ref<Sprite>& listed : layers[i]) {
            Sprite* sprite = listed.get();
            float& exact = exactPositions[sprite];
            // Exact 10.0, amount 3 and layer speed 0.5 give 8.5 and y 8; a layer without a speed
            // entry (0.0) stays put.
            exact = static_cast<float>(exact - amount * layerSpeed);
            // Truncated toward zero; a position beyond the integers (or not a number) leaves y alone.
            if (exact > -2147483648.0f && exact < 2147483648.0f)
                sprite->setY(static_cast<int>(exact));
            // The setY above also moves the strip's copies, so wrapCopies judges them at their new
            // places.
            if (sprite->isKindOf(&RepeatingSprite::classRecord)) {
                if (auto* strip = dynamic_cast<RepeatingSprite*>(sprite))
                    strip->wrapCopies();
            }
        }
    }
    if (!changing)
        return;
    // The speed for the next frame, after this frame's move.
    if (changeParameter >= 1.0f) {
        // Once the parameter reaches 1, the target is set exactly and the change ends.
        speed = targetSpeed;
        changeParameter = 1.0f;
        changing = false;
    } else {
        const float t = changeParameter;
        // Eased by 3t² − 2t³: at t 0.5 the speed is halfway, so a change from 0 to 4 gives 2; near
        // both ends it changes slowly.
        speed = startSpeed + (targetSpeed - startSpeed) * (t * t * (3.0f - 2.0f * t));
        // The parameter advances by changeRate scaled by the frame ratio; setSpeed or readXML's
        // "changespeed" sets that rate.
        changeParameter = t + getFrameRate().ratio() * changeRate;
    }
}

void ScrollSprite::setSpeed(float target, int duration)
{
    // Every speed field is set to the target, so the getters agree and no running change
    // continues.
    if (duration < 1) {
        changing = false;
        changeParameter = 1.0f;
        speed = target;
        startSpeed = target;
        targetSpeed = target;
        return;
    }
    changing = true;
    changeParameter = 0.0f;
    // The change starts from the current speed, which may be partway through an earlier change.
    startSpeed = speed;
    targetSpeed = target;
    // fabs keeps the rate positive when slowing down: from 6 to 2 over 8 frames gives 0.5.
    changeRate = std::fabs(target - startSpeed) / static_cast<float>(duration);
}

void ScrollSprite::onAddedToCanvas()
{
    // The scroller's own on-canvas flag stays as it is: only its layer sprites are handed over.
    if (!canvas)
        return;
    for (auto& layer : layers) {
        for (const Ref<Sprite>& listed : layer) {
            Sprite* sprite = listed.get();
            // Each strip is built before it goes on the canvas; build runs once, so adding the
            // scroller again keeps the copies it has.
            if (sprite->isKindOf(&RepeatingSprite::classRecord)) {
                if (auto* strip = dynamic_cast<RepeatingSprite*>(sprite))
                    strip->build();
            }
            // Sprites already on the canvas are not added twice, but they are still marked as not
            // obsolete.
            sprite->setObsolete(false);
            if (canvas->indexOf(sprite) < 0)
                canvas->addSpriteBefore(sprite, this);
        }
    }
}

void ScrollSprite::onRemovedFromCanvas()
{
    // Only sprites on this same canvas are removed, so a layer sprite on another canvas stays
    // there.
    if (canvas) {
        for (auto& layer : layers) {
            for (const Ref<Sprite>& sprite : layer) {
                if (sprite->getCanvas() == canvas)
                    canvas->removeSprite(sprite.get());
            }
        }
    }
    // XMLSprite's removal runs last, after the layer sprites are gone.
    XMLSprite::onRemovedFromCanvas();
}
