#pragma once

// Encodings the XML reader needs beyond what libxml2 decodes by itself. A libxml2 without iconv (the
// Windows build) knows UTF-8, UTF-16 and the ISO-8859 family but not Windows-1252, the "ANSI" of the
// files an editor or the server saves on Windows.

// Makes libxml2 decode "windows-1252" (also named "cp1252") where it has no decoder of its own;
// once per process, before the first parse.
void KestrelRegisterXmlEncodings();

// libxml2's input conversion of Windows-1252 to UTF-8 (xmlCharEncodingInputFunc): decodes as much of
// In (*InLength bytes) as fits into Out (*OutLength bytes), then sets both lengths to what it took and
// wrote. Returns the bytes written, or -2 at a byte the code page leaves undefined (81, 8D, 8F, 90,
// 9D), with the lengths up to that byte.
int KestrelWindows1252ToUtf8(unsigned char* Out, int* OutLength, const unsigned char* In, int* InLength);
