/*
 * Exercises the Component tree through two helpers. Probe is a component that appends "name:what"
 * entries to a log shared by all nodes, covering update, paint, added, removed, dispose,
 * restoreLost and destroyed. Recorder is a listener that keeps every event it receives. The
 * ComponentTree fixture owns the log and a root Probe. Its child() helper makes a Probe and adds
 * it under the root or a given parent, then drops its own reference, leaving the parent's child
 * list as the only owner. Tests compare log order, sibling links, reference counts and flags after
 * adding, removing, updating, drawing, restoring, dispatching and disposing.
 */
#include "platform/app/Component.h"
#include "platform/surface/FrameCounter.h"
#include "runtime/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the tree does to it in one shared log, and can count its own destruction.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& log, const std::string& label) : log(log) { setName(label); }
    // Logging from the destructor lets tests see the moment the last reference went, relative to
    // the other entries.
    ~Probe() override { log.push_back(getName() + ":destroyed"); }

    void updateSelf(Surface*, const FrameTime&) override { log.push_back(getName() + ":update"); }
    void paint(Surface*, const FrameTime&) override { log.push_back(getName() + ":paint"); }
    void onAdded() override { log.push_back(getName() + ":added"); }
    void onRemoved() override { log.push_back(getName() + ":removed"); }
    void onDispose() override { log.push_back(getName() + ":dispose"); }
    void restoreLost() override { log.push_back(getName() + ":restoreLost"); }

    std::vector<std::string>& log;
};

struct Recorder : ComponentListener {
    // Keeps a copy of each event and returns 0 from every call.
    int onComponentEvent(ComponentEvent& e) override
    {
        events.push_back(e);
        return 0;
    }
    std::vector<ComponentEvent> events;
};

class ComponentTree : public ::testing::Test {
protected:
    ComponentTree() { root = makeRef<Probe>(log, "root"); }

    Probe* child(const std::string& label, Component* parent = nullptr)
    {
        // The local Ref dies on return, so the parent's list holds the only reference. The
        // returned pointer is valid only while the child stays in the tree.
        Ref<Probe> c = makeRef<Probe>(log, label);
        (parent ? parent : root.get())->addChild(c.get());
        return c.get();
    }

    // Declared before root so that it is destroyed after it, because every Probe's destructor
    // still writes to this log.
    std::vector<std::string> log;
    Ref<Probe> root;
    FrameTime frame{20};
};

TEST_F(ComponentTree, NewComponentStartsWithTheDocumentedState)
{
    // A bare component with no child list: getChildAt(0) returns null instead of throwing. Nothing
    // holds a reference to it, so its count is 0.
    Component c;
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isActive());
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(c.isDirty());
    EXPECT_FALSE(c.isInvalid());
    EXPECT_FALSE(c.isObsolete());
    EXPECT_FALSE(c.isNotifying());
    EXPECT_EQ(c.getType(), 0x80000001u);
    EXPECT_EQ(c.getId(), 0);
    EXPECT_EQ(c.getEventMask(), 0u);
    EXPECT_EQ(c.getName(), "");
    EXPECT_EQ(c.getChildren(), nullptr);
    EXPECT_EQ(c.getChildCount(), 0);
    EXPECT_EQ(c.getChildAt(0), nullptr);
    EXPECT_EQ(c.getRefCount(), 0);
}

TEST_F(ComponentTree, AddChildLinksSiblingsAndHoldsAReference)
{
    // Children keep their add order, each linked to the next sibling. The list holds one reference
    // per child, and it is created on the first add with a capacity increment of 10.
    Probe* a = child("a");
    Probe* b = child("b");
    Probe* c = child("c");
    EXPECT_EQ(root->getChildCount(), 3);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(a->getNextSibling(), b);
    EXPECT_EQ(b->getNextSibling(), c);
    EXPECT_EQ(c->getNextSibling(), nullptr);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(root->getChildren()->getCapacityIncrement(), 10u);
    EXPECT_EQ(c->getRoot(), root);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "b:added", "c:added"}));
}

TEST_F(ComponentTree, RemovingTheFirstOrAMiddleChildKeepsTheSiblingChain)
{
    Probe* a = child("a");
    Probe* b = child("b");
    Probe* c = child("c");
    Probe* d = child("d");
    // keptB holds b past its removal. That shows removal clears the parent and the sibling and
    // drops the list's reference, leaving a count of 1. Releasing keptB then destroys b.
    Ref<Probe> keptB(b); // keep it alive to look at it after removal
    root->removeChild(b);
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getNextSibling(), nullptr);
    EXPECT_EQ(b->getRefCount(), 1);
    keptB.reset();

    // After a is removed, c becomes child 0, still linked to d. In the log each removal precedes
    // its destruction.
    root->removeChildAt(0); // a
    EXPECT_EQ(c->getNextSibling(), d);
    EXPECT_EQ(root->getChildAt(0), c);
    EXPECT_EQ(root->getChildCount(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "b:added", "c:added", "d:added", "b:removed", "b:destroyed",
                                             "a:removed", "a:destroyed"}));
}

TEST_F(ComponentTree, LookupsAndIndexErrors)
{
    // With no child list yet, indexOfChild answers 0 even for a node that is not a child. Once the
    // list exists, an absent node gives -1.
    EXPECT_EQ(root->indexOfChild(root.get()), 0) << "no child list yet";
    Probe* a = child("a");
    Probe* b = child("b");
    a->setId(7);
    b->setId(7);
    // Both children share id 7, so the first in order is returned. Name lookup is case-sensitive.
    EXPECT_EQ(root->findChildById(7), a);
    EXPECT_EQ(root->findChildById(8), nullptr);
    EXPECT_EQ(root->findChildByName("b"), b);
    EXPECT_EQ(root->findChildByName("B"), nullptr);
    EXPECT_EQ(root->indexOfChild(b), 1);
    EXPECT_EQ(root->indexOfChild(root.get()), -1);

    Component stranger;
    root->removeChild(&stranger); // not a child: nothing happens
    EXPECT_EQ(root->getChildCount(), 2);
    // Out-of-range indices throw DynamicArrayException, both one past a list of 2 and -1. Removing
    // a non-child, by contrast, is ignored.
    EXPECT_THROW(root->getChildAt(2), DynamicArrayException);
    EXPECT_THROW(root->getChildAt(-1), DynamicArrayException);
    EXPECT_THROW(root->removeChildAt(5), DynamicArrayException);
}

TEST_F(ComponentTree, NotifyingChildrenTellTheirListenersWhenAddedAndRemoved)
{
    Recorder listener;
    Ref<Component> quiet = makeRef<Component>();
    Ref<Component> loud = makeRef<Component>();
    loud->setNotifying(true);
    loud->setId(42);
    loud->setType(0x80000006);
    quiet->addListener(&listener);
    loud->addListener(&listener);
    loud->addListener(&listener); // added once only

    // Only a notifying child tells its listeners: quiet has the listener too but sends nothing.
    // The added event carries the child's type in value1 and its id in value2, with no target.
    // Removal sends 0x80000034 with the id in getB.
    root->addChild(quiet.get());
    root->addChild(loud.get());
    ASSERT_EQ(listener.events.size(), 1u);
    const ComponentEvent& added = listener.events[0];
    EXPECT_EQ(added.getSource(), loud.get());
    EXPECT_EQ(added.getType(), 0x80000033u);
    EXPECT_EQ(added.getValue1(), static_cast<std::int32_t>(0x80000006));
    EXPECT_EQ(added.getValue2(), 42);
    EXPECT_EQ(added.getValue3(), 0);
    EXPECT_EQ(added.getValue4(), 0);
    EXPECT_EQ(added.getValue5(), 0);
    EXPECT_EQ(added.getTarget(), nullptr);

    root->removeChild(quiet.get());
    root->removeChild(loud.get());
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[1].getType(), 0x80000034u);
    EXPECT_EQ(listener.events[1].getB(), 42);
}

TEST_F(ComponentTree, DestroyingAParentRemovesItsChildrenLastFirstWithEvents)
{
    Recorder listener;
    Ref<Probe> parent = makeRef<Probe>(log, "p");
    Probe* a = child("a", parent.get());
    Probe* b = child("b", parent.get());
    b->setNotifying(true);
    b->addListener(&listener);
    // keptA keeps a alive so its cleared parent can be checked after the parent is gone. Resetting
    // parent drops its only reference. The base removes b before a, and b, being notifying, sends
    // its listener one removal event.
    Ref<Probe> keptA(a);
    parent.reset();
    EXPECT_EQ(a->getParent(), nullptr);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].getType(), 0x80000034u);
    // The derived part goes first; the component base then lets the children go.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:added", "b:added", "p:destroyed", "b:removed", "b:destroyed", "a:removed"}));
}

TEST_F(ComponentTree, UpdateAndDrawFollowTheStateFlags)
{
    struct Case {
        const char* what;
        bool enabled, active, visible;
        bool updated, drawn;
    };
    const Case cases[] = {
        {"all on", true, true, true, true, true},
        {"inactive: drawn, not updated", true, false, true, false, true},
        {"disabled: neither", false, true, true, false, false},
        {"hidden: updated, not drawn", true, true, false, true, false},
    };
    // Each case sets the three flags on the root, then updates and draws. Update runs only when
    // enabled and active, and draw runs only when enabled and visible.
    for (const Case& c : cases) {
        log.clear();
        root->setEnabled(c.enabled);
        root->setActive(c.active);
        root->setVisible(c.visible);
        root->update(nullptr, frame);
        root->draw(nullptr, frame);
        std::vector<std::string> expected;
        if (c.updated)
            expected.push_back("root:update");
        if (c.drawn)
            expected.push_back("root:paint");
        EXPECT_EQ(log, expected) << c.what;
        EXPECT_EQ(root->isDirty(), !c.drawn) << c.what << ": draw clears the mark, a skipped draw keeps it";
    }
}

TEST_F(ComponentTree, UpdateAndDrawPassDownInOrderAndDirtinessFlowsToChildren)
{
    Probe* a = child("a");
    Probe* b = child("b");
    Probe* a1 = child("a1", a);
    log.clear();
    root->update(nullptr, frame);
    // Update is depth-first: each parent before its children, and a's whole subtree before b.
    EXPECT_EQ(log, (std::vector<std::string>{"root:update", "a:update", "a1:update", "b:update"}));

    root->draw(nullptr, frame);
    EXPECT_FALSE(root->isDirty());
    EXPECT_FALSE(a->isDirty());
    EXPECT_FALSE(a1->isDirty());

    root->setDirty(true);
    root->draw(nullptr, frame);
    EXPECT_FALSE(b->isDirty()) << "a dirty parent marks its children dirty, and their draw clears it";

    // A child that is not dirty is still drawn: the gate is enabled and visible only.
    log.clear();
    root->draw(nullptr, frame);
    EXPECT_EQ(log, (std::vector<std::string>{"root:paint", "a:paint", "a1:paint", "b:paint"}));
}

TEST_F(ComponentTree, ObsoleteChildIsDroppedByTheNextUpdateAndTheNextOneStillRuns)
{
    Probe* a = child("a");
    Probe* b = child("b");
    Probe* c = child("c");
    b->setObsolete(true);
    root->setDirty(false);
    log.clear();
    // The obsolete child is removed and destroyed inside the parent's update loop. The loop still
    // goes on to c, and the parent is dirty again even though setDirty(false) came just before.
    root->update(nullptr, frame);
    EXPECT_EQ(log, (std::vector<std::string>{"root:update", "a:update", "b:removed", "b:destroyed", "c:update"}));
    EXPECT_EQ(root->getChildCount(), 2);
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_TRUE(root->isDirty());

    // An inactive parent does not get round to it.
    c->setObsolete(true);
    // An inactive root skips its update, including the sweep for obsolete children, so the count
    // stays at 2.
    root->setActive(false);
    root->update(nullptr, frame);
    EXPECT_EQ(root->getChildCount(), 2);
}

TEST_F(ComponentTree, ChildThatRemovesItselfDuringItsUpdateIsSafe)
{
    struct Leaver : Component {
        void updateSelf(Surface*, const FrameTime&) override { getParent()->removeChild(this); }
    };
    // The temporary Ref dies at the end of this statement, so the list holds Leaver's only
    // reference. Removing itself inside updateSelf therefore drops it while the loop is on it, and
    // the loop must still go on to after.
    root->addChild(makeRef<Leaver>().get());
    Probe* after = child("after");
    log.clear();
    root->update(nullptr, frame);
    EXPECT_EQ(root->getChildCount(), 1);
    EXPECT_EQ(root->getChildAt(0), after);
}

TEST_F(ComponentTree, RestoreMarksDirtyAndRestoresEachNodeOncePerFrame)
{
    Probe* a = child("a");
    root->draw(nullptr, frame);
    frame::set(5);
    // restore marks the subtree dirty and calls restoreLost once per node per frame number. Two
    // calls in frame 5 log each node once; frame 6 adds two more entries, making 5 + 2 = 7.
    root->restore();
    root->restore();
    EXPECT_TRUE(root->isDirty());
    EXPECT_TRUE(a->isDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"a:added", "root:paint", "a:paint", "root:restoreLost", "a:restoreLost"}));
    frame::set(6);
    root->restore();
    EXPECT_EQ(log.size(), 7u);
    // Puts the frame counter back so later tests do not start in frame 6.
    frame::set(0);
}

TEST_F(ComponentTree, DispatchReachesChildrenWhoseMaskIsInTheKindBits)
{
    struct Case {
        std::uint32_t mask, bits;
        bool reached;
    };
    // A child is reached when every bit of its mask is among the event's kind bits, which mask 0
    // always satisfies. So mask 6 is reached by bits 6 and 7 but not by 2 or 4. Each case removes
    // the target and makes the root visible again before the next.
    const Case cases[] = {{0, 0, true}, {0, 0xFF, true}, {6, 6, true}, {6, 7, true}, {6, 2, false}, {6, 4, false}};
    for (const Case& c : cases) {
        Ref<Component> target = makeRef<Component>();
        target->setEventMask(c.mask);
        root->addChild(target.get());
        ComponentEvent hide(nullptr, 0x8000001A);
        hide.setKindBits(c.bits);
        root->dispatchEvent(hide);
        EXPECT_FALSE(root->isVisible()) << "the dispatching component handles the event itself";
        EXPECT_EQ(target->isVisible(), !c.reached) << "mask " << c.mask << " bits " << c.bits;
        root->removeChild(target.get());
        root->setVisible(true);
    }
}

TEST_F(ComponentTree, HandleEventSetsFlagsAndListenerLinks)
{
    auto send = [](Component& c, std::uint32_t kind, int value, Component* target = nullptr) {
        ComponentEvent e(nullptr, kind, 0, 0, 0, value, 0, target);
        c.handleEvent(e);
    };
    Component c;
    // Each kind sets one flag from the value argument: 1A visible, 1B active, 1C enabled, 1D
    // invalid, 1E dirty. 1F only ever sets obsolete.
    send(c, 0x8000001A, 0);
    EXPECT_FALSE(c.isVisible());
    send(c, 0x8000001B, 0);
    EXPECT_FALSE(c.isActive());
    send(c, 0x8000001C, 0);
    EXPECT_FALSE(c.isEnabled());
    send(c, 0x8000001D, 1);
    EXPECT_TRUE(c.isInvalid());
    send(c, 0x8000001E, 0);
    EXPECT_FALSE(c.isDirty());
    send(c, 0x8000001F, 0);
    EXPECT_FALSE(c.isObsolete()) << "false does not clear or set";
    send(c, 0x8000001F, 1);
    EXPECT_TRUE(c.isObsolete());
    // Any nonzero value counts as true, so 5 makes the component visible again.
    send(c, 0x8000001A, 5);
    EXPECT_TRUE(c.isVisible());

    // 0x80000016/17: become (or stop being) a listener of the target.
    Component watched;
    // 0x80000016 adds the receiver to the target's listeners and 0x80000017 removes it, leaving
    // the set empty. Without a target, neither does anything.
    send(c, 0x80000016, 0, &watched);
    EXPECT_TRUE(watched.getListeners()->contains(&c));
    send(c, 0x80000017, 0, &watched);
    EXPECT_EQ(watched.getListeners()->size(), 0u);
    send(c, 0x80000016, 0, nullptr); // no target: nothing
}

TEST_F(ComponentTree, FlagSetAddressesWordAndBit)
{
    Component c;
    // Flags are numbered 0 to 159 across words of bits. Setting 40 leaves 8 clear, both ends of
    // the range work, and 160 lies past the set.
    c.setFlag(40, true);
    EXPECT_TRUE(c.hasFlag(40));
    EXPECT_FALSE(c.hasFlag(8));
    c.setFlag(0, true);
    c.setFlag(159, true);
    EXPECT_TRUE(c.hasFlag(159));
    c.setFlag(40, false);
    EXPECT_FALSE(c.hasFlag(40));
    EXPECT_TRUE(c.hasFlag(0)) << "clearing clears only that bit";
    c.setFlag(160, true); // outside the set: ignored
    EXPECT_FALSE(c.hasFlag(160));
}

TEST_F(ComponentTree, DumpWritesOneLinePerNodeWithIndentAndParentCheck)
{
    Component* a = child("a");
    child("b");
    child("a1", a)->setId(3);
    a->setVisible(false);
    std::string out;
    // The second argument is the expected parent and the third the depth. Top-level null prints
    // "parent: root", and matching parents print "valid". Each depth adds a "   |" step, and a
    // node with children follows its line with a Children count line; leaves get none.
    root->dump(out, nullptr, 0);
    EXPECT_EQ(out, "- root, ID: 0, active: true, enabled: true, visible: true, obsolete: false, parent: root\n"
                   "- Children: 2\n"
                   "   |- a, ID: 0, active: true, enabled: true, visible: false, obsolete: false, parent: valid\n"
                   "   |- Children: 1\n"
                   "   |   |- a1, ID: 3, active: true, enabled: true, visible: true, obsolete: false, parent: valid\n"
                   "   |- b, ID: 0, active: true, enabled: true, visible: true, obsolete: false, parent: valid\n");

    out.clear();
    // b is not a's parent, so the check prints "invalid". Depth 2 puts two indent steps before the
    // dash.
    a->dump(out, root->findChildByName("b"), 2);
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "   |   |- a, ID: 0, active: true, enabled: true, visible: false, obsolete: false, parent: invalid");
}

TEST_F(ComponentTree, GetNextWalksPreOrder)
{
    Component* a = child("a");
    Component* a1 = child("a1", a);
    Component* a2 = child("a2", a);
    Component* b = child("b");
    std::vector<Component*> walk;
    // getNext(current, top) steps pre-order inside top. A null current yields top's first child,
    // and the walk ends with null rather than climbing above top.
    for (Component* n = root->getNext(nullptr, root.get()); n; n = n->getNext(n, root.get()))
        walk.push_back(n);
    EXPECT_EQ(walk, (std::vector<Component*>{a, a1, a2, b})) << "the walk starts below its root";

    walk.clear();
    for (Component* n = a->getNext(nullptr, a); n; n = n->getNext(n, a))
        walk.push_back(n);
    EXPECT_EQ(walk, (std::vector<Component*>{a1, a2})) << "a subtree walk does not climb out of it";
    EXPECT_EQ(b->getNext(nullptr, b), nullptr) << "a leaf has nothing to walk";
}

TEST_F(ComponentTree, DisposeTellsTheSubtreeAndDropsChildrenWithoutEvents)
{
    Recorder listener;
    Probe* a = child("a");
    child("a1", a);
    child("b");
    a->setNotifying(true);
    a->addListener(&listener);
    log.clear();
    // dispose reaches each node before its children, taking children last first. Each child's
    // subtree is disposed, then the child is destroyed as the list lets go. This produces no
    // removed entries and no listener events, even for the notifying a.
    root->dispose();
    EXPECT_EQ(root->getChildCount(), 0);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"root:dispose", "b:dispose", "b:destroyed", "a:dispose", "a1:dispose",
                                             "a1:destroyed", "a:destroyed"}));
}

} // namespace
