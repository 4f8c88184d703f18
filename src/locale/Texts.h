#pragma once

#include <QString>
#include <QStringList>

// Every text the operator sees. Each program links exactly one set:
// hx7300setup the Korean one, hx7300setup_eng the English one.
// Texts that are the same in both builds are still listed in both sets, so a
// set can be read on its own.
struct Texts {
    bool korean = false;  // the Korean build: label printing, printer rows, serial prefix proposal

    // Main window
    QString windowCaption;
    QString pageScanner, pageFirmware, pageData;
    QString closeButton;
    QString settingTypeCaption;
    QStringList settingTypeItems;
    int settingTypeColumns = 1;
    QString snPrinterLabel, boxPrinterLabel, xLabel, yLabel, mmLabel;

    // Scanner setting page
    QString label7, label8, label9, label14, label15, label16, label22, label23, label18;
    QString checkBox1, checkBox2, checkBox5, checkBox3, checkBox4;
    QString languageCaption;
    QStringList languageItems;
    QString profileCaption;
    QStringList profileItems;
    QString dataSaveCaption;
    QStringList dataSaveItems;
    QString scanModeCaption;
    QStringList scanModeItems;

    // Port boxes, the same on both pages
    QString portLabel, connectInfo, baudRateLabel, dataBitsLabel, parityLabel, stopBitsLabel;
    QString portCheck;  // shown whenever a serial port cannot be set up or opened

    // Firmware page
    QString firmwareLabel, fileOpenButton, downloadButton, completeButton;
    QString chooseFirmwareFirst;
    QString packetSentSuffix;  // after the count of an acknowledged packet
    QString transmitRequest;
    QString firmwareComplete;

    // Data receive page
    QString receiveOpenButton, receiveCloseButton, displayClearButton, saveDataButton;
    QString fileTypeCaption;
    QString dataEndCaption;
    QString receivedCountSuffix;  // "<n>" + suffix in the count panel
    QString uploadSeparator;
    QString noSaveData;
    QString deleteAllQuestion;
    QString csvSavingTitle, txtSavingTitle, excelSavingTitle;
    QString excelCannotStart;
    QString sheetNamePrefix;

    // Progress window
    QString progressCaption, progressPanelCaption;
    QString progressTotal, progressProcessed, progressRemaining;

    // Password dialog (the same in both builds)
    QString passwordCaption, passwordPrompt, passwordOk, passwordCancel;

    // Command line
    QString usage;
    QString usageErrorPrefix;  // "<prefix> <details>"
};

const Texts& KoreanTexts();
const Texts& EnglishTexts();
