#include "ZbarDecode.h"

#include <zbar.h>

#include <algorithm>
#include <memory>

// Included from C++, zbar.h declares its C interface inside this namespace.
using namespace zbar;

namespace {

using ScannerPtr = std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)>;
using ImagePtr = std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)>;

// zbar's edge finder misreads about one Code 128 symbol in thirty when a
// module is exactly one pixel wide (the same symbols read at two pixels), while
// a scanner reads them from the screen without trouble. Every pixel is
// therefore doubled before scanning: that keeps each element's width in whole
// modules, so a bar of the wrong width still fails to decode.
constexpr int kUpscale = 2;

// zbar wants 8-bit grey rows without the padding that QImage keeps at the end
// of each row.
QByteArray PackedGrey(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    bytes.reserve(grey.width() * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    return bytes;
}

QRect SymbolBounds(const zbar_symbol_t* symbol)
{
    const unsigned points = zbar_symbol_get_loc_size(symbol);
    if (points == 0)
        return {};
    int left = zbar_symbol_get_loc_x(symbol, 0), right = left;
    int top = zbar_symbol_get_loc_y(symbol, 0), bottom = top;
    for (unsigned i = 1; i < points; ++i) {
        left = std::min(left, zbar_symbol_get_loc_x(symbol, i));
        right = std::max(right, zbar_symbol_get_loc_x(symbol, i));
        top = std::min(top, zbar_symbol_get_loc_y(symbol, i));
        bottom = std::max(bottom, zbar_symbol_get_loc_y(symbol, i));
    }
    return QRect(QPoint(left / kUpscale, top / kUpscale), QPoint(right / kUpscale, bottom / kUpscale));
}

}  // namespace

std::vector<DecodedSymbol> DecodeBarcodes(const QImage& image)
{
    std::vector<DecodedSymbol> found;
    if (image.isNull())
        return found;
    ScannerPtr scanner(zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE93, ZBAR_CFG_ENABLE, 1);

    const QImage doubled = image.scaled(image.size() * kUpscale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QByteArray grey = PackedGrey(doubled);
    ImagePtr zimage(zbar_image_create(), &zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(doubled.width()), unsigned(doubled.height()));
    // zbar only reads the bytes; they outlive the image, so no clean-up handler.
    zbar_image_set_data(zimage.get(), grey.constData(), unsigned(grey.size()), nullptr);
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return found;

    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        DecodedSymbol decoded;
        decoded.type = QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(symbol)));
        decoded.data = QByteArray(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
        decoded.bounds = SymbolBounds(symbol);
        found.push_back(decoded);
    }
    return found;
}
