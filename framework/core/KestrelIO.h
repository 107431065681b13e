#pragma once

#include "KestrelClasses.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"
#include "KestrelGuid.h"
#include "KestrelStreams.h"
#include "KestrelStringPool.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstring>
#include <memory>
#include <optional>

// Typed values as little-endian bytes. The writer and reader live here rather than in
// KestrelClasses, beside their stream forms, which keeps the class root free of value encodings.

KESTREL_DECLARE_EXCEPTION(EKestrelStreamWriterError, EKestrelException);

// Every Write<Kind> hands its value to Write as whole blocks and raises EKestrelWriterError when
// Write does not take a block whole.
class TKestrelWriter {
public:
    TKestrelWriter() = default;
    virtual ~TKestrelWriter() = default;
    TKestrelWriter(const TKestrelWriter&) = delete;
    TKestrelWriter& operator=(const TKestrelWriter&) = delete;

    virtual void FlushBuffer() {}
    // Returns how many bytes were taken.
    virtual qint64 Write(const void* Buf, qint64 Count) = 0;

    void WriteBoolean(bool Value);
    void WriteChar(char16_t Value);
    void WriteByte(uint8_t Value);
    void WriteShortInt(int8_t Value);
    void WriteWord(uint16_t Value);
    void WriteSmallInt(int16_t Value);
    void WriteLongWord(uint32_t Value);
    void WriteLongInt(int32_t Value);
    void WriteInt64(int64_t Value);
    void WriteSingle(float Value);
    void WriteDouble(double Value);
    void WriteExtended(const TKestrelExtended& Value);
    void WriteComp(TKestrelComp Value);
    void WriteCurrency(TKestrelCurrency Value);
    // Days since 30 December 1899, the fraction being the time of day.
    void WriteDateTime(double Value);
    void WriteGuid(const TKestrelGuid& Value);
    void WriteString(QStringView Value);
    // The text in the ANSI code page.
    void WriteAnsiString(QStringView Value);
    void WriteUtf8String(QStringView Value);
    // The bytes alone, without a length.
    void WriteSignature(QByteArrayView Signature);
    // The list's text, every line followed by CR LF, as one String.
    void WriteStrings(const QStringList& Value);
    // The whole content of the stream, whatever its position.
    void WriteBinary(TKestrelMemoryStream& AStream);
    // No graphic is stored as length 0.
    void WriteGraphic(const TKestrelGraphic* AGraphic);
    void WriteColor(TKestrelColor Value);
    void WriteBrush(const TKestrelBrush& Value);
    void WritePen(const TKestrelPen& Value);
    void WriteFont(const TKestrelFont& Value);
    // Through an object writer made for the call (KestrelPersistence).
    void WriteObject(TKestrelPersistent* AnObject);
    void WriteObjectProperties(TKestrelPersistent* AnObject);

protected:
    void WriteWhole(const void* Buf, qint64 Count);

private:
    void WriteLength(qint64 Length);
    void WriteLengthPrefixed(QByteArrayView Bytes);
    template <class T>
    void WriteLittleEndian(T Value);
};

// Every Read<Kind> asks Read for whole blocks and raises EKestrelReaderError when a block does not
// arrive whole; nothing is skipped or resynchronised.
class TKestrelReader {
public:
    TKestrelReader() = default;
    virtual ~TKestrelReader() = default;
    TKestrelReader(const TKestrelReader&) = delete;
    TKestrelReader& operator=(const TKestrelReader&) = delete;

    virtual bool CanRead() = 0;
    virtual void FlushBuffer() {}
    // Returns how many bytes were delivered.
    virtual qint64 Read(void* Buf, qint64 Count) = 0;
    // The bytes still to come, or -1 when the source cannot tell. A stored length is checked
    // against it before memory is reserved; without it, memory grows only with what arrives.
    virtual qint64 BytesLeft() { return -1; }

    bool ReadBoolean();
    char16_t ReadChar();
    uint8_t ReadByte();
    int8_t ReadShortInt();
    uint16_t ReadWord();
    int16_t ReadSmallInt();
    uint32_t ReadLongWord();
    int32_t ReadLongInt();
    int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    TKestrelExtended ReadExtended();
    TKestrelComp ReadComp();
    TKestrelCurrency ReadCurrency();
    double ReadDateTime();
    TKestrelGuid ReadGuid();
    // A stored length of 0 or less is the empty string.
    QString ReadString();
    // ReadString for a text that is likely one of Known (such as a class name, stored again and
    // again): the equal entry is returned, shared, and its index put in Index; otherwise Index is -1.
    QString ReadKnownString(const QStringList& Known, qsizetype& Index);
    // ReadString for a text that may repeat: a short one comes from the pool, shared.
    QString ReadString(TKestrelStringPool& Pool);
    QString ReadAnsiString();
    QString ReadUtf8String();
    // Reads as many bytes as the signature has; whether they are equal to it.
    bool ReadSignature(QByteArrayView Signature);
    // Sets the list's text: lines end at CR LF, LF or CR.
    void ReadStrings(QStringList& Value);
    std::unique_ptr<TKestrelMemoryStream> ReadBinary();
    // A graphic of the given class, or none when the stored length is 0.
    std::optional<TKestrelGraphic> ReadGraphic(const QString& GraphicClass);
    TKestrelColor ReadColor();
    TKestrelBrush ReadBrush();
    TKestrelPen ReadPen();
    TKestrelFont ReadFont();
    // Through an object reader made for the call (KestrelPersistence); the object is owned by the
    // caller. ReadObjectProperties needs an existing object.
    TKestrelPersistent* ReadObject();
    void ReadObjectProperties(TKestrelPersistent* AnObject);

protected:
    // Takes the bytes from the window when they are there, else asks Read.
    void ReadWhole(void* Buf, qint64 Count) {
        if (Count > 0 && Count <= FWindowEnd - FWindow) {
            std::memcpy(Buf, FWindow, static_cast<size_t>(Count));
            FWindow += Count;
            return;
        }
        ReadWholeSlowly(Buf, Count);  // nothing to do for no bytes
    }

    // Bytes a subclass holds at hand, read without a call: every value of a file read from memory
    // passes here, so the common case must not cost a virtual call.
    const char* FWindow = nullptr;
    const char* FWindowEnd = nullptr;

private:
    void ReadWholeSlowly(void* Buf, qint64 Count);
    // The length of a length-prefixed value; negative lengths give 0.
    qint64 ReadLength();
    // Length UTF-16 units, little-endian.
    QString ReadUtf16(qint64 Length);
    // The same into Text, when Length fits into it; false (nothing read) otherwise.
    template <size_t N>
    bool ReadShortUtf16(qint64 Length, std::array<char16_t, N>& Text);
    // Count bytes or UTF-16 units, checked against the bytes left before anything is reserved.
    template <class TBlock>
    TBlock ReadBlock(qint64 Count);
    template <class T>
    T ReadLittleEndian();
};

// A writer on a stream it does not own. With a buffer the bytes reach the stream in buffer-sized
// writes; without one (size 0 or less) every call goes straight to the stream.
class TKestrelStreamWriter : public TKestrelWriter {
public:
    TKestrelStreamWriter(TKestrelStream& AStream, qint64 ABufferSize);
    // Writes what is pending; a failure here cannot be reported, so call FlushBuffer first
    // wherever a failed write matters.
    ~TKestrelStreamWriter() override;

    qint64 Write(const void* Buf, qint64 Count) override;
    // Writes the pending bytes; raises EKestrelStreamWriterError when the stream takes fewer.
    void FlushBuffer() override;

    qint64 Position();
    // Writes what is pending, then positions the stream.
    void SetPosition(qint64 Value);
    TKestrelStream& BaseStream() const { return FStream; }

private:
    QByteArray FBuffer;
    qint64 FBufSize;
    qint64 FBufPos = 0;
    TKestrelStream& FStream;
};

// A reader on a stream it does not own. Bytes the stream holds in memory are read where they lie
// (see TKestrelStream::ReadInPlace), so such a stream must not be written while the reader reads;
// otherwise a buffer makes the stream be read in buffer-sized reads. When the reader goes, the
// stream is moved back to where the reader's caller stopped.
class TKestrelStreamReader : public TKestrelReader {
public:
    TKestrelStreamReader(TKestrelStream& AStream, qint64 ABufferSize);
    ~TKestrelStreamReader() override;

    bool CanRead() override { return Available(1); }
    // Whether at least Count bytes are left after Position.
    bool Available(qint64 Count);
    qint64 Read(void* Buf, qint64 Count) override;
    // Positions the stream at Position and discards the buffer.
    void FlushBuffer() override;
    // A stream reporting a negative size cannot tell.
    qint64 BytesLeft() override;

    qint64 Position();
    void SetPosition(qint64 Value);
    TKestrelStream& BaseStream() const { return FStream; }

private:
    qint64 Unread() const { return FWindowEnd - FWindow; }
    // A new window: the stream's bytes in place, else a buffer's worth; false when none came.
    bool Refill(qint64 MinCount);

    QByteArray FBuffer;  // made at the first refill that needs it
    qint64 FBufSize;
    bool FInPlace = true;  // whether the stream may still hand out bytes in place
    TKestrelStream& FStream;
};
