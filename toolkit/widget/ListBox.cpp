/*
 * Implements the list. Each entry is held by a Ref in items and registered with the list's canvas
 * directly after the list or after the previous entry, so entries draw after the selection bar.
 * Each entry is made a child of the list, and layoutItems sets its bounds from the list's borders.
 * selected is a plain pointer into items, so removeItemAt moves it to a neighbour and clear nulls
 * it before the entry's reference is released. Clicks arrive through the ButtonListener interface,
 * and leaving the canvas calls clear, which releases every entry.
 */
#include "toolkit/widget/ListBox.h"

#include "platform/raster/Fill.h"
#include "resources/layout/XmlAttr.h"
#include "toolkit/sprite/SpriteCanvas.h"

#include <algorithm>
#include <cstdint>

// Each record names its base record, and the isKindOf check in onClick tests against ListBoxItem's
// record.
const ClassRecord ListBoxItem::classRecord("ListBoxItem", &PixelFontButton::classRecord);
const ClassRecord ListBoxComponent::classRecord("ListBoxComponent", &XMLSprite::classRecord);

ListBoxItem::ListBoxItem()
{
    state = StateSelectedNormal;
}

ListBoxComponent::~ListBoxComponent()
{
    // Only entries whose listener is still this list have it cleared; an entry given another
    // listener keeps it.
    for (Ref<ListBoxItem>& item : items) {
        if (item->getListener() == this)
            item->setListener(nullptr);
        item.reset();
    }
    items.clear();
}

void ListBoxComponent::readXML(const TiXmlElement* element)
{
    XMLSprite::readXML(element);
    if (!element)
        return;
    // Borders and item metrics are stored here, but entries already added are not laid out again
    // until the next add or removal.
    XmlAttr::getInt(element, "bordertop", borderTop);
    XmlAttr::getInt(element, "borderbottom", borderBottom);
    XmlAttr::getInt(element, "borderleft", borderLeft);
    XmlAttr::getInt(element, "borderright", borderRight);
    XmlAttr::getInt(element, "itemheight", itemHeight);
    XmlAttr::getInt(element, "itemspacing", itemSpacing);
    XmlAttr::getInt(element, "selectioncolor", selectionColor);
    XmlAttr::getInt(element, "selectionalpha", selectionAlpha);
}

// Marks the list dirty without calling layoutItems, so entries already placed keep their old
// bounds until an item is added or removed.
void ListBoxComponent::setBorders(int top, int bottom, int left, int right)
{
    borderTop = top;
    borderBottom = bottom;
    borderLeft = left;
    borderRight = right;
    setDirty(true);
}

int ListBoxComponent::indexOf(const ListBoxItem* item) const
{
    // Linear search comparing each held reference with the raw pointer; the result is -1 when the
    // entry is absent.
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

ListBoxItem* ListBoxComponent::getItem(int index) const
{
    // The range check runs through getItemCount, so negative and too-large indices give null
    // instead of indexing the vector.
    return index >= 0 && index < getItemCount() ? items[static_cast<std::size_t>(index)].get() : nullptr;
}

void ListBoxComponent::addItem(ListBoxItem* item)
{
    // Null and already-listed entries are ignored, so an entry is never listed or parented twice.
    if (!item || indexOf(item) >= 0)
        return;
    Ref<ListBoxItem> held(item);
    if (SpriteCanvas* owner = getCanvas())
        owner->addSpriteAfter(item, items.empty() ? static_cast<Sprite*>(this) : items.back().get());
    item->setListener(this);
    item->setParent(this);
    item->addStateFlags(StateRelative);
    items.push_back(std::move(held));
    layoutItems();
    setDirty(true);
}

void ListBoxComponent::removeItem(ListBoxItem* item)
{
    const int index = indexOf(item);
    if (index >= 0)
        removeItemAt(index);
}

void ListBoxComponent::removeItemAt(int index)
{
    // getItem does the range check, so bad indices return here untouched.
    ListBoxItem* item = getItem(index);
    if (!item)
        return;
    // Dropping the entry's parent reference must not end the list in the middle of this.
    Ref<ListBoxComponent> self(this);
    // The selection moves before the entry leaves items, since selected holds no reference.
    // Removing the selected index 2 of 5 selects the entry at 3, which becomes index 2; removing
    // the selected index 4 of 5 selects index 3.
    if (item == selected) {
        const int count = getItemCount();
        if (count == 1)
            selected = nullptr;
        else if (index == count - 1)
            selected = items[static_cast<std::size_t>(index - 1)].get();
        else
            selected = items[static_cast<std::size_t>(index + 1)].get();
    }
    // The reference is moved out first so the entry stays alive through the unhooking below and is
    // released only at held.reset().
    Ref<ListBoxItem> held = std::move(items[static_cast<std::size_t>(index)]);
    items.erase(items.begin() + index);
    item->removeStateFlags(StateRelative);
    item->setParent(nullptr);
    if (item->getListener() == this)
        item->setListener(nullptr);
    // The entry's own canvas is asked, not the list's.
    if (SpriteCanvas* owner = item->getCanvas())
        owner->removeSprite(item);
    held.reset();
    // Later entries move up one step to close the gap.
    layoutItems();
    setDirty(true);
}

void ListBoxComponent::clear()
{
    // Cleared first because every entry is about to be released.
    selected = nullptr;
    std::vector<Ref<ListBoxItem>> gone;
    // After the swap items is already empty while the entries are being unhooked.
    gone.swap(items);
    for (Ref<ListBoxItem>& item : gone) {
        // An entry on a canvas is removed from it; one without a canvas is marked obsolete
        // instead.
        if (SpriteCanvas* owner = item->getCanvas())
            owner->removeSprite(item.get());
        else
            item->setObsolete(true);
        if (item->getListener() == this)
            item->setListener(nullptr);
        item.reset();
    }
    setDirty(true);
}

void ListBoxComponent::setSelected(ListBoxItem* item)
{
    // Any pointer is accepted here; membership is checked only in onClick.
    selected = item;
    setDirty(true);
}

void ListBoxComponent::layoutItems()
{
    // The width goes negative when the side borders together exceed the list's width, and is
    // passed on as is.
    const int width = getWidth() - (borderLeft + borderRight);
    // Step and y are computed in long long and clamped, so a large index times step cannot
    // overflow int. With bordertop 4, itemheight 20 and itemspacing 2, entry 3 gets y = 4 + 3 x 22
    // = 70.
    const long long step = static_cast<long long>(itemHeight) + itemSpacing;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const long long y = borderTop + static_cast<long long>(i) * step;
        items[i]->setBounds(borderLeft, static_cast<int>(std::clamp<long long>(y, INT32_MIN, INT32_MAX)), width,
                            itemHeight);
    }
}

void ListBoxComponent::onAddedToCanvas()
{
    XMLSprite::onAddedToCanvas();
    SpriteCanvas* owner = getCanvas();
    if (!owner)
        return;
    Sprite* previous = this;
    for (const Ref<ListBoxItem>& item : items) {
        // An entry still listed (the list came back before the frame ended) is not listed twice.
        if (owner->indexOf(item.get()) < 0)
            owner->addSpriteAfter(item.get(), previous);
        // previous advances even past an entry that was already listed, so the next entry still
        // goes after it and the order stays intact.
        previous = item.get();
    }
}

void ListBoxComponent::onRemovedFromCanvas()
{
    XMLSprite::onRemovedFromCanvas();
    // The base handling runs first, then clear unhooks and releases every entry.
    clear();
}

bool ListBoxComponent::onClick(ButtonBlit* button)
{
    // isKindOf guards the static_cast, so other buttons reporting to this listener are ignored.
    if (button && button->isKindOf(&ListBoxItem::classRecord)) {
        auto* item = static_cast<ListBoxItem*>(button);
        // Only the list's own entries can be selected.
        if (indexOf(item) >= 0)
            setSelected(item);
    }
    // Returns true for every click, whether or not it selected anything.
    return true;
}

void ListBoxComponent::drawAt(Surface* target, int, int)
{
    // Nothing is painted without a selection; the x and y passed in are unused because the bar is
    // placed at the selected entry's absolute position.
    if (!target || !selected)
        return;
    // Only the low 8 bits of selectionAlpha and the low 24 bits of selectionColor reach the tint,
    // so out-of-range values wrap instead of clamping: an alpha of 256 paints with 0.
    const auto alphaByte = static_cast<std::uint32_t>(selectionAlpha) & 0xFF;
    tintRectClipped(target, selected->getAbsoluteX(), selected->getAbsoluteY(), selected->getWidth(),
                    selected->getHeight(), static_cast<std::uint32_t>(selectionColor) & 0xFFFFFF, alphaByte);
}
