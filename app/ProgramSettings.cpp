#include "app/ProgramSettings.h"

#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

int LineSetting = 1;

namespace {

// The longest line setting read, with its terminating zero: at most nine characters, so the
// number always fits an int.
constexpr int LineSetValueLen = 10;

constexpr char ChineseName[] = "Chinese";
constexpr char EnglishName[] = "English";

} // namespace

CProgramSettings::CProgramSettings(CSettingsStore& settings) : m_settings(settings)
{
}

const char* CProgramSettings::LanguageNameOf(BOOL chinese)
{
    return chinese ? ChineseName : EnglishName;
}

// Nothing stored: the start-up locale decides and is stored. Stored: only exactly "Chinese"
// gives the Chinese form.
void CProgramSettings::ApplyLanguageSetting()
{
    if (LanguageName.empty()) {
        LanguageName = UiChinese ? ChineseName : EnglishName;
        SaveDspMcuSettings();
    } else {
        UiChinese = LanguageName == ChineseName ? 1 : 0;
    }
}

std::string CProgramSettings::DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

BOOL CProgramSettings::IsNotFolder(const std::string& path)
{
    return path.empty() || !QFileInfo(QString::fromStdString(path)).isDir();
}

// A text that does not fit the buffer with its terminating zero counts as missing.
BOOL CProgramSettings::ReadLimited(const char* key, const char* name, int limit, std::string& value)
{
    std::string text;
    if (!m_settings.ReadValue(key, name, text) || text.size() + 1 > size_t(limit))
        return FALSE;
    value = text;
    return TRUE;
}

// Creating "PC_File" fills every folder buffer with the documents folder and stores all four.
void CProgramSettings::ResetPcFileKey()
{
    m_settings.CreateKey(RegKeyPcFile);
    m_szLastFolder.fill(DocumentsFolder());
    m_settings.WriteValue(RegKeyPcFile, RegValueFilePath, m_szLastFolder[SlotPreset]);
    m_settings.WriteValue(RegKeyPcFile, RegValueAllFilePath, m_szLastFolder[SlotAllPresets]);
    m_settings.WriteValue(RegKeyPcFile, RegValueMapPath, m_szLastFolder[SlotMap]);
    m_settings.WriteValue(RegKeyPcFile, RegValueHex, m_szLastFolder[SlotFirmware]);
}

namespace {

const char* PcFileValueOf(int kind)
{
    return kind == CProgramSettings::FolderAllPresets ? RegValueAllFilePath : RegValueFilePath;
}

int PcFileSlotOf(int kind)
{
    return kind == CProgramSettings::FolderAllPresets ? CProgramSettings::SlotAllPresets : CProgramSettings::SlotPreset;
}

} // namespace

// The buffer of a kind of file folder, once "PC_File" exists; a missing key is made anew with its
// defaults, and then, like an unknown kind, there is nothing more to do.
std::string* CProgramSettings::PcFileFolder(int kind)
{
    if (!m_settings.OpenKey(RegKeyPcFile)) {
        ResetPcFileKey();
        return nullptr;
    }
    if (kind != FolderPreset && kind != FolderAllPresets)
        return nullptr;
    return &m_szLastFolder[PcFileSlotOf(kind)];
}

int CProgramSettings::LoadLastFolder(int kind)
{
    std::string* slot = PcFileFolder(kind);
    if (!slot)
        return 1;
    std::string& folder = *slot;
    std::string text;
    if (ReadLimited(RegKeyPcFile, PcFileValueOf(kind), RegPcFileValueLen, text) && !IsNotFolder(text)) {
        folder = text;
        return 1;
    }
    folder = DocumentsFolder();
    m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder);
    return 1;
}

int CProgramSettings::SaveLastFolder(int kind)
{
    std::string* slot = PcFileFolder(kind);
    if (!slot)
        return 1;
    std::string& folder = *slot;
    if (!m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder) && !Holds(kind, folder)) {
        folder = DocumentsFolder();
        m_settings.WriteValue(RegKeyPcFile, PcFileValueOf(kind), folder);
    }
    return 1;
}

// A store that could not write its file keeps the value for the run, which reads it back.
BOOL CProgramSettings::Holds(int kind, const std::string& folder)
{
    std::string held;
    return m_settings.ReadValue(RegKeyPcFile, PcFileValueOf(kind), held) && held == folder;
}

int CProgramSettings::LoadDspMcuSettings()
{
    if (!m_settings.OpenKey(RegKeyDspMcu)) {
        m_settings.CreateKey(RegKeyDspMcu);
        m_settings.WriteValue(RegKeyDspMcu, RegValueName, FirmwareFilePath);
        m_settings.WriteValue(RegKeyDspMcu, RegValuePath, m_szLastFolder[SlotFirmware]);
        m_settings.WriteValue(RegKeyDspMcu, RegValueLanguage, LanguageName);
        return 1;
    }
    std::string text;
    FirmwareFilePath = ReadLimited(RegKeyDspMcu, RegValueName, RegDspMcuNameLen, text) ? text : std::string();
    if (ReadLimited(RegKeyDspMcu, RegValuePath, RegDspMcuPathLen, text) && !IsNotFolder(text))
        m_szLastFolder[SlotFirmware] = text;
    else
        m_szLastFolder[SlotFirmware] = DocumentsFolder();
    LanguageName = ReadLimited(RegKeyDspMcu, RegValueLanguage, RegDspMcuLanguageLen, text) ? text : std::string();
    return 1;
}

int CProgramSettings::SaveDspMcuSettings()
{
    if (!m_settings.OpenKey(RegKeyDspMcu))
        return 1;
    m_settings.WriteValue(RegKeyDspMcu, RegValueName, FirmwareFilePath);
    m_settings.WriteValue(RegKeyDspMcu, RegValuePath, m_szLastFolder[SlotFirmware]);
    m_settings.WriteValue(RegKeyDspMcu, RegValueLanguage, LanguageName);
    return 1;
}

// A text that does not start with a number gives 0, as a missing or over-long one does.
int CProgramSettings::LoadLineSet()
{
    if (!m_settings.OpenKey(RegKeyLineSet)) {
        m_settings.CreateKey(RegKeyLineSet);
        m_settings.WriteValue(RegKeyLineSet, RegValueLineSet, std::to_string(LineSetting));
        return 1;
    }
    std::string text;
    LineSetting = ReadLimited(RegKeyLineSet, RegValueLineSet, LineSetValueLen, text) ? std::atoi(text.c_str()) : 0;
    return 1;
}

void CProgramSettings::SaveLineSet()
{
    if (!m_settings.OpenKey(RegKeyLineSet))
        m_settings.CreateKey(RegKeyLineSet);
    m_settings.WriteValue(RegKeyLineSet, RegValueLineSet, std::to_string(LineSetting));
}

