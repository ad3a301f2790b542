// Qt's own texts follow the interface's language: Qt's Chinese catalogue goes in with the Chinese
// interface and out with the English one, at every switch of the form; a missing catalogue leaves
// Qt's English texts and breaks nothing.

#include "app/TRN470View.h"
#include "model/GlobalsUi.h"
#include "platform/ui/QtTranslation.h"
#include "tests/gui/ViewHarness.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace viewharness;
using QtTextsOfTheForm = ViewFixture;

// The text Qt gives its standard Cancel button.
std::string QtCancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString();
}

TEST(QtTranslation, TheChineseCatalogueComesAndGoesWithTheLanguage)
{
    ASSERT_EQ(QtCancelText(), "Cancel");
    {
        CQtTranslation translation;
        ASSERT_TRUE(translation.Apply(true)) << "Qt's Chinese catalogue is installed with the program's build packages";
        EXPECT_TRUE(translation.IsChineseInstalled());
        EXPECT_EQ(QtCancelText(), "取消");
        EXPECT_TRUE(translation.Apply(true));
        EXPECT_TRUE(translation.Apply(false));
        EXPECT_EQ(QtCancelText(), "Cancel");
        EXPECT_TRUE(translation.Apply(true));
        EXPECT_EQ(QtCancelText(), "取消");
    }
    EXPECT_EQ(QtCancelText(), "Cancel") << "the catalogue leaves with its owner";
}

TEST(QtTranslation, AMissingCatalogueKeepsQtsEnglishTexts)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    CQtTranslation translation(empty.path());
    EXPECT_FALSE(translation.Apply(true));
    EXPECT_FALSE(translation.IsChineseInstalled());
    EXPECT_EQ(QtCancelText(), "Cancel");
    EXPECT_TRUE(translation.Apply(false));
}

// Every language the form applies reaches Qt, the first one and each switch.
TEST_F(QtTextsOfTheForm, FollowEveryLanguageTheFormApplies)
{
    CQtTranslation translation;
    UiChinese = 1;
    m_pView->ApplyLanguage();
    EXPECT_EQ(QtCancelText(), "取消");
    m_pView->SetLanguage(TRUE);
    EXPECT_EQ(QtCancelText(), "Cancel");
    m_pView->SetLanguage(TRUE);
    EXPECT_EQ(QtCancelText(), "取消");
}

} // namespace
