#include "platform/MessageBoxHook.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex HandlerLock;
MessageBoxHandler Handler;

// Without a window layer (a core test, a tool) nobody can answer: note the text and say OK.
int ShowOnConsole(const std::string& text, UINT, int)
{
    std::fprintf(stderr, "[message] %s\n", text.c_str());
    return IDOK;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlerLock);
    return std::exchange(Handler, std::move(handler));
}

int AfxMessageBox(const std::string& text, UINT type, int selector)
{
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock);
        handler = Handler;
    }
    return handler ? handler(text, type, selector) : ShowOnConsole(text, type, selector);
}

int MessageBoxTimeoutShim(void*, const std::string& text, const std::string&, UINT type, WORD, DWORD milliseconds)
{
    return AfxMessageBox(text, type, static_cast<int>(milliseconds));
}
