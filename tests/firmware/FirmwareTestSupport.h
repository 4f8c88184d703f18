#pragma once

#include <QByteArray>

// Image bytes that differ from block to block, so that a block taken from the
// wrong place shows.
inline QByteArray PatternImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 31 + i / 256 * 5 + 7) & 0xFF);
    return image;
}
