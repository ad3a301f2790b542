#pragma once
// The program's start-up run in the test process as the program runs it (the application's
// InitInstance): in a home and a settings folder of its own, in the locale given, over a settings
// file that holds the language given or, with none, no settings file at all (a first start).
// Ending the start runs the application's exit and puts the environment back.

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

class CTRN470App;

class CAppStart
{
public:
    CAppStart();
    ~CAppStart();
    CAppStart(const CAppStart&) = delete;
    CAppStart& operator=(const CAppStart&) = delete;

    // Starts the application; false when the start failed or could not be prepared.
    bool Start(const char* locale, const char* storedLanguage = nullptr);
    // The application's exit; the start may be made again after it.
    void End();

    CTRN470App& App();

private:
    bool StoreLanguage(const char* language) const;

    QTemporaryDir m_home;
    QByteArray m_configFolder;
    std::vector<std::pair<const char*, QByteArray>> m_oldEnv;
    std::unique_ptr<CTRN470App> m_pApp;
};
