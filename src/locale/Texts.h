#pragma once

#include <QString>
#include <QStringList>

// Every text the operator sees. Each program links exactly one set:
// hx7300setup the Korean one, hx7300setup_eng the English one.
// Texts that are the same in both builds are set once, in texts_common.h,
// which both sets include.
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
    QString lcdOffTimeCaption, lcdBrightCaption, powerOffTimeCaption;  // Label7, Label8, Label9
    QString currentTimeCaption, factoryDefaultCaption, serialCaption;  // Label14, Label15, Label16
    QString pairingCaption, shipDateCaption, freeTextCharsCaption;     // Label22, Label23, Label18
    QString shipDateBarcodeCaption, serialBarcodeCaption, printLabelCaption;  // CheckBox1, CheckBox2, CheckBox5
    QString stxFramingCaption, etxFramingCaption;                           // CheckBox3, CheckBox4
    QString languageCaption;
    QStringList languageItems;
    QString profileCaption;
    QStringList profileItems;
    QString dataSaveCaption;
    QStringList dataSaveItems;
    QString scanModeCaption;
    QStringList scanModeItems;
    // The `sheet` command ("%1" etc. are filled in)
    QString sheetUsage;
    QString sheetMissingOutput;   // no output file named
    QString sheetExtraArgument;   // %1 a second output file or a stray word
    QString sheetBadSuffix;       // %1 the file: neither .png nor .pdf
    QString sheetCannotWrite;     // %1 the file, %2 the reason
    // The printed sheet's words: a title, and beside each symbol its setting
    // and value ("LCD off time: 30 s")
    QString paperTitle;             // %1 the setting type's prefix, # or ^
    QString paperLcdOff;            // %1 seconds
    QString paperBrightness;        // %1 percent
    QString paperPowerOff;          // %1 minutes
    QString paperLanguage;          // %1 one of paperLanguages
    QStringList paperLanguages;     // by the setting's value: English, Korean
    QString paperProfile;           // %1 one of paperProfiles
    QStringList paperProfiles;      // SPP, HID
    QString paperScanMode;          // %1 one of paperScanModes
    QStringList paperScanModes;     // automatic, manual
    QString paperDataSave;          // %1 one of paperDataSaves
    QStringList paperDataSaves;     // pass on, save in the scanner
    QString paperStx;               // %1 paperOn or paperOff
    QString paperEtx;               // %1 paperOn or paperOff
    QString paperOn;
    QString paperOff;
    QString paperPairing;
    QString paperFreeText;          // %1 the text
    QString paperFactoryDefaults;

    // Port boxes, the same on both pages
    QString portLabel, connectInfo, baudRateLabel, dataBitsLabel, parityLabel, stopBitsLabel;
    QString portCheck;  // shown whenever a serial port cannot be set up or opened
    QString portFailed; // %1 the port-check message, %2 the reason and remedy under it
    // Why a port failed and what to do ("%1" is the device path)
    QString portNoneChosen;
    QString portNotFound;
    QString portPermission;         // %2 the device's group
    QString portPermissionNoGroup;
    QString portInUse;
    QString portInUseBy;            // %2 the program holding it
    QString portNoAnswer;
    QString portUnsupported;
    QString portHungUp;
    QString portWriteTimedOut;      // %2 milliseconds
    QString portNotOpen;
    QString portOtherReason;        // %2 the system's reason
    // Why a Bluetooth scanner cannot be connected ("%1" is "ALIAS (ADDRESS)")
    QString btServiceMissing;
    QString btNoAdapter;
    QString btAdapterOff;
    QString btNotPaired;       // %2 the address
    QString btProfileInUse;
    QString btConnectFailed;
    QString btConnectTimedOut; // %2 seconds
    QString btLineSettingsUnused;  // the line boxes' tip while a Bluetooth scanner is chosen
    // The `ports` command ("%1" is filled in)
    QString portsUsage;
    QString portsExtraArgument;  // %1 the argument
    // The per-user settings store ("%1" etc. are filled in)
    QString settingNotText;      // %1 value name, %2 key path
    QString settingNotInteger;   // %1 value name, %2 key path
    QString settingMissing;      // %1 value name, %2 key path
    QString settingNameTaken;    // %1 name, %2 key path: a key where a value should be, or the reverse
    QString settingsUnparsable;  // %1 file, %2 what is wrong, %3 where the file will be kept
    QString settingsCannotRead;  // %1 file, %2 reason
    QString settingsCannotSave;  // %1 file, %2 reason
    QString settingNotKey;       // %1 name, %2 key path: a value where a key of the store belongs
    QString settingsEntryDamaged;  // %1 file, %2 the entry (one of the sentences above), %3 where the file will be kept
    // Why a file could not be written: the reason in the writers' messages,
    // with what to do about it
    QString fileReasonDiskFull;
    QString fileReasonQuota;
    QString fileReasonTooLarge;
    QString fileReasonNoPermission;
    QString fileReasonReadOnly;
    QString fileReasonNoFolder;
    QString fileReasonIsFolder;
    QString fileReasonIsLink;        // the name is a symbolic link another user could have planted
    QString fileReasonNotRegular;    // a FIFO, a device or a socket has the name
    QString fileReasonOtherOwner;    // the file belongs to another user
    QString fileReasonTooLargeToRead;  // an input over its reader's size limit
    QString fileReasonIo;
    QString fileReasonSavedByOther;  // a save given up while another program held the file
    QString fileReasonSystem;        // %1 the system's text, %2 its error number
    QString fileReasonPdfNotDrawn;   // a PDF page that could not be started or finished

    // Firmware page
    QString firmwareLabel, fileOpenButton, downloadButton, completeButton;
    QString chooseFirmwareFirst;
    QString packetSentSuffix;  // after the count of an acknowledged packet
    QString transmitRequest;
    QString firmwareComplete;
    QString firmwareLoaderAsksForCrc;          // log line at the first 'C' of a download
    QString firmwareLineClosedAfterLastBlock;  // log line: the loader hung up after taking the EOT
    QString firmwareStoppedByClose;            // history: the window closed during a download
    QString firmwareWaitingForLoader;          // log line when the port opens
    QString firmwareFailedAt;                  // log line: %1 packets acknowledged, %2 in total, %3 why
    QString firmwareStoppedAt;                 // log line: %1 packets acknowledged, %2 in total
    QString firmwareStoppedByOperator;         // history: Esc answered with OK
    QString firmwareStopQuestion;              // asked at Esc during a download
    QString firmwareCloseQuestion;             // asked when the window closes during a download
    QString firmwareSilenceAdvice;             // after flashSilence on the page
    QString firmwareEmpty;                     // %1 path: an image of 0 bytes is refused
    // Firmware image files and the `flash` command ("%1" etc. are filled in)
    QString firmwareCannotRead;   // %1 path, %2 reason
    QString firmwareIsFolder;     // the reason for a folder given as the image
    QString firmwareTooLarge;     // %1 path, %2 its size, %3 the largest size
    QString flashUsage;
    QString flashMissingImage;
    QString flashMissingPort;
    QString flashBadTimeout;      // %1 the text given
    QString flashSilence;         // %1 seconds without a byte from the loader
    QString flashSilenceCrc;      // %1 seconds in which the loader sent only 'C'
    QString flashStopped;         // the run was stopped by a signal (Ctrl+C)
    QString connectStopped;       // receive, flash: a stop signal ended a scanner's connect
    // The flash history ("%1" etc. are filled in)
    QString flashHistoryCannotWrite;  // %1 file, %2 reason

    // Data receive page
    QString receiveOpenButton, receiveCloseButton, displayClearButton, saveDataButton;
    QString fileTypeCaption;
    QString dataEndCaption;
    QString receivedCountSuffix;  // "<n>" + suffix in the count panel
    QString uploadSeparator;
    QString noSaveData;
    QString deleteAllQuestion;
    QString savedLinesTo;           // %1 lines (a count), %2 the file written
    QString savedAskDelete;         // %1 savedLinesTo, %2 deleteAllQuestion
    QString listChangedDuringSave;  // %1 savedLinesTo
    QString csvSavingTitle, txtSavingTitle, excelSavingTitle;
    QString excelCannotStart;
    QString sheetNamePrefix;
    // Saving and the `receive` command ("%1" etc. are filled in)
    QString collectDailyFileUnreadable;  // %1 file, %2 reason
    QString collectDailyFileUnwritable;  // %1 file, %2 reason
    QString collectWorkbookUnwritable;   // %1 file, %2 reason
    QString collectWorkbookIncomplete;   // the reason: rows lost in the library's temporary files
    QString collectWorkbookLibraryMissing;  // the reason: %1 the library's file, %2 the system's reason
    QString collectLineTooLongForCell;   // %1 line number, %2 its length
    QString collectRowsSplit;            // %1 rows whose record took several cells, %2 their numbers
    QString receiveBadEncoding;          // %1 the encoding given to --encoding
    QString storedEncodingUnknown;       // %1 the stored encoding, %2 the build's older code page
    QString receiveUsage;
    QString receiveMissingPort;
    QString receiveBadChoice;            // %1 the option, %2 the value given, %3 the values offered
    QString receiveXlsxNeedsFile;
    QString receiveXlsxConflict;
    QString receiveUnfinishedRecord;     // %1 bytes left without a terminator
    QString receiveEotInRecord;          // %1 bytes of the record an EOT cut short
    QString receiveOtherEndWaiting;      // %1 the --end value whose record end the waiting bytes hold
    QString receiveNothingComplete;      // bytes came, none of them ended a record
    QString receivePageEotInRecord;      // the same on the page, which names its "Data End" choice
    QString receiveEotBareCr;            // %1 bytes cut short by an EOT that hold a bare CR under --end cr
    QString receivePageEotBareCr;        // the same on the page, under "Data End" CR
    QString receiveLineLostCut;          // %1 bytes cut off by a lost line, %2 their start, %3 the file kept in
    QString receiveRecordTooLong;        // %1 the most bytes a record holds, %2 its start, %3 the file kept in
    QString receivePageRecordTooLong;    // the same on the page, which names its "Data End" choice
    QString receiveCutRecordsSaved;      // %1 the file the cut records were added to
    QString receiveCloseKeepsJournal;    // %1 unsaved lines at a close with the data port open
    QString collectDailyFileWaiting;     // %1 file: another program is saving into it
    QString receiveSaveStopped;          // %1 file: a stop signal ended the wait for another program's save
    QString receivePrintingStopped;      // standard output cannot be written any more
    QString receiveRecovered;            // %1 records, %2 when their run began receiving, %3 file written
    QString receiveRecoveryFailed;       // %1 records, %2 the save's error, %3 the journal kept
    QString receiveRecoveredAside;       // %1 records, %2 why their own save is refused, %3 file written
    QString receiveKeptInJournal;        // %1 the journal that keeps the records of a failed save
    QString receiveHeldInMemory;         // %1 lines in the journal, %2 the journal, %3 lines only in memory
    QString receiveUnsavedGivenUp;       // %1 lines that exist nowhere else, given up by a stop
    QString receiveUnsavedLost;          // the same, when the output had been closed before they were printed
    QString receivePageLinesOnlyHere;    // after a failed save: %1 lines in the journal, %2 the journal, %3 lines only in the window
    QString receiveCloseLosesLines;      // asked at the window's close: %1 lines only in the window
    QString receivePageNoJournal;        // after a failed save without a journal: %1 lines only in the window
    // The receive journal ("%1" etc. are filled in)
    QString journalCannotCreate;         // %1 file or folder, %2 reason
    QString journalCannotWrite;          // %1 file, %2 reason
    QString journalCannotUpdate;         // %1 file, %2 reason
    QString journalNotAsWritten;         // a reason: the file does not hold what was written to it
    QString journalDamaged;              // %1 file, %2 what is wrong, %3 the name it is kept under
    QString journalBadHeader;            // what is wrong: no readable header
    QString journalBrokenEntry;          // what is wrong: %1 the byte where the broken entry starts
    QString journalRestored;             // %1 lines put back into the list, %2 since when they were received

    // Progress window
    QString progressCaption, progressPanelCaption;
    QString progressTotal, progressProcessed, progressRemaining;
    QString progressGiveUp;  // the button that stops waiting for another program's save

    // Password dialog (the same in both builds)
    QString passwordCaption, passwordPrompt, passwordOk, passwordCancel;
    // Factory settings, the `factory-password` command ("%1" etc. are filled in)
    QString factoryFileUnreadable;     // %1 file, %2 reason
    QString factoryFileDamaged;        // %1 file, %2 what is wrong
    QString factoryEntryInvalid;       // %1 the entry's name
    QString factoryNoObject;           // the file holds no JSON object
    QString factoryFileUntrusted;      // %1 file named by the variable, %2 why, %3 system file
    QString factoryPasswordUntrusted;  // %1 file named by the variable, %2 why
    QString factoryTrustNotRoot;       // %1 the file or folder
    QString factoryTrustWritable;      // %1 the file or folder
    QStringList weekdayNames;          // Sunday first
    QString factoryPasswordUsage;
    QString factoryPasswordDayExpected;
    QString factoryPasswordPrompt;     // %1 the day
    QString factoryPasswordRepeat;
    QString factoryPasswordMismatch;
    QString factoryPasswordNoInput;
    QString factoryPasswordRule;       // %1 the day, %2 the length
    QString factoryPasswordStored;     // %1 the day, %2 file
    QString factoryFileCannotWrite;    // %1 file, %2 reason
    // Serial labels and the `label` command
    QString labelNoPrinter;            // no printer installed
    QString labelNoDefaultPrinter;
    QString labelPrinterUnknown;       // %1 printer
    QString labelCannotPrint;          // %1 printer
    QString labelPrintingMissing;      // %1 the printing module's file, %2 the system's reason
    QString labelNotPrinted;           // %1 the label text, %2 why (one of the texts above)
    QString labelBadBarcodeText;       // %1 the label text
    QString labelUsage;
    QString labelTextExpected;
    QString labelExtraArgument;        // %1 the argument
    QString labelPrinterOrPdf;
    QString labelDpiWithoutPdf;
    QString labelPrinted;              // %1 label text, %2 printer
    QString labelPdfWritten;           // %1 label text, %2 file
    QString labelCannotWritePdf;       // %1 file, %2 reason

    // Command line
    QString usage;             // --help; %1 the program's name
    QString usageErrorPrefix;  // "<prefix> <details>"
    QString unknownCommand;    // %1 the word given
    QString unknownOption;     // %1 the option given
    QString unexpectedArgument;  // %1 a word the command does not take
    QString optionMissingValue;  // %1 the option
    QString optionTakesNoValue;  // %1 the option, given with "=value"
    QString optionBadNumber;     // %1 option, %2 text given, %3 lowest, %4 highest
    QString valueNotOffered;     // %1 the option, %2 the value given, %3 the values offered
    // `COMMAND --help`: under the usage line, each option on a line of its
    // own with what it does and its default.
    QString portsOptions;
    QString sheetOptions;
    QString flashOptions;
    QString receiveOptions;
    QString labelOptions;
    QString factoryPasswordOptions;
    QString helpHint;          // after a usage error; %1 the program's name
    QString unexpectedError;   // an error that brings no text of its own
};

const Texts& KoreanTexts();
const Texts& EnglishTexts();
