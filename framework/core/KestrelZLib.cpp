/*
 * Streams bytes through zlib in both directions, using a fixed buffer per stream so that memory
 * use does not grow with the data. On the way in, Write hands the caller's bytes to Deflate, which
 * passes each bufferful on to the destination until Finish closes the stream. On the way out, Read
 * pulls compressed blocks through FillInput and inflates straight into the caller's memory.
 * Operations that a direction cannot do raise EKestrelZLibError.
 */
#include "KestrelZLib.h"

#include "KestrelConsts.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr int WindowBits = 15;  // zlib format, 32 KiB window
constexpr int MemLevel = 8;
constexpr qsizetype BufferSize = 64 * 1024;
// The most one zlib call is given, so a qint64 count never overflows its 32-bit fields.
constexpr qint64 MaxChunk = 1 << 30;

using namespace KestrelConsts;

[[noreturn]] void RaiseZLibError(const TKestrelResString& Text, int Code) {
    throw EKestrelZLibError(FormatResString(Text, {Code}));
}

[[noreturn]] void RaiseInvalidOperation() {
    throw EKestrelZLibError(LoadResString(SZInvalidOperation));
}

}  // namespace

struct TKestrelZCompressionStream::TState {
    // zlib's internal state points back to this structure, so it must keep one address from init
    // to end; the heap-allocated TState gives it that.
    z_stream Z{};
    std::array<Bytef, BufferSize> Buffer{};
};

TKestrelZCompressionStream::TKestrelZCompressionStream(TKestrelStream& ADest, int ALevel)
    : FState(std::make_unique<TState>()), FDest(ADest) {
    const int Result = deflateInit2(&FState->Z, ALevel, Z_DEFLATED, WindowBits, MemLevel, Z_DEFAULT_STRATEGY);
    if (Result != Z_OK) {
        RaiseZLibError(SZCompressionError, Result);
    }
}

TKestrelZCompressionStream::~TKestrelZCompressionStream() {
    deflateEnd(&FState->Z);
}

qint64 TKestrelZCompressionStream::Read(void*, qint64) {
    RaiseInvalidOperation();
}

qint64 TKestrelZCompressionStream::Write(const void* Buffer, qint64 Count) {
    if (FFinished) {
        RaiseInvalidOperation();
    }
    const auto* Bytes = static_cast<const Bytef*>(Buffer);
    for (qint64 Done = 0; Done < Count;) {
        // A Count of 3 GiB goes through in three rounds of 1 GiB each.
        const qint64 N = std::min(Count - Done, MaxChunk);
        FState->Z.next_in = const_cast<Bytef*>(Bytes + Done);
        FState->Z.avail_in = static_cast<uInt>(N);
        Deflate(Z_NO_FLUSH);
        Done += N;
    }
    // A negative Count skips the loop and reports 0 bytes taken.
    return std::max<qint64>(Count, 0);
}

void TKestrelZCompressionStream::Deflate(int Flush) {
    z_stream& Z = FState->Z;
    int Result = Z_OK;
    do {
        Z.next_out = FState->Buffer.data();
        Z.avail_out = static_cast<uInt>(FState->Buffer.size());
        Result = deflate(&Z, Flush);
        // Z_BUF_ERROR is let through: it only means that the previous round filled the buffer
        // exactly and nothing was left to give.
        if (Result == Z_STREAM_ERROR) {
            RaiseZLibError(SZCompressionError, Result);
        }
        // With 65000 of the 65536 bytes still free, 536 are written.
        FDest.WriteBuffer(FState->Buffer.data(), static_cast<qint64>(FState->Buffer.size() - Z.avail_out));
        // A full buffer means deflate may have more to give.
    } while (Z.avail_out == 0 || (Flush == Z_FINISH && Result != Z_STREAM_END));
}

void TKestrelZCompressionStream::Finish() {
    if (FFinished) {
        return;
    }
    FState->Z.next_in = nullptr;
    FState->Z.avail_in = 0;
    Deflate(Z_FINISH);
    // Set only after Deflate returns, so an exception from the destination leaves the stream
    // unfinished.
    FFinished = true;
}

qint64 TKestrelZCompressionStream::Seek(qint64 Offset, TKestrelSeekOrigin Origin) {
    if (Offset != 0 || Origin != TKestrelSeekOrigin::soCurrent) {
        RaiseInvalidOperation();
    }
    return static_cast<qint64>(FState->Z.total_in);
}

void TKestrelZCompressionStream::SetSize(qint64) {
    RaiseInvalidOperation();
}

struct TKestrelZDecompressionStream::TState {
    z_stream Z{};
    std::array<Bytef, BufferSize> Input{};
    bool SourceEmpty = false;
};

TKestrelZDecompressionStream::TKestrelZDecompressionStream(TKestrelStream& ASource)
    : FState(std::make_unique<TState>()), FSource(ASource) {
    const int Result = inflateInit2(&FState->Z, WindowBits);
    if (Result != Z_OK) {
        RaiseZLibError(SZDataCorrupt, Result);
    }
}

TKestrelZDecompressionStream::~TKestrelZDecompressionStream() {
    inflateEnd(&FState->Z);
}

bool TKestrelZDecompressionStream::FillInput() {
    const qint64 N = FSource.Read(FState->Input.data(), static_cast<qint64>(FState->Input.size()));
    FState->Z.next_in = FState->Input.data();
    // A negative result from the source counts as no input, the same as its end.
    FState->Z.avail_in = static_cast<uInt>(std::max<qint64>(N, 0));
    return N > 0;
}

void TKestrelZDecompressionStream::ReturnUnusedInput() {
    if (FState->Z.avail_in > 0) {
        // If the data ends 1000 bytes into a 65536-byte block, the source moves back by 64536.
        FSource.Seek(-static_cast<qint64>(FState->Z.avail_in), TKestrelSeekOrigin::soCurrent);
        FState->Z.avail_in = 0;
    }
}

qint64 TKestrelZDecompressionStream::Read(void* Buffer, qint64 Count) {
    z_stream& Z = FState->Z;
    auto* Out = static_cast<Bytef*>(Buffer);
    qint64 Produced = 0;
    while (Produced < Count && !FEnded) {
        // SourceEmpty is remembered so that a source that has ended is not read again, while
        // inflate can still give out what it holds.
        if (Z.avail_in == 0 && !FState->SourceEmpty) {
            FState->SourceEmpty = !FillInput();
        }
        const uInt Room = static_cast<uInt>(std::min(Count - Produced, MaxChunk));
        Z.next_out = Out + Produced;
        Z.avail_out = Room;
        const int Result = inflate(&Z, Z_NO_FLUSH);
        Produced += Room - Z.avail_out;
        if (Result == Z_STREAM_END) {
            FEnded = true;
            ReturnUnusedInput();
        } else if (Result == Z_BUF_ERROR && FState->SourceEmpty) {
            // No progress possible and nothing more to read: the data stops before its end.
            throw EKestrelZLibError(LoadResString(SZDataIncomplete));
        } else if (Result != Z_OK && Result != Z_BUF_ERROR) {
            // This also covers Z_NEED_DICT, as no preset dictionary is ever supplied.
            RaiseZLibError(SZDataCorrupt, Result);
        }
    }
    FPosition += Produced;
    return Produced;
}

qint64 TKestrelZDecompressionStream::Write(const void*, qint64) {
    RaiseInvalidOperation();
}

void TKestrelZDecompressionStream::Skip(qint64 Count) {
    std::array<char, 4096> Scratch;
    while (Count > 0 && !FEnded) {
        // Skipping 10000 bytes reads 4096, 4096 and 1808. The end of the data stops the loop
        // early, and Seek then returns the position actually reached.
        Count -= Read(Scratch.data(), std::min<qint64>(Count, static_cast<qint64>(Scratch.size())));
    }
}

qint64 TKestrelZDecompressionStream::Seek(qint64 Offset, TKestrelSeekOrigin Origin) {
    if (Origin == TKestrelSeekOrigin::soCurrent && Offset >= 0) {
        Skip(Offset);
    } else if (Origin == TKestrelSeekOrigin::soBeginning && Offset >= FPosition) {
        // From position 100, an Offset of 250 skips 150 bytes.
        Skip(Offset - FPosition);
    } else {
        RaiseInvalidOperation();
    }
    return FPosition;
}

void TKestrelZDecompressionStream::SetSize(qint64) {
    RaiseInvalidOperation();
}
