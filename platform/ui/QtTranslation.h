#pragma once
// Qt's own texts (the file and print dialogs, the standard buttons) in the interface's language:
// Qt's Chinese catalogue is installed for the Chinese interface and taken away for the English
// one. A machine without the catalogue keeps Qt's English texts and the program runs on.
// One instance at a time (the application's): the form's language switch reaches it through
// FollowInterface, and without one that call does nothing.

#include <QString>

#include <memory>

class QTranslator;

class CQtTranslation
{
public:
    // The catalogue is looked for in folder; empty: where Qt keeps its translations.
    explicit CQtTranslation(const QString& folder = QString());
    ~CQtTranslation();
    CQtTranslation(const CQtTranslation&) = delete;
    CQtTranslation& operator=(const CQtTranslation&) = delete;

    // Follows the interface: answers whether Qt's texts are now in that language.
    bool Apply(bool chinese);
    bool IsChineseInstalled() const;

    // Apply on the instance there is, if any.
    static void FollowInterface(bool chinese);

private:
    bool LoadChinese();
    static CQtTranslation*& Current();

    // Where the catalogue is, and the catalogue once loaded.
    QString m_strFolder;
    std::unique_ptr<QTranslator> m_pChinese;
    bool m_bInstalled = false;
};
