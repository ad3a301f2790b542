#pragma once
// Bytes as lower-case hexadecimal text, and back: the form the settings file keeps device bytes in.
// Reading is strict: an odd length, an upper-case or any other character refuses the whole text.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

class CHexText
{
public:
    static std::string Encode(const BYTE* bytes, size_t n);
    static BOOL Decode(const std::string& text, std::vector<BYTE>& bytes);
    // Exactly n bytes, or refused.
    static BOOL Decode(const std::string& text, BYTE* bytes, size_t n);
};
