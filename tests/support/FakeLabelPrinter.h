#pragma once

#include "HxError.h"
#include "LabelPrinter.h"

#include <vector>

// Label printing answered by the test: a fixed list of printers, and every
// label printed recorded with the printer index it went to.
class FakeLabelPrinter : public ILabelPrinter {
public:
    QFuture<QStringList> ReadPrinterNames() override
    {
        return lateNames.isValid() ? lateNames : QtFuture::makeReadyFuture(names);
    }
    void PrintSerialLabel(const SerialLabel& label, int printerIndex) override
    {
        if (!failWith.isEmpty())
            throw HxError(failWith);
        printed.push_back(label);
        printerIndexes.push_back(printerIndex);
    }

    QStringList names{QStringLiteral("Label-30x16"), QStringLiteral("Office Laser")};
    QFuture<QStringList> lateNames;  // when set, the names as the test answers them
    QString failWith;  // when set, printing fails with this text
    std::vector<SerialLabel> printed;
    std::vector<int> printerIndexes;
};
