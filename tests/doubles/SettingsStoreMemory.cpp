/*
 * Holds the store as a map of keys, each a name-sorted map of value names to texts, guarded by one
 * mutex that every public call takes. Find is the single check for reachability. WriteValue and
 * DeleteValue apply their change before they report m_bWritable, so an unwritable store still
 * shows the change to later reads.
 */
#include "tests/doubles/SettingsStoreMemory.h"

void CSettingsStoreMemory::SetReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_bReachable = reachable;
}

void CSettingsStoreMemory::SetWritable(bool writable)
{
    std::lock_guard lock(m_mutex);
    m_bWritable = writable;
}

std::vector<std::string> CSettingsStoreMemory::ValueNames(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    // Reads m_keys directly rather than through Find, so it answers even while the store is set
    // unreachable.
    auto it = m_keys.find(key);
    return it != m_keys.end() ? NamesOf(it->second) : std::vector<std::string>();
}

std::vector<std::string> CSettingsStoreMemory::NamesOf(const Values& values)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : values)
        names.push_back(name);
    return names;
}

// Takes no lock: each caller already holds m_mutex.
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
    // operator[] adds an empty key when it is missing and leaves an existing key's values alone,
    // so creating a key twice succeeds both times.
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
    // The value is already stored when m_bWritable is returned.
    return m_bWritable;
}

BOOL CSettingsStoreMemory::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    // The erase runs before m_bWritable is tested. A missing name returns FALSE without erasing
    // anything.
    return values && values->erase(name) > 0 && m_bWritable;
}

BOOL CSettingsStoreMemory::ValueNames(const std::string& key, std::vector<std::string>& names)
{
    std::lock_guard lock(m_mutex);
    const Values* values = Find(key);
    if (!values)
        return FALSE;
    names = NamesOf(*values);
    return TRUE;
}
