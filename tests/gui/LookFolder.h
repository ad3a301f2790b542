#pragma once
// A folder of the running test's own for the pictures it keeps for a person to look at, under the
// tests' temporary folder (TEST_TMPDIR, else /tmp): made with the first picture, removed with the
// object after a passing test, kept and named in the output after a failing one or whenever
// VYJ_KEEP_PICTURES is set. Tests running side by side, or a second checkout's tests, never write
// over each other's pictures.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

class CLookFolder
{
public:
    CLookFolder() = default;
    CLookFolder(const CLookFolder&) = delete;
    CLookFolder& operator=(const CLookFolder&) = delete;
    ~CLookFolder()
    {
        if (m_pFolder && (::testing::Test::HasFailure() || qEnvironmentVariableIsSet("VYJ_KEEP_PICTURES"))) {
            m_pFolder->setAutoRemove(false);
            std::printf("[ pictures ] kept in %s\n", qPrintable(m_pFolder->path()));
        }
    }

    // False when the picture could not be written.
    bool Keep(const QImage& picture, const char* name)
    {
        if (!m_pFolder) {
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            QString tag = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                      QString::fromUtf8(test->name()));
            tag.replace(QLatin1Char('/'), QLatin1Char('_'));
            const QDir under(QString::fromStdString(::testing::TempDir()));
            m_pFolder = std::make_unique<QTemporaryDir>(under.filePath(tag + QStringLiteral("-XXXXXX")));
        }
        return m_pFolder->isValid() && picture.save(m_pFolder->filePath(QString::fromUtf8(name)));
    }

private:
    std::unique_ptr<QTemporaryDir> m_pFolder;
};
