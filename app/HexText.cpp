/*
 * Writes each byte as two lower-case hex digits and reads such text back, refusing an odd length
 * or any digit outside 0-9 and a-f.
 */
#include "app/HexText.h"

#include <cstdio>
#include <cstring>

namespace {

int Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string CHexText::Encode(const BYTE* bytes, size_t n)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        // %02x keeps the leading zero, so 10 becomes "0a"; pair holds two digits and the
        // terminator.
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

BOOL CHexText::Decode(const std::string& text, std::vector<BYTE>& bytes)
{
    if (text.size() % 2 != 0)
        return FALSE;
    // Cleared only after the length check; a bad digit further on leaves the bytes read so far
    // here.
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = Digit(text[i]);
        const int low = Digit(text[i + 1]);
        if (high < 0 || low < 0)
            return FALSE;
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return TRUE;
}

BOOL CHexText::Decode(const std::string& text, BYTE* bytes, size_t n)
{
    std::vector<BYTE> decoded;
    // Decoded into a vector first, so the caller's buffer is written only when the text holds
    // exactly n bytes.
    if (!Decode(text, decoded) || decoded.size() != n)
        return FALSE;
    std::memcpy(bytes, decoded.data(), n);
    return TRUE;
}
