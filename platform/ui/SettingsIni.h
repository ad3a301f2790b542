#pragma once
// The text of the settings file: INI groups of "name=value" lines, in the form Qt's INI settings
// read and write (escaped names, quoted and escaped values, UTF-8), so that files written by
// earlier versions load and files written here load anywhere.
//
// A file may hold many groups that this program never asks for. A group is only split into its
// values when it is asked for; every other group is written back as it was read, so taking in a
// large file costs one pass over it and a change costs one copy of it.
//
// Earlier versions kept a marker line in every group so that an empty group survived in the file;
// an empty group is now kept as its header alone. Marker lines are dropped as the text is read, so
// that the next write leaves them out.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CSettingsIni
{
public:
    // The whole text: taken in at once, given back as it is now.
    void Parse(const QByteArray& text);
    QByteArray Text() const;

    // Groups, by name.
    bool HasGroup(const QString& group);
    void AddGroup(const QString& group);
    void RemoveGroup(const QString& group);

    // Values of an existing group; a value that is not a plain text (a list, a typed value) counts
    // as missing.
    std::optional<QString> Value(const QString& group, const QString& name);
    void SetValue(const QString& group, const QString& name, const QString& value);
    bool RemoveValue(const QString& group, const QString& name);

    // How many groups have been split into their values since the text was taken in.
    int ParsedGroupCount() const;

    // The file's spelling of a name and of a text value, and back.
    static QByteArray EscapedName(const QString& name);
    static QString UnescapedName(QByteArrayView stored);
    static QByteArray EscapedValue(const QString& value);
    static std::optional<QString> UnescapedValue(QByteArrayView stored);

private:
    struct Entry
    {
        QString m_name;
        QByteArray m_value; // as the file spells it
    };
    struct Group
    {
        std::string m_key; // the group's name as the file spells it
        QByteArray m_lines; // as read, while not split
        bool m_bParsed = false;
        bool m_bRemoved = false;
        std::vector<Entry> m_entries;
    };

    static constexpr size_t NoGroup = size_t(-1);

    Group* Find(const QString& group);
    // The group's place, or NoGroup. The first search for a name walks the groups, joins every
    // later header of the same name to the first and remembers the answer.
    size_t IndexOf(const std::string& key);
    // The group's place, a new empty group at the end when there is none.
    size_t AddedIndex(const std::string& key);
    Group& Parsed(Group& group);
    static std::string KeyOf(const QString& group);
    static QByteArray Header(const std::string& key);

    // The groups in file order; removed ones stay as gaps. Only the groups asked for are indexed
    // (by the file's spelling), so that taking in a file of many groups builds no index of them.
    std::vector<Group> m_groups;
    std::unordered_map<std::string, size_t> m_found;
    int m_nParsedGroups = 0;
};
