#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// Whole files for tests to set up and look at.

// What `path` holds; `ifUnreadable` when it is missing or cannot be read (a
// marker that no expected content matches, unless a test passes its own).
inline QByteArray ReadBytes(const QString& path, const QByteArray& ifUnreadable = QByteArray("<missing>"))
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifUnreadable;
}

// Makes `path` hold `bytes`, with the folders on its way; a failure fails the
// test.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// Adds `bytes` to the end of `path`; false when not all of them could be.
inline bool AppendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}
