/*
 * Converts list lines, in order and one for one, into bytes or text for saving, preferring
 * received bytes where present.
 */
#include "ListLine.h"

QByteArray DailyFileBytes(const ListLine& line)
{
    // Tests presence, not length: an empty received record yields empty bytes.
    return line.received ? *line.received : line.text.toUtf8();
}

QList<QByteArray> DailyFileBytes(const QList<ListLine>& lines)
{
    QList<QByteArray> bytes;
    bytes.reserve(lines.size());
    for (const ListLine& line : lines)
        bytes.append(DailyFileBytes(line));
    return bytes;
}

QString WorkbookText(const ListLine& line, const RecordDecoder& decoder)
{
    return line.received ? decoder.Decode(*line.received, RecordDecoder::Unmappable::ByteValue) : line.text;
}

QStringList TextsOf(const QList<ListLine>& lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    // Received bytes are ignored here, even where present.
    for (const ListLine& line : lines)
        texts.append(line.text);
    return texts;
}
