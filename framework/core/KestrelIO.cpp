/*
 * Turns typed values into little-endian bytes and back, over streams that buffer the bytes or, on
 * reading, lend them in place. The typed writers reduce their values to a few fixed-size integers,
 * raw byte blocks and length-prefixed blocks, which pass through WriteWhole to the virtual Write;
 * the readers mirror this through ReadWhole, which takes from the window before it asks the
 * virtual Read. No type tags or field names are stored, so a reader must ask for the same kinds in
 * the same order as they were written. The stream forms run ahead of or behind their stream, so
 * Position corrects for the bytes held, and whoever uses the stream directly in between has to
 * call FlushBuffer first.
 */
#include "KestrelIO.h"

#include "KestrelCodePage.h"
#include "KestrelConsts.h"
#include "KestrelPersistence.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Stored after each line by WriteStrings; SplitLines takes the pair as a single break, so lists
// survive the round trip.
const QString LineBreak = QStringLiteral("\r\n");

// Splits a text into lines as a string list takes its text: a line ends at CR LF, LF or CR,
// and a break at the very end opens no further line.
QStringList SplitLines(QStringView Text) {
    // An empty text gives no lines at all, and "a\r\n\nb" gives "a", "" and "b": the first break
    // takes both CR and LF, the second LF alone.
    QStringList Lines;
    qsizetype Start = 0;
    while (Start < Text.size()) {
        qsizetype End = Start;
        while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n') {
            ++End;
        }
        Lines.append(Text.mid(Start, End - Start).toString());
        // CR is tested before LF so that CR LF counts once. In the order LF CR the two end two
        // lines, the second one empty.
        if (End < Text.size() && Text[End] == u'\r') {
            ++End;
        }
        if (End < Text.size() && Text[End] == u'\n') {
            ++End;
        }
        Start = End;
    }
    return Lines;
}

}  // namespace

// ---- TKestrelWriter

void TKestrelWriter::WriteWhole(const void* Buf, qint64 Count) {
    // A short write is not retried or undone: the bytes already taken stay in the target when the
    // error is raised.
    if (Write(Buf, Count) != Count) {
        RaiseWriterError();
    }
}

// The bytes are laid out by value, not by the machine's memory order: the word 0x1234 is stored as
// 34 12 everywhere.
template <class T>
void TKestrelWriter::WriteLittleEndian(T Value) {
    uchar Bytes[sizeof(T)];
    qToLittleEndian(Value, Bytes);
    WriteWhole(Bytes, sizeof(T));
}

// A length the format's LongInt cannot hold cannot be stored at all.
void TKestrelWriter::WriteLength(qint64 Length) {
    // Tested before the prefix goes out, so a value that is too long leaves no bytes of its own
    // behind.
    if (Length > std::numeric_limits<int32_t>::max()) {
        RaiseWriterError();
    }
    WriteLongInt(static_cast<int32_t>(Length));
}

// Stores exactly 0 or 1, while ReadBoolean accepts every nonzero byte as true.
void TKestrelWriter::WriteBoolean(bool Value) {
    WriteByte(Value ? 1 : 0);
}
void TKestrelWriter::WriteChar(char16_t Value) {
    WriteLittleEndian<quint16>(Value);
}
void TKestrelWriter::WriteByte(uint8_t Value) {
    WriteWhole(&Value, 1);
}
void TKestrelWriter::WriteShortInt(int8_t Value) {
    WriteByte(static_cast<uint8_t>(Value));
}
void TKestrelWriter::WriteWord(uint16_t Value) {
    WriteLittleEndian<quint16>(Value);
}
void TKestrelWriter::WriteSmallInt(int16_t Value) {
    WriteLittleEndian<qint16>(Value);
}
void TKestrelWriter::WriteLongWord(uint32_t Value) {
    WriteLittleEndian<quint32>(Value);
}
void TKestrelWriter::WriteLongInt(int32_t Value) {
    WriteLittleEndian<qint32>(Value);
}
void TKestrelWriter::WriteInt64(int64_t Value) {
    WriteLittleEndian<qint64>(Value);
}
// The bit pattern is stored as an integer, so no rounding takes place and negative zero or a NaN
// keeps its bits. 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
void TKestrelWriter::WriteSingle(float Value) {
    WriteLongWord(std::bit_cast<uint32_t>(Value));
}
void TKestrelWriter::WriteDouble(double Value) {
    WriteInt64(std::bit_cast<int64_t>(Value));
}
// The bytes go out in the order FBytes holds them, with no swap here; ReadExtended fills the same
// array the same way.
void TKestrelWriter::WriteExtended(const TKestrelExtended& Value) {
    WriteWhole(Value.FBytes.data(), Value.FBytes.size());
}
void TKestrelWriter::WriteComp(TKestrelComp Value) {
    WriteInt64(Value);
}
void TKestrelWriter::WriteCurrency(TKestrelCurrency Value) {
    WriteInt64(Value.Value);
}
void TKestrelWriter::WriteDateTime(double Value) {
    WriteDouble(Value);
}
void TKestrelWriter::WriteGuid(const TKestrelGuid& Value) {
    WriteWhole(Value.FValue.data(), Value.FValue.size());
}

// The prefix counts UTF-16 units, not bytes: "ab" is stored as 02 00 00 00 61 00 62 00. An empty
// text is the prefix alone.
void TKestrelWriter::WriteString(QStringView Value) {
    WriteLength(Value.size());
    if (Value.isEmpty()) {
        return;
    }
    // On a little-endian machine the text in memory already has the stored layout and is written
    // without a copy; elsewhere a swapped copy is needed.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        WriteWhole(Value.utf16(), 2 * Value.size());
    } else {
        QByteArray Bytes(2 * Value.size(), Qt::Uninitialized);
        qToLittleEndian<char16_t>(Value.utf16(), Value.size(), Bytes.data());
        WriteWhole(Bytes.constData(), Bytes.size());
    }
}

// Converted before the length is taken, because the prefix counts the bytes of the encoded text,
// not the characters of Value.
void TKestrelWriter::WriteAnsiString(QStringView Value) {
    WriteLengthPrefixed(KestrelToAnsi(Value));
}
// The prefix counts UTF-8 bytes: a single "é" (U+00E9) is stored with length 2, followed by C3 A9.
void TKestrelWriter::WriteUtf8String(QStringView Value) {
    WriteLengthPrefixed(Value.toUtf8());
}

void TKestrelWriter::WriteLengthPrefixed(QByteArrayView Bytes) {
    WriteLength(Bytes.size());
    WriteSignature(Bytes);
}

// An empty view may carry a null pointer, so Write is not called for it. WriteLengthPrefixed
// relies on this for its empty values.
void TKestrelWriter::WriteSignature(QByteArrayView Signature) {
    if (!Signature.isEmpty()) {
        WriteWhole(Signature.data(), Signature.size());
    }
}

// Because the last line gets a break too, a list holding one empty line is stored as CR LF and
// stays distinct from an empty list, stored as length 0. A line with a break inside it is read
// back as several lines.
void TKestrelWriter::WriteStrings(const QStringList& Value) {
    QString Text;
    for (const QString& Line : Value) {
        Text += Line;
        Text += LineBreak;
    }
    WriteString(Text);
}

void TKestrelWriter::WriteBinary(TKestrelMemoryStream& AStream) {
    WriteLengthPrefixed(QByteArrayView(AStream.Memory(), AStream.GetSize()));
}

// The graphic is first saved to memory, since its length has to be written before its bytes. A
// graphic that saves no bytes is stored just like a null one, and ReadGraphic returns none for
// both.
void TKestrelWriter::WriteGraphic(const TKestrelGraphic* AGraphic) {
    TKestrelMemoryStream Stream;
    if (AGraphic) {
        AGraphic->SaveToStream(Stream);
    }
    WriteBinary(Stream);
}

void TKestrelWriter::WriteColor(TKestrelColor Value) {
    WriteLongInt(Value.Value);
}

void TKestrelWriter::WriteBrush(const TKestrelBrush& Value) {
    WriteColor(Value.Color);
    WriteByte(Value.Style);
}

// Takes 10 bytes: 4 for the color, 1 each for mode and style, 4 for the width. ReadPen depends on
// this order.
void TKestrelWriter::WritePen(const TKestrelPen& Value) {
    WriteColor(Value.Color);
    WriteByte(Value.Mode);
    WriteByte(Value.Style);
    WriteLongInt(Value.Width);
}

// The style set is packed as bit flags into one byte, so only flags in the low eight bits can be
// stored.
void TKestrelWriter::WriteFont(const TKestrelFont& Value) {
    WriteString(Value.Name);
    WriteColor(Value.Color);
    WriteLongInt(Value.Size);
    WriteByte(static_cast<uint8_t>(Value.Style.toInt()));
}

// The object writer lives for this one call, so it carries no state over to the next object
// written.
void TKestrelWriter::WriteObject(TKestrelPersistent* AnObject) {
    TKestrelObjectWriter(*this).WriteObject(AnObject);
}

void TKestrelWriter::WriteObjectProperties(TKestrelPersistent* AnObject) {
    TKestrelObjectWriter(*this).WriteObjectProperties(AnObject);
}

// ---- TKestrelReader

void TKestrelReader::ReadWholeSlowly(void* Buf, qint64 Count) {
    // Reached when the window does not hold the whole block, or for a count of 0 or less, which
    // must not reach Read. Bytes delivered before a short read are consumed even though the error
    // is raised.
    if (Count > 0 && Read(Buf, Count) != Count) {
        RaiseReaderError();
    }
}

template <class T>
T TKestrelReader::ReadLittleEndian() {
    uchar Bytes[sizeof(T)];
    ReadWhole(Bytes, sizeof(T));
    return qFromLittleEndian<T>(Bytes);
}

// A stored -1 becomes 0, so the block readers never see a negative size.
qint64 TKestrelReader::ReadLength() {
    return std::max<qint64>(ReadLongInt(), 0);
}

// TBlock is QByteArray or QString, whose elements take 1 or 2 bytes; Count is in elements, while
// BytesLeft and ReadWhole work in bytes.
template <class TBlock>
TBlock TKestrelReader::ReadBlock(qint64 Count) {
    using TElement = std::remove_reference_t<decltype(*TBlock().data())>;
    constexpr qint64 ElementSize = sizeof(TElement);
    const qint64 Left = BytesLeft();
    if (Left >= 0) {
        // Dividing what is left avoids an overflow in multiplying Count. With 10 bytes left, a
        // string of 6 units fails here, as 6 > 10 / 2, before any memory is reserved.
        if (Count > Left / ElementSize) {
            RaiseReaderError();
        }
        // Exactly the size needed, without the spare room that growing by resize reserves.
        TBlock Block(static_cast<qsizetype>(Count), Qt::Uninitialized);
        ReadWhole(Block.data(), Count * ElementSize);
        return Block;
    }
    // The source cannot tell what is left: grow in doubling steps, so that memory stays within
    // twice what actually arrived. The first step is exact, as most values fit into it.
    constexpr qint64 FirstStep = 64 * 1024 / ElementSize;
    if (Count == 0) {
        return TBlock();
    }
    TBlock Block(static_cast<qsizetype>(std::min(Count, FirstStep)), Qt::Uninitialized);
    ReadWhole(Block.data(), Block.size() * ElementSize);
    // For 200000 bytes the block grows from 65536 to 131072 and then to 200000. Each step is
    // filled before the next is reserved, so a length larger than the source ends in a failed read
    // instead of one huge allocation.
    while (Block.size() < Count) {
        const qint64 Old = Block.size();
        const qint64 Step = std::min(Count - Old, Old);
        Block.resize(static_cast<qsizetype>(Old + Step));
        // The data pointer is fetched anew because the resize may have moved the block.
        ReadWhole(Block.data() + Old, Step * ElementSize);
    }
    return Block;
}

bool TKestrelReader::ReadBoolean() {
    return ReadByte() != 0;
}
char16_t TKestrelReader::ReadChar() {
    return ReadLittleEndian<quint16>();
}
uint8_t TKestrelReader::ReadByte() {
    uint8_t Value = 0;
    ReadWhole(&Value, 1);
    return Value;
}
int8_t TKestrelReader::ReadShortInt() {
    return static_cast<int8_t>(ReadByte());
}
uint16_t TKestrelReader::ReadWord() {
    return ReadLittleEndian<quint16>();
}
int16_t TKestrelReader::ReadSmallInt() {
    return ReadLittleEndian<qint16>();
}
uint32_t TKestrelReader::ReadLongWord() {
    return ReadLittleEndian<quint32>();
}
int32_t TKestrelReader::ReadLongInt() {
    return ReadLittleEndian<qint32>();
}
int64_t TKestrelReader::ReadInt64() {
    return ReadLittleEndian<qint64>();
}
float TKestrelReader::ReadSingle() {
    return std::bit_cast<float>(ReadLongWord());
}
double TKestrelReader::ReadDouble() {
    return std::bit_cast<double>(ReadInt64());
}

TKestrelExtended TKestrelReader::ReadExtended() {
    TKestrelExtended Value;
    ReadWhole(Value.FBytes.data(), Value.FBytes.size());
    return Value;
}

TKestrelComp TKestrelReader::ReadComp() {
    return ReadInt64();
}
TKestrelCurrency TKestrelReader::ReadCurrency() {
    return {ReadInt64()};
}
double TKestrelReader::ReadDateTime() {
    return ReadDouble();
}

TKestrelGuid TKestrelReader::ReadGuid() {
    TKestrelGuid Value;
    ReadWhole(Value.FValue.data(), Value.FValue.size());
    return Value;
}

// Length counts units. The block is fresh and unshared, so the byte order can be converted in
// place.
QString TKestrelReader::ReadUtf16(qint64 Length) {
    if (Length == 0) {
        return {};
    }
    QString Value = ReadBlock<QString>(Length);
    qFromLittleEndian<char16_t>(Value.constData(), Value.size(), Value.data());
    return Value;
}

QString TKestrelReader::ReadString() {
    return ReadUtf16(ReadLength());
}

// A false result leaves the source just behind the length prefix, so the caller can pass the same
// Length on to ReadUtf16. Length 0 takes that path too and ends as an empty string.
template <size_t N>
bool TKestrelReader::ReadShortUtf16(qint64 Length, std::array<char16_t, N>& Text) {
    if (Length == 0 || Length > static_cast<qint64>(N)) {
        return false;
    }
    // Bytes at hand need no asking. Otherwise a length beyond what is left fails before the read,
    // as for any value; a source that cannot tell ends in the short read, the buffer being small.
    if (Length * 2 > FWindowEnd - FWindow) {
        const qint64 Left = BytesLeft();
        if (Left >= 0 && Length > Left / 2) {
            RaiseReaderError();
        }
    }
    ReadWhole(Text.data(), Length * 2);
    qFromLittleEndian<char16_t>(Text.data(), Length, Text.data());
    return true;
}

// The comparison is exact and case-sensitive, and with duplicates in Known the first index wins.
// Texts over 64 units are looked up as well, only after an allocation.
QString TKestrelReader::ReadKnownString(const QStringList& Known, qsizetype& Index) {
    const qint64 Length = ReadLength();
    // Short: read onto the stack and compare there, so that a known text costs no allocation.
    std::array<char16_t, 64> Text;
    if (!ReadShortUtf16(Length, Text)) {
        const QString Value = ReadUtf16(Length);
        Index = Known.indexOf(Value);
        return Index >= 0 ? Known[Index] : Value;
    }
    const QStringView View(Text.data(), static_cast<qsizetype>(Length));
    Index = Known.indexOf(View);
    // The view points into the stack buffer, so an unknown text has to be copied out before
    // returning.
    return Index >= 0 ? Known[Index] : View.toString();
}

// Empty texts and those longer than MaxPooledLength bypass the pool and get a string of their own.
QString TKestrelReader::ReadString(TKestrelStringPool& Pool) {
    const qint64 Length = ReadLength();
    std::array<char16_t, TKestrelStringPool::MaxPooledLength> Text;
    if (!ReadShortUtf16(Length, Text)) {
        return ReadUtf16(Length);
    }
    return Pool.FromUtf16(QStringView(Text.data(), static_cast<qsizetype>(Length)));
}

QString TKestrelReader::ReadAnsiString() {
    return KestrelFromAnsi(ReadBlock<QByteArray>(ReadLength()));
}
QString TKestrelReader::ReadUtf8String() {
    return QString::fromUtf8(ReadBlock<QByteArray>(ReadLength()));
}

// The bytes are consumed even when they differ, so a caller who wants to try another signature
// must reposition first. Too few bytes raise an error instead of giving false.
bool TKestrelReader::ReadSignature(QByteArrayView Signature) {
    return Signature.isEmpty() || ReadBlock<QByteArray>(Signature.size()) == Signature;
}

void TKestrelReader::ReadStrings(QStringList& Value) {
    Value = SplitLines(ReadString());
}

// A stored length of 0 gives an empty stream, not a null pointer; ReadGraphic relies on this.
std::unique_ptr<TKestrelMemoryStream> TKestrelReader::ReadBinary() {
    return std::make_unique<TKestrelMemoryStream>(ReadBlock<QByteArray>(ReadLength()));
}

// The whole block is taken from the source before the graphic decodes it, so the next value starts
// at the right place however many of the bytes the decoder uses.
std::optional<TKestrelGraphic> TKestrelReader::ReadGraphic(const QString& GraphicClass) {
    const std::unique_ptr<TKestrelMemoryStream> Stream = ReadBinary();
    if (Stream->GetSize() == 0) {
        return std::nullopt;
    }
    TKestrelGraphic Graphic(GraphicClass);
    Graphic.LoadFromStream(*Stream);
    return Graphic;
}

TKestrelColor TKestrelReader::ReadColor() {
    return {ReadLongInt()};
}

TKestrelBrush TKestrelReader::ReadBrush() {
    TKestrelBrush Brush;
    Brush.Color = ReadColor();
    Brush.Style = static_cast<TKestrelBrushStyle>(ReadByte());
    return Brush;
}

TKestrelPen TKestrelReader::ReadPen() {
    TKestrelPen Pen;
    Pen.Color = ReadColor();
    Pen.Mode = static_cast<TKestrelPenMode>(ReadByte());
    Pen.Style = static_cast<TKestrelPenStyle>(ReadByte());
    Pen.Width = ReadLongInt();
    return Pen;
}

// Reads in the order of WriteFont: name, color, size and then the style flags from one byte.
TKestrelFont TKestrelReader::ReadFont() {
    TKestrelFont Font;
    Font.Name = ReadString();
    Font.Color = ReadColor();
    Font.Size = ReadLongInt();
    Font.Style = TKestrelFontStyles::fromInt(ReadByte());
    return Font;
}

TKestrelPersistent* TKestrelReader::ReadObject() {
    return TKestrelObjectReader(*this).ReadObject();
}

void TKestrelReader::ReadObjectProperties(TKestrelPersistent* AnObject) {
    // Checked before the object reader is made, so a null object consumes nothing from the source.
    if (!AnObject) {
        throw EKestrelPersistentError(LoadResString(KestrelConsts::SObjectInstanceNil));
    }
    TKestrelObjectReader(*this).ReadObjectProperties(AnObject);
}

// ---- TKestrelStreamWriter

TKestrelStreamWriter::TKestrelStreamWriter(TKestrelStream& AStream, qint64 ABufferSize)
    : FBufSize(std::max<qint64>(ABufferSize, 0)), FStream(AStream) {
    // The buffer is allocated at once and keeps its size; FBufPos tells how much of it is pending.
    // A negative size was already turned into 0, meaning unbuffered.
    FBuffer.resize(static_cast<qsizetype>(FBufSize));
}

// The stream must still exist here, as pending bytes are written to it.
TKestrelStreamWriter::~TKestrelStreamWriter() {
    try {
        FlushBuffer();
    } catch (...) {
        // A destructor must not throw; callers that care flush first.
    }
}

// Unbuffered, the stream's own count is returned, and a short one makes WriteWhole raise the
// writer error. Buffered, the result is Count, and a failing stream shows up as
// EKestrelStreamWriterError from FlushBuffer, possibly only in a later call.
qint64 TKestrelStreamWriter::Write(const void* Buf, qint64 Count) {
    if (FBufSize == 0) {
        return FStream.Write(Buf, Count);
    }
    if (Count <= 0) {
        return 0;
    }
    const char* Source = static_cast<const char*>(Buf);
    qint64 Left = Count;
    // With a buffer of 8, 6 bytes pending and 12 to write, 2 bytes fill the buffer and are
    // flushed, 8 more are flushed, and 2 stay pending. A buffer that is exactly full is flushed at
    // once, so there is free room whenever the loop ends.
    while (FBufPos + Left >= FBufSize) {
        const qint64 Part = FBufSize - FBufPos;
        std::memcpy(FBuffer.data() + FBufPos, Source, static_cast<size_t>(Part));
        FBufPos = FBufSize;
        Source += Part;
        Left -= Part;
        FlushBuffer();
    }
    std::memcpy(FBuffer.data() + FBufPos, Source, static_cast<size_t>(Left));
    FBufPos += Left;
    return Count;
}

void TKestrelStreamWriter::FlushBuffer() {
    if (FBufPos == 0) {
        return;
    }
    // The pending bytes are given up either way, so a later flush cannot write them twice.
    const qint64 Pending = FBufPos;
    FBufPos = 0;
    if (FStream.Write(FBuffer.constData(), Pending) != Pending) {
        throw EKestrelStreamWriterError(LoadResString(KestrelConsts::SWriteError));
    }
}

// Counts pending bytes as written: a stream at 100 with 5 bytes pending gives 105.
qint64 TKestrelStreamWriter::Position() {
    return FStream.GetPosition() + FBufPos;
}

// Flushing has to come first, or the pending bytes would land at the new position. When the flush
// raises, the stream is not repositioned.
void TKestrelStreamWriter::SetPosition(qint64 Value) {
    FlushBuffer();
    FStream.SetPosition(Value);
}

// ---- TKestrelStreamReader

TKestrelStreamReader::TKestrelStreamReader(TKestrelStream& AStream, qint64 ABufferSize)
    : FBufSize(std::max<qint64>(ABufferSize, 0)), FStream(AStream) {}

// The stream stands at the end of the window, ahead of what was consumed: with 4096 bytes buffered
// and 100 used, it is moved back by 3996. The stream must therefore outlive the reader.
TKestrelStreamReader::~TKestrelStreamReader() {
    if (Unread() == 0) {
        return;
    }
    try {
        FStream.Seek(-Unread(), TKestrelSeekOrigin::soCurrent);
    } catch (...) {
        // A destructor must not throw.
    }
}

bool TKestrelStreamReader::Available(qint64 Count) {
    return FStream.GetSize() - Position() >= Count;
}

// Unread window bytes count as left, since Position subtracts them. A position beyond the end
// gives 0, keeping -1 for a size that is unknown.
qint64 TKestrelStreamReader::BytesLeft() {
    const qint64 Size = FStream.GetSize();
    return Size < 0 ? -1 : std::max<qint64>(Size - Position(), 0);
}

// Call it only with an empty window: the window is replaced, and bytes still unread in it would be
// lost. Bytes in place are preferred, as they spare the copy into the buffer.
bool TKestrelStreamReader::Refill(qint64 MinCount) {
    if (FInPlace) {
        const QByteArrayView Bytes = FStream.ReadInPlace(MinCount);
        FWindow = Bytes.data();
        FWindowEnd = FWindow + Bytes.size();
        // A stream without bytes in place is not asked again until the reader is positioned.
        FInPlace = !Bytes.isEmpty();
        if (FInPlace) {
            return true;
        }
    }
    if (FBufSize == 0) {
        return false;
    }
    if (FBuffer.isEmpty()) {
        FBuffer.resize(static_cast<qsizetype>(FBufSize));
    }
    FWindow = FBuffer.constData();
    // A negative result counts as no bytes, so the window's end never lies before its start.
    FWindowEnd = FWindow + std::max<qint64>(FStream.Read(FBuffer.data(), FBufSize), 0);
    return Unread() > 0;
}

// Drains the window, then refills until Count is met or nothing more comes. With 3 bytes unread, a
// buffer of 4 and 10 wanted, it copies 3, 4 and 3 and leaves 1 unread. Fewer bytes than asked are
// returned as a count, not raised; ReadWholeSlowly turns that into an error.
qint64 TKestrelStreamReader::Read(void* Buf, qint64 Count) {
    char* Target = static_cast<char*>(Buf);
    qint64 Done = 0;
    while (Done < Count) {
        if (Unread() == 0 && !Refill(Count - Done)) {
            // Without a buffer the stream is asked for the rest directly.
            if (FBufSize == 0) {
                // Asked only once, so whatever the stream delivers here is final for this call.
                Done += std::max<qint64>(FStream.Read(Target + Done, Count - Done), 0);
            }
            break;
        }
        const qint64 Part = std::min(Count - Done, Unread());
        std::memcpy(Target + Done, FWindow, static_cast<size_t>(Part));
        FWindow += Part;
        Done += Part;
    }
    return Done;
}

void TKestrelStreamReader::FlushBuffer() {
    // Position is worked out while the window still exists; SetPosition then moves the stream back
    // there and drops the window.
    SetPosition(Position());
}

qint64 TKestrelStreamReader::Position() {
    // The stream has already moved past the whole window, in place or buffered, so the unread part
    // is subtracted: a stream at 4096 with 3996 unread gives 100.
    return FStream.GetPosition() - Unread();
}

// The window belongs to the old position and must go, or the next read would deliver stale bytes.
// The buffer's memory is kept for later refills.
void TKestrelStreamReader::SetPosition(qint64 Value) {
    FStream.SetPosition(Value);
    FWindow = nullptr;
    FWindowEnd = nullptr;
    FInPlace = true;
}
