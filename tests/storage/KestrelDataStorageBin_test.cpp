/*
 * Checks the binary form of a data storage by saving object trees to memory, loading them again
 * and comparing bytes, instances, owners and events. SaveBin and LoadBin run the storage on a
 * memory stream, while small helpers build the expected or altered bytes by hand. MakeTree
 * supplies a tree with cross references for the round trips and for the damaged streams. The
 * fixture registers the classes before anything is loaded, and after each test it checks that no
 * node is left. The later tests feed in wrong classes, repeated IDs, cut streams and random
 * changes, which must end in a load or in one of the framework's errors.
 */
#include "KestrelDataStorage.h"

#include "KestrelStorageTestClasses.h"
#include "KestrelStorageTestTree.h"

#include <gtest/gtest.h>

#include <random>

using namespace KestrelStorageTest;

namespace {

QByteArray SaveBin(TKestrelDataStorage& AStorage) {
    TKestrelMemoryStream Stream;
    AStorage.SaveToBinStream(Stream);
    return Stream.Bytes();
}

// Errors of the reader pass straight through to the calling test.
void LoadBin(TKestrelDataStorage& AStorage, const QByteArray& Bytes) {
    TKestrelMemoryStream Stream(Bytes);
    AStorage.LoadFromBinStream(Stream);
}

QByteArray Hex(const char* Text) {
    return QByteArray::fromHex(Text);
}

// The stream holds an ID as its 16 raw bytes in memory order, without a length.
QByteArray IdBytes(const TKestrelGuid& AnID) {
    return QByteArray(reinterpret_cast<const char*>(AnID.FValue.data()), 16);
}

// The length counts UTF-16 units, not bytes, and no terminator follows: "A" gives 01 00 00 00 41
// 00, and an empty string is just four zero bytes.
QByteArray StringBytes(const QString& Text) {
    QByteArray Bytes;
    const int32_t Length = static_cast<int32_t>(Text.size());
    Bytes.append(reinterpret_cast<const char*>(&Length), 4);  // the test hosts are little-endian
    Bytes.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return Bytes;
}

// A catalog list as the binary form stores it: count, then per entry presence, class, ID, fields.
QByteArray CatalogBytes(const std::vector<std::pair<TKestrelGuid, QString>>& Entries,
                        const QString& AClassName = QStringLiteral("TCatalog")) {
    // Each entry ends with an empty description. The class name can be replaced to build entries
    // that the reader has to refuse.
    QByteArray Bytes;
    const int32_t Count = static_cast<int32_t>(Entries.size());
    Bytes.append(reinterpret_cast<const char*>(&Count), 4);
    for (const auto& [ID, Token] : Entries) {
        Bytes +=
            Hex("01") + StringBytes(AClassName) + IdBytes(ID) + StringBytes(Token) + StringBytes(QString());
    }
    return Bytes;
}

class BinaryFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCatalogClasses();
        RegisterTreeClasses();
        // The counter is shared by all tests, so it starts again at zero for each.
        DoDeleteCount() = 0;
    }
    // Runs after the test body has returned and its storages are gone, so any count other than
    // zero is a node freed too seldom or too often.
    void TearDown() override { EXPECT_EQ(LiveNodes(), 0) << "nodes leaked or freed twice"; }

    // Expects the load to fail with the reader error's message.
    template <class TStorage>
    void ExpectReaderError(TStorage& AStorage, const QByteArray& Bytes, const QString& Message) {
        // The message matters here, so the error is caught by hand. An exception of another type
        // is not caught and fails the test.
        try {
            LoadBin(AStorage, Bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EKestrelDataObjectReaderError& E) {
            EXPECT_EQ(E.Message(), Message);
        }
        // A refused load must also leave the loading state, or the storage would go on treating
        // later changes as part of a load.
        EXPECT_EQ(AStorage.State(), TKestrelDataStorageState::dssNormal);
    }

    // A tree with every value kind: two nodes in the owning list, each referring to the other,
    // the first with an owned child; the referencing list names both nodes before they are read
    // and the root refers to the first.
    TKestrelOwned<TTreeStorage> MakeTree() {
        auto Tree = KestrelMakeOwned<TTreeStorage>();
        TNode* First = Tree->AddNode("Erster", 1);
        TNode* Second = Tree->AddNode("Zweiter", 2);
        // The two nodes point at each other, so whichever is read first refers to one that has not
        // been read yet.
        First->FTarget = Second;
        Second->FTarget = First;
        // Here the child belongs to its node; after a load the storage is its owner, which the
        // round trip test checks.
        First->FChild = KestrelCreate<TNode>(First);
        First->FChild->FName = "Kind";
        First->FChild->FValues->V = TValues::Filled(3);
        // Second goes in before First, so the order of the references differs from that of the
        // owning list.
        Tree->FReferences->Add(Second);
        Tree->FReferences->Add(First);
        Tree->FRoot->FName = "Wurzel";
        Tree->FRoot->FTarget = First;
        return Tree;
    }
};

TEST_F(BinaryFormTest, TheCatalogListExampleIsFiftyOneBytes) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    TCatalog* Catalog = Storage->AddCatalog("A");
    // The parts are 4 bytes for the count, 1 for presence, 4 + 16 for the class name, 16 for the
    // ID, 6 for the token "A" and 4 for the empty description: 51 in all.
    const QByteArray Expected = Hex("01000000") + Hex("01") + Hex("08000000") +
                                Hex("54004300610074006100"
                                    "6C006F006700") +
                                IdBytes(Catalog->ID()) + Hex("010000004100") + Hex("00000000");
    ASSERT_EQ(Expected.size(), 51);
    EXPECT_EQ(SaveBin(*Storage), Expected);

    auto Loaded = KestrelMakeOwned<TCatalogStorage>();
    // Loads the bytes built by hand, not the saved ones, so reader and writer are each held to the
    // written format and cannot agree on a common mistake.
    LoadBin(*Loaded, Expected);
    ASSERT_EQ(Loaded->FCatalogs->Count(), 1);
    EXPECT_EQ(Loaded->FCatalogs->Item(0)->ID(), Catalog->ID());
    EXPECT_EQ(Loaded->FCatalogs->Item(0)->FToken, "A");
    EXPECT_EQ(Loaded->FCatalogs->Item(0)->Owner(), Loaded->FCatalogs);
}

TEST_F(BinaryFormTest, ATreeWithEveryKindRoundTripsIntoTheSameTree) {
    auto Tree = MakeTree();
    const QByteArray Bytes = SaveBin(*Tree);

    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    LoadBin(*Loaded, Bytes);
    ASSERT_EQ(Loaded->FNodes->Count(), 2);
    for (int Index = 0; Index < 2; ++Index) {
        EXPECT_TRUE(SameNode(Tree->FNodes->Item(Index), Loaded->FNodes->Item(Index))) << Index;
    }
    EXPECT_TRUE(SameNode(Tree->FRoot, Loaded->FRoot));
    // The reference read before its target and the list item are one instance.
    TNode* First = Loaded->FNodes->Item(0);
    TNode* Second = Loaded->FNodes->Item(1);
    EXPECT_EQ(Loaded->FReferences->GetItem(0), Second);
    // An object first met as a reference belongs to the storage. Once the owning list reads it,
    // the list must take it over, or it would not be freed with its list.
    EXPECT_EQ(Second->Owner(), Loaded->FNodes);
    EXPECT_EQ(First->FTarget, Second);
    EXPECT_EQ(Second->FTarget, First);
    EXPECT_EQ(Loaded->FRoot->FTarget, First);
    EXPECT_EQ(First->FChild->Owner(), Loaded.get());  // a field keeps the storage as owner
    // Two list nodes, the child and the root. The root that the new storage started with must no
    // longer be registered.
    EXPECT_EQ(Loaded->ObjectRegistry().Count(), 4);

    // Saving again covers what the checks above do not name, such as the order of the references.
    EXPECT_EQ(SaveBin(*Loaded), Bytes);
    EXPECT_EQ(Loaded->State(), TKestrelDataStorageState::dssNormal);
}

TEST_F(BinaryFormTest, LoadAndSaveEventsAndModified) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    Storage->AddCatalog("Alt");
    const QByteArray Bytes = CatalogBytes({{TKestrelGuid::NewGuid(), "Neu"}});
    // Attached only now, so adding "Alt" is not among the recorded events.
    TEventRecorder Events(*Storage);
    EXPECT_TRUE(Storage->Modified());

    SaveBin(*Storage);
    EXPECT_EQ(Events.Take(), QStringList({"storage save"}));
    EXPECT_TRUE(Storage->Modified());  // a stream save leaves it

    LoadBin(*Storage, Bytes);
    // The old items go first, in dssLoading and so without DoDelete.
    EXPECT_EQ(Events.Take(), QStringList({"clear TCatalogs", "destroy Alt", "update TCatalogs", "create ",
                                          "insert Neu at 0", "update TCatalogs", "storage load"}));
    EXPECT_EQ(DoDeleteCount(), 0);
    EXPECT_FALSE(Storage->Modified());

    // The flag is set to true so that a failed load which cleared it would be noticed.
    Storage->SetModified(true);
    // The ID starts after 4 + 1 + 20 = 25 bytes, so a cut at 30 leaves 5 of its 16 bytes.
    EXPECT_THROW(LoadBin(*Storage, Bytes.left(30)), EKestrelReaderError);
    EXPECT_TRUE(Storage->Modified());  // a failed load changes nothing of it
    EXPECT_FALSE(Events.Take().contains("storage load"));
    EXPECT_EQ(Storage->State(), TKestrelDataStorageState::dssNormal);
}

TEST_F(BinaryFormTest, AnEmptyRootGivesAnEmptyStream) {
    auto Storage = KestrelMakeOwned<TKestrelDataStorage>();
    // A storage without properties writes nothing at all, not even a header, so loading from zero
    // bytes has to work as well.
    EXPECT_TRUE(SaveBin(*Storage).isEmpty());
    LoadBin(*Storage, QByteArray());
}

TEST_F(BinaryFormTest, BytesAfterTheTreeAreIgnored) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    TKestrelMemoryStream Stream(CatalogBytes({}) + Hex("DEADBEEF"));
    Storage->LoadFromBinStream(Stream);
    // Only the four bytes of the empty list's count are read; the position stays right behind
    // them, where a caller could go on reading.
    EXPECT_EQ(Stream.GetPosition(), 4);
}

TEST_F(BinaryFormTest, ANegativeStringLengthIsTheEmptyString) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    const TKestrelGuid ID = TKestrelGuid::NewGuid();
    // FBFFFFFF is -5. The reader must take just these four bytes and no characters, or it would
    // lose the description that follows directly.
    const QByteArray Bytes =
        Hex("0100000001") + StringBytes("TCatalog") + IdBytes(ID) + Hex("FBFFFFFF") + StringBytes("Text");
    LoadBin(*Storage, Bytes);
    EXPECT_EQ(Storage->FCatalogs->Item(0)->FToken, "");
    EXPECT_EQ(Storage->FCatalogs->Item(0)->FDescription, "Text");
}

TEST_F(BinaryFormTest, StoredClassNamesAreCheckedAgainstTheStorageClass) {
    const QByteArray Catalogs = CatalogBytes({{TKestrelGuid::NewGuid(), "A"}});
    // Classes are registered per storage class, so a name known to the catalog storage is unknown
    // to this one.
    auto Other = KestrelMakeOwned<TOtherStorage>();
    ExpectReaderError(*Other, Catalogs, QString::fromUtf8("Klasse \"TCatalog\" wurde nicht registriert."));
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    // An empty class name is reported with its own message and not as an unregistered class.
    ExpectReaderError(*Storage, CatalogBytes({{TKestrelGuid::NewGuid(), "A"}}, QString()),
                      QString::fromUtf8("Kein Klassenname gefunden."));
}

TEST_F(BinaryFormTest, AnObjectFieldIsReadIntoTheObjectOfItsId) {
    auto Tree = KestrelMakeOwned<TTreeStorage>();
    TNode* Root = Tree->FRoot;
    Root->FName = "neu";
    const QByteArray Bytes = SaveBin(*Tree);
    // Changed after saving, so only a real read can bring "neu" back.
    Root->FName = "alt";
    LoadBin(*Tree, Bytes);
    EXPECT_EQ(Tree->FRoot, Root);  // kept, not freed, and read again
    EXPECT_EQ(Root->FName, "neu");

    // An absent field leaves the object as it was, neither freed nor cleared.
    Root->FName = "bleibt";
    // Nine zero bytes are two empty lists with four bytes of count each and one presence byte for
    // the missing root.
    LoadBin(*Tree, Hex("000000000000000000"));
    EXPECT_EQ(Tree->FRoot, Root);
    EXPECT_EQ(Root->FName, "bleibt");
}

TEST_F(BinaryFormTest, AnObjectFieldWithAnotherIdReplacesTheOldObject) {
    auto Tree = MakeTree();
    const QByteArray Bytes = SaveBin(*Tree);
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    const TNode* Default = Loaded->FRoot;
    // Copied before the load, because the load frees the default root and its ID could not be
    // asked for afterwards.
    const TKestrelGuid DefaultID = Default->ID();
    LoadBin(*Loaded, Bytes);
    EXPECT_EQ(Loaded->FRoot->ID(), Tree->FRoot->ID());
    EXPECT_EQ(Loaded->ObjectRegistry().GetObject(DefaultID), nullptr);
}

TEST_F(BinaryFormTest, NoPropertyOrNoGraphic) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    TKestrelMemoryStream Stream;
    TKestrelDataObjectBinWriter Writer(Storage.get(), Stream);
    // A missing property is a mistake of the caller and throws, while a missing graphic or object
    // is a value that can be stored.
    EXPECT_THROW(Writer.WriteDataProperty("P", nullptr), EKestrelDataObjectWriterError);
    Writer.WriteVCLGraphic("G", std::nullopt);
    Writer.WriteDataObject("O", nullptr);
    // Four zero bytes for the graphic and one for the object. The refused property has left
    // nothing in the stream.
    EXPECT_EQ(Stream.Bytes(), Hex("0000000000"));

    Stream.SetPosition(0);
    TKestrelDataObjectBinReader Reader(Storage.get(), Stream);
    // The graphic passed in is not handed back when the stream holds none.
    EXPECT_EQ(Reader.ReadVCLGraphic("G", "TBitmap", TKestrelGraphic("TBitmap", "x")), std::nullopt);
    EXPECT_THROW(Reader.ReadDataProperty("P", nullptr), EKestrelDataObjectReaderError);
    EXPECT_EQ(Reader.StorageVersion(), 0);
}

// --- Mended faults ---

TEST_F(BinaryFormTest, AReferenceToAnObjectOfAnotherClassIsRefused) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    // Created with the storage as owner, so its ID is already known there when the list entry
    // claims it. It is declared after the storage and so is freed first.
    TKestrelOwned<TKestrelDataObject> Other(TOtherCatalog::StaticDataClass().Create(Storage.get()));
    const QString ID = Other->ID().ToString();
    ExpectReaderError(*Storage, CatalogBytes({{Other->ID(), "A"}}),
                      QString::fromUtf8("Das Objekt %1 ist nicht von der Klasse \"TCatalog\".").arg(ID));
}

TEST_F(BinaryFormTest, AStoredClassOutsideTheFieldsClassIsRefused) {
    // A node's reference field naming a registered class that is no node.
    DataClassRegistry().AddClass(TTreeStorage::StaticClassInfo(), TCatalog::StaticDataClass());
    auto Tree = MakeTree();
    QByteArray Bytes = SaveBin(*Tree);
    const QByteArray Node = StringBytes("TNode");
    const qsizetype RootTarget = Bytes.lastIndexOf(Node);  // the root's reference to the first node
    // Exchanges the class name together with the 16 bytes of the ID. The new name is longer, which
    // does no harm because the stream is read in sequence. The fresh ID matches no existing
    // object, so the refusal can only come from the class.
    Bytes.replace(RootTarget, Node.size() + 16, StringBytes("TCatalog") + IdBytes(TKestrelGuid::NewGuid()));
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    try {
        LoadBin(*Loaded, Bytes);
        ADD_FAILURE() << "loaded";
    } catch (const EKestrelDataObjectReaderError& E) {
        // The fresh ID in the message was not kept, so only the end of the text is compared.
        EXPECT_TRUE(E.Message().endsWith(QString::fromUtf8("ist nicht von der Klasse \"TNode\".")))
            << E.Message().toStdString();
    }
    // The registry outlives the test; left in, the entry would let later tests create catalogs in
    // a tree storage.
    DataClassRegistry().RemoveClass(TTreeStorage::StaticClassInfo(), TCatalog::StaticDataClass());
}

TEST_F(BinaryFormTest, OneIdTwiceInAnOwningListIsRefused) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    const TKestrelGuid ID = TKestrelGuid::NewGuid();
    ExpectReaderError(*Storage, CatalogBytes({{ID, "A"}, {ID, "B"}}),
                      QString::fromUtf8("Das Objekt %1 ist mehrfach gespeichert.").arg(ID.ToString()));
    // The second entry is refused, but the load does not roll back the first.
    ASSERT_EQ(Storage->FCatalogs->Count(), 1);  // what was read stays
    EXPECT_EQ(Storage->FCatalogs->Item(0)->FToken, "A");
}

TEST_F(BinaryFormTest, ANodeCannotBeItsOwnChild) {
    // The first node is a placeholder when it is read; its child claims the node's own ID.
    auto Tree = MakeTree();
    TNode* First = Tree->FNodes->Item(0);
    QByteArray Bytes = SaveBin(*Tree);
    const qsizetype ChildID = Bytes.indexOf(IdBytes(First->FChild->ID()));
    ASSERT_GE(ChildID, 0);
    // Old and new ID are both 16 bytes long, so everything behind them stays where it was.
    Bytes.replace(ChildID, 16, IdBytes(First->ID()));
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    ExpectReaderError(
        *Loaded, Bytes,
        QString::fromUtf8("Das Objekt %1 ist mehrfach gespeichert.").arg(First->ID().ToString()));
}

TEST_F(BinaryFormTest, PlaceholdersThatNoneAdoptsAreFreedWithTheStorage) {
    // References to nodes that the stream never holds.
    auto Tree = MakeTree();
    // Declared after Tree and so freed before it, since its list and its root point at nodes that
    // Tree owns.
    auto Empty = KestrelMakeOwned<TTreeStorage>();
    Empty->FReferences->Add(Tree->FNodes->Item(1));
    Empty->FRoot->FTarget = Tree->FNodes->Item(0);
    const QByteArray Bytes = SaveBin(*Empty);

    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    LoadBin(*Loaded, Bytes);
    // Had a node been read into the list, the pointer would stay null and the next check would end
    // the test.
    TNode* Placeholder = Loaded->FNodes->Count() == 0 ? Loaded->FRoot->FTarget : nullptr;
    ASSERT_NE(Placeholder, nullptr);
    EXPECT_EQ(Placeholder->Owner(), Loaded.get());
    EXPECT_EQ(Placeholder->FName, "");
    EXPECT_EQ(Loaded->FReferences->GetItem(0)->Owner(), Loaded.get());
    const int Before = LiveNodes();
    Loaded.reset();
    // Before the reset 8 nodes live: 4 in Tree, the root of Empty and 3 in Loaded. Afterwards 5
    // remain.
    EXPECT_EQ(LiveNodes(), Before - 3);  // the root and both placeholders
}

TEST_F(BinaryFormTest, AFailedObjectIsFreedAndTheFieldKeepsItsObject) {
    auto Tree = MakeTree();
    const QByteArray Bytes = SaveBin(*Tree);
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    // Cut inside the root node, after its ID: the new root is freed, the old one stays in place.
    const TNode* OldRoot = Loaded->FRoot;
    // The root is written last, so leaving out the final 10 bytes cuts into it and leaves
    // everything before it whole.
    EXPECT_THROW(LoadBin(*Loaded, Bytes.left(Bytes.size() - 10)), EKestrelReaderError);
    EXPECT_EQ(Loaded->FRoot, OldRoot);
    // The half-read root must also leave the registry, or its ID would lead to a freed object.
    EXPECT_EQ(Loaded->ObjectRegistry().GetObject(Tree->FRoot->ID()), nullptr);
    EXPECT_EQ(Loaded->ObjectRegistry().GetObject(OldRoot->ID()), OldRoot);
}

TEST_F(BinaryFormTest, AHugeCountOrLengthEndsInTheShortReadError) {
    auto Storage = KestrelMakeOwned<TCatalogStorage>();
    // The count cannot be met by the stream, so the load has to stop at the first missing byte
    // instead of reserving memory for all the items.
    EXPECT_THROW(LoadBin(*Storage, Hex("FFFFFF7F")), EKestrelReaderError);  // 2^31-1 items, no bytes
    const QByteArray HugeName = Hex("0100000001") + Hex("FFFFFF7F");        // a 4 GB class name
    EXPECT_THROW(LoadBin(*Storage, HugeName), EKestrelReaderError);

    auto Tree = KestrelMakeOwned<TTreeStorage>();
    Tree->AddNode("A", 1);
    QByteArray Bytes = SaveBin(*Tree);
    const QByteArray List = Hex("03000000") + StringBytes("eins");  // the string list's count
    const qsizetype At = Bytes.indexOf(List);
    ASSERT_GE(At, 0);
    // Only the count is changed; the three strings stay, so the reader runs past them into other
    // data until the stream ends.
    Bytes.replace(At, 4, Hex("FFFFFF7F"));
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    EXPECT_THROW(LoadBin(*Loaded, Bytes), EKestrelReaderError);
}

// Every load of a damaged stream ends in success or one of the framework's errors.
void LoadDamaged(const QByteArray& Bytes) {
    // Each load gets a new storage, so one damaged stream cannot affect the result of the next.
    // Errors from outside the framework, such as a failed allocation, are not caught and fail the
    // test.
    auto Loaded = KestrelMakeOwned<TTreeStorage>();
    try {
        LoadBin(*Loaded, Bytes);
    } catch (const EKestrelException&) {
    }
    EXPECT_EQ(Loaded->State(), TKestrelDataStorageState::dssNormal);
}

TEST_F(BinaryFormTest, EveryTruncationFailsCleanly) {
    const QByteArray Bytes = SaveBin(*MakeTree());
    for (qsizetype Size = 0; Size < Bytes.size(); ++Size) {
        auto Loaded = KestrelMakeOwned<TTreeStorage>();
        // Every shorter length has to throw, which also shows that the stream ends with bytes the
        // reader needs.
        EXPECT_THROW(LoadBin(*Loaded, Bytes.left(Size)), EKestrelException) << Size;
    }
}

TEST_F(BinaryFormTest, RandomDamageNeverCrashes) {
    const QByteArray Bytes = SaveBin(*MakeTree());
    // The seed is constant, so a failing round can be repeated with the same sequence.
    std::mt19937 Random(20240611);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<qsizetype> Position(0, Bytes.size() - 1);
    std::uniform_int_distribution<int> Byte(0, 255);
    for (int Round = 0; Round < 3000; ++Round) {
        QByteArray Damaged = Bytes;
        // Round % 4 gives one to four changes: one in round 0, four in round 3, then one again. A
        // change may hit the same byte twice or write the value already there.
        for (int Change = 0; Change <= Round % 4; ++Change) {
            Damaged[Position(Random)] = static_cast<char>(Byte(Random));
        }
        LoadDamaged(Damaged);
    }
}

TEST_F(BinaryFormTest, CrossedIdsNeverCrash) {
    // Every ID of the stream put in the place of every other: the crafted-ID attacks.
    auto Tree = MakeTree();
    const QByteArray Bytes = SaveBin(*Tree);
    std::vector<QByteArray> IDs;
    for (const TNode* Node : std::initializer_list<const TNode*>{
             Tree->FNodes->Item(0), Tree->FNodes->Item(1), Tree->FNodes->Item(0)->FChild, Tree->FRoot}) {
        IDs.push_back(IdBytes(Node->ID()));
    }
    for (const QByteArray& From : IDs) {
        // An ID occurs at its own object and wherever it is referred to. Each place is altered on
        // its own, so references and objects are crossed separately.
        for (qsizetype At = Bytes.indexOf(From); At >= 0; At = Bytes.indexOf(From, At + 1)) {
            for (const QByteArray& To : IDs) {
                QByteArray Crossed = Bytes;
                // Source and target may be the same ID; that case loads the unchanged stream.
                Crossed.replace(At, 16, To);
                LoadDamaged(Crossed);
            }
        }
    }
}

}  // namespace
