#include "ByteCopy.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Every length on both sides of the word sizes, from a source that ends where
// the bytes end (no read past them) into a target with guards around the copy.
TEST(ByteCopy, CopiesEveryLengthExactlyAndNothingAround)
{
    for (int size = 0; size <= 40; ++size) {
        QByteArray source(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            source[i] = char(i * 37 + 11);
        QByteArray target(size + 2, '#');
        char* const end = CopyBytes(target.data() + 1, QByteArrayView(source.constData(), size));
        EXPECT_EQ(end, target.data() + 1 + size) << size;
        EXPECT_EQ(target, '#' + source + '#') << size;
    }
}

}  // namespace
