#include "SheetPaper.h"

#include "BarcodePainter.h"
#include "Code128.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double kMarginMm = 12;
constexpr double kTitleTopMm = 10;
constexpr double kFirstRowTopMm = 26;
constexpr double kRowPitchMm = 12.5;
constexpr double kWordsWidthMm = 86;
// Six millimetres between the words and a symbol: more than the quiet zone
// of ten modules even at the widest module (72 pixels per inch: 3.5 mm).
constexpr double kSymbolLeftMm = kMarginMm + kWordsWidthMm + 6;
constexpr double kSmallestWidthMm = 200;
constexpr int kTitlePoints = 14;
constexpr int kWordsPoints = 11;

QString OnOff(bool on, const Texts& texts) { return on ? texts.paperOn : texts.paperOff; }

QString Pick(const QStringList& items, int index)
{
    return index >= 0 && index < items.size() ? items.at(index) : QString::number(index);
}

// The words of each symbol a sheet without clock, serial and ship date
// holds, in the page's order.
std::vector<std::pair<QString, QString>> WordsAndSymbols(const SheetSettings& s, const Texts& texts)
{
    const auto command = [&s](SettingCommandKind kind) { return BuildSettingCommand(kind, s, QDateTime()); };
    std::vector<std::pair<QString, QString>> rows = {
        {texts.paperLcdOff.arg(s.LcdOffSeconds), command(SettingCommandKind::LcdOff)},
        {texts.paperBrightness.arg(s.BrightnessPercent), command(SettingCommandKind::Brightness)},
        {texts.paperPowerOff.arg(s.PowerOffMinutes), command(SettingCommandKind::PowerOff)},
        {texts.paperLanguage.arg(Pick(texts.paperLanguages, s.Language)), command(SettingCommandKind::Language)},
        {texts.paperProfile.arg(Pick(texts.paperProfiles, s.Profile)), command(SettingCommandKind::Profile)},
        {texts.paperScanMode.arg(Pick(texts.paperScanModes, s.ScanMode)), command(SettingCommandKind::ScanMode)},
        {texts.paperDataSave.arg(Pick(texts.paperDataSaves, s.DataSave)), command(SettingCommandKind::DataSave)},
        {texts.paperStx.arg(OnOff(s.StxOn, texts)), command(SettingCommandKind::StxFraming)},
        {texts.paperEtx.arg(OnOff(s.EtxOn, texts)), command(SettingCommandKind::EtxFraming)},
        {texts.paperPairing, command(SettingCommandKind::Pairing)},
    };
    if (FreeTextIsDrawn(s.FreeText))
        rows.push_back({texts.paperFreeText.arg(s.FreeText), s.FreeText});
    rows.push_back({texts.paperFactoryDefaults, command(SettingCommandKind::FactoryDefaults)});
    return rows;
}

double ModuleMm(double pixelsPerInch)
{
    return SheetModulePixels(pixelsPerInch, pixelsPerInch / kDesignPixelsPerInch) * kMmPerInch / pixelsPerInch;
}

// The Korean face is the one whose blanks a PDF reader finds: with the face
// "굴림" maps to, text extraction runs the words of a line together.
QString FontFamily(const Texts& texts)
{
    return texts.korean ? QStringLiteral("맑은 고딕") : QStringLiteral("Arial");
}

}  // namespace

PaperSheet LayOutPaperSheet(const SheetSettings& settings, const Texts& texts, double pixelsPerInch)
{
    PaperSheet sheet;
    sheet.title = texts.paperTitle.arg(SettingPrefix(settings.SettingType));
    double widestMm = 0;
    for (const auto& [words, symbol] : WordsAndSymbols(settings, texts)) {
        const SheetPlace place{kFirstRowTopMm + kRowPitchMm * double(sheet.rows.size()), kSymbolLeftMm};
        sheet.rows.push_back({words, symbol, place});
        widestMm = std::max(widestMm, ElementsWidth(EncodeCode128A(symbol)) * ModuleMm(pixelsPerInch));
    }
    // A long free text widens the page rather than losing its right quiet zone.
    const double quietMm = 10 * ModuleMm(pixelsPerInch);
    const double width = std::max(kSmallestWidthMm, kSymbolLeftMm + widestMm + quietMm + kMarginMm);
    const double height = kFirstRowTopMm + kRowPitchMm * double(sheet.rows.size()) + kMarginMm / 2;
    sheet.sizeMm = QSizeF(width, height);
    return sheet;
}

QSize PaperPixelSize(const PaperSheet& sheet, double pixelsPerInch)
{
    return QSize(MmToPixels(sheet.sizeMm.width(), pixelsPerInch), MmToPixels(sheet.sizeMm.height(), pixelsPerInch));
}

void DrawPaperSheet(QPainter& painter, const PaperSheet& sheet, const Texts& texts, double pixelsPerInch)
{
    painter.save();
    painter.setPen(Qt::black);
    const int left = MmToPixels(kMarginMm, pixelsPerInch);
    SetCanvasFont(painter, FontFamily(texts), kTitlePoints, true, pixelsPerInch);
    const QFontMetrics titleMetrics(painter.font(), painter.device());
    painter.drawText(QPoint(left, MmToPixels(kTitleTopMm, pixelsPerInch) + titleMetrics.ascent()), sheet.title);

    SheetPainter symbols(painter, pixelsPerInch);
    SetCanvasFont(painter, FontFamily(texts), kWordsPoints, false, pixelsPerInch);
    const QFontMetrics metrics(painter.font(), painter.device());
    const int wordsWidth = MmToPixels(kWordsWidthMm, pixelsPerInch);
    for (const PaperRow& row : sheet.rows) {
        const QRect symbol = symbols.DrawSheetBarcode(row.symbol, row.place);
        // The words stand level with the middle of the bars and never reach
        // into the symbol's quiet zone.
        const QString words = metrics.elidedText(row.words, Qt::ElideRight, wordsWidth);
        const int baseline = symbol.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPoint(left, baseline), words);
    }
    painter.restore();
}
