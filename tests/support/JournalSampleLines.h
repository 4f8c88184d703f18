#pragma once

#include "FramedItem.h"

#include <vector>

// Lines as a receiver journals them: records that go through every byte
// value in turn (LF, CR, ETX, EOT and bytes that are not UTF-8 included),
// an empty record now and then, and the separator after every 100th line.
// The same count and seed give the same lines, in the holder process and in
// the test that checks what it left.
inline std::vector<FramedItem> SampleJournalLines(int count, int seed)
{
    std::vector<FramedItem> lines;
    int byte = seed;
    for (int i = 1; i <= count; ++i) {
        if (i % 100 == 0) {
            lines.push_back(FramedItem{true, {}});
            continue;
        }
        QByteArray record;
        for (int length = (i * 7 + seed) % 23; length > 0; --length)
            record.append(static_cast<char>(byte++ % 256));
        lines.push_back(FramedItem{false, record});
    }
    return lines;
}
