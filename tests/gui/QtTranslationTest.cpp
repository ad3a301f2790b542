// Qt's own texts follow the interface's language: Qt's Chinese catalogue goes in with the Chinese
// interface and out with the English one, from the language the program starts in, the locale's
// or the stored one, and at every switch of the form; a missing catalogue leaves Qt's English
// texts and breaks nothing.

#include "app/TRN470App.h"
#include "app/TRN470View.h"
#include "model/GlobalsUi.h"
#include "platform/ui/QtTranslation.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/AppStart.h"
#include "tests/gui/ViewHarness.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using casenames::PrintTo;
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

struct StartLanguageCase
{
    const char* name;
    const char* m_locale;
    const char* m_stored; // the language in the settings file; null: a first start
    bool m_bChinese;
};

// The texts the user reads on Qt's file dialog, as the preset menu opens it: its folder field's
// label and its Cancel button.
struct FileDialogTexts
{
    std::string m_lookIn;
    std::string m_cancel;
};

FileDialogTexts FileDialogTextsNow()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    const QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    return {lookIn ? lookIn->text().toStdString() : "<no label>",
            cancel ? cancel->text().toStdString() : "<no button>"};
}

class QtTextsAtStart : public ::testing::TestWithParam<StartLanguageCase>
{
protected:
    CAppStart m_start;
};

// The first form's language, from the locale or from the settings, is Qt's too, before any switch.
TEST_P(QtTextsAtStart, FileDialogSpeaksTheFormsLanguage)
{
    const StartLanguageCase& c = GetParam();
    ASSERT_TRUE(m_start.Start(c.m_locale, c.m_stored));
    ASSERT_EQ(UiChinese.load(), c.m_bChinese ? 1 : 0) << "the form's language";
    const FileDialogTexts texts = FileDialogTextsNow();
    EXPECT_EQ(texts.m_lookIn, c.m_bChinese ? "查找范围：" : "Look in:");
    EXPECT_EQ(texts.m_cancel, c.m_bChinese ? "取消" : "Cancel");
    m_start.End();
    EXPECT_EQ(FileDialogTextsNow().m_cancel, "Cancel") << "the catalogue leaves with the program";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QtTextsAtStart,
    ::testing::Values(StartLanguageCase{"ChineseLocaleFirstStart", "zh_CN.UTF-8", nullptr, true},
                      StartLanguageCase{"EnglishLocaleFirstStart", "en_US.UTF-8", nullptr, false},
                      StartLanguageCase{"ChineseStoredEnglishLocale", "en_US.UTF-8", "Chinese", true},
                      StartLanguageCase{"EnglishStoredChineseLocale", "zh_CN.UTF-8", "English", false}),
    [](const ::testing::TestParamInfo<StartLanguageCase>& info) { return info.param.name; });

} // namespace
