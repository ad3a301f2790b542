// The heavy font: the shared 16-pixel Arial in the heaviest weight a font can ask for, heavier than
// the bold one, and the font of the input page's source-choice button.

#include "pages/output/InPutDlg.h"
#include "pages/output/InputPageHost.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

class CQuietHost : public CInputPageHost
{
public:
    void SendSystemItem(int) override {}
    void SendMusicInputBlock(int) override {}
    void ResetMusicInputEqFreqs(int) override {}
};

} // namespace

TEST(HeavyFontTest, SixteenPixelsInTheHeaviestWeight)
{
    ASSERT_NE(FontArial16Heavy, nullptr);
    ASSERT_NE(FontArial16Bold, nullptr);
    EXPECT_EQ(FontArial16Heavy->weight(), QFont::Weight(HeaviestWeight));
    EXPECT_GT(FontArial16Heavy->weight(), FontArial16Bold->weight());
    EXPECT_EQ(FontArial16Heavy->families(), FontArial16Bold->families());
    EXPECT_NEAR(QFontMetricsF(*FontArial16Heavy).height(), 16, 1.0);
}

TEST(HeavyFontTest, TheSourceChoiceButtonIsInTheHeavyFont)
{
    CQuietHost host;
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, 0, QRect(0, 0, 1100, 660), 0));
    {
        CInPutDlg page;
        page.SetHost(&host);
        ASSERT_TRUE(page.Create(CInPutDlg::IDD, &top));
        EXPECT_EQ(page.m_btnSourceChoice.GetFont().toString(), FontArial16Heavy->toString());
        page.DestroyWindow();
    }
    top.DestroyWindow();
}
