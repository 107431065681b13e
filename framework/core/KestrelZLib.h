#pragma once

#include "KestrelExceptions.h"
#include "KestrelStreams.h"

#include <QByteArray>

#include <memory>

// Failures of the compressed streams: corrupt or truncated data, or an operation they cannot do.
KESTREL_DECLARE_EXCEPTION(EKestrelZLibError, EKestrelException);

// Compresses what is written to it into another stream (not owned), in the zlib format (RFC 1950)
// with a 32 KiB window; by default with the best compression, so the output starts with 78 DA.
//
// Finish() writes the rest and the trailer; without it the output is incomplete. The destructor
// does not finish, so an exception that ends a save early never leaves a well-formed short stream.
class TKestrelZCompressionStream : public TKestrelStream {
public:
    static constexpr int BestCompression = 9;
    static constexpr int DefaultCompression = -1;  // zlib's own default level

    explicit TKestrelZCompressionStream(TKestrelStream& ADest, int ALevel = BestCompression);
    ~TKestrelZCompressionStream() override;

    // Raises EKestrelZLibError: the stream only takes bytes.
    qint64 Read(void* Buffer, qint64 Count) override;
    qint64 Write(const void* Buffer, qint64 Count) override;
    // Only the position can be asked for (the count of bytes taken); anything else raises.
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) override;
    // -1: the size is not known.
    qint64 GetSize() override { return -1; }
    void SetSize(qint64 NewSize) override;

    // Flushes the compressor and writes the trailer; the stream takes nothing afterwards.
    void Finish();

private:
    struct TState;

    // Runs the compressor with Flush until it wants more input, writing full buffers out.
    void Deflate(int Flush);

    std::unique_ptr<TState> FState;
    TKestrelStream& FDest;
    bool FFinished = false;
};

// Decompresses a zlib stream read from another stream (not owned). It produces no more than each
// Read asks for, whatever the data claims; corrupt or truncated data raises EKestrelZLibError. When
// the compressed data ends, the source is left just after it where it can seek.
class TKestrelZDecompressionStream : public TKestrelStream {
public:
    explicit TKestrelZDecompressionStream(TKestrelStream& ASource);
    ~TKestrelZDecompressionStream() override;

    qint64 Read(void* Buffer, qint64 Count) override;
    // Raises EKestrelZLibError: the stream only gives bytes.
    qint64 Write(const void* Buffer, qint64 Count) override;
    // Forward moves only (by reading), from the current position or the beginning.
    qint64 Seek(qint64 Offset, TKestrelSeekOrigin Origin) override;
    // -1: the size is not known before the end, so readers grow their memory with what arrives.
    qint64 GetSize() override { return -1; }
    void SetSize(qint64 NewSize) override;

    // True once the compressed data has ended.
    bool AtEnd() const { return FEnded; }

private:
    struct TState;

    // Reads the next chunk of compressed bytes; false when the source has no more.
    bool FillInput();
    // Gives unused input back to the source once the data has ended.
    void ReturnUnusedInput();
    void Skip(qint64 Count);

    std::unique_ptr<TState> FState;
    TKestrelStream& FSource;
    qint64 FPosition = 0;
    bool FEnded = false;
};
