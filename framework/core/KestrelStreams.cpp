/*
 * Implements whole transfers and chunked copying on top of a stream's virtual Read, Write and
 * Seek, and a stream that keeps its bytes in one memory block. The block's length is the capacity,
 * while a separate size marks how much is in use and a position, which may lie outside that range,
 * says where the next transfer starts. Whole blocks can be adopted, extracted or viewed in place
 * to avoid copying.
 */
#include "KestrelStreams.h"

#include "KestrelClasses.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

QByteArrayView TKestrelStream::ReadInPlace(qint64) {
    return {};
}

// Measures by seeking to the end and back, so a stream relying on this version must be seekable.
qint64 TKestrelStream::GetSize() {
    const qint64 Position = GetPosition();
    const qint64 Size = Seek(0, TKestrelSeekOrigin::soEnd);
    Seek(Position, TKestrelSeekOrigin::soBeginning);
    return Size;
}

void TKestrelStream::ReadBuffer(void* Buffer, qint64 Count) {
    // One call to Read must deliver everything: a partial result raises and is not retried.
    if (Count > 0 && Read(Buffer, Count) != Count) {
        RaiseReaderError();
    }
}

void TKestrelStream::WriteBuffer(const void* Buffer, qint64 Count) {
    if (Count > 0 && Write(Buffer, Count) != Count) {
        RaiseWriterError();
    }
}

void TKestrelStream::WriteBytes(QByteArray Data) {
    WriteBuffer(Data.constData(), Data.size());
}

qint64 TKestrelStream::CopyFrom(TKestrelStream& Source, qint64 Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray Chunk(static_cast<qsizetype>(std::min(Count, ChunkSize)), Qt::Uninitialized);
    qint64 Copied = 0;
    while (Copied < Count) {
        // The last chunk is the remainder: 150000 bytes go as 65536, 65536 and 18928. If the
        // source runs short, chunks already written stay written.
        const qint64 N = std::min(Count - Copied, ChunkSize);
        Source.ReadBuffer(Chunk.data(), N);
        WriteBuffer(Chunk.constData(), N);
        Copied += N;
    }
    return Copied;
}

TKestrelMemoryStream::TKestrelMemoryStream(qint64 ASize) {
    SetSize(ASize);
}

TKestrelMemoryStream::TKestrelMemoryStream(qint64 ASize, qint64 ACapacity) {
    // Reserving first lets SetSize fit into the block; a capacity below ASize is raised there.
    SetCapacity(ACapacity);
    SetSize(ASize);
}

// FSize is read from the block after the move, which relies on FData being declared before it.
TKestrelMemoryStream::TKestrelMemoryStream(QByteArray AData) : FData(std::move(AData)), FSize(FData.size()) {}

// A derived stream may read differently, so only this very class reads in place.
QByteArrayView TKestrelMemoryStream::ReadInPlace(qint64) {
    if (typeid(*this) != typeid(TKestrelMemoryStream) || FPosition < 0 || FPosition >= FSize) {
        return {};
    }
    const QByteArrayView Bytes(FData.constData() + FPosition, FSize - FPosition);
    FPosition = FSize;
    return Bytes;
}

qint64 TKestrelMemoryStream::Read(void* Buffer, qint64 Count) {
    if (FPosition < 0) {
        return 0;  // a position before the start has nothing to read
    }
    // With size 10 and position 7, a request for 5 gives 3; a position past the end gives 0.
    const qint64 N = std::clamp<qint64>(FSize - FPosition, 0, std::max<qint64>(Count, 0));
    if (N > 0) {
        std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(N));
        FPosition += N;
    }
    return N;
}

qint64 TKestrelMemoryStream::Write(const void* Buffer, qint64 Count) {
    if (Count <= 0 || FPosition < 0) {
        return 0;
    }
    const qint64 End = FPosition + Count;
    if (End > FSize) {
        if (End > Capacity()) {
            // Geometric growth keeps writing a large document linear.
            SetCapacity(std::max(End, Capacity() + Capacity() / 2));
        }
        FSize = End;
    }
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = End;
    return Count;
}

qint64 TKestrelMemoryStream::Seek(qint64 Offset, TKestrelSeekOrigin Origin) {
    switch (Origin) {
        case TKestrelSeekOrigin::soBeginning:
            FPosition = Offset;
            break;
        case TKestrelSeekOrigin::soCurrent:
            FPosition += Offset;
            break;
        case TKestrelSeekOrigin::soEnd:
            FPosition = FSize + Offset;
            break;
    }
    return FPosition;
}

void TKestrelMemoryStream::SetSize(qint64 NewSize) {
    NewSize = std::max<qint64>(NewSize, 0);
    if (NewSize > Capacity()) {
        SetCapacity(NewSize);
    }
    FSize = NewSize;
    // Shrinking from 100 to 40 pulls a position of 70 back to 40; the block keeps its capacity.
    FPosition = std::min(FPosition, FSize);
}

void TKestrelMemoryStream::SetCapacity(qint64 NewCapacity) {
    // Capacity can't drop below the size, so bytes in use survive.
    NewCapacity = std::max(NewCapacity, FSize);
    const qsizetype Old = FData.size();
    FData.resize(static_cast<qsizetype>(NewCapacity));
    if (FData.size() > Old) {
        // Bytes beyond the written ones read as zero, whatever the allocator left there.
        std::memset(FData.data() + Old, 0, static_cast<size_t>(FData.size() - Old));
    }
}

void TKestrelMemoryStream::WriteBytes(QByteArray Data) {
    // Adopting replaces the whole block, so it needs an empty stream at position 0; a derived
    // class goes through its own Write instead.
    if (FSize != 0 || FPosition != 0 || typeid(*this) != typeid(TKestrelMemoryStream)) {
        TKestrelStream::WriteBytes(std::move(Data));
        return;
    }
    FData = std::move(Data);
    FSize = FData.size();
    FPosition = FSize;
}

QByteArray TKestrelMemoryStream::Extract() {
    // Cuts off spare capacity, so the caller's block holds just the bytes in use.
    FData.truncate(static_cast<qsizetype>(FSize));
    QByteArray Block = std::move(FData);
    FData = QByteArray();
    FSize = 0;
    FPosition = 0;
    return Block;
}

void TKestrelMemoryStream::Zero() {
    // Covers spare capacity too; size and position stay.
    FData.fill('\0');
}

void TKestrelMemoryStream::Clear() {
    FData = QByteArray();
    FSize = 0;
    FPosition = 0;
}
