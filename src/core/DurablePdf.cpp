#include "DurablePdf.h"

#include "DurableFile.h"
#include "Texts.h"

#include <QPainter>
#include <QPdfWriter>

namespace {

// A painter that does not start or finish without a failed write has no
// system reason: the device's own text would be Qt's English "Unknown error".
QString Reason(const DurableFile& file, const Texts& texts)
{
    return file.WriteFailed() ? file.errorString() : texts.fileReasonPdfNotDrawn;
}

}  // namespace

void WritePdfDurably(DurableFile& file, const std::function<void(QPdfWriter&)>& setUp,
                     const std::function<void(QPainter&)>& paint, const Texts& texts)
{
    file.Begin();
    {
        QPdfWriter writer(&file);
        setUp(writer);
        QPainter painter;
        if (!painter.begin(&writer))
            file.Fail(Reason(file, texts));
        paint(painter);
        if (!painter.end())
            file.Fail(Reason(file, texts));
    }
    file.Commit();
}
