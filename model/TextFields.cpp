#include "model/TextFields.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "platform/MessageBoxHook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

constexpr TextPair CharLenErrorText{"字符长度错误!", "Char len error!"};
constexpr char Blanks[] = " \t\n\v\f\r";
constexpr char ReplacementChar[] = "\xEF\xBF\xBD";

// One iconv conversion descriptor for the length of a call.
class CCodeConverter
{
public:
    CCodeConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CCodeConverter()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    CCodeConverter(const CCodeConverter&) = delete;
    CCodeConverter& operator=(const CCodeConverter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at an unconvertible sequence, with in and out
    // advanced past what was converted.
    bool Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft)
    {
        char* src = const_cast<char*>(in);
        const bool done = iconv(m_cd, &src, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
        in = src;
        return done;
    }

private:
    iconv_t m_cd;
};

// The byte length a UTF-8 lead byte announces (1 for a stray byte).
std::size_t Utf8CharLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    return lead >= 0xC2 ? 2 : 1;
}

// What to skip of UTF-8 that does not convert: the character at in, or a broken start of one up
// to the first byte that cannot continue it.
std::size_t Utf8Skip(const char* in, std::size_t left)
{
    const std::size_t length = std::min(left, Utf8CharLength(static_cast<unsigned char>(*in)));
    std::size_t skip = 1;
    while (skip < length && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
        ++skip;
    return skip;
}

// A GBK byte that does not decode is skipped on its own.
std::size_t GbkSkip(const char*, std::size_t)
{
    return 1;
}

// Runs a conversion to the end; at each sequence that does not convert, appends substitute and
// skips as many input bytes as skip says.
std::string ConvertAll(const char* to, const char* from, const char* bytes, std::size_t length,
                       const char* substitute, std::size_t (*skip)(const char*, std::size_t))
{
    CCodeConverter converter(to, from);
    std::string result;
    // Three output bytes per input byte cover every GBK/UTF-8 pair and the substitutes.
    std::string buffer(length * 3 + 4, '\0');
    const char* in = bytes;
    std::size_t inLeft = length;
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const bool done = converter.IsOpen() && converter.Convert(in, inLeft, out, outLeft);
        const bool bufferFull = !done && converter.IsOpen() && errno == E2BIG;
        result.append(buffer.data(), out);
        if (done || inLeft == 0)
            break;
        if (bufferFull)
            continue;
        result += substitute;
        const std::size_t skipped = skip(in, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    return result;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The text of up to length bytes of a field, cut at its first NUL.
std::string FieldText(const char* field, int length)
{
    if (field == nullptr || length <= 0)
        return {};
    const void* nul = std::memchr(field, '\0', static_cast<std::size_t>(length));
    const std::size_t used = nul ? static_cast<const char*>(nul) - field : static_cast<std::size_t>(length);
    return Trimmed(GbkToUtf8(field, used));
}

} // namespace

std::string GbkToUtf8(const char* bytes, std::size_t length)
{
    return ConvertAll("UTF-8", "GBK", bytes, length, ReplacementChar, GbkSkip);
}

std::string Utf8ToGbk(const std::string& text)
{
    return ConvertAll("GBK", "UTF-8", text.data(), text.size(), "?", Utf8Skip);
}

std::string CharFieldToString(const char* field, int n)
{
    return FieldText(field, n - 1);
}

std::string CharsToString(const char* field, int n)
{
    return FieldText(field, n);
}

bool StringToCharField(char* field, int n, const std::string& text)
{
    if (field == nullptr)
        return false;
    const std::string bytes = Utf8ToGbk(text);
    if (n <= 0 || bytes.size() >= static_cast<std::size_t>(n)) {
        AfxMessageBox(UiText(CharLenErrorText), MB_OK, PromptSelector());
        return false;
    }
    std::memcpy(field, bytes.data(), bytes.size());
    std::memset(field + bytes.size(), 0, static_cast<std::size_t>(n) - bytes.size());
    return true;
}

bool IsBlankString(const std::string& text)
{
    return text.find_first_not_of(Blanks) == std::string::npos;
}

bool IsPresetNameTaken(int slot, const char* name, int kind, int n)
{
    if (kind != 1 || name == nullptr || n <= 0)
        return false;
    const std::size_t length = static_cast<std::size_t>(std::min(n, IMAGE_NAME_LEN));
    for (int preset = 1; preset <= MACHINE_PRESET_COUNT; ++preset) {
        if (preset != slot + 1 && std::memcmp(name, MachinePresets[preset - 1] + IMAGE_NAME, length) == 0)
            return true;
    }
    return false;
}

bool AnyChannelLocked()
{
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
        if (ParamImage[OutBlockOffset(channel) + OutChannelBlock::LOCK_MARKER] == OutChannelBlock::LOCK_MARKER_SET)
            return true;
    }
    return false;
}
