#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

// A barcode found by zbar in an image.
struct DecodedSymbol {
    QString type;     // zbar's name: "CODE-128", "CODE-93", ...
    QByteArray data;  // the decoded text
    QRect bounds;     // where zbar found it
};

// Every Code 128 and Code 93 symbol that zbar reads in the image.
std::vector<DecodedSymbol> DecodeBarcodes(const QImage& image);
