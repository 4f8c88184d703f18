#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>

// Copies `bytes` to `to` and returns the end of the copy. A record is mostly
// a few bytes, and a receive copies each one several times (into the batch,
// the journal, the kept lines, what is printed): a call to memcpy for each of
// them cost more than the copying. Up to 16 bytes are moved by two loads and
// two stores that may overlap, within the bytes themselves.
inline char* CopyBytes(char* to, QByteArrayView bytes)
{
    const char* from = bytes.data();
    const size_t size = size_t(bytes.size());
    if (size >= 8 && size <= 16) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size < 4) {
        for (size_t i = 0; i < size; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, size);
    }
    return to + size;
}
