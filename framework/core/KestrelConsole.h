#pragma once

// Makes the standard output and error streams write their bytes unchanged: UTF-8 text with LF line
// ends is then the same on every platform (Windows would turn each LF into CR LF), and a Windows
// console shows it as UTF-8. Call once, before anything is written.
void KestrelUseUtf8StandardStreams();
