#include "platform/ui/CloseRequestFilter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QMetaObject>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char XEventType[] = "xcb_generic_event_t";

// The parts of the X protocol library Qt's X platform is built on that the filter needs, laid out
// as the protocol fixes them. Loaded by name, so the program needs the library only where Qt does.
struct XcbAtomCookie
{
    unsigned int sequence;
};
struct XcbAtomReply
{
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t atom;
};
using XcbInternAtom = XcbAtomCookie (*)(xcb_connection_t* connection, std::uint8_t onlyIfExists,
                                        std::uint16_t nameLength, const char* name);
using XcbInternAtomReply = XcbAtomReply* (*)(xcb_connection_t* connection, XcbAtomCookie cookie, void** error);

// A client message: what a window manager sends to ask a window to close.
constexpr std::uint8_t XClientMessage = 33;
constexpr std::uint8_t XSentBit = 0x80;
struct XClientMessageEvent
{
    std::uint8_t responseType;
    std::uint8_t format;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t type;
    std::uint32_t data32[5];
};

std::uint32_t InternAtom(xcb_connection_t* connection, XcbInternAtom intern, XcbInternAtomReply reply, const char* name)
{
    XcbAtomReply* answer = reply(connection, intern(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = answer ? answer->atom : 0;
    std::free(answer);
    return atom;
}

} // namespace

CCloseRequestFilter::CCloseRequestFilter(QWidget* window) : m_pWindow(window)
{
    if (LookUpNames())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

CCloseRequestFilter::~CCloseRequestFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && IsWatching())
        app->removeNativeEventFilter(this);
}

bool CCloseRequestFilter::IsWatching() const
{
    return m_deleteWindow != 0;
}

bool CCloseRequestFilter::LookUpNames()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    QLibrary xcb(QStringLiteral("xcb"), 1);
    const auto intern = reinterpret_cast<XcbInternAtom>(xcb.resolve("xcb_intern_atom"));
    const auto reply = reinterpret_cast<XcbInternAtomReply>(xcb.resolve("xcb_intern_atom_reply"));
    if (!intern || !reply)
        return false;
    m_protocols = InternAtom(x11->connection(), intern, reply, "WM_PROTOCOLS");
    m_deleteWindow = m_protocols != 0 ? InternAtom(x11->connection(), intern, reply, "WM_DELETE_WINDOW") : 0;
    return IsWatching();
}

// The close goes round the event loop, as Qt's own would, and reaches the window whatever box is up.
bool CCloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != XEventType || !m_pWindow || !IsDeleteWindow(message))
        return false;
    QMetaObject::invokeMethod(m_pWindow, [window = m_pWindow] {
        if (window)
            window->close();
    }, Qt::QueuedConnection);
    return true;
}

bool CCloseRequestFilter::IsDeleteWindow(const void* event) const
{
    const auto* generic = static_cast<const XClientMessageEvent*>(event);
    if ((generic->responseType & ~XSentBit) != XClientMessage || generic->format != 32)
        return false;
    return generic->window == std::uint32_t(m_pWindow->internalWinId()) && generic->type == m_protocols &&
           generic->data32[0] == m_deleteWindow;
}
