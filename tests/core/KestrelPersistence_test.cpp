/*
 * Builds small object graphs, stores them through TKestrelWriter and checks what comes back from a
 * reader or from Clone. In the bytes an object is a token and a class name followed by its
 * property values; a later mention is the token alone, and 0 stands for null. SaveToStream leaves
 * out token and class name, because LoadFromStream fills an object that already exists. Several
 * tests write such bytes by hand, where the order of the values must match the order of the
 * properties. TTestNode::Live counts nodes, so a leak after a clone or a failed load shows as a
 * wrong number.
 */
#include "KestrelPersistence.h"

#include "KestrelMaps.h"
#include "KestrelSets.h"
#include "KestrelTestItems.h"
#include "KestrelTestNode.h"
#include "KestrelTypes.h"
#include "KestrelZLib.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <functional>

namespace {

using namespace KestrelTypes;
using TPersistenceTest = TTestNodeTest;

// The returned pointer has no owner yet: hand it to a TKestrelOwned, SetChild or an owning list.
// SetPeer is not enough, since a peer is only referred to.
TTestNode* Node(const char* Name) {
    return KestrelCreate<TTestNode>(QString::fromLatin1(Name));
}

// Root -> Child A (whose Peer is Root: a cycle); Root.Items owns B and C, which are each other's
// peers; Root.Peer is B, met before the list that owns it.
TKestrelOwned<TTestNode> MakeGraph() {
    TKestrelOwned<TTestNode> Root(Node("root"));
    Root->SetCount(-42);
    // 200 does not fit a signed byte, which would hand it back as 200 - 256 = -56.
    Root->SetSmall(200);
    Root->SetLetter(u'ß');
    Root->SetColour(TTestColour::tcGreen);
    Root->SetColours(0b110);
    Root->SetActive(true);
    // 0.1 has no exact binary form, so the exact comparison in ExpectGraph fails if the value is
    // rounded on its way through the stream.
    Root->SetRatio(0.1);
    Root->SetWeight(1.5f);
    // The low 32 bits of -(2^50) are all zero, so a value cut to 32 bits would come back as 0.
    Root->SetBig(-(int64_t(1) << 50));
    TTestNode* A = Node("a");
    // Ownership runs downwards only: Root owns A, and A merely points back.
    A->SetPeer(Root.get());
    Root->SetChild(A);
    TTestNode* B = Node("b");
    TTestNode* C = Node("c");
    B->SetPeer(C);
    C->SetPeer(B);
    // The order matters, because ExpectGraph finds B at index 0 and C at index 1.
    Root->Items()->Add(B);
    Root->Items()->Add(C);
    Root->Items()->SetDuplicates(TDuplicates::dupError);
    Root->SetPeer(B);
    return Root;
}

// An ASSERT in here leaves only this function, so the calling test carries on after it. The
// function must return void for ASSERT to compile.
void ExpectGraph(const TTestNode& Root) {
    EXPECT_EQ(Root.Name(), QStringLiteral("root"));
    EXPECT_EQ(Root.Count(), -42);
    EXPECT_EQ(Root.Small(), 200);
    EXPECT_EQ(Root.Letter(), u'ß');
    EXPECT_EQ(Root.Colour(), TTestColour::tcGreen);
    EXPECT_EQ(Root.Colours(), 0b110);
    EXPECT_TRUE(Root.Active());
    EXPECT_EQ(Root.Ratio(), 0.1);
    EXPECT_EQ(Root.Weight(), 1.5f);
    EXPECT_EQ(Root.Big(), -(int64_t(1) << 50));
    // Stops before the next line would dereference a null child; the count check below protects
    // GetItem(0) and GetItem(1) in the same way.
    ASSERT_NE(Root.Child(), nullptr);
    EXPECT_EQ(Root.Child()->Name(), QStringLiteral("a"));
    EXPECT_EQ(Root.Items()->Duplicates(), TDuplicates::dupError);
    ASSERT_EQ(Root.Items()->Count(), 2);
    const auto* B = static_cast<TTestNode*>(Root.Items()->GetItem(0));
    const auto* C = static_cast<TTestNode*>(Root.Items()->GetItem(1));
    EXPECT_EQ(B->Name(), QStringLiteral("b"));
    EXPECT_EQ(C->Name(), QStringLiteral("c"));
    // Shared references stay one instance, cycles close.
    EXPECT_EQ(Root.Peer(), B);
    EXPECT_EQ(B->Peer(), C);
    EXPECT_EQ(C->Peer(), B);
}

// Gives the property bytes without the token and class name that WriteObject puts first; a guid,
// for instance, comes to exactly 16 bytes.
QByteArray Saved(TKestrelPersistent& Object, bool Zip = false) {
    TKestrelMemoryStream Stream;
    Zip ? Object.SaveToZipStream(Stream) : Object.SaveToStream(Stream);
    return Stream.Bytes();
}

QByteArray Bytes(const std::function<void(TKestrelWriter&)>& Write) {
    TKestrelMemoryStream Stream;
    {
        // The inner scope ends the writer's life before the bytes are fetched, so anything it
        // still writes on destruction is included.
        TKestrelStreamWriter Writer(Stream, 0);
        Write(Writer);
    }
    return Stream.Bytes();
}

// Announces an object the reader has not met yet. The property values of that class must follow at
// once; to name the same object again, write just its token with WriteLongInt.
void WriteHeader(TKestrelWriter& W, int32_t Token, const char* ClassName) {
    W.WriteLongInt(Token);
    W.WriteString(QString::fromLatin1(ClassName));
}

// Nothing in the bytes names these values, so a change of order would be misread. The last one is
// the sorted flag. The caller must go on with the item count and then the items.
void WriteListProperties(TKestrelWriter& W) {
    W.WriteString(QStringLiteral("True"));  // ItemOwner
    W.WriteString(QStringLiteral("dupAccept"));
    W.WriteString(QStringLiteral("False"));
}

// References inside the copy must lead to nodes of the copy and never back into Root. Equal names
// would not reveal that, so addresses are compared as well.
TEST_F(TPersistenceTest, CloneCopiesTheGraphWithSharedReferencesAndCycles) {
    const TKestrelOwned<TTestNode> Root = MakeGraph();
    const TKestrelOwned<TKestrelPersistent> Copy = Root->Clone();
    // Checked before the static_cast below, which verifies nothing itself.
    ASSERT_EQ(Copy->ClassInfo().Name, std::string("TTestNode"));
    const auto& CopyRoot = static_cast<const TTestNode&>(*Copy);
    ExpectGraph(CopyRoot);
    EXPECT_NE(&CopyRoot, Root.get());
    EXPECT_EQ(CopyRoot.Child()->Peer(), &CopyRoot);
    EXPECT_NE(CopyRoot.Items()->GetItem(0), Root->Items()->GetItem(0));
    // The four nodes root, a, b and c exist twice while both graphs are alive: 4 * 2 = 8. A shared
    // node cloned twice would raise the number.
    EXPECT_EQ(TTestNode::Live, 8);
}

TEST_F(TPersistenceTest, SaveAndLoadPlainAndCompressed) {
    for (const bool Zip : {false, true}) {
        SCOPED_TRACE(Zip ? "zip" : "plain");
        TKestrelOwned<TTestNode> Root = MakeGraph();
        TKestrelMemoryStream Stream;
        // With bytes in front of the object, saving and loading must work from the current
        // position instead of the start of the stream.
        Stream.WriteBuffer("head", 4);
        Zip ? Root->SaveToZipStream(Stream) : Root->SaveToStream(Stream);
        const qint64 End = Stream.GetPosition();
        Stream.WriteBuffer("tail", 4);

        Stream.SetPosition(4);
        // Loaded is filled in place, so the back reference of its child has to resolve to this
        // very object and not to a newly made root.
        TTestNode Loaded;
        // A decompressor that reads ahead must give back what it did not use, here part of "tail",
        // or the position check below fails.
        Zip ? Loaded.LoadFromZipStream(Stream) : Loaded.LoadFromStream(Stream);
        ExpectGraph(Loaded);
        EXPECT_EQ(Loaded.Child()->Peer(), &Loaded);
        // The stream stands just after the bytes consumed.
        EXPECT_EQ(Stream.GetPosition(), End);
    }
}

TEST_F(TPersistenceTest, CompressedFormIsZlibAtTheDefaultLevel) {
    TKestrelOwned<TTestNode> Root = MakeGraph();
    const QByteArray Zip = Saved(*Root, true);
    ASSERT_GE(Zip.size(), 2);
    // The two bytes form the zlib header: 0x789C is 30876 = 31 * 996, and divisibility by 31 is
    // the header's own check. Level 1 or 9 would change the second byte.
    EXPECT_EQ(static_cast<uint8_t>(Zip[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(Zip[1]), 0x9C);
}

TEST_F(TPersistenceTest, AnObjectWrittenTwiceIsATokenTheSecondTime) {
    TKestrelString Value(QStringLiteral("x"));
    TKestrelMemoryStream Stream;
    {
        TKestrelStreamWriter Writer(Stream, 0);
        TKestrelObjectWriter Objects(Writer);
        Objects.WriteObject(&Value);
        Objects.WriteObject(&Value);
        Objects.WriteObject(nullptr);
    }
    const QByteArray Bytes = Stream.Bytes();
    // token, "TKestrelString", Value "x" | token | 0
    const qsizetype First = 4 + 4 + 2 * 14 + 4 + 2;
    // The class name has 14 characters of two bytes each, so First is 4 + 4 + 28 + 4 + 2 = 42. The
    // two bare tokens add 8, which makes 50 bytes.
    ASSERT_EQ(Bytes.size(), First + 4 + 4);
    // The token's number is left open. It just must not be 0, which is reserved for the null
    // object.
    const int32_t Token = qFromLittleEndian<qint32>(Bytes.constData());
    EXPECT_NE(Token, 0);
    EXPECT_EQ(qFromLittleEndian<qint32>(Bytes.constData() + First), Token);
    EXPECT_EQ(qFromLittleEndian<qint32>(Bytes.constData() + First + 4), 0);

    Stream.SetPosition(0);
    TKestrelStreamReader Reader(Stream, 0);
    TKestrelObjectReader Objects(Reader);
    // The first read creates the object and Read takes it over. The second returns the same
    // pointer, which must not be given to another owner.
    TKestrelOwned<TKestrelPersistent> Read(Objects.ReadObject());
    EXPECT_EQ(Objects.ReadObject(), Read.get());
    EXPECT_EQ(Objects.ReadObject(), nullptr);
    EXPECT_TRUE(Read->Equals(&Value));
}

TEST_F(TPersistenceTest, WriteObjectPropertiesNeedsAnObject) {
    TKestrelMemoryStream Stream;
    TKestrelStreamWriter Writer(Stream, 0);
    ExpectError<EKestrelPersistentError>([&] { Writer.WriteObjectProperties(nullptr); },
                                         "Objektinstanz darf nicht NIL sein.");
}

// Has class information through KESTREL_CLASS but is not added to ClassRegistry(), so the error
// text below must quote its name.
class TUnregisteredItem : public TKestrelPersistent {
    KESTREL_CLASS(TUnregisteredItem, TKestrelPersistent)
};

TEST_F(TPersistenceTest, ListCloneMakesNewItemsAndNeedsRegisteredClasses) {
    TKestrelArrayList List;
    List.Add(KestrelCreate<TKestrelString>(QStringLiteral("a")));
    // KestrelTypes::TKestrelGuid is the persistent object a list can hold, ::TKestrelGuid the
    // plain value inside it. With the using directive above, the bare name would be ambiguous.
    List.Add(KestrelCreate<KestrelTypes::TKestrelGuid>(
        ::TKestrelGuid::FromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"))));
    const TKestrelOwned<TKestrelPersistent> Copy = List.Clone();
    const auto* CopyList = dynamic_cast<const TKestrelArrayList*>(Copy.get());
    ASSERT_NE(CopyList, nullptr);
    ASSERT_EQ(CopyList->Count(), 2);
    for (int I = 0; I < 2; ++I) {
        EXPECT_NE(CopyList->GetItem(I), List.GetItem(I));
        EXPECT_EQ(CopyList->GetItem(I)->ClassInfo().Name, List.GetItem(I)->ClassInfo().Name);
        EXPECT_TRUE(CopyList->GetItem(I)->Equals(List.GetItem(I)));
    }

    TKestrelArrayList Foreign;
    Foreign.Add(KestrelCreate<TUnregisteredItem>());
    Foreign.Add(KestrelCreate<TUnregisteredItem>());
    ExpectError<EKestrelPersistentError>([&] { Foreign.Clone(); },
                                         "Klasse \"TUnregisteredItem\" wurde nicht registriert.");
}

TEST_F(TPersistenceTest, RefusedKindsNameTheProperty) {
    const struct {
        // Holds a factory instead of an object, so that each object is created, and gets its
        // owner, only inside the loop.
        std::function<TKestrelPersistent*()> Make;
        const char* Message;
    } Cases[] = {
        {[] { return KestrelCreate<TTestWithEvent>(); },
         "Serialisierung der Eigenschaft \"OnChange\" wird nicht unterstützt."},
        {[] { return KestrelCreate<TTestWithForeign>(); },
         "Serialisierung der Eigenschaft \"Foreign\" wird nicht unterstützt."},
        {[] { return KestrelCreate<TKestrelReference>(); },
         "Serialisierung der Eigenschaft \"Value\" wird nicht unterstützt."},
        {[] { return KestrelCreate<TKestrelUtf8String>(); },
         "Serialisierung der Eigenschaft \"Value\" wird nicht unterstützt."},
    };
    for (const auto& Case : Cases) {
        TKestrelOwned<TKestrelPersistent> Object(Case.Make());
        // Saving and cloning must both refuse with the same message; neither may skip the property
        // silently.
        ExpectError<EKestrelPersistentError>([&] { Saved(*Object); }, Case.Message);
        ExpectError<EKestrelPersistentError>([&] { Object->Clone(); }, Case.Message);
    }
}

TEST_F(TPersistenceTest, ReadingNamesMissingAndUnknownClasses) {
    TKestrelMemoryStream Stream;
    {
        TKestrelStreamWriter Writer(Stream, 0);
        // Tokens 5 and 6 are both new to the reader, so it looks for a class name after each. The
        // numbers need not start at 1.
        Writer.WriteLongInt(5);
        Writer.WriteString(QString());
        Writer.WriteLongInt(6);
        Writer.WriteString(QStringLiteral("TNoSuchClass"));
    }
    Stream.SetPosition(0);
    TKestrelStreamReader Reader(Stream, 0);
    TKestrelObjectReader Objects(Reader);
    // The failed read has used up token 5 and the empty name, so the next call begins at token 6.
    ExpectError<EKestrelPersistentError>([&] { Objects.ReadObject(); }, "Kein Klassenname gefunden.");
    ExpectError<EKestrelPersistentError>([&] { Objects.ReadObject(); },
                                         "Klasse \"TNoSuchClass\" wurde nicht registriert.");
}

TEST_F(TPersistenceTest, CollectionsKeepTheirOrderAndPolicies) {
    TKestrelArrayList Sorted;
    Sorted.SetDuplicates(TDuplicates::dupIgnore);
    for (const char* Text : {"b", "a", "c"}) {
        Sorted.Add(KestrelCreate<TKestrelString>(QString::fromLatin1(Text)));
    }
    Sorted.Add(nullptr);  // packed away when stored

    TKestrelHashSet Set(3, 0.5);
    TKestrelHashMap Map(20, 0.75);
    for (int I = 0; I < 10; ++I) {
        Set.Add(KestrelCreate<TKestrelLongInt>(I * 7));
        Map.Put(QString::number(I), KestrelCreate<TKestrelLongInt>(I));
    }
    TKestrelLinkedList Linked;
    Linked.Add(KestrelCreate<TKestrelBoolean>(true));
    Linked.Add(KestrelCreate<TKestrelDouble>(-2.75));

    // Turns the contents into one text, so order and values are compared together; a map entry
    // reads "3=3". Items and keys must be non-null TKestrelSimpleType objects, because the casts
    // are unchecked.
    const auto Walk = [](TKestrelPersistent& C) {
        QStringList Items;
        if (auto* Collection = dynamic_cast<TKestrelAbstractCollection*>(&C)) {
            for (auto It = Collection->CreateIterator(); It->HasNext();) {
                Items << static_cast<TKestrelSimpleType*>(It->Next())->AsString();
            }
        } else {
            // Whatever is not a collection is taken for a map without a check, so pass nothing
            // else.
            for (auto It = static_cast<TKestrelAbstractMap&>(C).CreateIterator(); It->HasNext();) {
                TKestrelObject* Key = nullptr;
                TKestrelObject* Item = nullptr;
                It->Next(Key, Item);
                Items << static_cast<TKestrelSimpleType*>(Key)->AsString() + u'=' +
                             static_cast<TKestrelSimpleType*>(Item)->AsString();
            }
        }
        return Items.join(u' ');
    };
    // The element type is spelled out because four pointers to different classes leave nothing
    // common to deduce.
    for (TKestrelPersistent* Original :
         std::initializer_list<TKestrelPersistent*>{&Sorted, &Set, &Map, &Linked}) {
        SCOPED_TRACE(Original->ClassName().toStdString());
        // Clone has to come before Walk: storing is what drops the null from Sorted, and Walk
        // would call AsString on it.
        const TKestrelOwned<TKestrelPersistent> Copy = Original->Clone();
        EXPECT_EQ(Walk(*Copy), Walk(*Original));
    }
    // Counted on Sorted itself and not on a clone, since storing removes the null from the source
    // list.
    EXPECT_EQ(Sorted.Count(), 3);
    const auto Copy = Sorted.Clone();
    EXPECT_EQ(static_cast<TKestrelArrayList&>(*Copy).Duplicates(), TDuplicates::dupIgnore);
    EXPECT_EQ(static_cast<TKestrelHashSet&>(*Set.Clone()).Capacity(), Set.Capacity());
    // The map was asked for 20 and the clone has to report 32, the next power of two. Ten entries
    // stay below 0.75 * 32 = 24.
    EXPECT_EQ(static_cast<TKestrelHashMap&>(*Map.Clone()).Capacity(), 32);
}

// The counted items, ordered by Value, stored by it.
const bool CountedItemsPublished = [] {
    // Runs before main as the initialiser of CountedItemsPublished, so Value is published by the
    // time a test stores an item.
    KestrelRtti::TPublisher<TCountedItem> P;
    P.Integer<int32_t>(
        "Value", "Integer", [](const TCountedItem& Item) { return Item.Value; },
        [](TCountedItem& Item, int32_t Value) { Item.Value = Value; });
    return KestrelRtti::RegisterProperties(TCountedItem::StaticClassInfo(), P.Done());
}();

// Registers the counted items for the test only: other tests expect them unregistered.
class TReadItemsTest : public TCountedItemTest {
protected:
    void SetUp() override {
        TCountedItemTest::SetUp();
        // From here on the reader can create an item from the text "TCountedItem". TearDown undoes
        // the steps in reverse order.
        ClassRegistry().AddClass<TCountedItem>();
    }
    void TearDown() override {
        ClassRegistry().RemoveClass(&TCountedItem::StaticClassInfo());
        TCountedItemTest::TearDown();
    }
};

TEST_F(TReadItemsTest, ReadItemsGoThroughAdd) {
    // A sorted list re-sorts, a dupIgnore list drops equal items (which then belong to no one).
    const QByteArray Data = Bytes([](TKestrelWriter& W) {
        // The data starts with the list's properties and has no header, because LoadFromStream
        // fills an existing list.
        W.WriteString(QStringLiteral("True"));
        W.WriteString(QStringLiteral("dupIgnore"));
        W.WriteString(QStringLiteral("True"));
        W.WriteLongInt(3);
        int32_t Token = 2;  // 1 is the list itself
        // The values are out of order although the sorted flag is True, so finding 1 in front
        // shows that the items were sorted while being read.
        for (const int Value : {2, 1, 3}) {
            WriteHeader(W, Token++, "TCountedItem");
            W.WriteLongInt(Value);
        }
    });
    TKestrelMemoryStream Stream(Data);
    TKestrelArrayList List;
    List.Add(Item(9));  // cleared and freed first
    List.LoadFromStream(Stream);
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(ValueOf(List.GetItem(0)), 1);
    EXPECT_EQ(ValueOf(List.GetItem(2)), 3);
    EXPECT_TRUE(List.Sorted());
    EXPECT_EQ(List.Duplicates(), TDuplicates::dupIgnore);
    EXPECT_EQ(TCountedItem::Live, 3);

    // Saved again: the same bytes.
    List.SetSorted(false);
    // Delete with false takes the 2 out of 1, 2, 3 without freeing it, and Insert puts it in
    // front: 2, 1, 3. SetSorted(true) sorts back to 1, 2, 3; Exchange(0, 1) then restores 2, 1, 3
    // with the flag still True.
    List.Insert(0, List.Delete(1, false));  // 2, 1, 3 as written
    List.SetSorted(true);
    List.Exchange(0, 1);
    TKestrelMemoryStream Again;
    List.SaveToStream(Again);
    EXPECT_EQ(Again.Bytes(), Data);
}

// A tree with owners only, so that a load into an existing object that fails has nothing left
// that no owner took.
TKestrelOwned<TTestNode> MakeTree() {
    // Each object has one owner and no SetPeer call is made. Root's list holds two items, b and
    // the string, which the truncation test counts.
    TKestrelOwned<TTestNode> Root(Node("root"));
    TTestNode* A = Node("a");
    A->SetChild(Node("a1"));
    A->Items()->Add(Node("a2"));
    Root->SetChild(A);
    Root->Items()->Add(Node("b"));
    Root->Items()->Add(KestrelCreate<TKestrelString>(QStringLiteral("s")));
    return Root;
}

// Every cut of a stored graph fails cleanly: no crash, nothing leaked or freed twice.
TEST_F(TPersistenceTest, TruncatedStreamsFailWithoutLeaks) {
    // The source graph dies with the lambda, so none of its nodes disturbs the Live checks in the
    // loop.
    const QByteArray Graph = [] {
        TKestrelOwned<TTestNode> Root = MakeGraph();
        TKestrelMemoryStream Stream;
        TKestrelStreamWriter(Stream, 0).WriteObject(Root.get());
        return Stream.Bytes();
    }();
    for (qsizetype Size = 0; Size < Graph.size(); ++Size) {
        TKestrelMemoryStream Stream(Graph.left(Size));
        TKestrelStreamReader Reader(Stream, 0);
        // The result goes straight into an owner, so an object returned against expectation is
        // still freed.
        EXPECT_THROW(TKestrelOwned<TKestrelPersistent>(Reader.ReadObject()), EPlatformException) << Size;
        ASSERT_EQ(TTestNode::Live, 0) << Size;
    }

    for (const bool Zip : {false, true}) {
        const QByteArray Bytes = Saved(*MakeTree(), Zip);
        for (qsizetype Size = 0; Size < Bytes.size(); ++Size) {
            TKestrelMemoryStream Stream(Bytes.left(Size));
            // This round fills an existing node. It is destroyed in each pass, together with
            // whatever the broken load had attached to it.
            TTestNode Loaded;
            try {
                Zip ? Loaded.LoadFromZipStream(Stream) : Loaded.LoadFromStream(Stream);
                // The compressed data can end before its checksum is read.
                EXPECT_TRUE(Zip) << Size;
                // A shortened plain stream must throw. A shortened compressed one may load, but
                // then the list has to hold both items.
                EXPECT_EQ(Loaded.Items()->Count(), 2) << Size;
            } catch (const EPlatformException&) {
            }
        }
        ASSERT_EQ(TTestNode::Live, 0);
    }
}

// Changed bytes never crash, and whatever is read is freed exactly once. The tree has owners
// only: a reference that owns nothing may, once damaged, name a new object that then belongs to
// no one.
TEST_F(TPersistenceTest, DamagedStreamsNeverCrash) {
    const QByteArray Bytes = [] {
        TKestrelOwned<TTestNode> Root = MakeTree();
        TKestrelMemoryStream Stream;
        TKestrelStreamWriter(Stream, 0).WriteObject(Root.get());
        return Stream.Bytes();
    }();
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        // Flips the lowest bit, the highest bit or all eight: 0x01 becomes 0x00, 0x81 and 0xFE.
        for (const uint8_t Flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            QByteArray Damaged = Bytes;
            Damaged[I] = static_cast<char>(Damaged[I] ^ Flip);
            TKestrelMemoryStream Stream(Damaged);
            TKestrelStreamReader Reader(Stream, 0);
            // Either outcome is accepted, a loaded object or an EPlatformException; an exception
            // of another type fails the test.
            try {
                TKestrelOwned<TKestrelPersistent> Read(Reader.ReadObject());
            } catch (const EPlatformException&) {
            }
        }
    }
}

TEST_F(TPersistenceTest, HostileStreamsAreRefused) {
    const struct {
        const char* Name;
        QByteArray Data;
    } Cases[] = {
        // An owning list that holds itself would free itself twice.
        {"self-owning list", Bytes([](TKestrelWriter& W) {
             WriteHeader(W, 1, "TKestrelArrayList");
             WriteListProperties(W);
             W.WriteLongInt(1);
             // Token 1 is the number this list was announced with, so its one item is the list
             // itself.
             W.WriteLongInt(1);
         })},
        // Two owning lists sharing one item.
        {"item owned twice", Bytes([](TKestrelWriter& W) {
             WriteHeader(W, 1, "TKestrelArrayList");
             WriteListProperties(W);
             W.WriteLongInt(2);
             WriteHeader(W, 2, "TKestrelArrayList");
             WriteListProperties(W);
             W.WriteLongInt(1);
             WriteHeader(W, 3, "TKestrelLongInt");
             W.WriteLongInt(3);
         })},
        // A count far beyond the bytes.
        {"huge count", Bytes([](TKestrelWriter& W) {
             WriteHeader(W, 1, "TKestrelArrayList");
             WriteListProperties(W);
             // Announces 2147483647 items, followed by the four bytes of one null token. Reserving
             // room by the count alone would ask for gigabytes.
             W.WriteLongInt(0x7FFFFFFF);
             W.WriteLongInt(0);
         })},
        // Billions of buckets for an empty set, and a table that would double at every entry.
        {"huge bucket count", Bytes([](TKestrelWriter& W) {
             WriteHeader(W, 1, "TKestrelHashSet");
             W.WriteLongInt(0x40000000);
             W.WriteDouble(1e-300);
             W.WriteString(QStringLiteral("True"));
             W.WriteLongInt(3);
             for (int I = 0; I < 2; ++I) {
                 WriteHeader(W, 2 + I, "TKestrelLongInt");
             }
         })},
        // A node whose child property is given a list.
        {"wrong class", Bytes([](TKestrelWriter& W) {
             // The values follow the node's property order up to the child. They must be readable,
             // or the load would fail before it reaches the list.
             WriteHeader(W, 1, "TTestNode");
             W.WriteString(QStringLiteral("n"));
             W.WriteLongInt(0);
             W.WriteByte(0);
             W.WriteChar(u'x');
             W.WriteString(QStringLiteral("tcRed"));
             W.WriteString(QString());
             W.WriteString(QStringLiteral("False"));
             W.WriteDouble(0);
             W.WriteSingle(0);
             W.WriteInt64(0);
             WriteHeader(W, 2, "TKestrelArrayList");
             WriteListProperties(W);
             W.WriteLongInt(0);
         })},
        // A map with two equal keys would free a key that a later token names.
        {"equal keys", Bytes([](TKestrelWriter& W) {
             WriteHeader(W, 1, "TKestrelHashMap");
             W.WriteLongInt(16);
             W.WriteDouble(0.75);
             W.WriteLongInt(2);
             for (int I = 0; I < 2; ++I) {
                 // The keys get tokens 2 and 4, two objects with the same text; the 0 after each
                 // is a null item.
                 WriteHeader(W, 2 + 2 * I, "TKestrelString");
                 W.WriteString(QStringLiteral("k"));
                 W.WriteLongInt(0);
             }
         })},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TKestrelMemoryStream Stream(Case.Data);
        TKestrelStreamReader Reader(Stream, 0);
        EXPECT_THROW(TKestrelOwned<TKestrelPersistent>(Reader.ReadObject()), EPlatformException);
    }
}

TEST_F(TPersistenceTest, DeepNestingIsBounded) {
    const QByteArray Data = Bytes([](TKestrelWriter& W) {
        // Each list announces one item, which is the next list, so the nesting grows by one per
        // round. The depth limit must strike before 100000 levels exhaust the call stack.
        for (int I = 1; I <= 100000; ++I) {
            WriteHeader(W, I, "TKestrelArrayList");
            WriteListProperties(W);
            W.WriteLongInt(1);
        }
    });
    TKestrelMemoryStream Stream(Data);
    TKestrelStreamReader Reader(Stream, 0);
    ExpectError<EKestrelPersistentError>([&] { Reader.ReadObject(); },
                                         "Die Objekte sind zu tief verschachtelt.");
}

TEST_F(TPersistenceTest, BinaryBuffersAreCheckedAgainstTheBytesLeft) {
    const QByteArray Data = Bytes([](TKestrelWriter& W) {
        W.WriteLongInt(3);
        W.WriteSignature("abc");
        // Announces 2147483632 bytes while five follow. The first block is stored the same way, a
        // length and then raw bytes.
        W.WriteLongInt(0x7FFFFFF0);
        W.WriteSignature("short");
    });
    TKestrelMemoryStream Stream(Data);
    TKestrelStreamReader Reader(Stream, 0);
    TKestrelObjectReader Objects(Reader);
    QByteArray Buffer("old");
    EXPECT_EQ(Objects.ReadBinary(Buffer), 3);
    EXPECT_EQ(Buffer, QByteArray("abc"));
    ExpectError<EKestrelPersistentError>([&] { Objects.ReadBinary(Buffer); },
                                         "Es konnten nicht alle Daten gelesen werden.");
}

TEST_F(TPersistenceTest, GuidsAndGraphicsStoreTheirOwnForms) {
    const ::TKestrelGuid Id =
        ::TKestrelGuid::FromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    KestrelTypes::TKestrelGuid Guid(Id);
    // The 16 raw bytes are stored, not the 38 characters of the guid's text.
    EXPECT_EQ(Saved(Guid).size(), 16);
    EXPECT_EQ(static_cast<KestrelTypes::TKestrelGuid&>(*Guid.Clone()).Value(), Id);

    TKestrelBitmap Bitmap(
        std::make_unique<TKestrelGraphic>(QStringLiteral("TBitmap"), QByteArray("BM\x01\x02", 4)));
    const auto Copy = Bitmap.Clone();
    const auto& CopyBitmap = static_cast<const TKestrelBitmap&>(*Copy);
    ASSERT_NE(CopyBitmap.Graphic(), nullptr);
    EXPECT_EQ(CopyBitmap.Graphic()->Data(), QByteArray("BM\x01\x02", 4));
    EXPECT_EQ(CopyBitmap.Graphic()->ClassName(), QStringLiteral("TBitmap"));

    TKestrelIcon Empty;
    // Four zero bytes are a length of 0 with nothing behind it; loading them must give an icon
    // without a graphic.
    EXPECT_EQ(Saved(Empty), QByteArray(4, '\0'));
    EXPECT_TRUE(static_cast<TKestrelIcon&>(*Empty.Clone()).IsEmpty());
}

}  // namespace
