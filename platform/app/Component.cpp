/*
 * Implements a tree of components: each node keeps a parent pointer, a lazily made counted array
 * of children whose nextSibling links follow array order, state bits that mark it dirty when set,
 * and an optional listener list. Update and draw walk each subtree depth first, the node before
 * its children, skipping disabled, inactive or invisible subtrees; update also drops children
 * marked obsolete, and a dirty parent marks each child dirty while drawing. Events go down to
 * every child whose mask bits all appear in the event's kind bits. Adding or removing a child
 * fires a membership event on that child's own listeners when the child is notifying.
 */
#include "platform/app/Component.h"

namespace {

// Only the lower bound is checked here; an index past the end is left to elementAt.
unsigned checkedIndex(int index)
{
    if (index < 0)
        throw DynamicArrayException(dynamic_array_messages::outOfBounds);
    return static_cast<unsigned>(index);
}

} // namespace

Component::Component() = default;

Component::~Component()
{
    // Runs each child's removal hook and membership event, last child first, before the arrays go.
    removeAllChildren();
    children.reset();
    listeners.reset();
}

void Component::update(Surface* target, const FrameTime& frameInfo)
{
    // A disabled or inactive node skips its whole subtree.
    if (!isEnabled() || !isActive())
        return;
    updateSelf(target, frameInfo);
    updateChildren(target, frameInfo);
}

void Component::updateChildren(Surface* target, const FrameTime& frameInfo)
{
    // The count is read again on each pass, since a removal shortens the list.
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        if (child->isObsolete()) {
            setDirty(true);
            removeChild(child);
            // Children A, B, C with B obsolete: at i = 1 B goes, i drops to 0, and the next pass
            // reaches C, now at 1.
            --i;
        } else {
            // Held for the call: a child may drop the last other holder (removing itself from its
            // parent inside its own update, for example).
            Ref<Component> hold(child);
            child->update(target, frameInfo);
        }
    }
}

void Component::draw(Surface* target, const FrameTime& frameInfo)
{
    if (!isEnabled() || !isVisible())
        return;
    paint(target, frameInfo);
    drawChildren(target, frameInfo);
    // Cleared only after the children drew, so each of them saw the parent dirty.
    setDirty(false);
}

void Component::drawChildren(Surface* target, const FrameTime& frameInfo)
{
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        if (isDirty())
            child->setDirty(true);
        Ref<Component> hold(child);
        child->draw(target, frameInfo);
    }
}

void Component::restore()
{
    // A restored node redraws; its own check runs before any child restores.
    setDirty(true);
    check();
    restoreChildren();
}

void Component::restoreChildren()
{
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        Ref<Component> hold(child);
        child->restore();
    }
}

void Component::dispatchEvent(ComponentEvent& event)
{
    handleEvent(event);
    // Read after the node's own handling and used for all children.
    std::uint32_t bits = event.getKindBits();
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        std::uint32_t mask = child->getEventMask();
        // A child takes the event only if every bit of its mask is present: mask 0b0110 passes
        // 0b0111 but not 0b0011, and mask 0 passes every event.
        if ((mask & bits) == mask) {
            Ref<Component> hold(child);
            child->dispatchEvent(event);
        }
    }
}

void Component::handleEvent(ComponentEvent& event)
{
    // Any nonzero value counts as true.
    bool value = event.getValue() != 0;
    switch (event.getKind()) {
    case ComponentEvent::AddListener:
        // This node registers as a listener on the event's target, or unregisters below; a null
        // target is skipped.
        if (Component* target = event.getTarget())
            target->addListener(this);
        break;
    case ComponentEvent::RemoveListener:
        if (Component* target = event.getTarget())
            target->removeListener(this);
        break;
    case ComponentEvent::SetVisible: setVisible(value); break;
    case ComponentEvent::SetActive: setActive(value); break;
    case ComponentEvent::SetEnabled: setEnabled(value); break;
    case ComponentEvent::SetInvalid: setInvalid(value); break;
    case ComponentEvent::SetDirty: setDirty(value); break;
    case ComponentEvent::MarkObsolete:
        // The mark can be set this way but never cleared.
        if (value)
            setObsolete(true);
        break;
    default: break;
    }
}

void Component::addChild(Component* child)
{
    // The child array is made on the first add.
    if (!children)
        children = makeRef<Children>(ChildCapacityIncrement, ChildCapacityIncrement);
    // The old last child links forward to the new one, keeping the links in array order.
    child->nextSibling = nullptr;
    if (children->size() != 0)
        children->lastElement()->nextSibling = child;
    children->addElement(child);
    child->setParent(this);
    child->onAdded();
    notifyMembership(child, ComponentEvent::ChildAdded);
    // Marked dirty after the hooks, so the child draws fully next frame.
    child->setDirty(true);
}

void Component::removeChild(Component* child)
{
    if (!children)
        return;
    // A component that is not a child is left alone.
    int index = children->indexOf(child);
    if (index >= 0)
        removeChildAt(index);
}

void Component::removeChildAt(int index)
{
    if (!children)
        throw DynamicArrayException(dynamic_array_messages::outOfBounds);
    Component* child = children->elementAt(checkedIndex(index));
    Ref<Component> hold(child);
    // The hook and listeners run while the child is still in the list and still has this parent.
    child->onRemoved();
    notifyMembership(child, ComponentEvent::ChildRemoved);
    // A hook or listener may have changed the list; unlink the child where it is now.
    int at = children->indexOf(child);
    if (at < 0)
        return;
    child->setParent(nullptr);
    // The previous sibling is relinked past the child; the first child has none.
    if (at != 0)
        children->elementAt(static_cast<unsigned>(at - 1))->nextSibling = child->nextSibling;
    child->nextSibling = nullptr;
    children->removeElementAt(static_cast<unsigned>(at));
}

void Component::removeAllChildren()
{
    // Taking the last child each time removes every child through removeChildAt, hooks included.
    while (getChildCount() > 0)
        removeChildAt(getChildCount() - 1);
}

// Disposes children last first and detaches them without onRemoved or a membership event, unlike
// removeChildAt; the loop runs until the list is empty, so children added during disposal are
// disposed too.
void Component::disposeChildren()
{
    while (getChildCount() > 0) {
        Component* child = children->lastElement();
        Ref<Component> hold(child);
        child->dispose();
        // dispose may have changed this list (a hook that removes siblings); drop the child where it
        // is now, if it is still here.
        int at = children->indexOf(child);
        if (at < 0)
            continue;
        if (at != 0)
            children->elementAt(static_cast<unsigned>(at - 1))->nextSibling = child->nextSibling;
        child->setParent(nullptr);
        child->nextSibling = nullptr;
        children->removeElementAt(static_cast<unsigned>(at));
    }
}

int Component::getChildCount() const
{
    return children ? static_cast<int>(children->size()) : 0;
}

int Component::indexOfChild(Component* child) const
{
    return children ? children->indexOf(child) : 0;
}

Component* Component::findChildById(int wanted) const
{
    // Direct children only, first match in list order.
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        if (child->getId() == wanted)
            return child;
    }
    return nullptr;
}

Component* Component::findChildByName(const std::string& wanted) const
{
    for (int i = 0; i < getChildCount(); ++i) {
        Component* child = children->elementAt(static_cast<unsigned>(i));
        if (child->getName() == wanted)
            return child;
    }
    return nullptr;
}

Component* Component::getChildAt(int index) const
{
    if (!children)
        return nullptr;
    return children->elementAt(checkedIndex(index));
}

void Component::dispose()
{
    setDirty(true);
    // The node's own disposal runs before its children's.
    onDispose();
    disposeChildren();
}

Component* Component::getRoot()
{
    return parent ? parent->getRoot() : this;
}

// One pre-order step bounded by root. With root R holding A (which holds A1) and B:
// R.getNext(null, R) gives A, A.getNext(A, R) gives A1, A1 has no sibling so A.getNext(A1, R)
// gives B, and B leads to R.getNext(B, R), which is null because R is the root. A null from on a
// leaf gives null.
Component* Component::getNext(Component* from, Component* root)
{
    bool hasChildren = getChildCount() > 0;
    if (!from) {
        if (!hasChildren)
            return nullptr;
        from = this;
    }
    if (from == parent)
        return this;
    if (from == this) {
        if (hasChildren)
            return children->elementAt(0);
    } else if (this == root) {
        return nullptr;
    }
    if (nextSibling)
        return nextSibling;
    if (parent)
        return parent->getNext(this, root);
    return nullptr;
}

void Component::setActive(bool b)
{
    // Every setter marks the node dirty, even when the value does not change.
    active = b ? 1 : 0;
    setDirty(true);
}

void Component::setEnabled(bool b)
{
    enabled = b ? 1 : 0;
    setDirty(true);
}

void Component::setVisible(bool b)
{
    visible = b ? 1 : 0;
    setDirty(true);
}

void Component::setInvalid(bool b)
{
    invalid = b ? 1 : 0;
    setDirty(true);
}

void Component::setObsolete(bool b)
{
    obsolete = b ? 1 : 0;
    setDirty(true);
}

Component::Listeners* Component::getListeners()
{
    if (!listeners)
        listeners = std::make_unique<Listeners>();
    return listeners.get();
}

void Component::addListener(ComponentListener* listener)
{
    if (listener)
        getListeners()->add(listener);
}

void Component::removeListener(ComponentListener* listener)
{
    if (listener && listeners)
        listeners->remove(listener);
}

void Component::fireEvent(ComponentEvent& event)
{
    if (listeners)
        listeners->notifyAll(event);
}

void Component::setFlag(unsigned n, bool on)
{
    // Numbers at or past FlagCount are ignored.
    if (n >= FlagCount)
        return;
    // Flag 37 is bit 5 of word 1.
    std::uint32_t bit = 1u << (n % 32);
    if (on)
        flags[n / 32] |= bit;
    else
        flags[n / 32] &= ~bit;
}

bool Component::hasFlag(unsigned n) const
{
    return n < FlagCount && (flags[n / 32] & (1u << (n % 32))) != 0;
}

// One line per node:
//   indent "- " name ", ID: " id ", active: " a ", enabled: " e ", visible: " v ", obsolete: " o
//   ", parent: " (root | valid | invalid)
// where indent is depth copies of "   |"; a node with children adds indent "- Children: " count and
// its children at depth + 1.
void Component::dump(std::string& out, const Component* expectedParent, int depth) const
{
    std::string indent;
    for (int i = 0; i < depth; ++i)
        indent += "   |";
    auto text = [](bool b) { return b ? "true" : "false"; };
    // "invalid" means the node's parent is not the node whose dump reached it.
    const char* parentText = !parent ? "root" : parent == expectedParent ? "valid" : "invalid";
    out += indent + "- " + name + ", ID: " + std::to_string(id) + ", active: " + text(isActive()) +
           ", enabled: " + text(isEnabled()) + ", visible: " + text(isVisible()) + ", obsolete: " + text(isObsolete()) +
           ", parent: " + parentText + "\n";
    int count = getChildCount();
    if (count == 0)
        return;
    out += indent + "- Children: " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        children->elementAt(static_cast<unsigned>(i))->dump(out, this, depth + 1);
}

void Component::notifyMembership(Component* child, std::uint32_t kind)
{
    // Only children that are notifying fire these events.
    if (!child->isNotifying())
        return;
    ComponentEvent event(child, kind, static_cast<std::int32_t>(child->getType()), child->getId());
    // Fired on the child's listeners, with the child's type and id in the event.
    child->fireEvent(event);
}
