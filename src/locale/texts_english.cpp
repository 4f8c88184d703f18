/*
 * Builds the English set of operator texts as one Texts value and hands out a reference to it. The
 * first call of EnglishTexts() runs MakeEnglishTexts(); later calls return the same constant
 * object. FillCommonTexts() writes into the fresh value first and the English strings are assigned
 * after it, so an assignment here wins wherever both set the same field. Many strings hold
 * numbered places (%1, %2, %3) that are filled in where the text is used, so their numbers and
 * meaning must stay in step with the comments in Texts.h. Some strings are whole sentences and
 * others are fragments meant to be set into one of those sentences.
 */
#include "texts_common.h"

namespace {

// A field set neither here nor by FillCommonTexts() stays an empty QString, and neither the
// compiler nor the linker notices. A field added to Texts therefore needs an assignment in one of
// the two places, or the operator sees a blank.
Texts MakeEnglishTexts()
{
    Texts t;
    // Has to stay ahead of the assignments below. Called after them, it would overwrite the
    // English wording of any field it also sets.
    FillCommonTexts(t);
    // Already the default in Texts; set again here so that the flag is false whatever the common
    // part left in it.
    t.korean = false;

    t.pageScanner = QStringLiteral("Scanner Setting");
    t.pageData = QStringLiteral("Data Receive");
    t.closeButton = QStringLiteral("Close");
    t.settingTypeCaption = QStringLiteral(" Setting Type ");
    // The position of an item is its value: '#' is 0 and '^' is 1, the same numbers as --type in
    // sheetOptions. Swapping the items would make the window and the command disagree.
    t.settingTypeItems = {QStringLiteral("'#'  Type "), QStringLiteral("'^'  Type")};
    // Replaces the default of 1 in Texts, which gives the two items one column each.
    t.settingTypeColumns = 2;

    // Name and unit are one caption, held apart by a run of spaces: 12 characters, 18 spaces and
    // "sec" make 33. The gap is written as a count so that it can be read and adjusted; a longer
    // name pushes the unit to the right by its extra width. The power-off caption below does the
    // same with 15 spaces.
    t.lcdOffTimeCaption = QStringLiteral("LCD Off Time") + QString(18, QLatin1Char(' ')) + QStringLiteral("sec");
    t.powerOffTimeCaption = QStringLiteral("Power off Time") + QString(15, QLatin1Char(' ')) + QStringLiteral("min");
    t.currentTimeCaption = QStringLiteral("Current Time");
    t.factoryDefaultCaption = QStringLiteral("Default");
    t.pairingCaption = QStringLiteral("BT Paring");
    t.shipDateBarcodeCaption = QStringLiteral("Barcode Create");
    t.serialBarcodeCaption = QStringLiteral("Create");
    t.languageCaption = QStringLiteral(" Language ");
    t.languageItems = {QStringLiteral("English"), QStringLiteral("Korea")};
    t.profileCaption = QStringLiteral(" Profile");
    t.dataSaveCaption = QStringLiteral(" Data Save ");
    t.scanModeCaption = QStringLiteral(" Scan Mode");
    t.scanModeItems = {QStringLiteral("Auto"), QStringLiteral("Manual")};
    // The ranges and defaults behind these options are spelled out in sheetOptions further down.
    // The two texts are written separately, so an option added or renamed has to be changed in
    // both.
    t.sheetUsage = QStringLiteral("usage: sheet OUT.png|OUT.pdf [--dpi N] [--type 0|1] [--lcd-off S] [--bright P] [--power M] [--language 0|1] [--profile 0|1] [--scan-mode 0|1] [--data-save 0|1] [--stx 0|1] [--etx 0|1] [--free-text TEXT]");
    t.sheetMissingOutput = QStringLiteral("name the output file, OUT.png or OUT.pdf");
    t.sheetExtraArgument = QStringLiteral("only one output file can be written, not also %1");
    t.sheetBadSuffix = QStringLiteral("%1: the output file must end in .png or .pdf");
    // Unlike optionBadNumber, which gives a lowest and a highest number, this one lists the
    // accepted values, as for settings that move in steps. With "--lcd-off" and "7" it begins
    // "--lcd-off 7: the page offers only", since 7 lies inside 5 to 60 but is not a multiple of 5.
    t.valueNotOffered = QStringLiteral("%1 %2: the page offers only %3");
    t.sheetCannotWrite = QStringLiteral("cannot write %1: %2");
    t.paperTitle = QStringLiteral("HX7300 setting sheet (setting type '%1')");
    t.paperLcdOff = QStringLiteral("LCD off time: %1 s");
    // The last percent sign is printed as it stands: QString::arg() replaces only a percent sign
    // that a place number follows, so it needs no doubling as in printf. A value of 80 gives
    // "Brightness: 80 %".
    t.paperBrightness = QStringLiteral("Brightness: %1 %");
    t.paperPowerOff = QStringLiteral("Power-off time: %1 min");
    t.paperLanguage = QStringLiteral("Menu language: %1");
    // Entry n is the word for the setting's value n, numbered as for --language in sheetOptions.
    // Value 1 picks "Korean", and paperLanguage then reads "Menu language: Korean". The profile,
    // scan mode and data saving lists below follow the same rule, so reordering one would print a
    // wrong word beside a correct symbol.
    t.paperLanguages = {QStringLiteral("English"), QStringLiteral("Korean")};
    t.paperProfile = QStringLiteral("Bluetooth profile: %1");
    t.paperProfiles = {QStringLiteral("SPP (serial port)"), QStringLiteral("HID (keyboard)")};
    t.paperScanMode = QStringLiteral("Scan mode: %1");
    t.paperScanModes = {QStringLiteral("automatic"), QStringLiteral("manual")};
    t.paperDataSave = QStringLiteral("Data saving: %1");
    t.paperDataSaves = {QStringLiteral("pass on at once (PASS)"), QStringLiteral("keep in the scanner (SAVE)")};
    // Takes paperOn or paperOff as its place, so those two stay lower-case words without a full
    // stop: "STX before each record: on".
    t.paperStx = QStringLiteral("STX before each record: %1");
    t.paperEtx = QStringLiteral("ETX after each record: %1");
    t.paperOn = QStringLiteral("on");
    t.paperOff = QStringLiteral("off");
    t.paperPairing = QStringLiteral("Bluetooth pairing");
    t.paperFreeText = QStringLiteral("Free text: %1");
    t.paperFactoryDefaults = QStringLiteral("Factory defaults");

    t.portLabel = QStringLiteral("Port:");
    t.connectInfo = QStringLiteral("Connect Info");
    t.baudRateLabel = QStringLiteral("BaudRate:");
    t.dataBitsLabel = QStringLiteral("DataBits:");
    t.parityLabel = QStringLiteral("Parity:");
    t.stopBitsLabel = QStringLiteral("StopBits:");
    t.portCheck = QStringLiteral("Scanner or Comport Check");
    // The pieces of a long text are joined by the compiler with nothing between them. Each piece
    // that breaks between words must therefore keep its trailing space: without the one after
    // "plug the scanner in " the words would run into the bracket that follows.
    t.portNoneChosen = QStringLiteral(
        "No port is chosen. Pick the scanner's port in the list; when it is not there, plug the scanner in "
        "(or pair a Bluetooth scanner with the system's Bluetooth settings) and open the list again.");
    t.portNotFound = QStringLiteral(
        "%1 does not exist: the scanner or its USB cable is not plugged in, or a Bluetooth scanner is not bound "
        "to an RFCOMM device (sudo rfcomm bind 0 <scanner's address>). Plug it in or bind it, then choose the "
        "port again.");
    // The group stands in two places and one argument fills both: for the group dialout the
    // command reads "sudo usermod -aG dialout $USER". $USER is left for the shell to replace. The
    // -a matters, since -G alone would take the user out of the other supplementary groups, and
    // the new login is needed because a running session keeps its old groups.
    t.portPermission = QStringLiteral(
        "Your user may not open %1: it belongs to the group \"%2\". Add your user to that group with\n"
        "    sudo usermod -aG %2 $USER\n"
        "then log out and log in again.");
    // For a device whose group cannot be named. It has no second place, and it gives no command
    // because usermod would have nothing to add the user to.
    t.portPermissionNoGroup =
        QStringLiteral("Your user may not open %1. Ask the administrator for read and write access to it.");
    t.portInUse = QStringLiteral(
        "%1 is in use by another program. Close that program (a terminal program, or another copy of this "
        "one), then try again.");
    t.portInUseBy = QStringLiteral("%1 is in use by another program: %2. Close that program, then try again.");
    t.portNoAnswer = QStringLiteral(
        "%1 does not answer: the scanner is switched off or out of range, or its cable is pulled. Switch it on, "
        "bring it near, check the cable, then try again.");
    t.portUnsupported = QStringLiteral(
        "%1 refused the line settings, or is not a serial port. Check the port and its baud rate, data bits, "
        "parity and stop bits.");
    t.portHungUp = QStringLiteral(
        "The connection on %1 was lost: the scanner was switched off, went out of range, or its cable was "
        "pulled. Check the scanner, then open the port again.");
    // The unit is part of the sentence, so the number must come in milliseconds. btConnectTimedOut
    // below counts in seconds; passing one the other's number would be wrong by a factor of 1000.
    t.portWriteTimedOut = QStringLiteral(
        "%1 did not send the data within %2 ms: the scanner does not take it. Check the scanner and its cable, "
        "then try again.");
    t.portNotOpen = QStringLiteral("%1 is not open. Open the port, then try again.");
    t.portOtherReason = QStringLiteral("%1 cannot be used: %2");
    t.btServiceMissing = QStringLiteral(
        "%1 cannot be reached: the Bluetooth service (bluetoothd) is not running. Start it (sudo systemctl start "
        "bluetooth), then try again.");
    t.btNoAdapter = QStringLiteral(
        "%1 cannot be reached: this computer has no Bluetooth adapter. Plug one in, then try again.");
    t.btAdapterOff = QStringLiteral(
        "%1 cannot be reached: Bluetooth is switched off. Turn it on in the system's Bluetooth settings (or "
        "bluetoothctl power on), then try again.");
    // The address comes a second time on its own as %2, because bluetoothctl takes a bare address
    // while %1 also holds the scanner's alias. Both commands, pair and trust, get it from the one
    // argument.
    t.btNotPaired = QStringLiteral(
        "%1 is not paired with this computer (or was removed). Pair it in the system's Bluetooth settings or with "
        "bluetoothctl (pair %2, then trust %2), then choose it again.");
    t.btProfileInUse = QStringLiteral(
        "%1 cannot be connected: another program holds the Bluetooth serial connection (another copy of this "
        "one, or a serial tool). Close that program, then try again.");
    t.btConnectFailed = QStringLiteral(
        "%1 could not be connected: the scanner is switched off or out of range. Switch it on, bring it near, "
        "then try again.");
    t.btConnectTimedOut = QStringLiteral(
        "%1 did not answer within %2 seconds: the scanner is switched off or out of range. Switch it on, bring "
        "it near, then try again.");
    t.btLineSettingsUnused = QStringLiteral(
        "A Bluetooth scanner needs no line settings: these stay stored for serial ports.");
    t.portsUsage = QStringLiteral("usage: ports");
    t.portsExtraArgument = QStringLiteral("ports takes no arguments: %1");
    t.settingNotText = QStringLiteral("The setting \"%1\" in %2 is not stored as a text.");
    t.settingNotInteger = QStringLiteral("The setting \"%1\" in %2 is not stored as a whole number.");
    t.settingMissing = QStringLiteral("The setting \"%1\" in %2 is missing.");
    t.settingNameTaken = QStringLiteral("The name \"%1\" in %2 is already used by a setting of another kind.");
    // Nothing has been moved yet when this is shown. The text promises that the unreadable file
    // stays where it is until the next save, and %3 is the name it will get then; saving over it
    // without that move would break the promise.
    t.settingsUnparsable = QStringLiteral(
        "The settings file %1 cannot be read (%2). The stored settings are not used; the file is kept and "
        "will be moved to %3 when settings are next saved.");
    t.settingsCannotRead = QStringLiteral("The settings file %1 cannot be opened: %2");
    t.settingsCannotSave = QStringLiteral("The settings could not be saved in %1: %2");
    t.settingNotKey = QStringLiteral("The key \"%1\" in %2 is stored as a value.");
    // No full stop follows %2, because that place takes a whole sentence with its own, such as
    // settingMissing: "has a damaged entry: The setting "A" in B is missing. The stored settings
    // are not used".
    t.settingsEntryDamaged = QStringLiteral(
        "The settings file %1 has a damaged entry: %2 The stored settings are not used; the file is kept and "
        "will be moved to %3 when settings are next saved.");
    // The file reasons from here on are fragments: no capital at the start and no full stop at the
    // end. They go behind a colon, as in "cannot write a.png: the disk is full; free some space
    // and try again". flashHistoryCannotWrite puts its own full stop and another sentence after
    // the reason, so a stop added here would show up twice there.
    t.fileReasonDiskFull = QStringLiteral("the disk is full; free some space and try again");
    t.fileReasonQuota = QStringLiteral("the disk quota is used up; free some space and try again");
    t.fileReasonTooLarge =
        QStringLiteral("the file would grow past the largest size allowed (a file size limit or the file system's)");
    t.fileReasonNoPermission =
        QStringLiteral("no permission to write there; choose another folder or ask the administrator");
    t.fileReasonReadOnly = QStringLiteral("the disk is read-only; choose another folder");
    t.fileReasonNoFolder = QStringLiteral("the folder does not exist; choose another folder");
    t.fileReasonIsFolder = QStringLiteral("a folder has that name; choose another name");
    t.fileReasonIsLink = QStringLiteral(
        "it is a symbolic link, which is not followed where another user could have made it; remove the link or "
        "choose another name");
    t.fileReasonNotRegular = QStringLiteral(
        "it is not a regular file (a FIFO, a device or a socket); remove it or choose another name");
    t.fileReasonOtherOwner = QStringLiteral(
        "the file belongs to another user; ask them to move it away or choose another folder");
    t.fileReasonTooLargeToRead = QStringLiteral("the file is larger than this program reads; check that it is the "
                                                "right file");
    t.fileReasonIo = QStringLiteral("the disk reported an input/output error; check the disk and its cable");
    t.fileReasonSavedByOther = QStringLiteral("another program is saving into it; try again when it has finished");
    // Keeps the error number beside the system's words, which depend on the locale; the number
    // stays the same in any language. EBUSY on Linux gives "Device or resource busy (system error
    // 16)".
    t.fileReasonSystem = QStringLiteral("%1 (system error %2)");
    t.fileReasonPdfNotDrawn = QStringLiteral("the PDF page could not be drawn; try again");

    t.firmwareLabel = QStringLiteral("Firmware :");
    t.fileOpenButton = QStringLiteral("file Open");
    t.downloadButton = QStringLiteral("Download");
    t.completeButton = QStringLiteral("Complete");
    t.chooseFirmwareFirst = QStringLiteral("Pls. choose the firmware");
    // Starts with a space because the count is put directly in front: 12 gives "12 packet -
    // transmit complete". receivedCountSuffix works the same way.
    t.packetSentSuffix = QStringLiteral(" packet - transmit complete");
    t.transmitRequest = QStringLiteral("transmit request");
    t.firmwareComplete = QStringLiteral("firmware transmit complete");
    // In XMODEM the receiver opens the transfer and so picks the form: 'C' asks for CRC blocks,
    // NAK for checksum blocks. Many receivers turn to NAK after several unanswered 'C's, so
    // waiting can still succeed and this is a notice, not an error. flashSilenceCrc is the text
    // for a loader that never makes that change.
    t.firmwareLoaderAsksForCrc = QStringLiteral(
        "The scanner's loader asks for XMODEM-CRC ('C'); this program sends checksum blocks and waits for the "
        "loader's NAK");
    // Worded as a normal end, in contrast to portHungUp: a scanner that restarts after the last
    // block drops the line by itself. Telling the operator here to check the cable would send a
    // finished download round again.
    t.firmwareLineClosedAfterLastBlock =
        QStringLiteral("The scanner closed the line after the last block (it restarts with the new firmware)");
    t.firmwareStoppedByClose = QStringLiteral("The window was closed before the download ended: the scanner's "
                                              "firmware is incomplete, start the download again");
    t.firmwareWaitingForLoader = QStringLiteral(
        "Waiting for the scanner's loader: turn the scanner on in download mode (Esc stops the download)");
    // The count is of acknowledged packets, not sent ones, so a packet still waiting for its
    // answer is left out. With flashSilence as the reason it reads "Download failed after 12 of
    // 480 packets: No answer from the scanner for 60 seconds".
    t.firmwareFailedAt = QStringLiteral("Download failed after %1 of %2 packets: %3");
    t.firmwareStoppedAt = QStringLiteral("Download stopped by the operator after %1 of %2 packets");
    // Three texts tell of the same result, incomplete firmware, with different causes:
    // firmwareStoppedByClose for a closed window, this one for Esc, and flashStopped for a signal
    // to the flash command. A change to the advice belongs in all three.
    t.firmwareStoppedByOperator = QStringLiteral(
        "Stopped by the operator: the scanner's firmware is incomplete, start the download again");
    t.firmwareStopQuestion = QStringLiteral(
        "Stop the download?\nThe scanner's firmware will be incomplete; it needs the download again.");
    t.firmwareCloseQuestion = QStringLiteral(
        "A firmware download is running. Close the window and stop it?\nThe scanner's firmware will be "
        "incomplete; it needs the download again.");
    t.firmwareSilenceAdvice = QStringLiteral(
        "The download was ended and the port closed. Check that the scanner is in download mode and connected to "
        "this port, then press Download again.");
    // Has a text of its own because reading a file of 0 bytes succeeds, so no read error would
    // report it.
    t.firmwareEmpty = QStringLiteral(
        "The firmware file \"%1\" is empty (0 bytes): nothing was sent. Choose the scanner's firmware image.");
    t.firmwareCannotRead = QStringLiteral("Cannot read the firmware file \"%1\": %2");
    // A fragment that fills the reason in firmwareCannotRead: "Cannot read the firmware file "x":
    // it is a folder".
    t.firmwareIsFolder = QStringLiteral("it is a folder");
    t.firmwareTooLarge = QStringLiteral("The firmware file \"%1\" is too large: %2 bytes (at most %3)");
    t.flashUsage = QStringLiteral(
        "usage: flash IMAGE --port P [--baud B] [--data-bits D] [--parity P] [--stop-bits S] [--timeout SEC] "
        "[--data-dir DIR] [--quiet]");
    t.flashMissingImage = QStringLiteral("flash needs the firmware image file");
    t.flashMissingPort = QStringLiteral("flash needs --port");
    // Needs two arguments: the text as typed and the upper limit. Zero itself is refused while the
    // limit is accepted. With only the first filled in, the message would show a bare "%2".
    t.flashBadTimeout = QStringLiteral("--timeout %1: give a number of seconds above 0 and at most %2");
    t.flashSilence = QStringLiteral("No answer from the scanner for %1 seconds");
    t.flashSilenceCrc = QStringLiteral(
        "The scanner's loader asked only for XMODEM-CRC ('C') and sent no NAK for %1 seconds: this program sends "
        "checksum blocks only. Set the loader to the checksum form and start again");
    // Shared by receive and flash, hence "received or sent". It fits only a stop before the
    // connection stands; a later stop of a download is told by flashStopped, since by then the
    // firmware may be partly replaced.
    t.connectStopped = QStringLiteral(
        "Stopped while the connection to the scanner was being made: nothing was received or sent.");
    t.flashStopped = QStringLiteral("Download stopped before the end: the scanner's firmware is incomplete, "
                                    "start the download again");
    t.flashHistoryCannotWrite =
        QStringLiteral("Cannot add the download to the flash history \"%1\": %2. The download itself is not "
                       "affected; check that the folder is writable and has free space");

    t.receiveOpenButton = QStringLiteral("Port Open");
    t.receiveCloseButton = QStringLiteral("Port Close");
    t.displayClearButton = QStringLiteral("Disp Clear");
    t.saveDataButton = QStringLiteral("Save Data");
    t.fileTypeCaption = QStringLiteral(" file Type");
    t.dataEndCaption = QStringLiteral(" Data End ");
    t.receivedCountSuffix = QStringLiteral(" Receive");
    t.noSaveData = QStringLiteral("No save data");
    t.deleteAllQuestion = QStringLiteral("delete all receive data?");
    // A complete sentence, as it is also set into longer ones. In listChangedDuringSave it is the
    // first line, followed by why the list was left alone: lines that came in during the save are
    // not in the file, so emptying the list then could lose them.
    t.savedLinesTo = QStringLiteral("Saved %1 lines to %2.");
    t.listChangedDuringSave =
        QStringLiteral("%1\nThe list was changed during the save, so nothing was removed from it.");
    t.csvSavingTitle = QStringLiteral("CSV file Saving");
    t.txtSavingTitle = QStringLiteral("txt file Saving");
    t.excelSavingTitle = QStringLiteral("saving excel file");
    t.excelCannotStart = QStringLiteral("Can not execute Excel");
    // The bracket is left open on purpose; whatever is appended must close it. Excel allows 31
    // characters in a sheet name and this prefix takes 11, which leaves 20 for the rest, the
    // closing bracket included.
    t.sheetNamePrefix = QStringLiteral("scan data (");
    t.collectDailyFileUnreadable = QStringLiteral("Can not read the day's file %1: %2");
    // Promises that the old contents are intact, so it fits only a save that either completes or
    // leaves the file untouched. A way of saving that could stop halfway would make the second
    // line false.
    t.collectDailyFileUnwritable =
        QStringLiteral("Can not write the day's file %1: %2\nNothing was saved; the file is as it was before.");
    t.collectWorkbookUnwritable = QStringLiteral("Can not write the workbook %1: %2");
    // A reason for the second place of collectWorkbookUnwritable. It is kept apart from
    // fileReasonDiskFull because the temporary folder can lie on another disk than the workbook,
    // and freeing space beside the workbook would then not help.
    t.collectWorkbookIncomplete = QStringLiteral(
        "the workbook came out incomplete, as its temporary files could not be written whole (most often the disk "
        "of the temporary folder is full); free some space and try again");
    t.collectWorkbookLibraryMissing = QStringLiteral(
        "the workbook library %1 can not be loaded (%2); install the program's package again, which brings it, "
        "and try again");
    // The limits are those of the xlsx format: 16384 columns and 32767 characters a cell, together
    // 536,854,528 characters in a row. Shorter lines that still pass one cell are split and
    // reported by collectRowsSplit.
    t.collectLineTooLongForCell = QStringLiteral(
        "Line %1 has %2 characters, more than a workbook row holds (16384 cells of 32767). Nothing was saved.");
    // A notice, not an error: nothing is cut off. A record of 70,000 characters fills A and B with
    // 32,767 each and leaves 4,466 for C. The first place is the number of such records, the
    // second their row numbers.
    t.collectRowsSplit = QStringLiteral(
        "%1 records were longer than a workbook cell holds (32767 characters); each goes on in the next cells of "
        "its row (B, C, ...). Rows: %2");
    t.receiveBadEncoding = QStringLiteral(
        "--encoding takes auto or the name of an encoding this system knows (see iconv -l), not \"%1\"");
    t.storedEncodingUnknown = QStringLiteral(
        "The stored encoding \"%1\" is not known on this system. Records are read as UTF-8 where they are valid "
        "and as %2 otherwise; store another name (see iconv -l) or auto.");
    t.receiveUsage = QStringLiteral(
        "usage: receive --port PORT [--baud B] [--data-bits D] [--parity P] [--stop-bits S] [--end cr|etx] "
        "[--until-eot] [--save text|csv|xlsx] [--xlsx FILE] [--data-dir DIR] [--encoding auto|NAME] [--quiet]");
    t.receiveMissingPort = QStringLiteral("--port PORT is required");
    // The places are numbered by meaning, not by their order in the sentence, so the third
    // argument appears before the second. "--end", "lf" and "cr or etx" give "--end takes cr or
    // etx, not "lf"".
    t.receiveBadChoice = QStringLiteral("%1 takes %3, not \"%2\"");
    t.receiveXlsxNeedsFile = QStringLiteral("--save xlsx needs --xlsx FILE");
    // --xlsx on its own is accepted, since it implies --save xlsx as receiveOptions says. The
    // conflict is with --save text or --save csv given beside it.
    t.receiveXlsxConflict = QStringLiteral("--xlsx FILE goes only with --save xlsx");
    t.receiveUnfinishedRecord = QStringLiteral("%1 bytes of an unfinished record (no terminator yet) were not saved");
    t.receiveEotInRecord = QStringLiteral(
        "The upload ended (EOT) inside a record: %1 bytes without a record end were not saved. Check that --end "
        "is the record end the scanner sends (cr or etx).");
    // %1 is the choice that was not in use. When a run with --end etx is left holding bytes that
    // end in CR LF, the argument is "cr", and the advice becomes "Run again with --end cr".
    t.receiveOtherEndWaiting = QStringLiteral(
        "The bytes still waiting hold the record end of --end %1: the scanner seems to end its records that way, "
        "so they were not saved. Run again with --end %1.");
    t.receiveNothingComplete = QStringLiteral(
        "No record was complete, so nothing was saved. Check that --end is the record end the scanner sends (cr or "
        "etx).");
    // The page's form of receiveEotInRecord. It names the "Data End" box instead of --end and
    // speaks of the list instead of the save, because on the page the lines go into the list
    // first. The other texts starting with receivePage differ from the command's in the same way.
    t.receivePageEotInRecord = QStringLiteral(
        "The upload ended (EOT) inside a record: %1 bytes came without a record end, so they are not in the list. "
        "Check that \"Data End\" (CR or ETX) is the record end the scanner sends.");
    // For a run that already uses --end cr, where the usual advice to check --end would not help.
    // Under that choice a record ends at the line feed, so "123" CR "456" CR completes nothing and
    // leaves 8 bytes when the EOT comes. The remedy therefore lies in the scanner's own setting.
    t.receiveEotBareCr = QStringLiteral(
        "The upload ended (EOT) inside a record: %1 bytes without a record end were not saved. They hold a CR but "
        "no line feed: the scanner ends its records with a bare CR, while --end cr ends them at a line feed. Set "
        "the scanner to end records with CR LF (or with ETX, and use --end etx).");
    t.receivePageEotBareCr = QStringLiteral(
        "The upload ended (EOT) inside a record: %1 bytes came without a record end, so they are not in the list. "
        "They hold a CR but no line feed: the scanner ends its records with a bare CR, while \"Data End\" CR ends "
        "them at a line feed. Set the scanner to end records with CR LF (or with ETX, and choose ETX here).");
    // The cut bytes must not be joined to what follows: "12" before the loss and "345" after it
    // would make a record 12345 that was never scanned. The start of the bytes is quoted so that
    // the operator can tell which item to scan again.
    t.receiveLineLostCut = QStringLiteral(
        "%1 bytes of an unfinished record were cut off by the lost connection: \"%2\". They are kept apart, "
        "never joined to a later record, and written to %3 beside the day's file at the next save.");
    t.receiveRecordTooLong = QStringLiteral(
        "A record went past %1 bytes without a record end: \"%2\". Its bytes are cut into pieces, kept apart from "
        "the records and written to %3 beside the day's file at the save. Check that --end (cr or etx) is the "
        "record end the scanner sends.");
    t.receivePageRecordTooLong = QStringLiteral(
        "A record went past %1 bytes without a record end: \"%2\". Its bytes are cut into pieces, kept apart from "
        "the list and written to %3 beside the day's file at the next save. Check that \"Data End\" (CR or ETX) "
        "is the record end the scanner sends.");
    t.receiveCutRecordsSaved = QStringLiteral("Bytes of cut records were added to %1.");
    t.receiveCloseKeepsJournal = QStringLiteral(
        "The data port is open and %1 received lines are not saved. They stay in the receive journal, and the list "
        "shows them again at the next start.");
    // Said before the wait begins, so that a save held up by another program does not look like a
    // hang. If a stop signal ends that wait, receiveSaveStopped follows and the file has not been
    // touched.
    t.collectDailyFileWaiting =
        QStringLiteral("Another program is saving into %1; waiting until it has finished, then adding these lines.");
    t.receiveSaveStopped = QStringLiteral(
        "Stopped while waiting for another program to finish saving into %1: nothing was written to it.");
    t.receivePrintingStopped = QStringLiteral(
        "Printing stopped: standard output cannot be written any more. Receiving goes on, and the records are "
        "saved at the end.");
    t.receiveRecovered = QStringLiteral(
        "Recovered %1 records that an earlier receive run (receiving since %2) ended without saving; saved them "
        "to %3.");
    t.receiveRecoveryFailed = QStringLiteral(
        "Can not save the %1 records that an earlier receive run ended without saving: %2\nThey stay in the "
        "receive journal %3, and the next receive run tries again.");
    // Here the journal is removed, because the records now exist in %3, and the next run will not
    // bring them up again. receiveRecoveryFailed is the opposite case: the records have no other
    // place, so the journal stays and the save is tried again.
    t.receiveRecoveredAside = QStringLiteral(
        "Can not save the %1 records that an earlier receive run ended without saving where that run would have: "
        "%2\nThey are saved as received to %3 instead, and the receive journal is removed.");
    t.receiveKeptInJournal = QStringLiteral(
        "The received records stay in the receive journal %1: once the cause is fixed, the next receive run "
        "saves them first.");
    // The first number counts the lines in the journal, not the total: with 503 received and 3
    // unwritten, the places are 500, the journal and 3. Only those 3 are lost if the operator
    // gives up. The 10 seconds are written into the sentence, so they must be changed together
    // with the interval of the retries.
    t.receiveHeldInMemory = QStringLiteral(
        "%1 received lines are in the receive journal %2; the last %3 could not be written there and exist only "
        "in this program. It keeps them and tries the save again every 10 seconds: free some disk space. Ctrl+C "
        "once more gives them up.");
    t.receiveUnsavedGivenUp = QStringLiteral(
        "The last %1 received lines were not saved and are not in the receive journal: they are the last %1 lines "
        "printed above.");
    // Replaces receiveUnsavedGivenUp when the output was closed early. That text points to the
    // lines printed above, which would be false here, so this one asks for a new upload instead.
    t.receiveUnsavedLost = QStringLiteral(
        "The last %1 received lines were not saved and are not in the receive journal, and the output was closed "
        "before all of them were printed: those not printed are lost. Send the upload again from the scanner.");
    t.receivePageLinesOnlyHere = QStringLiteral(
        "%1 received lines are in the receive journal %2; the last %3, received after it could not be written, "
        "are only in this window: save them before you close it.");
    // Counts only the lines missing from the journal. Lines that are in it come back at the next
    // start, as receiveCloseKeepsJournal tells, and need no such question. The bracketed line
    // explains Cancel, since that button's own label does not say what it saves.
    t.receiveCloseLosesLines = QStringLiteral(
        "%1 received lines could not be written to the receive journal and are only in this window: closing it "
        "loses them. Close anyway?\n(Cancel keeps the window open: free some disk space, then save them.)");
    t.receivePageNoJournal = QStringLiteral(
        "There is no receive journal: the %1 received lines are only in this window: save them before you close "
        "it.");
    t.journalCannotCreate = QStringLiteral(
        "Can not create the receive journal %1: %2\nReceived lines are kept only in this program until they are "
        "saved, and a crash or power cut would lose them. Check that the folder can be written.");
    t.journalCannotWrite = QStringLiteral(
        "Can not write the receive journal %1: %2\nLines received from now on are not safe from a crash or power "
        "cut until they are saved. Free some disk space, then save the received lines.");
    // Milder than journalCannotWrite: the lines are already saved and only the note of it is
    // missing. The journal then errs towards offering them twice, not towards losing them.
    t.journalCannotUpdate = QStringLiteral(
        "Can not update the receive journal %1: %2\nNothing is lost, but lines that are already saved may be "
        "restored once more later.");
    t.journalNotAsWritten = QStringLiteral("the file no longer holds what was written to it");
    // The second place stands in brackets in mid-sentence, so the two texts below are fragments
    // without a full stop: "can not be read whole (the entry at byte 512 is broken)".
    t.journalDamaged = QStringLiteral(
        "The receive journal %1 can not be read whole (%2). Nothing was taken from it; it is kept as %3, where its "
        "records can still be read as lines of text.");
    t.journalBadHeader = QStringLiteral("its header is missing or unreadable");
    t.journalBrokenEntry = QStringLiteral("the entry at byte %1 is broken");
    t.journalRestored = QStringLiteral(
        "%1 received lines that were not saved when the program last ended are back in the list (received since "
        "%2). Save them to keep them in a file.");

    t.progressCaption = QStringLiteral("Scan Data Save");
    t.progressPanelCaption = QStringLiteral("Data EXCEL Save");
    t.progressTotal = QStringLiteral("Total");
    t.progressProcessed = QStringLiteral("Process");
    t.progressRemaining = QStringLiteral("Remain");
    t.progressGiveUp = QStringLiteral("Cancel Save");

    t.factoryFileUnreadable = QStringLiteral("Cannot read the factory settings file %1: %2");
    t.factoryFileDamaged = QStringLiteral(
        "The factory settings file %1 is damaged (%2). Correct it, or remove it to use the built-in settings.");
    t.factoryEntryInvalid = QStringLiteral("the entry \"%1\" is not valid");
    t.factoryNoObject = QStringLiteral("it holds no JSON object");
    // The folders count as well as the file, because whoever can write a folder can put another
    // file in place of the one in it. Reading goes on with the system file in %3. The second place
    // takes factoryTrustNotRoot or factoryTrustWritable, which therefore end without a full stop.
    t.factoryFileUntrusted = QStringLiteral(
        "The factory settings file %1 named by HX7300_FACTORY_FILE is not used: %2. Only a file that root owns, in "
        "folders that root owns and no one else can write, is trusted; %3 is used instead.");
    // Storing has no fallback: a password written to a file that is passed over when the settings
    // are read would have no effect, so the command refuses before it writes.
    t.factoryPasswordUntrusted = QStringLiteral(
        "The factory settings file %1 named by HX7300_FACTORY_FILE would not be trusted: %2. Nothing was stored; "
        "choose a file that root owns, in folders that root owns and no one else can write.");
    t.factoryTrustNotRoot = QStringLiteral("%1 does not belong to root");
    t.factoryTrustWritable = QStringLiteral("%1 can be written by users other than its owner");
    // Sunday is entry 0, in the order of the words in factoryPasswordUsage. QDate numbers Monday 1
    // to Sunday 7, so its day modulo 7 gives the index: 3 is Wednesday and 7 becomes 0, Sunday.
    t.weekdayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                      QStringLiteral("Saturday")};
    t.factoryPasswordUsage = QStringLiteral(
        "usage: factory-password sun|mon|tue|wed|thu|fri|sat   (the new password is read from standard input)");
    // Arguments can be seen in the process list and stay in the shell's history, which is why the
    // text sends the password to standard input.
    t.factoryPasswordDayExpected = QStringLiteral(
        "name one day: sun, mon, tue, wed, thu, fri or sat (the password is read from standard input, never given "
        "on the command line)");
    t.factoryPasswordPrompt = QStringLiteral("New password for %1: ");
    t.factoryPasswordRepeat = QStringLiteral("Repeat the password: ");
    t.factoryPasswordMismatch = QStringLiteral("The two passwords differ; nothing was stored.");
    t.factoryPasswordNoInput = QStringLiteral("No password on standard input; nothing was stored.");
    t.factoryPasswordRule =
        QStringLiteral("The password for %1 must be %2 lower-case letters a to z; nothing was stored.");
    t.factoryPasswordStored = QStringLiteral("The password for %1 is stored in %2.");
    t.factoryFileCannotWrite = QStringLiteral("Cannot write the factory settings file %1: %2");
    // This text and the next three match the failing values of IPrintingSystem::Outcome. The first
    // two can arise only when no printer is named: ChoosePrinter() reports a named printer it
    // cannot find as unknown, even when none is installed at all.
    t.labelNoPrinter = QStringLiteral("No printer is installed; the label was not printed.");
    t.labelNoDefaultPrinter =
        QStringLiteral("No S/N printer is chosen and there is no default printer; the label was not printed.");
    t.labelPrinterUnknown = QStringLiteral("The printer \"%1\" is not installed; the label was not printed.");
    t.labelCannotPrint = QStringLiteral("The label could not be printed on \"%1\".");
    // The places match PrintingModuleFile() and the failure text of PrintingSystem().
    // LastLoaderError() strips the file's name from the front of the loader's message, so a name
    // that stands there is not shown twice. The reason can also be "built for another version of
    // the program".
    t.labelPrintingMissing = QStringLiteral(
        "The printing module %1 can not be loaded (%2); the label was not printed. Install the program's package "
        "again, which brings it, and try again.");
    // The label text fills two places, the second in a command ready to be copied: "hx7300setup
    // label HX4K9PC0012". The middle line takes one of the whole sentences above, so it needs no
    // punctuation around it.
    t.labelNotPrinted = QStringLiteral(
        "The label for %1 was not printed.\n%2\nTo print it again once the printer is ready, run: hx7300setup "
        "label %1");
    // These are the 43 characters Code 93 encodes directly: 10 digits, 26 capitals and 7 others. A
    // serial of the prefix and a counter stays within them, even with a counter below zero such as
    // "-0004". Lower-case letters do not.
    t.labelBadBarcodeText = QStringLiteral(
        "\"%1\" cannot be printed as a Code 93 barcode: it takes only digits, capital letters, the space and "
        "- . $ / + %");
    t.labelUsage = QStringLiteral("usage: label TEXT [--printer NAME | --pdf FILE] [--dpi N] [--x X] [--y Y]");
    t.labelTextExpected = QStringLiteral("label needs the label text");
    t.labelExtraArgument = QStringLiteral("only one label text can be given, not also %1");
    t.labelPrinterOrPdf = QStringLiteral("--printer and --pdf cannot be used together");
    t.labelDpiWithoutPdf = QStringLiteral("--dpi applies only to --pdf");
    t.labelPrinted = QStringLiteral("Label %1 printed on %2");
    t.labelPdfWritten = QStringLiteral("Label %1 written to %2");
    t.labelCannotWritePdf = QStringLiteral("Cannot write %1: %2");

    // The option lists end with a line break of their own, unlike the one-line messages, so adding
    // another when printing would leave an empty line.
    t.portsOptions = QStringLiteral(
        "No options. Standard output holds the port list entries, one a line, nothing else.\n");
    // The ranges and defaults are plain words here, not taken from the code that reads the
    // options. Changing a default there leaves this help wrong until it is edited too.
    t.sheetOptions = QStringLiteral(
        "Options:\n"
        "  --dpi N             pixels per inch of a PNG, 72 to 1200 (default 96)\n"
        "  --type 0|1          setting type: 0 '#', 1 '^' (default 0)\n"
        "  --lcd-off S         LCD off time in seconds: 5 to 60 in steps of 5 (default 5)\n"
        "  --bright P          brightness in percent: 10 to 100 in steps of 10 (default 100)\n"
        "  --power M           power-off time in minutes: 1 to 10 (default 2)\n"
        "  --language 0|1      menu language: 0 English, 1 Korean (default 1)\n"
        "  --profile 0|1       Bluetooth profile: 0 SPP, 1 HID (default 0)\n"
        "  --scan-mode 0|1     scan mode: 0 automatic, 1 manual (default 1)\n"
        "  --data-save 0|1     data saving: 0 pass on, 1 save in the scanner (default 0)\n"
        "  --stx 0|1           STX before each record: 0 off, 1 on (default 0)\n"
        "  --etx 0|1           ETX after each record: 0 off, 1 on (default 1)\n"
        "  --free-text TEXT    one more symbol holding TEXT in capitals (default none)\n");
    t.flashOptions = QStringLiteral(
        "Options:\n"
        "  --port P            the scanner's serial port, as ttyUSB0 or /dev/rfcomm0 (required)\n"
        "  --baud B            2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,\n"
        "                      128000 or 256000 baud (default 9600)\n"
        "  --data-bits D       5, 6, 7 or 8 (default 8)\n"
        "  --parity P          None, Even, Odd, Mark or Space (default None)\n"
        "  --stop-bits S       1, 1.5 or 2 (default 1)\n"
        "  --timeout SEC       fail after SEC seconds without an answer, above 0 (default 60)\n"
        "  --data-dir DIR      folder of the flash history (default the program's data folder)\n"
        "  --quiet             print errors only: no log lines, no progress bar (default off)\n"
        "The log lines, the progress bar and every message go to standard error.\n");
    // Keeping notices off standard output lets the records be piped into another program without
    // filtering. A new message for this command belongs on standard error, or the last sentence
    // stops being true.
    t.receiveOptions = QStringLiteral(
        "Options:\n"
        "  --port P            the scanner's serial port, as ttyUSB0 or /dev/rfcomm0 (required)\n"
        "  --baud B            2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,\n"
        "                      128000 or 256000 baud (default 9600)\n"
        "  --data-bits D       5, 6, 7 or 8 (default 8)\n"
        "  --parity P          None, Even, Odd, Mark or Space (default None)\n"
        "  --stop-bits S       1, 1.5 or 2 (default 1)\n"
        "  --end cr|etx        the record end the scanner sends (default etx)\n"
        "  --until-eot         stop at the first EOT (default: stop at Ctrl+C)\n"
        "  --save text|csv|xlsx  the day's text file, the day's comma file or a workbook\n"
        "                      (default text)\n"
        "  --xlsx FILE         the workbook to write; implies --save xlsx (default none)\n"
        "  --data-dir DIR      folder of the daily files (default the program's data folder)\n"
        "  --encoding auto|NAME  how records that are not UTF-8 are read as text (default the\n"
        "                      stored choice, else auto)\n"
        "  --quiet             print errors only on standard error: no saved path, no\n"
        "                      recovery or waiting notices (default off)\n"
        "Standard output holds the records and the upload separators, nothing else; the\n"
        "saved file's path and every notice go to standard error.\n");
    t.labelOptions = QStringLiteral(
        "Options:\n"
        "  --printer NAME      print on this printer (default the stored S/N printer, else\n"
        "                      the default printer)\n"
        "  --pdf FILE          write a PDF instead of printing (default: print)\n"
        "  --dpi N             dots per inch of the PDF, 72 to 2400 (default 300)\n"
        "  --x X               left offset in dots (default the stored one)\n"
        "  --y Y               top offset in dots (default the stored one)\n");
    t.factoryPasswordOptions = QStringLiteral(
        "DAY is sun, mon, tue, wed, thu, fri or sat. No options: the password is read\n"
        "from standard input (asked twice without echo at a terminal), never from the\n"
        "command line.\n");

    t.usageErrorPrefix = QStringLiteral("usage error:");
    // The program's name stands in three places, and a single arg() call fills them together. The
    // exit statuses are stated for scripts, so a command that returns another number needs a
    // change here. The label command is not in the list, as label printing belongs to the Korean
    // build.
    t.usage = QStringLiteral(
        "usage: %1 [COMMAND [ARGUMENTS...]]\n"
        "Without a command the program opens its window.\n"
        "\n"
        "Commands:\n"
        "  ports                  prints the serial ports the port lists show, one a line\n"
        "  sheet OUT.png|OUT.pdf  writes the configuration sheet as a picture or a PDF\n"
        "  flash IMAGE --port P   sends a firmware image to the scanner\n"
        "  receive --port P       receives the scanner's records, prints and saves them\n"
        "  factory-password DAY   stores a new password of the day for the factory lock\n"
        "  --version              prints the program's version\n"
        "\n"
        "'%1 COMMAND --help' lists a command's options and their defaults;\n"
        "'man %1' describes everything.\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage.\n");
    t.unknownCommand = QStringLiteral("unknown command: %1");
    t.unknownOption = QStringLiteral("unknown option: %1");
    t.unexpectedArgument = QStringLiteral("unexpected argument: %1");
    t.optionMissingValue = QStringLiteral("%1 needs a value");
    t.optionTakesNoValue = QStringLiteral("%1 takes no value");
    // Both limits are included in the range. "--dpi" with "50" for a sheet reads "--dpi 50: give a
    // whole number from 72 to 1200".
    t.optionBadNumber = QStringLiteral("%1 %2: give a whole number from %3 to %4");
    t.helpHint = QStringLiteral("See '%1 --help'.");
    t.unexpectedError = QStringLiteral("An unexpected error occurred.");
    return t;
}

}  // namespace

const Texts& EnglishTexts()
{
    // A static local is built once, even when two threads make the first call together, and it
    // lives until the program ends. Pointers to it, such as the texts pointer a WindowContext
    // carries, therefore stay valid while windows are open.
    static const Texts texts = MakeEnglishTexts();
    return texts;
}
