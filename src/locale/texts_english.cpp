#include "texts_common.h"

namespace {

Texts MakeEnglishTexts()
{
    Texts t;
    FillCommonTexts(t);
    t.korean = false;

    t.pageScanner = QStringLiteral("Scanner Setting");
    t.pageData = QStringLiteral("Data Receive");
    t.closeButton = QStringLiteral("Close");
    t.settingTypeCaption = QStringLiteral(" Setting Type ");
    t.settingTypeItems = {QStringLiteral("'#'  Type "), QStringLiteral("'^'  Type")};
    t.settingTypeColumns = 2;

    t.label7 = QStringLiteral("LCD Off Time") + QString(18, QLatin1Char(' ')) + QStringLiteral("sec");
    t.label9 = QStringLiteral("Power off Time") + QString(15, QLatin1Char(' ')) + QStringLiteral("min");
    t.label14 = QStringLiteral("Current Time");
    t.label15 = QStringLiteral("Default");
    t.label22 = QStringLiteral("BT Paring");
    t.checkBox1 = QStringLiteral("Barcode Create");
    t.checkBox2 = QStringLiteral("Create");
    t.languageCaption = QStringLiteral(" Language ");
    t.languageItems = {QStringLiteral("English"), QStringLiteral("Korea")};
    t.profileCaption = QStringLiteral(" Profile");
    t.dataSaveCaption = QStringLiteral(" Data Save ");
    t.scanModeCaption = QStringLiteral(" Scan Mode");
    t.scanModeItems = {QStringLiteral("Auto"), QStringLiteral("Manual")};

    t.portLabel = QStringLiteral("Port:");
    t.connectInfo = QStringLiteral("Connect Info");
    t.baudRateLabel = QStringLiteral("BaudRate:");
    t.dataBitsLabel = QStringLiteral("DataBits:");
    t.parityLabel = QStringLiteral("Parity:");
    t.stopBitsLabel = QStringLiteral("StopBits:");
    t.portCheck = QStringLiteral("Scanner or Comport Check");

    t.firmwareLabel = QStringLiteral("Firmware :");
    t.fileOpenButton = QStringLiteral("file Open");
    t.downloadButton = QStringLiteral("Download");
    t.completeButton = QStringLiteral("Complete");
    t.chooseFirmwareFirst = QStringLiteral("Pls. choose the firmware");
    t.packetSentSuffix = QStringLiteral(" packet - transmit complete");
    t.transmitRequest = QStringLiteral("transmit request");
    t.firmwareComplete = QStringLiteral("firmware transmit complete");

    t.receiveOpenButton = QStringLiteral("Port Open");
    t.receiveCloseButton = QStringLiteral("Port Close");
    t.displayClearButton = QStringLiteral("Disp Clear");
    t.saveDataButton = QStringLiteral("Save Data");
    t.fileTypeCaption = QStringLiteral(" file Type");
    t.dataEndCaption = QStringLiteral(" Data End ");
    t.receivedCountSuffix = QStringLiteral(" Receive");
    t.noSaveData = QStringLiteral("No save data");
    t.deleteAllQuestion = QStringLiteral("delete all receive data?");
    t.csvSavingTitle = QStringLiteral("CSV file Saving");
    t.txtSavingTitle = QStringLiteral("txt file Saving");
    t.excelSavingTitle = QStringLiteral("saving excel file");
    t.excelCannotStart = QStringLiteral("Can not execute Excel");
    t.sheetNamePrefix = QStringLiteral("scan data (");

    t.progressCaption = QStringLiteral("Scan Data Save");
    t.progressPanelCaption = QStringLiteral("Data EXCEL Save");
    t.progressTotal = QStringLiteral("Total");
    t.progressProcessed = QStringLiteral("Process");
    t.progressRemaining = QStringLiteral("Remain");

    t.usageErrorPrefix = QStringLiteral("usage error:");
    return t;
}

}  // namespace

const Texts& EnglishTexts()
{
    static const Texts texts = MakeEnglishTexts();
    return texts;
}
