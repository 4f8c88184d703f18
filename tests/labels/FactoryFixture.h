#pragma once

#include "TrustedTempDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A temporary folder for a factory file, named by HX7300_FACTORY_FILE for the
// duration of a test; in a place the factory lock trusts.
class FactoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("xdg/Tarnwell/QV7300-factory.json"));
        saved_ = qgetenv("HX7300_FACTORY_FILE");
        hadSaved_ = qEnvironmentVariableIsSet("HX7300_FACTORY_FILE");
        qputenv("HX7300_FACTORY_FILE", path_.toLocal8Bit());
    }
    void TearDown() override
    {
        if (hadSaved_)
            qputenv("HX7300_FACTORY_FILE", saved_);
        else
            qunsetenv("HX7300_FACTORY_FILE");
    }

    void WriteFactoryFile(const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Modes as an administrator leaves them, whatever the umask of the test.
        const QString root = dir_.path();
        for (QString folder = QFileInfo(path_).absolutePath(); folder != root; folder = QFileInfo(folder).absolutePath())
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(path_).constData(), 0644);
    }

    QByteArray ReadFactoryFile() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_{TrustedTempTemplate()};
    QString path_;

private:
    QByteArray saved_;
    bool hadSaved_ = false;
};
