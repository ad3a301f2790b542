/*
 * Holds the settings text as a list of groups in file order, each kept as its raw lines until it
 * is asked for. Parse reads the text once through NextLine and sorts each line under the header
 * before it. IndexOf finds a group by its name in file spelling (KeyOf), merges headers that
 * repeat and caches the answer in m_found. Parsed then splits a group into entries with unescaped
 * names and values still in file spelling. Value and SetValue convert between a text and that
 * spelling, and Text writes split groups from their entries and all others as read.
 */
#include "platform/ui/SettingsIni.h"

#include <QStringView>

#include <algorithm>
#include <cstring>

namespace {

// The stored name of the marker line earlier versions kept in every group.
constexpr QByteArrayView OldKeyMarker = "%25key";
// Skipped once when the text begins with it; Text never writes it back.
constexpr QByteArrayView Utf8Mark = "\xEF\xBB\xBF";
// Upper-case digits, so EscapedName writes %2C and never %2c; a header spelt with lower-case
// digits is respelt by GroupKeyOfHeader.
constexpr char HexDigits[] = "0123456789ABCDEF";

// One line of the text: where it starts, how long it is, and where its first '=' outside quotes
// stands (-1 for none).
struct Line
{
    qsizetype m_start = 0;
    qsizetype m_length = 0;
    qsizetype m_equals = -1;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool IsHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void SkipToLineEnd(QByteArrayView text, qsizetype& pos)
{
    while (pos < text.size() && !IsLineBreak(text[pos]))
        ++pos;
}

// The next line after pos, blank lines and comments skipped. A ';' starts a comment, a backslash
// keeps the character after it (a line break too) in the line, and a quoted part runs on over
// line breaks.
bool NextLine(QByteArrayView text, qsizetype& pos, Line& line)
{
    // Blanks, empty lines and whole comment lines are passed over first, so a returned line never
    // begins with a blank or ';'.
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos >= text.size() || text[pos] != ';')
            break;
        SkipToLineEnd(text, pos);
    }
    line = Line{pos, 0, -1};
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        // Outside quotes a ';' ends the line as a break does: from a=1 ;note the line is "a=1 "
        // and the comment is skipped below.
        if (!quoted && (IsLineBreak(c) || c == ';'))
            break;
        // Only the first '=' outside quotes counts, so in k=a=b the name is k and the value a=b.
        if (c == '=' && !quoted && line.m_equals < 0) {
            line.m_equals = pos;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && pos + 1 < text.size()) {
            ++pos;
            // A backslash before a CR LF or LF CR pair takes both bytes, so the line goes on;
            // before two equal breaks it takes only the first, and the second ends the line.
            const bool pairedBreak = pos + 1 < text.size() && IsLineBreak(text[pos]) && IsLineBreak(text[pos + 1]) &&
                                     text[pos] != text[pos + 1];
            if (pairedBreak)
                ++pos;
        }
    }
    line.m_length = pos - line.m_start;
    if (pos < text.size() && text[pos] == ';')
        SkipToLineEnd(text, pos);
    // A line has zero length only at the end of the text, since the skipping above leaves pos on a
    // character the loop takes, so false means no lines are left.
    return line.m_length > 0;
}

QByteArrayView NameOf(QByteArrayView text, const Line& line)
{
    // Requires a line with an '='. Leading blanks were already skipped by NextLine, so only the
    // blanks before '=' are cut here.
    QByteArrayView name = text.sliced(line.m_start, line.m_equals - line.m_start);
    while (!name.isEmpty() && (name.back() == ' ' || name.back() == '\t'))
        name.chop(1);
    return name;
}

QByteArrayView ValueOf(QByteArrayView text, const Line& line)
{
    return text.sliced(line.m_equals + 1, line.m_start + line.m_length - line.m_equals - 1);
}

bool IsNamed(QByteArrayView name, const char* lowercase)
{
    const qsizetype size = qsizetype(qstrlen(lowercase));
    // Whole name, any case: General and GENERAL match general, Generals does not.
    return name.size() == size && qstrnicmp(name.data(), lowercase, size) == 0;
}

bool IsPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// The group a header line names, as the file spells it; "[General]" holds the lines that belong to
// no group. A name spelt otherwise than this program spells it is spelt anew.
std::string GroupKeyOfHeader(QByteArrayView line)
{
    const qsizetype close = line.indexOf(']');
    // A header without ']' takes the rest of the line as the name.
    QByteArrayView name = close < 0 ? line.sliced(1) : line.sliced(1, close - 1);
    name = name.trimmed();
    // Any case of General is the group of the lines before the first header, kept under the empty
    // key.
    if (IsNamed(name, "general"))
        return std::string();
    // [%General] is how Header writes a group really named General, so the '%' is dropped. Names
    // with other than plain characters go through UnescapedName and EscapedName: [my group] gets
    // the key my%20group and [a%2cb] gets a%2Cb, the keys KeyOf makes for those names.
    if (IsNamed(name, "%general"))
        name = name.sliced(1);
    else if (!std::all_of(name.begin(), name.end(), IsPlainNameChar))
        return CSettingsIni::EscapedName(CSettingsIni::UnescapedName(name)).toStdString();
    return std::string(name.data(), size_t(name.size()));
}

void AppendHexEscape(QByteArray& out, char16_t c)
{
    // QByteArray::number gives lower-case digits of no fixed width, U+0001 as \x1, which is why
    // EscapedValue escapes a hex digit that follows.
    out += "\\x";
    out += QByteArray::number(uint(c), 16);
}

// The escape letters of a value and the characters they stand for.
constexpr char EscapeLetters[] = "abfnrtv\"?'\\";
// Parallel to EscapeLetters: a character and its letter stand at the same index, so the line feed
// pairs with n.
constexpr char EscapedChars[] = "\a\b\f\n\r\t\v\"?'\\";

void ChopBlanks(QString& text, qsizetype limit)
{
    // Blanks at or before limit came from an escape or from quotes and stay.
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// Typed values of the INI layer, none of which is a plain text.
constexpr const char* TypedPrefixes[] = {"@Invalid(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("};

} // namespace

// ---- The whole text ----

void CSettingsIni::Parse(const QByteArray& text)
{
    // The cache goes too, as its indices would point into the old list.
    m_groups.clear();
    m_found.clear();
    m_nParsedGroups = 0;
    QByteArrayView view(text);
    if (view.startsWith(Utf8Mark))
        view = view.sliced(Utf8Mark.size());
    // Empty until the first header; lines before it open a group with the empty key, written back
    // as [General].
    std::optional<size_t> current;
    qsizetype pos = 0;
    Line line;
    while (NextLine(view, pos, line)) {
        const QByteArrayView bytes = view.sliced(line.m_start, line.m_length);
        // Any line starting with '[' is a header, even one holding an '='.
        if (bytes.front() == '[') {
            current = m_groups.size();
            m_groups.emplace_back().m_key = GroupKeyOfHeader(bytes);
            continue;
        }
        if (line.m_equals < 0 || NameOf(view, line) == OldKeyMarker)
            continue;
        if (!current) {
            current = m_groups.size();
            m_groups.emplace_back();
        }
        QByteArray& lines = m_groups[*current].m_lines;
        // Kept byte for byte with a '\n' after each line; a continued line keeps its escaped
        // breaks, so NextLine reads it as one line again in Parsed.
        lines += bytes;
        lines += '\n';
    }
}

QByteArray CSettingsIni::Text() const
{
    QByteArray text;
    for (const Group& group : m_groups) {
        if (group.m_bRemoved)
            continue;
        if (!text.isEmpty())
            text += '\n';
        text += Header(group.m_key);
        text += '\n';
        // An unsplit group goes out as its raw lines; a split one is rebuilt from its entries,
        // names respelt.
        if (!group.m_bParsed) {
            text += group.m_lines;
            continue;
        }
        for (const Entry& entry : group.m_entries) {
            text += EscapedName(entry.m_name);
            text += '=';
            text += entry.m_value;
            text += '\n';
        }
    }
    return text;
}

// ---- Groups ----

bool CSettingsIni::HasGroup(const QString& group)
{
    return IndexOf(KeyOf(group)) != NoGroup;
}

void CSettingsIni::AddGroup(const QString& group)
{
    Parsed(m_groups[AddedIndex(KeyOf(group))]);
}

void CSettingsIni::RemoveGroup(const QString& group)
{
    if (Group* found = Find(group)) {
        found->m_bRemoved = true;
        // The cache now answers NoGroup; IndexOf had already merged every header of this key into
        // this group, so none is left to find.
        m_found[found->m_key] = NoGroup;
    }
}

CSettingsIni::Group* CSettingsIni::Find(const QString& group)
{
    const size_t index = IndexOf(KeyOf(group));
    // The pointer is into m_groups and holds only until AddedIndex appends a group.
    return index == NoGroup ? nullptr : &m_groups[index];
}

size_t CSettingsIni::IndexOf(const std::string& key)
{
    const auto known = m_found.find(key);
    if (known != m_found.end())
        return known->second;
    size_t first = NoGroup;
    // Example: with [a] x=1, [b], [a] y=2, the first search for a gives index 0 holding both x=1
    // and y=2, and index 2 becomes a removed gap.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        Group& group = m_groups[i];
        if (group.m_bRemoved || group.m_key != key)
            continue;
        if (first == NoGroup) {
            first = i;
            continue;
        }
        m_groups[first].m_lines += group.m_lines;
        group.m_bRemoved = true;
    }
    // A missing key is cached as NoGroup too; AddedIndex overwrites that entry when it appends.
    m_found.emplace(key, first);
    return first;
}

size_t CSettingsIni::AddedIndex(const std::string& key)
{
    const size_t found = IndexOf(key);
    if (found != NoGroup)
        return found;
    // Appending may move the groups in memory, so callers hold indices, not Group pointers, across
    // this call.
    m_groups.emplace_back().m_key = key;
    m_found[key] = m_groups.size() - 1;
    return m_groups.size() - 1;
}

std::string CSettingsIni::KeyOf(const QString& group)
{
    return EscapedName(group).toStdString();
}

CSettingsIni::Group& CSettingsIni::Parsed(Group& group)
{
    if (group.m_bParsed)
        return group;
    qsizetype pos = 0;
    Line line;
    // Lines without '=' are skipped; names are unescaped now, values stay in file spelling until
    // Value asks. A repeated name stays as separate entries.
    while (NextLine(group.m_lines, pos, line))
        if (line.m_equals >= 0)
            group.m_entries.push_back({UnescapedName(NameOf(group.m_lines, line)), ValueOf(group.m_lines, line).toByteArray()});
    group.m_lines.clear();
    group.m_bParsed = true;
    // Counted once per group, since the early return keeps a split group from being split again.
    ++m_nParsedGroups;
    return group;
}

QByteArray CSettingsIni::Header(const std::string& key)
{
    if (key.empty())
        return "[General]";
    const QByteArray name = QByteArray::fromStdString(key);
    // A group really named general, in any case, is written as [%name] so that GroupKeyOfHeader
    // does not read it back as the group without a header.
    return IsNamed(name, "general") ? "[%" + name + ']' : '[' + name + ']';
}

int CSettingsIni::ParsedGroupCount() const
{
    return m_nParsedGroups;
}

// ---- Values ----

std::optional<QString> CSettingsIni::Value(const QString& group, const QString& name)
{
    Group* found = Find(group);
    if (!found)
        return std::nullopt;
    const std::vector<Entry>& entries = Parsed(*found).m_entries;
    // Searched from the end, so of two lines with one name the later wins.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->m_name == name)
            return UnescapedValue(entry->m_value);
    return std::nullopt;
}

void CSettingsIni::SetValue(const QString& group, const QString& name, const QString& value)
{
    // The group is made when missing. The first entry of the name takes the value and keeps its
    // place and later ones are erased: a=1, b=2, a=3 with a set to 5 becomes a=5, b=2.
    std::vector<Entry>& entries = Parsed(m_groups[AddedIndex(KeyOf(group))]).m_entries;
    const auto named = [&name](const Entry& entry) { return entry.m_name == name; };
    const auto first = std::find_if(entries.begin(), entries.end(), named);
    if (first == entries.end()) {
        entries.push_back({name, EscapedValue(value)});
        return;
    }
    first->m_value = EscapedValue(value);
    entries.erase(std::remove_if(first + 1, entries.end(), named), entries.end());
}

bool CSettingsIni::RemoveValue(const QString& group, const QString& name)
{
    Group* found = Find(group);
    // Every entry of the name goes; TRUE only when at least one did. A missing group is not made.
    return found && std::erase_if(Parsed(*found).m_entries, [&name](const Entry& entry) { return entry.m_name == name; }) > 0;
}

// ---- Spelling ----

QByteArray CSettingsIni::EscapedName(const QString& name)
{
    QByteArray stored;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            stored += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == '.') {
            stored += char(c);
        } else if (c <= 0xFF) {
            // Other characters up to 0xFF as '%' and two upper-case digits, a space as %20; wider
            // ones as %U and four digits, U+4E2D as %U4E2D.
            stored += '%';
            stored += HexDigits[c / 16];
            stored += HexDigits[c % 16];
        } else {
            stored += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                stored += HexDigits[(c >> shift) & 0xF];
        }
    }
    return stored;
}

QString CSettingsIni::UnescapedName(QByteArrayView stored)
{
    QString name;
    qsizetype i = 0;
    while (i < stored.size()) {
        const char c = stored[i];
        if (c == '\\') {
            name += u'/';
            ++i;
            continue;
        }
        // A '%' is an escape only when the full count of hex digits follows, 2 or 4 after %U;
        // otherwise it stays a character, so %4g is read as %4g.
        const bool wide = c == '%' && i + 1 < stored.size() && stored[i + 1] == 'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        char16_t code = 0;
        bool escaped = c == '%' && first + digits <= stored.size();
        for (qsizetype d = first; escaped && d < first + digits; ++d) {
            escaped = HexValue(stored[d]) >= 0;
            code = char16_t(code * 16 + HexValue(stored[d]));
        }
        if (escaped) {
            name += QChar(code);
            i = first + digits;
        } else {
            // Bytes that are no escape are taken one by one as Latin-1, not decoded as UTF-8.
            name += QLatin1Char(c);
            ++i;
        }
    }
    return name;
}

// Quoted when it holds a separator or starts or ends with a space; control characters escaped,
// everything else in UTF-8. A leading '@' is doubled, as it marks a typed value.
QByteArray CSettingsIni::EscapedValue(const QString& value)
{
    // Example: @x is stored as @@x, which UnescapedValue turns back into @x.
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray stored;
    bool quote = false;
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        quote = quote || c == ';' || c == ',' || c == '=';
        // A hex digit after \0 or a \x escape would run into its digits, so it is escaped too:
        // U+0001 then 'a' becomes \x1\x61, not \x1a.
        if (escapeHexDigit && IsHexDigit(c)) {
            AppendHexEscape(stored, c);
            continue;
        }
        escapeHexDigit = false;
        const char* letter = c != 0 && c < 0x80 ? std::strchr(EscapedChars, char(c)) : nullptr;
        if (c == 0) {
            stored += "\\0";
            escapeHexDigit = true;
        } else if (letter && c != '?' && c != '\'') {
            stored += '\\';
            stored += EscapeLetters[letter - EscapedChars];
        } else if (c <= 0x1F) {
            AppendHexEscape(stored, c);
            escapeHexDigit = true;
        } else if (c < 0x80) {
            stored += char(c);
        } else {
            // A surrogate pair is converted as one character, giving one four-byte UTF-8 sequence;
            // a lone surrogate is converted by itself.
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            stored += QStringView(text).sliced(i, pair ? 2 : 1).toUtf8();
            i += pair ? 1 : 0;
        }
    }
    // Example: a,b is stored inside quotes, and so is a value starting with a space, which reading
    // would otherwise skip.
    if (quote || stored.startsWith(' ') || stored.endsWith(' '))
        stored = '"' + stored + '"';
    return stored;
}

std::optional<QString> CSettingsIni::UnescapedValue(QByteArrayView stored)
{
    QString text;
    qsizetype keep = 0; // what trailing blanks may not be chopped from
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < stored.size() && (stored[i] == ' ' || stored[i] == '\t'))
            ++i;
    };
    // Leading blanks are never part of the value unless quoted.
    skipBlanks();
    while (i < stored.size()) {
        const char c = stored[i];
        if (c == '\\') {
            if (++i >= stored.size())
                break;
            const char e = stored[i++];
            const char* letter = std::strchr(EscapeLetters, e);
            // strchr also finds the terminating NUL, hence the test of e.
            if (letter && e != 0) {
                text += QLatin1Char(EscapedChars[letter - EscapeLetters]);
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                // \x takes any number of hex digits, an octal escape its first digit and every
                // octal digit after it: \101 gives 'A'; \x with no digits adds nothing.
                const int base = e == 'x' ? 16 : 8;
                char16_t code = e == 'x' ? 0 : char16_t(e - '0');
                const qsizetype start = i;
                while (i < stored.size() && HexValue(stored[i]) >= 0 && HexValue(stored[i]) < base)
                    code = char16_t(code * base + HexValue(stored[i++]));
                if (e != 'x' || i > start)
                    text += QChar(code);
            } else if (IsLineBreak(e) && i < stored.size() && IsLineBreak(stored[i]) && stored[i] != e) {
                ++i;
            }
            // What an escape produced is kept from ChopBlanks, so a value ending in \t keeps its
            // tab.
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            return std::nullopt; // a list
        } else {
            qsizetype end = i + 1;
            // A run stops at the next backslash, quote or comma, all ASCII, so no UTF-8 sequence
            // is cut; inside quotes a comma starts a run of its own here.
            while (end < stored.size() && stored[end] != '\\' && stored[end] != '"' && stored[end] != ',')
                ++end;
            text += QString::fromUtf8(stored.sliced(i, end - i));
            i = end;
        }
    }
    // Trailing blanks are cut only when no quote appeared: abc followed by two spaces gives abc.
    if (!quoted)
        ChopBlanks(text, keep);
    if (!text.startsWith(u'@'))
        return text;
    if (text.startsWith(u"@@"))
        return text.sliced(1);
    // 11 is the length of @ByteArray( and 12 adds the closing parenthesis: @ByteArray(xy) gives
    // xy.
    if (text.endsWith(u')') && text.startsWith(u"@ByteArray("))
        return text.sliced(11, text.size() - 12);
    // Other typed values count as missing; any other text starting with '@' is returned as it is.
    for (const char* prefix : TypedPrefixes)
        if (text.endsWith(u')') && text.startsWith(QLatin1String(prefix)))
            return std::nullopt;
    return text;
}
