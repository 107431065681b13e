/*
 * Implements the base behaviour of framework objects: class lookup, freeing, default comparison
 * and storage. A persistent object is stored by wrapping the target stream in a stream writer and
 * that in an object writer, which calls back into WriteProperties; loading mirrors this with
 * readers. Clone joins the two through a memory stream, and the zip variants put a zlib stream in
 * between.
 */
#include "KestrelClasses.h"

#include "KestrelConsts.h"
#include "KestrelIO.h"
#include "KestrelPersistence.h"
#include "KestrelZLib.h"

#include <cstdint>

bool TKestrelClassInfo::InheritsFrom(const TKestrelClassInfo& Ancestor) const {
    for (const TKestrelClassInfo* Info = this; Info; Info = Info->Parent) {
        // Class references are compared by address, which works because StaticClassInfo keeps one
        // static instance per class. A class counts as its own ancestor.
        if (Info == &Ancestor) {
            return true;
        }
    }
    return false;
}

void KestrelFree(TKestrelObject* Object) {
    if (!Object) {
        return;
    }
    // Runs while the object is still whole, so virtual calls reach the most derived class. If it
    // throws, the delete is not reached.
    Object->BeforeDestruction();
    delete Object;
}

void TKestrelObjectDeleter::operator()(TKestrelObject* Object) const noexcept {
    try {
        KestrelFree(Object);
    } catch (...) {
        // Destructors never throw: an owner going away still frees what it owns.
        delete Object;
    }
}

const TKestrelClassInfo& TKestrelObject::StaticClassInfo() {
    static const TKestrelClassInfo Info{"TKestrelObject", nullptr,
                                        KestrelDetail::FactoryOf<TKestrelObject>()};
    return Info;
}

void TKestrelObject::Assign(const TKestrelObject*) {
    throw EKestrelAssignError(LoadResString(KestrelConsts::SAssignError));
}

int TKestrelObject::Compare(const TKestrelObject*) const {
    return 0;
}

bool TKestrelObject::Equals(const TKestrelObject* AnObject) const {
    return AnObject == this;
}

int TKestrelObject::GetHashCode() const {
    const auto Address = reinterpret_cast<uintptr_t>(this);
    // Folds the upper half of the address into the lower: 00007F1234567890 gives 34560782.
    return static_cast<int>(static_cast<uint32_t>(Address ^ (Address >> 32)));
}

TKestrelObject* TKestrelObject::NewInstance() const {
    const auto Create = ClassInfo().Create;
    return Create ? Create() : nullptr;
}

void TKestrelPersistent::ReadProperties(TKestrelObjectReader& Reader) {
    Reader.ReadPublishedProperties(*this);
}

void TKestrelPersistent::WriteProperties(TKestrelObjectWriter& Writer) {
    Writer.WritePublishedProperties(*this);
}

TKestrelOwned<TKestrelPersistent> TKestrelPersistent::Clone() {
    TKestrelMemoryStream Stream;
    {
        // The writer is gone before the stream is rewound, so anything it still writes on
        // destruction lands behind the object data and not at position 0.
        TKestrelStreamWriter Writer(Stream, 0);
        TKestrelObjectWriter(Writer).WriteObject(this);
    }
    Stream.SetPosition(0);
    TKestrelStreamReader Reader(Stream, 0);
    return TKestrelOwned<TKestrelPersistent>(TKestrelObjectReader(Reader).ReadObject());
}

namespace {

constexpr qint64 PersistentBufferSize = 4096;

}  // namespace

void TKestrelPersistent::SaveToStream(TKestrelStream& AStream) {
    TKestrelStreamWriter Writer(AStream, PersistentBufferSize);
    TKestrelObjectWriter(Writer).WriteRootProperties(*this);
    // Explicitly, so that a failed write is reported rather than lost in the destructor.
    Writer.FlushBuffer();
}

void TKestrelPersistent::LoadFromStream(TKestrelStream& AStream) {
    TKestrelStreamReader Reader(AStream, PersistentBufferSize);
    TKestrelObjectReader(Reader).ReadRootProperties(*this);
}

void TKestrelPersistent::SaveToZipStream(TKestrelStream& AStream) {
    TKestrelZCompressionStream Zip(AStream, TKestrelZCompressionStream::DefaultCompression);
    {
        TKestrelStreamWriter Writer(Zip, 0);
        TKestrelObjectWriter(Writer).WriteRootProperties(*this);
    }
    // Ends the compressed data only after the writer's block has closed, so its last bytes are
    // still compressed.
    Zip.Finish();
}

void TKestrelPersistent::LoadFromZipStream(TKestrelStream& AStream) {
    TKestrelZDecompressionStream Zip(AStream);
    TKestrelStreamReader Reader(Zip, 0);
    TKestrelObjectReader(Reader).ReadRootProperties(*this);
}

TKestrelStaticClass::TKestrelStaticClass(const char* AClassName) {
    throw EKestrelStaticClassError(QString::fromLatin1(AClassName));
}

void RaiseWriterError() {
    throw EKestrelWriterError(LoadResString(KestrelConsts::SWriteError));
}

void RaiseReaderError() {
    throw EKestrelReaderError(LoadResString(KestrelConsts::SReadError));
}

void RaiseInvalidCast() {
    throw EInvalidCast(LoadResString(KestrelConsts::SInvalidCast));
}
