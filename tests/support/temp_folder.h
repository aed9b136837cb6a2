#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fixture with a fresh temporary folder for business files, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
