#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

enum class TKestrelSeekOrigin { soBeginning, soCurrent, soEnd };

// The abstract byte stream every reader and writer of the framework works on.
class TKestrelStream {
public:
    TKestrelStream() = default;
    virtual ~TKestrelStream() = default;
    TKestrelStream(const TKestrelStream&) = delete;
    TKestrelStream& operator=(const TKestrelStream&) = delete;

    // Moves up to Count bytes; returns how many were moved.
    virtual qint64 Read(void* Buffer, qint64 Count) = 0;
    virtual qint64 Write(const void* Buffer, qint64 Count) = 0;
    // Returns the new position.
    virtual qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) = 0;
    virtual qint64 GetSize();
    virtual void SetSize(qint64 NewSize) = 0;
    // The bytes from the position on that the stream holds in memory, handed out where they lie
    // (at least MinCount when there are that many): the position moves past them as if they had
    // been read, and they stay valid until the stream is next read or written. None when the
    // stream keeps no such bytes; a class whose reading differs from its base's hands out none.
    virtual QByteArrayView ReadInPlace(qint64 MinCount);

    qint64 GetPosition() { return Seek(0, TKestrelSeekOrigin::soCurrent); }
    void SetPosition(qint64 Position) { Seek(Position, TKestrelSeekOrigin::soBeginning); }

    // Whole transfers: a short read raises EKestrelReaderError, a short write EKestrelWriterError.
    void ReadBuffer(void* Buffer, qint64 Count);
    void WriteBuffer(const void* Buffer, qint64 Count);
    // WriteBuffer of all of Data; a stream that can take the block over instead of copying it does.
    virtual void WriteBytes(QByteArray Data);
    // Copies Count bytes from the source's position; Count 0 copies the whole source from its start.
    qint64 CopyFrom(TKestrelStream& Source, qint64 Count);
};

// A stream in memory, growing as it is written.
class TKestrelMemoryStream : public TKestrelStream {
public:
    TKestrelMemoryStream() = default;
    explicit TKestrelMemoryStream(qint64 ASize);
    TKestrelMemoryStream(qint64 ASize, qint64 ACapacity);
    explicit TKestrelMemoryStream(QByteArray AData);

    qint64 Read(void* Buffer, qint64 Count) override;
    qint64 Write(const void* Buffer, qint64 Count) override;
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) override;
    qint64 GetSize() override { return FSize; }
    void SetSize(qint64 NewSize) override;
    QByteArrayView ReadInPlace(qint64 MinCount) override;
    // An empty stream takes the block over: a document rendered whole is not held twice.
    void WriteBytes(QByteArray Data) override;

    qint64 Capacity() const { return FData.size(); }
    void SetCapacity(qint64 NewCapacity);
    char* Memory() { return FData.data(); }
    const char* Memory() const { return FData.constData(); }
    // The bytes in use, without copying while the stream is unchanged.
    QByteArray Bytes() const { return FData.left(FSize); }

    // Hands the memory block to the caller and leaves the stream empty.
    QByteArray Extract();
    // Fills the whole block with zero bytes.
    void Zero();
    void Clear();

private:
    QByteArray FData;  // the block; its size is the capacity
    qint64 FSize = 0;
    qint64 FPosition = 0;
};
