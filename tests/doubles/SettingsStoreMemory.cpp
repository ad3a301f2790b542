#include "tests/doubles/SettingsStoreMemory.h"

void CSettingsStoreMemory::SetReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_bReachable = reachable;
}

std::vector<std::string> CSettingsStoreMemory::ValueNames(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    auto it = m_keys.find(key);
    if (it != m_keys.end())
        for (const auto& [name, value] : it->second)
            names.push_back(name);
    return names;
}

CSettingsStoreMemory::Values* CSettingsStoreMemory::Find(const std::string& key)
{
    auto it = m_keys.find(key);
    return m_bReachable && it != m_keys.end() ? &it->second : nullptr;
}

BOOL CSettingsStoreMemory::OpenKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return Find(key) != nullptr;
}

BOOL CSettingsStoreMemory::CreateKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_bReachable)
        return FALSE;
    m_keys[key];
    return TRUE;
}

BOOL CSettingsStoreMemory::DeleteKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return m_bReachable && m_keys.erase(key) > 0;
}

BOOL CSettingsStoreMemory::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    if (!values || !values->count(name))
        return FALSE;
    value = values->at(name);
    return TRUE;
}

BOOL CSettingsStoreMemory::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    if (!values)
        return FALSE;
    (*values)[name] = value;
    return TRUE;
}

BOOL CSettingsStoreMemory::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    return values && values->erase(name) > 0;
}
