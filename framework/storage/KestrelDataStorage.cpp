/*
 * Keeps a tree of owned data objects under one storage, finds them by ID and rebuilds the links
 * between them while reading. An object reaches its storage by walking up its owners, so changes,
 * creation and destruction are reported to the storage's observer only while the object is
 * attached. Construction puts an object in the storage's hash table and destruction takes it out.
 * A reference read before its target gets a placeholder owned by the storage, which the target's
 * real owner takes over later or the storage frees. The storage's state marks bulk work such as
 * loading or clearing, and objects destroyed during it skip DoDelete.
 */
#include "KestrelDataStorage.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelLists.h"
#include "KestrelMaps.h"
#include "KestrelTypes.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>

#include <vector>

// --- TKestrelAbstractDataObject ---

void TKestrelAbstractDataObject::Assign(const TKestrelObject*) {}

// Does nothing for an object outside any storage. Otherwise the storage is marked modified before
// the observer hears of the update, so a listener already sees the storage as modified.
void TKestrelAbstractDataObject::Changed() {
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Changed();
        AStorage->Observer().NotifyObjectUpdate(this);
    }
}

// Reads nothing from the reader; it only drops the present contents, so an override that calls it
// first fills an empty object.
void TKestrelAbstractDataObject::ReadData(TKestrelDataObjectReader&) {
    ClearData();
}

void TKestrelAbstractDataObject::WriteData(TKestrelDataObjectWriter&) const {}

void TKestrelAbstractDataObject::AfterConstruction() {
    CreateData();
}

void TKestrelAbstractDataObject::BeforeDestruction() {
    DestroyData();
}

// Walks up from the other object's owner, so it finds an ancestor at any depth. An object does not
// count as its own owner, and null gives false.
bool TKestrelAbstractDataObject::IsOwnerOf(const TKestrelAbstractDataObject* AnObject) const {
    if (!AnObject || AnObject == this) {
        return false;
    }
    for (const TKestrelAbstractDataObject* Node = AnObject->Owner(); Node; Node = Node->Owner()) {
        if (Node == this) {
            return true;
        }
    }
    return false;
}

// Two objects without an owner compare null with null and so count as having the same owner. An
// object passed to itself also gives true.
bool TKestrelAbstractDataObject::IsOwnerOfOrHasSameOwner(const TKestrelAbstractDataObject* AnObject) const {
    return AnObject && (AnObject->Owner() == Owner() || IsOwnerOf(AnObject));
}

// Gives the topmost owner, not the object itself: an object without an owner gets null even if it
// is the root of its own tree. Storage() builds on this, so it is null for such an object too.
TKestrelAbstractDataObject* TKestrelAbstractDataObject::RootOwner() const {
    TKestrelAbstractDataObject* Node = FOwner;
    while (Node && Node->FOwner) {
        Node = Node->FOwner;
    }
    return Node;
}

TKestrelDataStorage* TKestrelAbstractDataObject::Storage() const {
    TKestrelAbstractDataObject* Root = RootOwner();
    return Root ? Root->AsDataStorage() : nullptr;
}

// --- TKestrelDataObject ---

TKestrelDataObject::TKestrelDataObject() : FID(TKestrelGuid::NewGuid()) {}

TKestrelDataObject::TKestrelDataObject(TKestrelAbstractDataObject* AnOwner)
    : TKestrelAbstractDataObject(AnOwner), FID(TKestrelGuid::NewGuid()) {}

// Keeps the given ID instead of drawing a new one, which an object that is already referred to by
// its ID needs.
TKestrelDataObject::TKestrelDataObject(TKestrelAbstractDataObject* AnOwner, const TKestrelGuid& AnID)
    : TKestrelAbstractDataObject(AnOwner), FID(AnID) {}

TKestrelDataObject::TKestrelDataObject(const TKestrelGuid& AnID) : FID(AnID) {}

const TKestrelDataClassInfo& TKestrelDataObject::StaticDataClass() {
    static const TKestrelDataClassInfo Info = KestrelDetail::DataClassOf<TKestrelDataObject>();
    return Info;
}

// Registers before the inherited call creates the contents, so whatever CreateData builds can
// already find this object by ID. An object constructed without a path to a storage is not
// registered here.
void TKestrelDataObject::AfterConstruction() {
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->ObjectRegistry().AddObject(this);
        AStorage->Observer().NotifyObjectCreate(this);
    }
    inherited::AfterConstruction();
}

// Leaves the registry and the placeholder list while the owner chain still leads to the storage
// and the contents still exist; the inherited call then destroys the contents.
void TKestrelDataObject::BeforeDestruction() {
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->ObjectRegistry().RemoveObject(this);
        AStorage->RemovePlaceholder(this);
        AStorage->Observer().NotifyObjectDestroy(this);
        // Only a deletion in normal running calls DoDelete. While the storage is loading, clearing
        // or being destroyed, objects go in bulk and the step is left out.
        if (AStorage->State() == TKestrelDataStorageState::dssNormal) {
            DoDelete();
        }
    }
    inherited::BeforeDestruction();
}

// Identity is the ID alone: two objects with different contents but the same ID are equal. The
// cast turns null or an object of another kind into false.
bool TKestrelDataObject::Equals(const TKestrelObject* AnObject) const {
    const auto* Other = dynamic_cast<const TKestrelDataObject*>(AnObject);
    return Other && Other->FID == FID;
}

// Creates an object of the same data class as this one, gives it an ID of its own and then copies
// the contents. The wrapper frees the copy if Assign throws; after release the caller is
// responsible for it.
TKestrelDataObject* TKestrelDataObject::Clone() const {
    TKestrelOwned<TKestrelDataObject> Copy(DataClass()->Create());
    Copy->NewID();
    Copy->Assign(this);
    return Copy.release();
}

void TKestrelDataObject::Extract() {
    if (auto* List = dynamic_cast<TKestrelDataList*>(Owner())) {
        List->Extract(this);
    }
}

// --- TKestrelDataList ---

namespace {

// The cast is unchecked. It holds because Add and Insert accept nothing but TKestrelDataObject
// pointers, and a new way of filling FItems must keep to that.
TKestrelDataObject* AsDataObject(TKestrelObject* AnItem) {
    return static_cast<TKestrelDataObject*>(AnItem);
}

// The items of a list as they are now, so that a list can be combined with itself.
std::vector<TKestrelDataObject*> ItemsOf(const TKestrelDataList& AList) {
    std::vector<TKestrelDataObject*> Items;
    Items.reserve(static_cast<size_t>(AList.Count()));
    for (int Index = 0; Index < AList.Count(); ++Index) {
        Items.push_back(AList.GetItem(Index));
    }
    return Items;
}

}  // namespace

TKestrelDataList::TKestrelDataList() : TKestrelDataList(nullptr, false) {}

TKestrelDataList::TKestrelDataList(bool IsItemOwner) : TKestrelDataList(nullptr, IsItemOwner) {}

TKestrelDataList::TKestrelDataList(TKestrelAbstractDataObject* AnOwner, bool IsItemOwner)
    : TKestrelAbstractDataObject(AnOwner), FItems(IsItemOwner) {
    // Add lets the same item in more than once, so the inner list must accept duplicates. Insert
    // and Merge do their own check by ID.
    FItems.SetDuplicates(TDuplicates::dupAccept);
}

TKestrelDataList::~TKestrelDataList() = default;

void TKestrelDataList::Assign(const TKestrelObject* AnObject) {
    const auto* Source = dynamic_cast<const TKestrelDataList*>(AnObject);
    if (!Source || Source == this) {
        return;
    }
    // An owning list cannot share items with the source, so it makes a copy of each one. Clear
    // runs only after the check for self-assignment, which would otherwise wipe the source.
    if (ItemOwner()) {
        Clear();
        for (const TKestrelDataObject* SourceItem : ItemsOf(*Source)) {
            // The copy starts out under this list's storage, if there is one, and Add then makes
            // the list its owner.
            TKestrelOwned<TKestrelDataObject> Copy(SourceItem->DataClass()->Create(Storage()));
            Add(Copy.get());
            // From Add on the list owns the copy, so the wrapper lets go before Assign runs. If
            // Assign threw while the wrapper still held the copy, both would free it.
            Copy.release()->Assign(SourceItem);
        }
        return;
    }
    for (int Index = Count() - 1; Index >= 0; --Index) {
        if (Source->IndexOf(GetItem(Index)) != 0) {
            Delete(Index);
        }
    }
    for (TKestrelDataObject* SourceItem : ItemsOf(*Source)) {
        if (IndexOf(SourceItem) != 0) {
            Add(SourceItem);
        }
    }
}

TKestrelDataObject* TKestrelDataList::GetItem(int Index) const {
    return AsDataObject(FItems.GetItem(Index));
}

// Only an owning list becomes the owner of its items. In other lists an item keeps its owner, and
// with it its path to the storage.
void TKestrelDataList::Adopt(TKestrelDataObject* AnItem) {
    if (ItemOwner()) {
        AnItem->SetOwner(this);
    }
}

// Appends without a check for duplicates and returns the position FItems reports, or -1 for null.
// The item is adopted before the observer is told, so a listener sees it with its final owner.
int TKestrelDataList::Add(TKestrelDataObject* AnItem) {
    if (!AnItem) {
        return -1;
    }
    int Index = -1;
    FItems.Add(AnItem, Index);
    Adopt(AnItem);
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListInsert(AnItem, this, Index);
    }
    Changed();
    return Index;
}

// Unlike Add, ignores an item whose ID is already in the list, as well as null. Nothing is
// reported in either case, so a caller that must know has to look the item up.
void TKestrelDataList::Insert(int Index, TKestrelDataObject* AnItem) {
    if (!AnItem || Contains(AnItem->ID())) {
        return;
    }
    FItems.Insert(Index, AnItem);
    Adopt(AnItem);
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListInsert(AnItem, this, Index);
    }
    Changed();
}

const TKestrelClassInfo& TKestrelDataList::GetItemClass() const {
    return TKestrelDataObject::StaticClassInfo();
}

// Creates an item of the given class with this list as its owner and adds it. The wrapper holds
// the item until Add has returned, so an exception on the way does not leak it.
TKestrelDataObject* TKestrelDataList::Add(const TKestrelDataClassInfo& AClass) {
    TKestrelOwned<TKestrelDataObject> Item(AClass.Create(this));
    try {
        Add(Item.get());
    } catch (...) {
        // A listener may have raised after the item went in: take it out before it is freed.
        for (int Index = Count() - 1; Index >= 0; --Index) {
            // Compares addresses, not IDs, so another entry with the same ID stays. Passing false
            // keeps FItems from freeing the item, which the wrapper frees when the exception goes
            // on.
            if (FItems.GetItem(Index) == Item.get()) {
                FItems.Delete(Index, false);
            }
        }
        throw;
    }
    return Item.release();
}

bool TKestrelDataList::AddAll(const TKestrelDataList* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    const std::vector<TKestrelDataObject*> Items = ItemsOf(*OtherItems);
    for (TKestrelDataObject* Item : Items) {
        Add(Item);
    }
    return !Items.empty();
}

// The observer is told while the items are still there to be looked at. It gets one message for
// the whole list instead of a NotifyListDelete per item, and an empty list reports nothing and
// stays unmodified.
void TKestrelDataList::Clear() {
    if (IsEmpty()) {
        return;
    }
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListClear(this);
    }
    FItems.Clear();
    Changed();
}

bool TKestrelDataList::Contains(const TKestrelDataObject* AnItem) const {
    return AnItem && Contains(AnItem->ID());
}

// Reports first, because in an owning list the item is freed by the next step and a listener must
// not be handed a dead pointer.
void TKestrelDataList::Delete(int Index) {
    TKestrelDataObject* Item = GetItem(Index);
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListDelete(Item, this, Index);
    }
    FItems.Delete(Index, ItemOwner());
    Changed();
}

void TKestrelDataList::Delete(const TKestrelGuid& AnID) {
    const int Index = IndexOf(AnID);
    if (Index >= 0) {
        Delete(Index);
    }
}

// Deletes before inserting, so that a new item carrying the same ID as the old one passes the
// duplicate check in Insert.
void TKestrelDataList::Exchange(int Index, TKestrelDataObject* NewItem) {
    Delete(Index);
    Insert(Index, NewItem);
}

void TKestrelDataList::Exchange(const TKestrelDataObject* OldItem, TKestrelDataObject* NewItem) {
    const int Index = IndexOf(OldItem);
    if (Index != -1) {
        Exchange(Index, NewItem);
    }
}

// Takes the item out without freeing it, even from an owning list, so the caller must see to its
// lifetime. The other overloads find the index by ID and return null when there is no match.
TKestrelDataObject* TKestrelDataList::Extract(int Index) {
    TKestrelDataObject* Item = AsDataObject(FItems.Delete(Index, false));
    Changed();
    return Item;
}

TKestrelDataObject* TKestrelDataList::Extract(const TKestrelDataObject* AnItem) {
    const int Index = IndexOf(AnItem);
    return Index == -1 ? nullptr : Extract(Index);
}

TKestrelDataObject* TKestrelDataList::Extract(const TKestrelGuid& AnID) {
    const int Index = IndexOf(AnID);
    return Index == -1 ? nullptr : Extract(Index);
}

TKestrelDataObject* TKestrelDataList::Find(const TKestrelGuid& AnID) const {
    const int Index = IndexOf(AnID);
    return Index == -1 ? nullptr : GetItem(Index);
}

TKestrelDataObject* TKestrelDataList::First() const {
    return IsEmpty() ? nullptr : GetItem(0);
}

TKestrelDataObject* TKestrelDataList::Last() const {
    return IsEmpty() ? nullptr : GetItem(Count() - 1);
}

int TKestrelDataList::IndexOf(const TKestrelDataObject* AnItem) const {
    return AnItem ? IndexOf(AnItem->ID()) : -1;
}

// Scans from the front and returns the first match by ID, so a different object with the same ID
// counts as found. Contains, Find, Remove and Merge all rest on this, and each lookup costs time
// in proportion to the length of the list.
int TKestrelDataList::IndexOf(const TKestrelGuid& AnID) const {
    const int Total = Count();
    for (int Index = 0; Index < Total; ++Index) {
        if (GetItem(Index)->ID() == AnID) {
            return Index;
        }
    }
    return -1;
}

bool TKestrelDataList::InsertAll(int Index, const TKestrelDataList* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    const std::vector<TKestrelDataObject*> Items = ItemsOf(*OtherItems);
    for (TKestrelDataObject* Item : Items) {
        Insert(Index++, Item);
    }
    return !Items.empty();
}

// Checks against the list as it grows, so an item that occurs twice in the other list is added
// once. Returns true only if something was added; merging a list with itself adds nothing.
bool TKestrelDataList::Merge(const TKestrelDataList* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Added = false;
    for (TKestrelDataObject* Item : ItemsOf(*OtherItems)) {
        if (!Contains(Item)) {
            Add(Item);
            Added = true;
        }
    }
    return Added;
}

void TKestrelDataList::Move(int CurIndex, int NewIndex) {
    FItems.Move(CurIndex, NewIndex);
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListMove(this, CurIndex, NewIndex);
    }
    Changed();
}

void TKestrelDataList::Move(const TKestrelDataObject* AnItem, int NewIndex) {
    const int Index = IndexOf(AnItem);
    if (Index >= 0) {
        Move(Index, NewIndex);
    }
}

void TKestrelDataList::MoveToPrevIndex(const TKestrelDataObject* AnItem) {
    const int Index = IndexOf(AnItem);
    if (Index >= 0) {
        Move(Index, Index - 1);
    }
}

void TKestrelDataList::MoveToNextIndex(const TKestrelDataObject* AnItem) {
    const int Index = IndexOf(AnItem);
    if (Index >= 0) {
        Move(Index, Index + 1);
    }
}

void TKestrelDataList::Remove(const TKestrelDataObject* AnItem) {
    const int Index = IndexOf(AnItem);
    if (Index >= 0) {
        Delete(Index);
    }
}

bool TKestrelDataList::RemoveAll(const TKestrelDataList* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Deleted = false;
    // Runs from the end, so a deletion does not shift the items still to be visited.
    for (int Index = Count() - 1; Index >= 0; --Index) {
        if (OtherItems->Contains(GetItem(Index))) {
            Delete(Index);
            Deleted = true;
        }
    }
    return Deleted;
}

bool TKestrelDataList::RetainAll(const TKestrelDataList* OtherItems) {
    if (!OtherItems) {
        return false;
    }
    bool Deleted = false;
    // Backwards for the same reason as in RemoveAll; here the items missing from the other list
    // go.
    for (int Index = Count() - 1; Index >= 0; --Index) {
        if (!OtherItems->Contains(GetItem(Index))) {
            Delete(Index);
            Deleted = true;
        }
    }
    return Deleted;
}

void TKestrelDataList::Sort() {
    FItems.Sort();
    if (TKestrelDataStorage* AStorage = Storage()) {
        AStorage->Observer().NotifyListSort(this);
    }
    Changed();
}

// Built from two moves, each reported to the observer. The first move stops one short of the far
// place, so the second item is still at its old index for the second move. Swapping 1 and 3 in a b
// c d: Move(1, 2) gives a c b d, then Move(3, 1) gives a d c b.
void TKestrelDataList::Swap(int FirstIndex, int SecondIndex) {
    if (FirstIndex == SecondIndex) {
        return;
    }
    if (FirstIndex < SecondIndex) {
        Move(FirstIndex, SecondIndex - 1);
        Move(SecondIndex, FirstIndex);
    } else {
        Move(SecondIndex, FirstIndex - 1);
        Move(FirstIndex, SecondIndex);
    }
}

// Only ever grows the capacity; a smaller value is ignored.
void TKestrelDataList::Reserve(int Capacity) {
    if (Capacity > FItems.Capacity()) {
        FItems.SetCapacity(Capacity);
    }
}

int TKestrelDataList::Count() const {
    return FItems.GetCount();
}

bool TKestrelDataList::ItemOwner() const {
    return FItems.ItemOwner();
}

bool TKestrelDataList::Sorted() const {
    return FItems.Sorted();
}

void TKestrelDataList::SetSorted(bool Value) {
    FItems.SetSorted(Value);
}

const TKestrelCompareEvent& TKestrelDataList::OnCompare() const {
    return FItems.OnCompare();
}

void TKestrelDataList::SetOnCompare(const TKestrelCompareEvent& Value) {
    FItems.SetOnCompare(Value);
}

// --- TKestrelDataClassRegistry ---

namespace {

// The storage class name comes first, so the same class name can stand for different data classes
// in different storages. Class B in storage A has the key A.B.
QString ClassKey(const TKestrelClassInfo& AStorageClass, const QString& AClassName) {
    return AStorageClass.ClassName() + u'.' + AClassName;
}

}  // namespace

TKestrelDataClassRegistry::TKestrelDataClassRegistry() : FClassMap(std::make_unique<TKestrelHashMap>()) {}

TKestrelDataClassRegistry::~TKestrelDataClassRegistry() = default;

// The first registration under a key wins and a later one is ignored. The entry is given a pointer
// to the class info, which therefore has to outlive it; the function-local static in
// StaticDataClass does.
void TKestrelDataClassRegistry::AddClass(const TKestrelClassInfo& AStorageClass,
                                         const TKestrelDataClassInfo& ADataClass) {
    const QString Key = ClassKey(AStorageClass, ADataClass.GetStorageClassName());
    if (!FClassMap->ContainsKey(Key)) {
        FClassMap->Put(Key, KestrelCreate<TKestrelDataClassRegistryEntry>(&ADataClass));
    }
}

void TKestrelDataClassRegistry::RemoveClass(const TKestrelClassInfo& AStorageClass,
                                            const TKestrelDataClassInfo& ADataClass) {
    FClassMap->Remove(ClassKey(AStorageClass, ADataClass.GetStorageClassName()), true);
}

bool TKestrelDataClassRegistry::ContainsClass(const TKestrelClassInfo& AStorageClass,
                                              const TKestrelDataClassInfo& ADataClass) const {
    return FClassMap->ContainsKey(ClassKey(AStorageClass, ADataClass.GetStorageClassName()));
}

// Looks under exactly the given storage class, not its ancestors, so a derived storage needs
// registrations of its own. Returns null for an unknown name.
TKestrelDataClass TKestrelDataClassRegistry::GetClass(const TKestrelClassInfo& AStorageClass,
                                                      const QString& AClassName) const {
    const auto* Entry = static_cast<const TKestrelDataClassRegistryEntry*>(
        FClassMap->Get(ClassKey(AStorageClass, AClassName)));
    return Entry ? Entry->DataClass() : nullptr;
}

// Built on first use, so static initialisers in other source files can register classes whatever
// order they run in.
TKestrelDataClassRegistry& DataClassRegistry() {
    static TKestrelDataClassRegistry Registry;
    return Registry;
}

// --- TKestrelDataObjectRegistry ---

namespace {

// Grows beyond five eighths full: short probe runs.
constexpr size_t MaxLoadNumerator = 5;
constexpr size_t MaxLoadDenominator = 8;
// Must be a power of two. Capacities grow from it by doubling, and the probing code relies on that
// when it takes a slot index with a mask instead of a division.
constexpr size_t MinCapacity = 16;

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The offsets used are 0 and 8, so the two words cover 16 bytes.
uint64_t GuidWord(const TKestrelGuid& AnID, size_t Offset) {
    uint64_t Word;
    std::memcpy(&Word, AnID.FValue.data() + Offset, sizeof(Word));
    return Word;
}

bool SameGuid(const TKestrelGuid& A, const TKestrelGuid& B) {
    return GuidWord(A, 0) == GuidWord(B, 0) && GuidWord(A, 8) == GuidWord(B, 8);
}

// Finds the smallest doubled capacity that stays within the load limit. For 100 objects, 800 is
// still more than 128 * 5 = 640 but not more than 256 * 5 = 1280, so the result is 256.
size_t CapacityFor(size_t Count) {
    size_t Capacity = MinCapacity;
    while (Count * MaxLoadDenominator > Capacity * MaxLoadNumerator) {
        Capacity *= 2;
    }
    return Capacity;
}

}  // namespace

// Seeded per process like Qt's own hashes, so IDs chosen in a file cannot aim at one probe run.
TKestrelDataObjectRegistry::TKestrelDataObjectRegistry() : FSeed(QHashSeed::globalSeed()) {}

// The slot index uses only the low bits, while multiplying carries differences upwards, so the
// shifts fold the high bits back down. The result depends on the seed and on byte order and must
// not be stored outside the process.
uint64_t TKestrelDataObjectRegistry::HashOf(const TKestrelGuid& AnID) const {
    uint64_t Hash = (GuidWord(AnID, 0) ^ FSeed) * 0x9E3779B97F4A7C15ull;
    Hash = (Hash ^ (Hash >> 32) ^ GuidWord(AnID, 8)) * 0xC2B2AE3D27D4EB4Full;
    return Hash ^ (Hash >> 29);
}

// Returns the slot holding the ID, or the empty slot where it would go. The table must not be
// empty and must have a free slot, or the loop would not end; the load limit sees to the second,
// and callers check FCount or grow the table first.
size_t TKestrelDataObjectRegistry::Probe(const TKestrelGuid& AnID, uint64_t Hash) const {
    const size_t Mask = FSlots.size() - 1;
    size_t Index = static_cast<size_t>(Hash) & Mask;
    // The object is looked at only when the whole hash matches.
    while (FSlots[Index].Object &&
           (FSlots[Index].Hash != Hash || !SameGuid(FSlots[Index].Object->ID(), AnID))) {
        Index = (Index + 1) & Mask;
    }
    return Index;
}

// After the swap Old holds the previous slots and FSlots the new empty ones. The stored hashes are
// used again, so no object is touched, and no IDs are compared since the entries already differ.
// The capacity must be a power of two with room to spare.
void TKestrelDataObjectRegistry::Rehash(size_t Capacity) {
    std::vector<TSlot> Old(Capacity);
    FSlots.swap(Old);
    const size_t Mask = Capacity - 1;
    for (const TSlot& Slot : Old) {
        if (Slot.Object) {
            size_t Index = static_cast<size_t>(Slot.Hash) & Mask;
            while (FSlots[Index].Object) {
                Index = (Index + 1) & Mask;
            }
            FSlots[Index] = Slot;
        }
    }
}

// Makes room for that many more objects at once, sparing repeated rehashing during a large load. A
// negative number counts as zero, since the cast would turn it into a huge size. The table does
// not shrink.
void TKestrelDataObjectRegistry::Reserve(int Additional) {
    const size_t Capacity =
        CapacityFor(static_cast<size_t>(FCount) + static_cast<size_t>(std::max(0, Additional)));
    if (Capacity > FSlots.size()) {
        Rehash(Capacity);
    }
}

void TKestrelDataObjectRegistry::AddObject(TKestrelDataObject* ADataObject) {
    // Grows before probing, because Rehash would invalidate the slot reference taken below. With
    // 16 slots the tenth object still fits, as 80 is not more than 80, and the eleventh doubles
    // the table. An empty table gets its first slots here.
    if ((static_cast<size_t>(FCount) + 1) * MaxLoadDenominator > FSlots.size() * MaxLoadNumerator) {
        Rehash(std::max(MinCapacity, FSlots.size() * 2));
    }
    const uint64_t Hash = HashOf(ADataObject->ID());
    TSlot& Slot = FSlots[Probe(ADataObject->ID(), Hash)];
    // If the ID is already present, the object registered first stays and the count does not
    // change. An ID must not change while its object is registered, because the slot is found
    // again from the ID.
    if (!Slot.Object) {
        Slot = {Hash, ADataObject};
        ++FCount;
    }
}

void TKestrelDataObjectRegistry::RemoveObject(const TKestrelDataObject* ADataObject) {
    if (FCount == 0) {
        return;
    }
    const size_t Mask = FSlots.size() - 1;
    size_t Hole = Probe(ADataObject->ID(), HashOf(ADataObject->ID()));
    if (!FSlots[Hole].Object) {
        return;
    }
    // Moves back every later slot of the run whose home is not between the hole and itself.
    for (size_t Next = (Hole + 1) & Mask; FSlots[Next].Object; Next = (Next + 1) & Mask) {
        const size_t Home = static_cast<size_t>(FSlots[Next].Hash) & Mask;
        // Compares distances around the ring, so a run that wraps past the end works too. With 16
        // slots, hole 15 and next 1, a slot whose home is 14 has distance 3 against 2 and moves
        // back; one whose home is 0 has distance 1 and stays. Leaving a gap instead would end
        // later probes too early.
        if (((Next - Home) & Mask) >= ((Next - Hole) & Mask)) {
            FSlots[Hole] = FSlots[Next];
            Hole = Next;
        }
    }
    FSlots[Hole] = TSlot();
    --FCount;
}

// Forgets the objects without freeing them. No slots are left afterwards, which is why GetObject
// and RemoveObject look at FCount before probing.
void TKestrelDataObjectRegistry::Clear() {
    FSlots = {};
    FCount = 0;
}

bool TKestrelDataObjectRegistry::ContainsObject(const TKestrelDataObject* ADataObject) const {
    return GetObject(ADataObject->ID()) != nullptr;
}

TKestrelDataObject* TKestrelDataObjectRegistry::GetObject(const TKestrelGuid& AnID) const {
    return FCount == 0 ? nullptr : FSlots[Probe(AnID, HashOf(AnID))].Object;
}

int TKestrelDataObjectRegistry::Count() const {
    return FCount;
}

// --- TKestrelDataStorage ---

// Sets a state for the time of one operation and returns to dssNormal however it ends.
class TKestrelDataStorage::TStateScope {
public:
    TStateScope(TKestrelDataStorage& AStorage, TKestrelDataStorageState AState) : FStorage(AStorage) {
        FStorage.FState = AState;
    }
    // The earlier state is not restored, so scopes must not be nested: the end of an inner one
    // would leave the outer operation running as dssNormal.
    ~TStateScope() { FStorage.FState = TKestrelDataStorageState::dssNormal; }
    TStateScope(const TStateScope&) = delete;
    TStateScope& operator=(const TStateScope&) = delete;

private:
    TKestrelDataStorage& FStorage;
};

TKestrelDataStorage::TKestrelDataStorage()
    : FObjectRegistry(std::make_unique<TKestrelDataObjectRegistry>()),
      FObserver(std::make_unique<TKestrelDataObserver>(this)) {}

TKestrelDataStorage::~TKestrelDataStorage() {
    // Reached without BeforeDestruction only when that failed; the placeholders go all the same.
    FreePlaceholders();
    // Comes after the placeholders, since each one still reports its destruction to the observer
    // and the registry.
    FObserver.reset();
    FObjectRegistry.reset();
}

void TKestrelDataStorage::Changed() {
    FModified = true;
}

void TKestrelDataStorage::AfterConstruction() {
    // Asked here, not in the constructor, so that the most derived class answers.
    FFileName = GetDefaultFileName();
    const TStateScope Scope(*this, TKestrelDataStorageState::dssCreating);
    inherited::AfterConstruction();
}

void TKestrelDataStorage::BeforeDestruction() {
    const TStateScope Scope(*this, TKestrelDataStorageState::dssDestroying);
    // The whole tree goes: taking each object out of the registry on its own would visit the
    // registry's table in the IDs' random order, a cache miss per object on a large tree.
    FObjectRegistry->Clear();
    // With the registry empty, RemoveObject returns at once for each object destroyed here. The
    // state stays dssDestroying until the placeholders are gone as well.
    inherited::BeforeDestruction();
    FreePlaceholders();
}

void TKestrelDataStorage::Clear() {
    {
        const TStateScope Scope(*this, TKestrelDataStorageState::dssClearing);
        ClearData();
    }
    // Sent after the inner block, so listeners find the storage back in dssNormal. Loading and
    // saving do the same, and an exception in the block skips the message.
    FObserver->NotifyStorageClear();
}

void TKestrelDataStorage::LoadFromReader(TKestrelDataObjectReader& AReader) {
    // Whatever is read now replaces the tree the kept bytes stood for.
    FLoadedTree.reset();
    {
        const TStateScope Scope(*this, TKestrelDataStorageState::dssLoading);
        ReadData(AReader);
    }
    // Reading fills lists through Add, which marks the storage as modified, so the flag is reset
    // once the data is in. A failed read does not get this far.
    FModified = false;
    FObserver->NotifyStorageLoad();
}

void TKestrelDataStorage::SaveToWriter(TKestrelDataObjectWriter& AWriter) {
    {
        const TStateScope Scope(*this, TKestrelDataStorageState::dssSaving);
        WriteData(AWriter);
    }
    FObserver->NotifyStorageSave();
}

// The index alone is not enough: a list may have adopted the object while it still stands in
// FPlaceholders, and from then on it has a proper owner.
bool TKestrelDataStorage::IsPlaceholder(const TKestrelDataObject* AnObject) const {
    return AnObject->Owner() == this && AnObject->FPlaceholderIndex >= 0;
}

// The object remembers its position in FPlaceholders, so that it can be removed without a search.
// A negative index means it is not listed, and a second call changes nothing.
void TKestrelDataStorage::AddPlaceholder(TKestrelDataObject* AnObject) {
    if (AnObject->FPlaceholderIndex < 0) {
        AnObject->FPlaceholderIndex = static_cast<int>(FPlaceholders.size());
        FPlaceholders.push_back(AnObject);
    }
}

void TKestrelDataStorage::RemovePlaceholder(TKestrelDataObject* AnObject) {
    const int Index = AnObject->FPlaceholderIndex;
    // Another storage's placeholder is not this one's to take out.
    if (Index < 0 || static_cast<size_t>(Index) >= FPlaceholders.size() ||
        FPlaceholders[static_cast<size_t>(Index)] != AnObject) {
        return;
    }
    // Fills the gap with the last entry instead of shifting the rest: removing A from A, B, C
    // leaves C, B, with C now at index 0. The object's own index is reset last, because it may
    // itself be the last entry.
    TKestrelDataObject* Last = FPlaceholders.back();
    FPlaceholders[static_cast<size_t>(Index)] = Last;
    Last->FPlaceholderIndex = Index;
    FPlaceholders.pop_back();
    AnObject->FPlaceholderIndex = -1;
}

// Keeps the state by hand instead of using TStateScope, because it also runs inside the scope of
// BeforeDestruction and has to hand back the state it found.
void TKestrelDataStorage::FreePlaceholders() {
    const auto State = FState;
    FState = TKestrelDataStorageState::dssDestroying;
    while (!FPlaceholders.empty()) {
        TKestrelDataObject* Placeholder = FPlaceholders.back();
        // Unlisted before it is freed, since its destruction calls RemovePlaceholder. With the
        // index at -1 that call returns at once and leaves the vector alone.
        FPlaceholders.pop_back();
        Placeholder->FPlaceholderIndex = -1;
        // One that a list adopted meanwhile is the list's to free.
        if (Placeholder->Owner() == this) {
            TKestrelObjectDeleter()(Placeholder);
        }
    }
    FState = State;
}

// --- TKestrelDataObjectReader ---

namespace {

[[noreturn]] void RaiseReadError(const TKestrelResString& AMessage, std::initializer_list<QVariant> Args) {
    throw EKestrelDataObjectReaderError(FormatResString(AMessage, Args));
}

void CheckFieldClass(const TKestrelClassInfo& AClass, const TKestrelGuid& AnID,
                     const TKestrelClassInfo& AFieldClass) {
    if (!AClass.InheritsFrom(AFieldClass)) {
        RaiseReadError(KestrelDataStorageConsts::SObjectClassMismatch,
                       {AnID.ToString(), AFieldClass.ClassName()});
    }
}

}  // namespace

// The check comes before the count goes up: a constructor that throws runs no destructor, so
// nothing would take the count down again.
TKestrelDataObjectReader::TNesting::TNesting(TKestrelDataObjectReader& AReader) : FReader(AReader) {
    if (FReader.FNesting >= MaxNesting) {
        RaiseReadError(KestrelDataStorageConsts::SNestingTooDeep, {});
    }
    ++FReader.FNesting;
}

// Remembers each class found, so a name that occurs many times in the data is looked up in the
// shared registry once per reader. Failures raise and are not remembered.
TKestrelDataClass TKestrelDataObjectReader::GetDataClass(const QString& AClassName) const {
    if (AClassName.isEmpty()) {
        RaiseReadError(KestrelDataStorageConsts::SNoClassName, {});
    }
    if (const auto Found = FClasses.constFind(AClassName); Found != FClasses.cend()) {
        return *Found;
    }
    TKestrelDataClass AClass = DataClassRegistry().GetClass(FStorage->ClassInfo(), AClassName);
    if (!AClass) {
        RaiseReadError(KestrelDataStorageConsts::SClassNotRegistered, {AClassName});
    }
    FClasses.insert(AClassName, AClass);
    return AClass;
}

// Returns null for an ID not seen yet, which is no error here. A known object must match both the
// class name in the data and the class of the field that is to hold it.
TKestrelDataObject* TKestrelDataObjectReader::FindObject(const QString& AClassName, const TKestrelGuid& AnID,
                                                         const TKestrelClassInfo& AFieldClass) const {
    TKestrelDataObject* Found = FStorage->ObjectRegistry().GetObject(AnID);
    if (Found) {
        // A crafted ID must not make a reference of one class point at an object of another.
        if (Found->StorageClassName() != AClassName) {
            RaiseReadError(KestrelDataStorageConsts::SObjectClassMismatch, {AnID.ToString(), AClassName});
        }
        CheckFieldClass(Found->ClassInfo(), AnID, AFieldClass);
    }
    return Found;
}

// Accepts three cases: nothing found, the object already held in this place, or a placeholder
// waiting for its owner.
TKestrelDataObject* TKestrelDataObjectReader::FindOwnedObject(const QString& AClassName,
                                                              const TKestrelGuid& AnID,
                                                              const TKestrelDataObject* AnObject,
                                                              const TKestrelClassInfo& AFieldClass) const {
    TKestrelDataObject* Found = FindObject(AClassName, AnID, AFieldClass);
    if (Found && Found != AnObject && !FStorage->IsPlaceholder(Found)) {
        // Owned in another place already: a second owner would free it twice.
        RaiseReadError(KestrelDataStorageConsts::SObjectOwnedTwice, {AnID.ToString()});
    }
    return Found;
}

// Both checks come before the object exists, so a failure leaves nothing to free. The new object
// belongs to the storage until a list or another owner adopts it.
TKestrelDataObject* TKestrelDataObjectReader::CreateObject(const TKestrelDataClassInfo& AClass,
                                                           const TKestrelGuid& AnID,
                                                           const TKestrelClassInfo& AFieldClass) const {
    CheckFieldClass(AClass.ClassInfo(), AnID, AFieldClass);
    if (AClass.IsAbstract()) {
        RaiseReadError(KestrelDataStorageConsts::SClassNotRegistered, {AClass.GetStorageClassName()});
    }
    return AClass.Create(FStorage, AnID);
}

// On true the storage no longer frees the object, though it is still its owner. The caller has to
// find it a place or give it back through Abandon.
bool TKestrelDataObjectReader::TakePlaceholder(TKestrelDataObject* AnObject) {
    if (!FStorage->IsPlaceholder(AnObject)) {
        return false;
    }
    FStorage->RemovePlaceholder(AnObject);
    return true;
}

// Undoes a failed read. The placeholder goes back on the storage's list, as references read
// earlier may point to it; if another owner has adopted it by then, it stays with that owner.
void TKestrelDataObjectReader::Abandon(TKestrelDataObject* ACreated, TKestrelDataObject* APlaceholder) {
    KestrelFree(ACreated);
    if (APlaceholder && APlaceholder->Owner() == FStorage) {
        FStorage->AddPlaceholder(APlaceholder);
    }
}

// Handles references that come before their target. The placeholder carries the target's ID, so
// later references find the same object, and FindOwnedObject accepts it once its owner is read.
// One that is never claimed goes in FreePlaceholders. A null AClass means the class is looked up
// by name.
TKestrelDataObject* TKestrelDataObjectReader::ResolveDataObjectRef(const QString& AClassName,
                                                                   TKestrelDataClass AClass,
                                                                   const TKestrelGuid& AnID,
                                                                   const TKestrelClassInfo& AFieldClass) {
    if (TKestrelDataObject* Found = FindObject(AClassName, AnID, AFieldClass)) {
        return Found;
    }
    TKestrelDataObject* Placeholder =
        CreateObject(AClass ? *AClass : *GetDataClass(AClassName), AnID, AFieldClass);
    FStorage->AddPlaceholder(Placeholder);
    return Placeholder;
}

void TKestrelDataObjectReader::AddListItem(TKestrelDataList& AList, TKestrelDataObject* AnItem) {
    try {
        AList.Add(AnItem);
    } catch (...) {
        // An item just read for an owning list belongs to nobody else yet.
        if (AList.ItemOwner() && AnItem && AnItem->Owner() == FStorage) {
            FStorage->AddPlaceholder(AnItem);
        }
        throw;
    }
}

void TKestrelDataObjectReader::RaiseNilProperty() {
    RaiseReadError(KestrelDataStorageConsts::SObjectInstanceNil, {});
}
