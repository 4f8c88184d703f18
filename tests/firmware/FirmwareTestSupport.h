#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
