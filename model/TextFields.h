#pragma once
// Fixed-length text fields of the device images and preset files. The fields hold GBK bytes,
// NUL-padded, with the last byte always NUL; the program's own strings are UTF-8. Conversion
// happens here, at the boundary, and every length rule counts GBK bytes.

#include <cstddef>
#include <string>

// Code-page conversion. Bytes that do not decode become U+FFFD; characters GBK cannot hold
// become '?'.
std::string GbkToUtf8(const char* bytes, std::size_t length);
std::string Utf8ToGbk(const std::string& text);

// Reading a field: up to its first NUL, blanks trimmed at both ends.
std::string CharFieldToString(const char* field, int n); // the first n - 1 bytes
std::string CharsToString(const char* field, int n);     // all n bytes

// Writes text into an n-byte field, NUL-padded. A text of n or more GBK bytes is refused with the
// "Char len error!" notice and the field is left as it was; returns whether it was written.
bool StringToCharField(char* field, int n, const std::string& text);

// True when text is empty once blanks are trimmed at both ends.
bool IsBlankString(const std::string& text);

// With kind 1: true when the first n bytes of name equal those of the name field of a machine
// preset other than slot + 1 (slot 0..5). Any other kind: false.
bool IsPresetNameTaken(int slot, const char* name, int kind, int n);

// True when any of the twelve live output blocks carries the lock marker.
bool AnyChannelLocked();
