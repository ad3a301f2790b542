#pragma once
// The preset files: a single-preset file (the live preset with the device-wide arrays) and an
// all-presets file (the live preset, the six machine presets and the device-wide arrays). A file
// is the JSON text cJSON prints, every byte XORed with the low byte of its offset. Texts are kept
// as the GBK bytes the file holds.
//
// A write builds the text from the images under DataLock and replaces the old file whole (see
// CRegularFile). A read is all or nothing: the whole file is parsed and checked before anything
// is stored, so a refused file leaves the images, the arrays and the header values exactly as they
// were. The bytes a file does not carry (the tail of each music block, the effect and microphone
// blocks) are never touched.
//
// What a read takes, as files of every version of the program hold it: an array of values with
// fewer values than its field updates only the bytes it covers, and one with more is refused; a
// music list of fewer than four arrays and an all-presets file of fewer than seven groups update
// the blocks and presets they hold, and more are refused; an output list beyond twelve arrays has
// the rest ignored. A value is the low 8 bits of the number as cJSON reads it into an int (65.5
// gives 65, a number past the range of int the end of that range), and an item that is not a
// number counts as 0. A name field keeps its last byte NUL, and a double-byte character cut by it
// goes too.

#include "platform/RegularFile.h"
#include "platform/WinTypes.h"

#include <array>
#include <memory>
#include <string>

struct cJSON;
struct PresetFileImages;

class CPresetFileCodec
{
public:
    // The scrambling restarts its key count every BlockSize bytes.
    static constexpr int DefaultBlockSize = 32768;
    // A file longer than this is no preset file (a complete one is well under 300 KB).
    static constexpr std::size_t MaxFileBytes = 4 * 1024 * 1024;
    // A header text longer than this is refused rather than carried into the next file.
    static constexpr std::size_t MaxHeaderTextBytes = 1024;

    // The header blocks' keys: the maker and client blocks share theirs.
    static constexpr int CompanyKeyCount = 9;
    static constexpr int InfoKeyCount = 19;
    static const std::array<const char*, CompanyKeyCount> CompanyKeys;
    static const std::array<const char*, InfoKeyCount> InfoKeys;

    CPresetFileCodec();
    ~CPresetFileCodec();
    CPresetFileCodec(const CPresetFileCodec&) = delete;
    CPresetFileCodec& operator=(const CPresetFileCodec&) = delete;

    // Files on disk: 1 done, 0 failed (the old file and the images stay as they were).
    int WriteSingleFile(const std::string& path);
    int WriteCompleteFile(const std::string& path);
    int ReadSingleFile(const std::string& path);
    int ReadCompleteFile(const std::string& path);

    // The same without the disk: the bytes a write would store, and a read of a file's bytes.
    std::string BuildSingleBytes();
    std::string BuildCompleteBytes();
    int ReadSingleBytes(const std::string& bytes);
    int ReadCompleteBytes(const std::string& bytes);

    // XORs every byte with its offset's key; its own inverse.
    void Scramble(std::string& bytes) const;

    // Why the last read or write failed.
    enum class Refusal
    {
        None,
        File,          // the file system refused: LastFileFault
        NotPresetFile, // no JSON object with the three header blocks
        CutShort,      // the text stops where a preset file's text goes on
        OtherProduct,  // a preset file of another device
        OtherKind,     // a one-preset file given to the all-presets reader, or the reverse
        Damaged,       // a key missing, of another type or with a value out of its rules: DamagedAt
    };
    Refusal LastRefusal() const { return m_refusal; }
    CRegularFile::Fault LastFileFault() const { return m_fileFault; }
    // The key where a damaged file failed its check, as "data.output.output[4][9]".
    const std::string& DamagedAt() const { return m_strDamagedAt; }

    // The header values the next write carries: maker block, client block, file information
    // (texts, and the numbers of the keys that hold numbers), and the kind of the last file.
    std::array<std::string, CompanyKeyCount> m_szMaker;
    std::array<std::string, CompanyKeyCount> m_szClient;
    std::array<std::string, InfoKeyCount> m_szInfo;
    std::array<int, InfoKeyCount> m_nInfo{};
    std::string m_strFileType;
    int BlockSize = DefaultBlockSize;

private:
    // The kinds of file.
    enum class Kind
    {
        Single,
        Complete
    };

    std::string BuildBytes(Kind kind);
    cJSON* BuildTree(Kind kind);
    void AddHeader(cJSON* root);
    int ReadBytes(const std::string& bytes, Kind kind);
    int WriteFile(const std::string& path, Kind kind);
    int ReadFile(const std::string& path, Kind kind);
    // Keeps why a call failed and answers 0.
    int Refuse(Refusal refusal, CRegularFile::Fault fault = CRegularFile::Fault::None, std::string where = {});

    // A header taken from a file: checked whole before it replaces the codec's.
    struct Header
    {
        std::array<std::string, CompanyKeyCount> m_szMaker;
        std::array<std::string, CompanyKeyCount> m_szClient;
        std::array<std::string, InfoKeyCount> m_szInfo;
        std::array<int, InfoKeyCount> m_nInfo{};
        std::string m_strFileType;
    };
    static Refusal ParseHeader(const cJSON* root, Kind kind, Header& header, std::string& where);
    static bool ParseData(const cJSON* root, Kind kind, PresetFileImages& staged, std::string& where);

    // Why the last call failed.
    Refusal m_refusal = Refusal::None;
    CRegularFile::Fault m_fileFault = CRegularFile::Fault::None;
    std::string m_strDamagedAt;
};
