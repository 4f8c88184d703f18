/*
 * Checks how a firmware image is read from disk, with real files in a temporary folder that goes
 * away with each test. LoadFirmwareImage() and FirmwareImageSize() are run on the same paths and
 * have to agree, on the size of a good file as well as on the error text for a bad one. The
 * failures come from real file system objects, so the reasons are those the running system gives.
 */
#include "ErrorOf.h"
#include "FileBytes.h"
#include "FirmwareImage.h"
#include "FirmwareTestSupport.h"
#include "NonRegularFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FirmwareImageTest : public testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(FirmwareImageTest, AnySizeIsReadWhole)
{
    // Zero is a valid size here: an empty file loads as an empty image and is no read error.
    for (const int size : {0, 1, 300, 100000}) {
        SCOPED_TRACE(size);
        const QByteArray image = PatternImage(size);
        WriteBytes(Path("fw.bin"), image);
        EXPECT_EQ(LoadFirmwareImage(Path("fw.bin"), EnglishTexts()), image);
        EXPECT_EQ(FirmwareImageSize(Path("fw.bin"), EnglishTexts()), size);
    }
}

TEST_F(FirmwareImageTest, FilesThatCannotBeReadNameFileAndReason)
{
    QDir(dir_.path()).mkdir(QStringLiteral("folder.bin"));
    // Sparse: only its size is looked at before it is refused.
    QFile huge(Path("huge.bin"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size refused: 16777216 + 1 = 16777217, the number the
    // message must show.
    ASSERT_TRUE(huge.resize(kMaxFirmwareImageSize + 1));
    huge.close();

    ASSERT_TRUE(MakeFifo(Path("fifo.bin")));
    ASSERT_TRUE(MakeLinkToDevice(Path("zero.bin")));

    struct {
        const char* name;
        const Texts& texts;
        QString expected;
    } const cases[] = {
        {"missing.bin", EnglishTexts(),
         QStringLiteral("Cannot read the firmware file \"%1\": No such file or directory").arg(Path("missing.bin"))},
        {"folder.bin", EnglishTexts(),
         QStringLiteral("Cannot read the firmware file \"%1\": it is a folder").arg(Path("folder.bin"))},
        {"folder.bin", KoreanTexts(),
         QString::fromUtf8("펌웨어 파일을 읽을 수 없습니다 \"%1\": 폴더입니다").arg(Path("folder.bin"))},
        {"huge.bin", EnglishTexts(),
         QStringLiteral("The firmware file \"%1\" is too large: 16777217 bytes (at most 16777216)")
             .arg(Path("huge.bin"))},
        // A FIFO would block the open and a device never ends (it reports no size).
        {"fifo.bin", EnglishTexts(),
         QStringLiteral("Cannot read the firmware file \"%1\": %2").arg(Path("fifo.bin"), EnglishTexts().fileReasonNotRegular)},
        {"zero.bin", EnglishTexts(),
         QStringLiteral("Cannot read the firmware file \"%1\": %2").arg(Path("zero.bin"), EnglishTexts().fileReasonNotRegular)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading and asking for the size must refuse with the same words, so both calls share one
        // expected text.
        EXPECT_EQ(ErrorOf([&] { LoadFirmwareImage(Path(c.name), c.texts); }), c.expected);
        EXPECT_EQ(ErrorOf([&] { FirmwareImageSize(Path(c.name), c.texts); }), c.expected);
    }
}

}  // namespace
