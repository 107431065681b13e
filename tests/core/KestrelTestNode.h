/*
 * Provides small object classes for tests of property publishing and object graphs, and registers
 * them before the tests run. Accessors on each class are bound to property names through a
 * publisher, and the finished lists are registered with the class information. Ownership is split
 * on purpose: a node frees its child and its list but not its peer, so a peer may point back into
 * the graph. A shared counter of live nodes lets the fixture detect leaks and double frees.
 */
#pragma once

#include "KestrelClassReg.h"
#include "KestrelLists.h"
#include "KestrelRtti.h"

#include <QString>

#include <cstdint>

// A persistent node with a published property of every stored kind: an owned child, a shared
// (not owned) peer and a read-only owned list, so that graphs with cycles and shared references
// can be built. Counts its live instances.
enum class TTestColour { tcRed, tcGreen, tcBlue };

class TTestNode : public TKestrelPersistent {
    KESTREL_CLASS(TTestNode, TKestrelPersistent)

public:
    static inline int Live = 0;

    TTestNode() : FItems(KestrelCreate<TKestrelArrayList>()) { ++Live; }
    // Delegates to the default constructor, which creates the list and counts the node, so the
    // node is counted once.
    explicit TTestNode(QString AName) : TTestNode() { FName = std::move(AName); }
    // Frees the child, whose own destructor goes on down the chain. FPeer is left out because that
    // node belongs to someone else; freeing it here would destroy shared nodes twice.
    ~TTestNode() override {
        TKestrelObjectDeleter{}(FChild);
        TKestrelObjectDeleter{}(FItems);
        --Live;
    }

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    int32_t Count() const { return FCount; }
    void SetCount(int32_t Value) { FCount = Value; }
    uint8_t Small() const { return FSmall; }
    void SetSmall(uint8_t Value) { FSmall = Value; }
    char16_t Letter() const { return FLetter; }
    void SetLetter(char16_t Value) { FLetter = Value; }
    TTestColour Colour() const { return FColour; }
    void SetColour(TTestColour Value) { FColour = Value; }
    // Bit i: colour i.
    int Colours() const { return FColours; }
    // A bit mask, not a single colour: tcRed and tcBlue together are 1 + 4 = 5.
    void SetColours(int Value) { FColours = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    float Weight() const { return FWeight; }
    void SetWeight(float Value) { FWeight = Value; }
    int64_t Big() const { return FBig; }
    void SetBig(int64_t Value) { FBig = Value; }
    TTestNode* Child() const { return FChild; }
    // Hands the node over to this one, which frees it on destruction. A child set earlier is only
    // replaced, not freed, so its owner has to be settled first.
    void SetChild(TTestNode* Value) { FChild = Value; }
    TTestNode* Peer() const { return FPeer; }
    // Only borrows the node; whoever owns it must free it.
    void SetPeer(TTestNode* Value) { FPeer = Value; }
    TKestrelArrayList* Items() const { return FItems; }

private:
    QString FName;
    int32_t FCount = 0;
    uint8_t FSmall = 0;
    char16_t FLetter = u' ';
    TTestColour FColour = TTestColour::tcRed;
    int FColours = 0;
    bool FActive = false;
    double FRatio = 0;
    float FWeight = 0;
    int64_t FBig = 0;
    TTestNode* FChild = nullptr;
    TTestNode* FPeer = nullptr;
    TKestrelArrayList* FItems;
};

// Adds one property after its ancestor's.
class TTestLeaf : public TTestNode {
    KESTREL_CLASS(TTestLeaf, TTestNode)

public:
    const QString& Extra() const { return FExtra; }
    void SetExtra(const QString& Value) { FExtra = Value; }

private:
    QString FExtra;
};

// Published kinds that cannot be stored: an event, and an object of a class that is not persistent.
class TTestWithEvent : public TKestrelPersistent {
    KESTREL_CLASS(TTestWithEvent, TKestrelPersistent)

public:
    // The constant getter and empty setter are enough here: the class just needs an ordinary
    // property published ahead of the event.
    int32_t Before() const { return 7; }
    void SetBefore(int32_t) {}
};

class TTestWithForeign : public TKestrelPersistent {
    KESTREL_CLASS(TTestWithForeign, TKestrelPersistent)

public:
    TKestrelObject* Foreign() const { return nullptr; }
    void SetForeign(TKestrelObject*) {}
};

// The names must stand in the order of the enumerators, since position is what ties "tcBlue" to
// value 2. It is defined before the registration below, which uses it during static
// initialisation.
inline const TKestrelEnumInfo TestColourInfo{
    QStringLiteral("TTestColour"),
    {QStringLiteral("tcRed"), QStringLiteral("tcGreen"), QStringLiteral("tcBlue")}};

// The initialiser does the registering as a side effect; the value itself only gives it a variable
// to run for. Being inline, it runs once per program even if several test sources include this
// header.
inline const bool TestClassesPublished = [] {
    using KestrelRtti::TPublisher;
    TPublisher<TTestNode> Node;
    // Items has no setter and is therefore read-only. The final false on Peer sets it apart from
    // Child, which the node owns.
    Node.String("Name", &TTestNode::Name, &TTestNode::SetName)
        .Integer<int32_t>("Count", "Integer", &TTestNode::Count, &TTestNode::SetCount)
        .Integer<uint8_t>("Small", "Byte", &TTestNode::Small, &TTestNode::SetSmall)
        .Char("Letter", &TTestNode::Letter, &TTestNode::SetLetter)
        .Enumeration("Colour", TestColourInfo, &TTestNode::Colour, &TTestNode::SetColour)
        .Set("Colours", "TTestColours", TestColourInfo, &TTestNode::Colours, &TTestNode::SetColours)
        .Boolean("Active", &TTestNode::Active, &TTestNode::SetActive)
        .Float("Ratio", "Double", TKestrelFloatType::ftDouble, &TTestNode::Ratio, &TTestNode::SetRatio)
        .Float("Weight", "Single", TKestrelFloatType::ftSingle, &TTestNode::Weight, &TTestNode::SetWeight)
        .Int64("Big", &TTestNode::Big, &TTestNode::SetBig)
        .Object<TTestNode>("Child", &TTestNode::Child, &TTestNode::SetChild)
        .Object<TTestNode>("Peer", &TTestNode::Peer, &TTestNode::SetPeer, false)
        .Object<TKestrelArrayList>("Items", &TTestNode::Items, nullptr);
    KestrelRtti::RegisterProperties(TTestNode::StaticClassInfo(), Node.Done());

    // Lists only the property the leaf adds; those of TTestNode are registered with that class
    // above.
    TPublisher<TTestLeaf> Leaf;
    Leaf.String("Extra", &TTestLeaf::Extra, &TTestLeaf::SetExtra);
    KestrelRtti::RegisterProperties(TTestLeaf::StaticClassInfo(), Leaf.Done());

    TPublisher<TTestWithEvent> Event;
    Event.Integer<int32_t>("Before", "Integer", &TTestWithEvent::Before, &TTestWithEvent::SetBefore)
        .Opaque("OnChange", TKestrelTypeKind::tkMethod, "TNotifyEvent");
    KestrelRtti::RegisterProperties(TTestWithEvent::StaticClassInfo(), Event.Done());

    TPublisher<TTestWithForeign> Foreign;
    Foreign.Object<TKestrelObject>("Foreign", &TTestWithForeign::Foreign, &TTestWithForeign::SetForeign);
    KestrelRtti::RegisterProperties(TTestWithForeign::StaticClassInfo(), Foreign.Done());

    ClassRegistry().AddClass<TTestNode>();
    ClassRegistry().AddClass<TTestLeaf>();
    ClassRegistry().AddClass<TTestWithEvent>();
    ClassRegistry().AddClass<TTestWithForeign>();
    return true;
}();

// Checks that every test frees exactly the nodes it made.
class TTestNodeTest : public ::testing::Test {
protected:
    // Starts from zero so that a leak in one test does not make the following ones fail too.
    void SetUp() override { TTestNode::Live = 0; }
    // Runs before the fixture's members are destroyed, so nodes must be freed by the end of the
    // test body. Leaves are counted as well, through their base class.
    void TearDown() override { EXPECT_EQ(TTestNode::Live, 0) << "nodes leaked or freed twice"; }
};
