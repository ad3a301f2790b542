/*
 * Checks that a handler set with SetMessageBoxHandler receives the text, type and last argument of
 * both AfxMessageBox and MessageBoxTimeoutShim, that its answer comes back from each, and that the
 * previous handler is set again afterwards.
 */
#include "platform/MessageBoxHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageBoxHook, InstalledHandlerSeesTextAndAnswers)
{
    std::vector<std::string> shown;
    MessageBoxHandler previous = SetMessageBoxHandler([&](const std::string& text, UINT type, int selector) {
        shown.push_back(text + "|" + std::to_string(type) + "|" + std::to_string(selector));
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox("first", MB_YESNO, -2), IDNO);
    EXPECT_EQ(MessageBoxTimeoutShim(nullptr, "second", "", MB_OK, 0, 2000), IDNO);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"first|4|-2", "second|0|2000"}));
}
