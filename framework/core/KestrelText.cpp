/*
 * Turns text into bytes in the chosen encoding and hands them to a buffered stream writer.
 * WriteLine does not write its break but sets FEndOfLine; the next Write of a non-empty text puts
 * the break in front and sends both as one block. A write that takes fewer bytes than given ends
 * in RaiseWriterError.
 */
#include "KestrelText.h"

#include "KestrelCodePage.h"

QByteArray KestrelEncodingPreamble(TKestrelTextEncoding Encoding) {
    return Encoding == TKestrelTextEncoding::teUtf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}

QByteArray KestrelEncodeText(TKestrelTextEncoding Encoding, QStringView Text) {
    return Encoding == TKestrelTextEncoding::teUtf8 ? Text.toUtf8() : KestrelToAnsi(Text);
}

TKestrelTextWriter::TKestrelTextWriter(TKestrelStream& AStream, qint64 ABufferSize, bool DoWriteBOM,
                                       TKestrelTextEncoding AEncoding)
    : FEncoding(AEncoding), FStreamWriter(AStream, ABufferSize) {
    if (DoWriteBOM) {
        WriteBOM();
    }
}

void TKestrelTextWriter::Write(QStringView S) {
    if (S.isEmpty()) {
        return;
    }
    if (FEndOfLine) {
        FEndOfLine = false;
        // The break is looked up when the next text arrives, so a SetLineBreak call made after
        // WriteLine still changes the break that is pending.
        QString Text = FLineBreak;
        Text += S;
        WriteEncoded(Text);
    } else {
        WriteEncoded(S);
    }
}

void TKestrelTextWriter::WriteLine(QStringView S) {
    Write(S);
    FEndOfLine = true;
}

void TKestrelTextWriter::WriteBOM() {
    const QByteArray Preamble = KestrelEncodingPreamble(FEncoding);
    if (!Preamble.isEmpty() &&
        FStreamWriter.Write(Preamble.constData(), Preamble.size()) != Preamble.size()) {
        RaiseWriterError();
    }
}

void TKestrelTextWriter::WriteEncoded(QStringView S) {
    const QByteArray Bytes = KestrelEncodeText(FEncoding, S);
    // Unbuffered, the stream may take fewer bytes than given; the text must not end silently cut.
    if (FStreamWriter.Write(Bytes.constData(), Bytes.size()) != Bytes.size()) {
        RaiseWriterError();
    }
}
