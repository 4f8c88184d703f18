/*
 * Fills the texts whose wording is shared by the sets and the password dialog. A set calls it
 * first and then assigns its own members, so a later assignment wins.
 */
#pragma once

#include "Texts.h"

// Texts shared by both sets; each set fills in the rest.
inline void FillCommonTexts(Texts& t)
{
    t.windowCaption = QStringLiteral("BlueTooth 7300 Scanner Setup  v 1.3");
    t.pageFirmware = QStringLiteral("Firmware");
    // The 22 spaces hold the % sign apart from the name within one caption.
    t.lcdBrightCaption = QStringLiteral("LCD Bright") + QString(22, QLatin1Char(' ')) + QStringLiteral("%");
    t.serialCaption = QStringLiteral("Serial");
    t.freeTextCharsCaption = QStringLiteral("~!@#$%^&*()<>:;-_+=.'\"?");
    // The Hangul literal is decoded from UTF-8 at run time.
    t.shipDateCaption = QString::fromUtf8("출하일");
    t.printLabelCaption = QString::fromUtf8("라벨발행");
    t.stxFramingCaption = QStringLiteral("STX  + Data + ");
    t.etxFramingCaption = QStringLiteral("ETX");
    t.profileItems = {QStringLiteral("SPP"), QStringLiteral("HID")};
    t.dataSaveItems = {QStringLiteral("PASS"), QStringLiteral("SAVE")};
    t.uploadSeparator = QStringLiteral("=================");
    t.portFailed = QStringLiteral("%1\n%2");
    t.savedAskDelete = QStringLiteral("%1\n%2");
    t.passwordCaption = QStringLiteral("Password Dialog");
    t.passwordPrompt = QStringLiteral("Enter password:");
    t.passwordOk = QStringLiteral("OK");
    t.passwordCancel = QStringLiteral("Cancel");
}
