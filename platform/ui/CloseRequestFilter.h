#pragma once
// The window system's request to close a top-level window, taken before Qt sees it. Qt drops such
// a request for a window a modal box blocks, and a box blocks from the moment it is shown, before
// the window system has it on the screen: the user who closes the window then sees nothing happen.
// The filter takes the request and closes the window as the program's own close does, which no box
// blocks, so that the window's close handler decides what becomes of it. On X the request is the
// window manager's WM_DELETE_WINDOW; elsewhere (off-screen, another platform) Qt's handling stays.

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>

class QByteArray;
class QWidget;

class CCloseRequestFilter : public QAbstractNativeEventFilter
{
public:
    // From here until the filter goes, each close the window system asks of the window comes to it
    // as a close of the program's own, from the event loop.
    explicit CCloseRequestFilter(QWidget* window);
    ~CCloseRequestFilter() override;
    CCloseRequestFilter(const CCloseRequestFilter&) = delete;
    CCloseRequestFilter& operator=(const CCloseRequestFilter&) = delete;

    // Whether requests are taken here (the platform is X and its names could be looked up).
    bool IsWatching() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The X names of the request, looked up on Qt's own connection; FALSE off X.
    bool LookUpNames();
    // Whether an X event is the window manager's request to close the window.
    bool IsDeleteWindow(const void* event) const;

    // The window and the X names of the request (none off X).
    QPointer<QWidget> m_pWindow;
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};
