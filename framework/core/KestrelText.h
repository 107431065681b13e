#pragma once

#include "KestrelIO.h"
#include "KestrelStreams.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// How a text writer turns text into bytes.
enum class TKestrelTextEncoding {
    teAnsi,  // the system's ANSI code page; characters it lacks become "?"
    teUtf8,
};

// The bytes that announce the encoding at the start of a file: none for the ANSI code page,
// EF BB BF for UTF-8.
QByteArray KestrelEncodingPreamble(TKestrelTextEncoding Encoding);
QByteArray KestrelEncodeText(TKestrelTextEncoding Encoding, QStringView Text);

// Writes text onto a stream it does not own, through a stream writer with a buffer.
//
// A line break is written only in front of the next non-empty text: the output never ends with a
// line break, and a line with nothing on it produces nothing.
class TKestrelTextWriter {
public:
    TKestrelTextWriter(TKestrelStream& AStream, qint64 ABufferSize, bool DoWriteBOM,
                       TKestrelTextEncoding AEncoding = TKestrelTextEncoding::teAnsi);
    // The stream writer writes what it holds; call FlushBuffer first wherever a failure matters.
    ~TKestrelTextWriter() = default;
    TKestrelTextWriter(const TKestrelTextWriter&) = delete;
    TKestrelTextWriter& operator=(const TKestrelTextWriter&) = delete;

    void Write(QStringView S);
    void WriteLine() { WriteLine(QStringView()); }
    // S, then a pending line break.
    void WriteLine(QStringView S);
    void WriteBOM();
    void FlushBuffer() { FStreamWriter.FlushBuffer(); }

    TKestrelTextEncoding Encoding() const { return FEncoding; }
    const QString& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& Value) { FLineBreak = Value; }
    TKestrelStreamWriter& StreamWriter() { return FStreamWriter; }

private:
    void WriteEncoded(QStringView S);

    TKestrelTextEncoding FEncoding;
    bool FEndOfLine = false;
    QString FLineBreak = QStringLiteral("\r\n");
    TKestrelStreamWriter FStreamWriter;
};
