/*
 * Implements two lists of object references, one in a contiguous block and one as a ring of nodes,
 * each walked and edited through an iterator that sits between two items. Both lists destroy their
 * remaining items only when they own them. Removal takes an item out first and frees it second,
 * and puts it back if freeing raises. An iterator tracks its own position, so a change made to the
 * list by other means while it is in use is not noticed by it.
 */
#include "KestrelLists.h"

#include "KestrelConsts.h"

#include <algorithm>
#include <utility>

// --- TKestrelArrayList ---

TKestrelArrayList::~TKestrelArrayList() {
    if (ItemOwner()) {
        for (int I = FCount - 1; I >= 0; --I) {
            FreeQuietly(FItems[I]);
        }
    }
}

void TKestrelArrayList::SetCapacity(int NewCapacity) {
    if (NewCapacity < FCount || NewCapacity > MaxListSize) {
        throw EKestrelCollectionError(FormatResString(KestrelConsts::SListCapacityError, {NewCapacity}));
    }
    if (NewCapacity == FCapacity) {
        return;
    }
    // The new block is filled before it replaces the old one, so a failed allocation leaves the
    // list as it was. Capacity 0 leaves FItems null.
    std::unique_ptr<TKestrelObject*[]> Items;
    if (NewCapacity > 0) {
        Items = std::make_unique<TKestrelObject*[]>(static_cast<size_t>(NewCapacity));
        std::copy(FItems.get(), FItems.get() + FCount, Items.get());
    }
    FItems = std::move(Items);
    FCapacity = NewCapacity;
}

void TKestrelArrayList::Grow() {
    // Starting empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95. A step beyond MaxListSize
    // raises in SetCapacity before anything moves.
    const int Delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
    SetCapacity(FCapacity + Delta);
}

void TKestrelArrayList::Clear(bool FreeObjects) {
    // Taking the last item each time means nothing has to shift. If freeing one raises, that item
    // and those before it stay in the list and the block is kept.
    for (int I = FCount - 1; I >= 0; --I) {
        Delete(I, FreeObjects);
    }
    SetCapacity(0);
}

TKestrelObject* TKestrelArrayList::GetItem(int Index) const {
    CheckIndex(Index);
    return FItems[Index];
}

void TKestrelArrayList::SetItem(int Index, TKestrelObject* AnItem) {
    CheckIndex(Index);
    FItems[Index] = AnItem;
}

std::unique_ptr<TKestrelAbstractListIterator> TKestrelArrayList::CreateListIterator(int Index) {
    CheckIndex(Index, true);
    return std::make_unique<TKestrelListIterator>(*this, Index);
}

void TKestrelArrayList::PlaceAt(int Index, TKestrelObject* AnItem) {
    // Needs a spare slot at FCount. The copy runs backward because the ranges overlap: with A, B,
    // C and Index 1, C moves to slot 3, then B to slot 2, and slot 1 takes the new item.
    std::copy_backward(FItems.get() + Index, FItems.get() + FCount, FItems.get() + FCount + 1);
    FItems[Index] = AnItem;
    ++FCount;
}

void TKestrelArrayList::Insert(int Index, TKestrelObject* AnItem) {
    CheckIndex(Index, true);
    if (FCount == FCapacity) {
        Grow();
    }
    PlaceAt(Index, AnItem);
}

TKestrelObject* TKestrelArrayList::Delete(int Index, bool FreeObject) {
    CheckIndex(Index);
    TKestrelObject* Item = FItems[Index];
    // The gap is closed before the item is freed, so code run by its destructor no longer finds it
    // here. The slot this leaves spare lets the handler below put the item back without growing.
    std::copy(FItems.get() + Index + 1, FItems.get() + FCount, FItems.get() + Index);
    --FCount;
    if (!FreeObject) {
        return Item;
    }
    try {
        KestrelFree(Item);
    } catch (...) {
        PlaceAt(Index, Item);
        throw;
    }
    return nullptr;
}

void TKestrelArrayList::Exchange(int FirstIndex, int SecondIndex) {
    // Equal indices change nothing and are not range-checked.
    if (FirstIndex == SecondIndex) {
        return;
    }
    CheckIndex(FirstIndex);
    CheckIndex(SecondIndex);
    std::swap(FItems[FirstIndex], FItems[SecondIndex]);
}

int TKestrelArrayList::IndexOf(const TKestrelObject* AnItem) const {
    for (int I = 0; I < FCount; ++I) {
        if (Matches(AnItem, FItems[I])) {
            return I;
        }
    }
    return -1;
}

int TKestrelArrayList::LastIndexOf(const TKestrelObject* AnItem) const {
    for (int I = FCount - 1; I >= 0; --I) {
        if (Matches(AnItem, FItems[I])) {
            return I;
        }
    }
    return -1;
}

// --- TKestrelListIterator ---

TKestrelObject* TKestrelListIterator::Next() {
    // Fetched before the position moves, so the index error at the end leaves the iterator
    // unchanged.
    TKestrelObject* Item = FList.GetItem(FNextIndex);
    FLastIndex = FNextIndex++;
    return Item;
}

TKestrelObject* TKestrelListIterator::Previous() {
    TKestrelObject* Item = FList.GetItem(FNextIndex - 1);
    // Both indices now name the returned item, which is how Remove recognises a backward step.
    FLastIndex = --FNextIndex;
    return Item;
}

TKestrelObject* TKestrelListIterator::Remove(bool FreeObject) {
    TKestrelObject* Result = FList.Delete(FLastIndex, FreeObject);
    // After Next returned item 2 the position is 3 and must drop to 2, because the later items
    // moved down. After Previous both are equal and the position already names the following item.
    if (FLastIndex < FNextIndex) {
        --FNextIndex;
    }
    FLastIndex = -1;
    return Result;
}

void TKestrelListIterator::Add(TKestrelObject* AnItem) {
    FList.Insert(FNextIndex, AnItem);
    ++FNextIndex;
    // The insertion may have shifted the last returned item, so its index no longer counts.
    // Previous would now return the new item.
    FLastIndex = -1;
}

// --- TKestrelLinkedList ---

namespace {

[[noreturn]] void RaiseElementNotFound() {
    throw EKestrelCollectionError(LoadResString(KestrelConsts::SElementNotFound));
}

}  // namespace

TKestrelLinkedList::TKestrelLinkedList(bool IsItemOwner) : TKestrelAbstractSequencedList(IsItemOwner) {
    // An empty ring is the sentinel linked to itself, so linking and unlinking never meet a null
    // neighbour.
    FHeader.Next = &FHeader;
    FHeader.Prev = &FHeader;
}

TKestrelLinkedList::~TKestrelLinkedList() {
    TNode* Node = FHeader.Next;
    while (Node != &FHeader) {
        TNode* Next = Node->Next;
        if (ItemOwner()) {
            FreeQuietly(Node->Data);
        }
        delete Node;
        Node = Next;
    }
}

std::unique_ptr<TKestrelAbstractListIterator> TKestrelLinkedList::CreateListIterator(int Index) {
    CheckIndex(Index, true);
    return std::make_unique<TKestrelLinkedListIterator>(*this, Index);
}

TKestrelLinkedList::TNode* TKestrelLinkedList::NodeAt(int Index) {
    TNode* Node = &FHeader;
    // Both walks start at the sentinel. With 5 items, Index 1 takes two steps forward, Index 4 one
    // step back, and Index 5 none, which yields the sentinel.
    if (Index < FCount / 2) {
        for (int I = 0; I <= Index; ++I) {
            Node = Node->Next;
        }
    } else {
        for (int I = FCount; I > Index; --I) {
            Node = Node->Prev;
        }
    }
    return Node;
}

TKestrelLinkedList::TNode* TKestrelLinkedList::LinkBefore(TNode* Successor, TKestrelObject* AnItem) {
    // The node gets its own links first, then Relink points the neighbours at it. With the
    // sentinel as Successor this appends.
    TNode* Node = new TNode{AnItem, Successor, Successor->Prev};
    Relink(Node);
    return Node;
}

void TKestrelLinkedList::Unlink(TNode* Node) {
    Node->Prev->Next = Node->Next;
    Node->Next->Prev = Node->Prev;
    --FCount;
}

void TKestrelLinkedList::Relink(TNode* Node) {
    Node->Prev->Next = Node;
    Node->Next->Prev = Node;
    ++FCount;
}

// --- TKestrelLinkedListIterator ---

TKestrelLinkedListIterator::TKestrelLinkedListIterator(TKestrelLinkedList& AList, int Index)
    : FLinkedList(AList), FNextIndex(Index), FNextNode(AList.NodeAt(Index)) {}

TKestrelObject* TKestrelLinkedListIterator::Next() {
    // Without this check the ring would hand out the sentinel as if it were an item.
    if (!HasNext()) {
        RaiseElementNotFound();
    }
    FLastReturnedNode = FNextNode;
    FNextNode = FNextNode->Next;
    ++FNextIndex;
    return FLastReturnedNode->Data;
}

TKestrelObject* TKestrelLinkedListIterator::Previous() {
    if (!HasPrevious()) {
        RaiseElementNotFound();
    }
    FNextNode = FNextNode->Prev;
    FLastReturnedNode = FNextNode;
    --FNextIndex;
    return FLastReturnedNode->Data;
}

TKestrelObject* TKestrelLinkedListIterator::Remove(bool FreeObject) {
    if (!FLastReturnedNode) {
        throw EKestrelCollectionError(LoadResString(KestrelConsts::SIllegalCall));
    }
    TKestrelLinkedList::TNode* Node = FLastReturnedNode;
    TKestrelObject* Item = Node->Data;
    // The node outlives the unlinking until freeing has succeeded, so Relink can restore it; the
    // iterator's own fields change only after that.
    FLinkedList.Unlink(Node);
    if (FreeObject) {
        try {
            KestrelFree(Item);
        } catch (...) {
            FLinkedList.Relink(Node);
            throw;
        }
        Item = nullptr;
    }
    if (FNextNode == Node) {
        FNextNode = Node->Next;  // after a Previous the position stays
    } else {
        --FNextIndex;
    }
    FLastReturnedNode = nullptr;
    delete Node;
    return Item;
}

void TKestrelLinkedListIterator::Add(TKestrelObject* AnItem) {
    // FNextNode stays the same and the new item lies before it, so repeated calls insert in call
    // order.
    FLinkedList.LinkBefore(FNextNode, AnItem);
    ++FNextIndex;
    FLastReturnedNode = nullptr;
}
