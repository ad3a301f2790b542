/*
 * Keeps one application-wide instance in a function-local static pointer. The constructor makes
 * itself the current instance, and FollowInterface forwards the language switch to it. Apply loads
 * the catalogue on first need and installs it into QCoreApplication, or removes it. The destructor
 * clears the pointer only when no later instance has replaced it.
 */
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

constexpr char ChineseCatalogue[] = "qtbase_zh_CN";

} // namespace

CQtTranslation::CQtTranslation(const QString& folder)
    : m_strFolder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder)
{
    Current() = this;
}

CQtTranslation::~CQtTranslation()
{
    Apply(false);
    if (Current() == this)
        Current() = nullptr;
}

CQtTranslation*& CQtTranslation::Current()
{
    static CQtTranslation* current = nullptr;
    return current;
}

void CQtTranslation::FollowInterface(bool chinese)
{
    if (Current())
        Current()->Apply(chinese);
}

bool CQtTranslation::Apply(bool chinese)
{
    // Asking for the state already in place does nothing, so repeated switches to Chinese never
    // install the translator twice.
    if (chinese == m_bInstalled)
        return true;
    if (!chinese) {
        QCoreApplication::removeTranslator(m_pChinese.get());
        m_bInstalled = false;
        return true;
    }
    // Without a loadable catalogue m_bInstalled stays false and Qt's texts stay English.
    if (!LoadChinese())
        return false;
    m_bInstalled = QCoreApplication::installTranslator(m_pChinese.get());
    return m_bInstalled;
}

bool CQtTranslation::IsChineseInstalled() const
{
    return m_bInstalled;
}

// Loaded once; a catalogue that is missing or unreadable is looked for again at the next switch.
bool CQtTranslation::LoadChinese()
{
    if (m_pChinese)
        return true;
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QString::fromLatin1(ChineseCatalogue), m_strFolder))
        return false;
    m_pChinese = std::move(catalogue);
    return true;
}
