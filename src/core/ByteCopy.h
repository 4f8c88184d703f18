#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>

namespace ByteCopyDetail {

// Copies 1 to 2 words' worth of bytes with two loads and two stores that may
// overlap, within the bytes themselves.
template <typename Word>
inline void CopyByTwoWords(char* to, const char* from, size_t size)
{
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + size - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + size - sizeof(Word), &tail, sizeof(Word));
}

}  // namespace ByteCopyDetail

// Copies `bytes` to `to` and returns the end of the copy. A record is mostly
// a few bytes, and a receive copies each one several times (into the batch,
// the journal, the kept lines, what is printed): a call to memcpy for each of
// them cost more than the copying.
inline char* CopyBytes(char* to, QByteArrayView bytes)
{
    const char* from = bytes.data();
    const size_t size = size_t(bytes.size());
    if (size >= 8 && size <= 16) {
        ByteCopyDetail::CopyByTwoWords<std::uint64_t>(to, from, size);
    } else if (size >= 4 && size < 8) {
        ByteCopyDetail::CopyByTwoWords<std::uint32_t>(to, from, size);
    } else if (size < 4) {
        for (size_t i = 0; i < size; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, size);
    }
    return to + size;
}
