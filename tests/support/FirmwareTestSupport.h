#pragma once

#include "FileBytes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// Image bytes that differ from block to block, so that a block taken from the
// wrong place shows.
inline QByteArray PatternImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 31 + i / 256 * 5 + 7) & 0xFF);
    return image;
}

// One RFC 4180 line into its fields.
inline QStringList CsvFields(const QString& line)
{
    QStringList fields(QString{});
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
            fields.last() += line[++i];
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

// The image as a receiver keeps it: filled up to whole 128-byte blocks.
inline QByteArray PaddedToBlocks(const QByteArray& image)
{
    return image + QByteArray((128 - image.size() % 128) % 128, '\0');
}

inline QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Writes the image as the file `name` in `folder`; its path.
inline QString WriteImage(const QTemporaryDir& folder, const QByteArray& image, const QString& name = "fw.bin")
{
    const QString path = folder.filePath(name);
    WriteBytes(path, image);
    return path;
}

// The rows of flash-history.csv in the data folder, split into their fields;
// the header row is checked and left out. None when there is no file.
inline std::vector<QStringList> HistoryRows(const QString& dataFolder)
{
    std::vector<QStringList> rows;
    QFile file(QDir(dataFolder).filePath(QStringLiteral("flash-history.csv")));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    EXPECT_EQ(lines.takeFirst(),
              QStringLiteral("started,program,port,image,bytes,sha256,packets,resends,seconds,result,message"));
    for (const QString& line : lines)
        rows.push_back(CsvFields(line));
    return rows;
}
