#include "tests/gui/AppStart.h"

#include "app/TRN470App.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdio>

namespace {

constexpr const char* StartVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "LC_ALL", "LC_MESSAGES", "LANG"};

} // namespace

CAppStart::CAppStart() = default;

CAppStart::~CAppStart()
{
    End();
}

// Each start gets a settings folder and a state folder of its own, so a start after another is a
// first start too.
bool CAppStart::Start(const char* locale, const char* storedLanguage)
{
    End();
    for (const char* name : StartVariables)
        m_oldEnv.emplace_back(name, qgetenv(name));
    static int starts = 0;
    ++starts;
    m_configFolder = m_home.filePath(QStringLiteral("config-%1").arg(starts)).toUtf8();
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_configFolder);
    qputenv("XDG_STATE_HOME", m_home.filePath(QStringLiteral("state-%1").arg(starts)).toUtf8());
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", locale);
    if (storedLanguage && !StoreLanguage(storedLanguage))
        return false;
    // What the settings file holds, as in a fresh process.
    LanguageName.clear();
    m_pApp = std::make_unique<CTRN470App>();
    return m_pApp->InitInstance() && KeepsLinkOff();
}

// Nothing looks for the device before the event loop turns: the start-up connect waits for a timer.
// A program that took the device's default port, or another address than 127.0.0.1, is ended
// before it can.
bool CAppStart::KeepsLinkOff()
{
    if (DeviceIp != "127.0.0.1" || DevicePort == DefaultDevicePort) {
        std::fprintf(stderr, "start ended: the program would look for its device at %s:%d\n", DeviceIp.c_str(),
                     DevicePort);
        End();
        return false;
    }
    m_pApp->GetView()->Link().m_netSocket.SetPingTool(m_silentPing.Tool());
    return true;
}

bool CAppStart::StoreLanguage(const char* language) const
{
    const QDir folder(QString::fromUtf8(m_configFolder) + QStringLiteral("/VYJ-W58T"));
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    QFile file(folder.filePath(QStringLiteral("VYJ-W58T.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray("[DspMcu]\nLanguage=") + language + '\n') > 0;
}

void CAppStart::End()
{
    if (m_pApp)
        m_pApp->ExitInstance(0);
    m_pApp.reset();
    for (const auto& [name, value] : m_oldEnv)
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    m_oldEnv.clear();
}

CTRN470App& CAppStart::App()
{
    return *m_pApp;
}
