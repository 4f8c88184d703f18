/*
 * Builds the Korean set of user-visible strings and hands out one shared, read-only copy of it.
 * Common values are filled in first, then the Korean ones are assigned over them, field by field,
 * in the order window, command line and messages use them. Many strings are templates with
 * numbered markers in the style of QString::arg: the number, not the place in the sentence, ties a
 * marker to its argument, so Korean word order can differ from that of another language. Changing
 * what a number stands for needs the same change wherever the template is filled.
 */
#include "texts_common.h"

namespace {

// Returns the finished set by value; KoreanTexts below is the caller that keeps it. A field that
// gets no value here keeps what FillCommonTexts gave it, or its default, so a forgotten
// translation shows no error at build time.
Texts MakeKoreanTexts()
{
    Texts t;
    // Has to come before the assignments below: run later, it could overwrite a Korean string with
    // the common value of the same field.
    FillCommonTexts(t);
    t.korean = true;

    // Hangul is written as plain narrow literals and decoded at run time by fromUtf8. The source
    // must therefore stay saved as UTF-8 and be compiled with its bytes kept; in another encoding
    // the text would turn into wrong characters without a compile error.
    t.pageScanner = QString::fromUtf8("스캐너 셋팅");
    t.pageData = QString::fromUtf8("데이터 수신");
    t.closeButton = QString::fromUtf8("닫기");
    t.settingTypeCaption = QString::fromUtf8("구분");
    // Order matters: the position of an entry is the number the sheet command documents for
    // --type, 0 for '#' and 1 for '^'.
    t.settingTypeItems = {QString::fromUtf8("# 타입"), QString::fromUtf8("^ 타입")};
    t.settingTypeColumns = 1;
    t.snPrinterLabel = QString::fromUtf8("S/N 프린터");
    t.boxPrinterLabel = QString::fromUtf8("Box 프린터");
    t.xLabel = QString::fromUtf8("X 좌표");
    t.yLabel = QString::fromUtf8("Y 좌표");
    t.mmLabel = QStringLiteral("mm");

    // One caption holds both the words and the unit, seconds here and minutes on the next line,
    // with a run of blanks between them. The gap is counted in characters, 18 here and 15 below,
    // so its width on screen follows the font, and a change of wording moves the unit.
    t.lcdOffTimeCaption = QStringLiteral("LCD Off Time") + QString(18, QLatin1Char(' ')) + QString::fromUtf8("초");
    t.powerOffTimeCaption = QStringLiteral("Power off Time") + QString(15, QLatin1Char(' ')) + QString::fromUtf8("분");
    t.currentTimeCaption = QString::fromUtf8("현재시간");
    t.factoryDefaultCaption = QString::fromUtf8("초기화");
    t.pairingCaption = QString::fromUtf8("블루투스 페어링");
    t.shipDateBarcodeCaption = QString::fromUtf8("바코드 생성");
    t.serialBarcodeCaption = QString::fromUtf8("생성");
    t.languageCaption = QString::fromUtf8(" 언어 ");
    // Index 0 is English and index 1 is Korean, the same numbers as --language 0|1. Sorting or
    // translating these in another order would make a stored or typed number pick the wrong
    // language.
    t.languageItems = {QString::fromUtf8("영어"), QString::fromUtf8("한국어")};
    t.profileCaption = QString::fromUtf8(" 프로파일 ");
    t.dataSaveCaption = QString::fromUtf8(" 데이터 저장여부 ");
    t.scanModeCaption = QString::fromUtf8(" 스캔모드 ");
    t.scanModeItems = {QString::fromUtf8("자동"), QString::fromUtf8("수동")};
    // The option names here appear again, with ranges and defaults, in sheetOptions further down.
    // The two are separate strings, so an option added or renamed in one must be changed in the
    // other too.
    t.sheetUsage = QString::fromUtf8("사용법: sheet OUT.png|OUT.pdf [--dpi N] [--type 0|1] [--lcd-off S] [--bright P] [--power M] [--language 0|1] [--profile 0|1] [--scan-mode 0|1] [--data-save 0|1] [--stx 0|1] [--etx 0|1] [--free-text TEXT]");
    t.sheetMissingOutput = QString::fromUtf8("출력 파일(OUT.png 또는 OUT.pdf)을 지정해 주세요");
    t.sheetExtraArgument = QString::fromUtf8("출력 파일은 하나만 쓸 수 있습니다: %1");
    t.sheetBadSuffix = QString::fromUtf8("%1: 출력 파일 이름은 .png 또는 .pdf 로 끝나야 합니다");
    // Option name, given value, then the choices. With "--lcd-off", "7" and a list of choices the
    // message starts "--lcd-off 7:" and ends by naming the values the screen offers.
    t.valueNotOffered = QString::fromUtf8("%1 %2: 화면에서 고를 수 있는 값은 %3 뿐입니다");
    t.sheetCannotWrite = QString::fromUtf8("%1 을(를) 쓸 수 없습니다: %2");
    t.paperTitle = QString::fromUtf8("HX7300 설정 시트 (설정 타입 '%1')");
    t.paperLcdOff = QString::fromUtf8("LCD 꺼짐 시간: %1초");
    // The second percent sign is literal. QString::arg replaces a percent sign only where a marker
    // number follows it, so 80 gives "80%" at the end of the line and the sign needs no doubling.
    t.paperBrightness = QString::fromUtf8("밝기: %1%");
    t.paperPowerOff = QString::fromUtf8("전원 꺼짐 시간: %1분");
    t.paperLanguage = QString::fromUtf8("메뉴 언어: %1");
    // Holds the same two words in the same order as languageItems, but is a list of its own for
    // the printed sheet; an entry added to one list does not appear in the other.
    t.paperLanguages = {QString::fromUtf8("영어"), QString::fromUtf8("한국어")};
    t.paperProfile = QString::fromUtf8("블루투스 프로파일: %1");
    t.paperProfiles = {QString::fromUtf8("SPP (시리얼 포트)"), QString::fromUtf8("HID (키보드)")};
    t.paperScanMode = QString::fromUtf8("스캔 모드: %1");
    t.paperScanModes = {QString::fromUtf8("자동"), QString::fromUtf8("수동")};
    t.paperDataSave = QString::fromUtf8("데이터 저장: %1");
    // Index 0 is sending at once and index 1 is storing in the scanner, matching --data-save 0|1.
    // The words in brackets are in Latin letters and stay the same in this translation.
    t.paperDataSaves = {QString::fromUtf8("바로 전송 (PASS)"), QString::fromUtf8("스캐너에 저장 (SAVE)")};
    t.paperStx = QString::fromUtf8("데이터 앞 STX: %1");
    t.paperEtx = QString::fromUtf8("데이터 뒤 ETX: %1");
    t.paperOn = QString::fromUtf8("켬");
    t.paperOff = QString::fromUtf8("끔");
    t.paperPairing = QString::fromUtf8("블루투스 페어링");
    t.paperFreeText = QString::fromUtf8("자유 문자: %1");
    t.paperFactoryDefaults = QString::fromUtf8("공장 초기화");

    t.portLabel = QString::fromUtf8("통신포트:");
    t.connectInfo = QString::fromUtf8("연결 기본 설정");
    t.baudRateLabel = QString::fromUtf8("최대속도:");
    t.dataBitsLabel = QString::fromUtf8("데이터 비트:");
    t.parityLabel = QString::fromUtf8("패리티:");
    t.stopBitsLabel = QString::fromUtf8("중단 비트:");
    t.portCheck = QString::fromUtf8("스캐너 또는 Comport를 확인해주세요");
    // Neighbouring literals are joined with nothing between them, so the blank at the end of a
    // piece is part of the sentence. Rewrapping the text without it would run two words together.
    t.portNoneChosen = QString::fromUtf8(
        "통신포트가 선택되지 않았습니다. 목록에서 스캐너의 포트를 선택하세요. 목록에 없으면 스캐너를 "
        "연결하거나 블루투스 스캐너를 시스템의 블루투스 설정에서 페어링한 뒤 목록을 다시 여세요.");
    t.portNotFound = QString::fromUtf8(
        "%1 장치가 없습니다. 스캐너나 USB 케이블이 연결되어 있지 않거나, 블루투스 스캐너가 RFCOMM 장치에 "
        "바인딩되어 있지 않습니다(sudo rfcomm bind 0 <스캐너 주소>). 연결하거나 바인딩한 뒤 포트를 다시 "
        "선택하세요.");
    // The second marker is the group and occurs twice; one argument fills both places. For a group
    // "dialout" the command line reads "sudo usermod -aG dialout $USER", with $USER left for the
    // shell to expand. The advice to log in again belongs to it, because a running session does
    // not gain a newly added group.
    t.portPermission = QString::fromUtf8(
        "현재 사용자에게는 %1 장치를 열 권한이 없습니다. 이 장치는 \"%2\" 그룹에 속해 있습니다. 다음 명령으로 "
        "사용자를 그 그룹에 추가한 뒤\n"
        "    sudo usermod -aG %2 $USER\n"
        "로그아웃했다가 다시 로그인하세요.");
    // The variant for when no group can be named: it has no second marker and sends the user to an
    // administrator instead of giving a command that would lack its group.
    t.portPermissionNoGroup = QString::fromUtf8(
        "현재 사용자에게는 %1 장치를 열 권한이 없습니다. 관리자에게 이 장치의 읽기·쓰기 권한을 요청하세요.");
    t.portInUse = QString::fromUtf8(
        "다른 프로그램이 %1 포트를 사용하고 있습니다. 그 프로그램(터미널 프로그램이나 이 프로그램의 다른 "
        "실행본)을 닫은 뒤 다시 시도하세요.");
    t.portInUseBy = QString::fromUtf8("다른 프로그램이 %1 포트를 사용하고 있습니다: %2. 그 프로그램을 닫은 뒤 다시 "
                                      "시도하세요.");
    t.portNoAnswer = QString::fromUtf8(
        "%1 장치가 응답하지 않습니다. 스캐너가 꺼져 있거나 통신 범위 밖에 있거나 케이블이 빠져 있습니다. "
        "스캐너를 켜서 가까이 두고 케이블을 확인한 뒤 다시 시도하세요.");
    t.portUnsupported = QString::fromUtf8(
        "%1 장치가 통신 설정을 받아들이지 않거나 시리얼 포트가 아닙니다. 포트와 최대속도, 데이터 비트, "
        "패리티, 중단 비트를 확인하세요.");
    t.portHungUp = QString::fromUtf8(
        "%1 연결이 끊어졌습니다. 스캐너가 꺼졌거나 통신 범위를 벗어났거나 케이블이 빠졌습니다. 스캐너를 "
        "확인한 뒤 포트를 다시 여세요.");
    // The unit is part of the sentence: this limit is in milliseconds, while btConnectTimedOut
    // below speaks of seconds. A wait of 15000 ms has to be passed as 15 there, but as 15000 here.
    t.portWriteTimedOut = QString::fromUtf8(
        "%1 포트로 %2 ms 안에 데이터를 보내지 못했습니다. 스캐너가 데이터를 받지 않습니다. 스캐너와 케이블을 "
        "확인한 뒤 다시 시도하세요.");
    t.portNotOpen = QString::fromUtf8("%1 포트가 열려 있지 않습니다. 포트를 연 뒤 다시 시도하세요.");
    t.portOtherReason = QString::fromUtf8("%1 포트를 사용할 수 없습니다: %2");
    t.btServiceMissing = QString::fromUtf8(
        "%1 스캐너에 연결할 수 없습니다. 블루투스 서비스(bluetoothd)가 실행 중이 아닙니다. 서비스를 "
        "시작한 뒤(sudo systemctl start bluetooth) 다시 시도하세요.");
    t.btNoAdapter = QString::fromUtf8(
        "%1 스캐너에 연결할 수 없습니다. 이 컴퓨터에 블루투스 어댑터가 없습니다. 어댑터를 연결한 뒤 다시 "
        "시도하세요.");
    t.btAdapterOff = QString::fromUtf8(
        "%1 스캐너에 연결할 수 없습니다. 블루투스가 꺼져 있습니다. 시스템의 블루투스 설정에서(또는 "
        "bluetoothctl power on으로) 블루투스를 켠 뒤 다시 시도하세요.");
    // The first marker names the scanner for the reader, the second goes twice into bluetoothctl
    // commands. That one must be the bare device address; a display name of the form "ALIAS
    // (ADDRESS)" would not work as a command argument.
    t.btNotPaired = QString::fromUtf8(
        "%1 스캐너가 이 컴퓨터와 페어링되어 있지 않습니다(또는 삭제되었습니다). 시스템의 블루투스 설정이나 "
        "bluetoothctl(pair %2, trust %2)로 페어링한 뒤 다시 선택하세요.");
    // BlueZ accepts one registration of a profile at a time, so another running copy of the
    // program, or a serial tool, can hold it. The remedy is therefore to close that program and
    // not to touch the scanner.
    t.btProfileInUse = QString::fromUtf8(
        "%1 스캐너에 연결할 수 없습니다. 다른 프로그램(이 프로그램의 다른 실행본이나 시리얼 도구)이 블루투스 "
        "시리얼 연결을 사용하고 있습니다. 그 프로그램을 닫은 뒤 다시 시도하세요.");
    t.btConnectFailed = QString::fromUtf8(
        "%1 스캐너에 연결하지 못했습니다. 스캐너가 꺼져 있거나 통신 범위 밖에 있습니다. 스캐너를 켜서 가까이 "
        "둔 뒤 다시 시도하세요.");
    t.btConnectTimedOut = QString::fromUtf8(
        "%1 스캐너가 %2초 안에 응답하지 않았습니다. 스캐너가 꺼져 있거나 통신 범위 밖에 있습니다. 스캐너를 "
        "켜서 가까이 둔 뒤 다시 시도하세요.");
    // A notice, not an error: port settings such as baud rate have no effect on a Bluetooth link,
    // yet they are still stored for the next use of a serial port.
    t.btLineSettingsUnused = QString::fromUtf8(
        "블루투스 스캐너에는 통신 설정이 필요 없습니다. 이 설정은 시리얼 포트를 위해 저장됩니다.");
    t.portsUsage = QString::fromUtf8("사용법: ports");
    t.portsExtraArgument = QString::fromUtf8("ports 명령은 인수를 받지 않습니다: %1");
    // The marker numbers run backwards in this group: the first argument is the name of the
    // setting, the second the place it is stored, and Korean puts the place first. Name "A" and
    // place "F" give a sentence that opens with F and then quotes "A".
    t.settingNotText = QString::fromUtf8("%2의 설정 \"%1\"이(가) 문자열로 저장되어 있지 않습니다.");
    t.settingNotInteger = QString::fromUtf8("%2의 설정 \"%1\"이(가) 정수로 저장되어 있지 않습니다.");
    t.settingMissing = QString::fromUtf8("%2에 설정 \"%1\"이(가) 없습니다.");
    t.settingNameTaken = QString::fromUtf8("%2의 이름 \"%1\"은(는) 이미 다른 종류의 설정이 쓰고 있습니다.");
    // Takes the file, the reason and the name the file will be moved to. It tells the user that
    // the unreadable file stays where it is until settings are next saved, so the third argument
    // is a future name and need not exist yet.
    t.settingsUnparsable = QString::fromUtf8(
        "설정 파일 %1을(를) 읽을 수 없습니다 (%2). 저장된 설정은 쓰지 않으며, 파일은 그대로 두었다가 "
        "다음에 설정을 저장할 때 %3(으)로 옮겨 보관합니다.");
    // The inserted path and reason are free text. If values are filled in by chained arg calls, a
    // path that contains "%2" would itself be taken for a marker by the next call; the form of arg
    // that takes several strings at once replaces them in one pass.
    t.settingsCannotRead = QString::fromUtf8("설정 파일 %1을(를) 열 수 없습니다: %2");
    t.settingsCannotSave = QString::fromUtf8("설정을 %1에 저장할 수 없습니다: %2");
    t.settingNotKey = QString::fromUtf8("%2의 키 \"%1\"이(가) 키가 아닌 값으로 저장되어 있습니다.");
    // No full stop follows the second marker, so it suits a whole sentence that brings its own,
    // such as settingNotText or settingMissing above. A bare phrase would run into the next
    // sentence.
    t.settingsEntryDamaged = QString::fromUtf8(
        "설정 파일 %1에 잘못된 항목이 있습니다: %2 저장된 설정은 쓰지 않으며, 파일은 그대로 두었다가 "
        "다음에 설정을 저장할 때 %3(으)로 옮겨 보관합니다.");
    // The fileReason strings are fragments for the reason marker of other messages, after a colon
    // or inside brackets, and so end without a full stop. For example, settingsCannotSave takes
    // fileReasonReadOnly as its second argument. Added punctuation would show up in the middle of
    // such a message.
    t.fileReasonDiskFull = QString::fromUtf8("디스크가 가득 찼습니다. 공간을 확보한 뒤 다시 시도하세요");
    t.fileReasonQuota = QString::fromUtf8("디스크 사용 한도를 다 썼습니다. 공간을 확보한 뒤 다시 시도하세요");
    t.fileReasonTooLarge =
        QString::fromUtf8("파일이 허용된 최대 크기(파일 크기 제한 또는 파일 시스템의 한도)를 넘게 됩니다");
    t.fileReasonNoPermission =
        QString::fromUtf8("그곳에 쓸 권한이 없습니다. 다른 폴더를 고르거나 관리자에게 문의하세요");
    t.fileReasonReadOnly = QString::fromUtf8("읽기 전용 디스크입니다. 다른 폴더를 고르세요");
    t.fileReasonNoFolder = QString::fromUtf8("폴더가 없습니다. 다른 폴더를 고르세요");
    t.fileReasonIsFolder = QString::fromUtf8("같은 이름의 폴더가 있습니다. 다른 이름을 고르세요");
    // States a rule as well as a reason: a symbolic link is refused and not followed, since
    // another user may have made it to point elsewhere. The user is told to delete it or choose
    // another name.
    t.fileReasonIsLink = QString::fromUtf8(
        "심볼릭 링크입니다. 다른 사용자가 만들었을 수 있는 링크는 따라가지 않습니다. 링크를 지우거나 다른 이름을 고르세요");
    t.fileReasonNotRegular =
        QString::fromUtf8("일반 파일이 아닙니다(FIFO, 장치 또는 소켓). 지우거나 다른 이름을 고르세요");
    t.fileReasonOtherOwner =
        QString::fromUtf8("다른 사용자의 파일입니다. 그 사용자에게 옮겨 달라고 하거나 다른 폴더를 고르세요");
    t.fileReasonTooLargeToRead =
        QString::fromUtf8("이 프로그램이 읽는 크기보다 큰 파일입니다. 올바른 파일인지 확인하세요");
    t.fileReasonIo = QString::fromUtf8("디스크 입출력 오류가 났습니다. 디스크와 연결 케이블을 확인하세요");
    t.fileReasonSavedByOther = QString::fromUtf8("다른 프로그램이 저장하는 중입니다. 끝난 뒤 다시 시도하세요");
    // The general form for errors without wording of their own: the description first, then the
    // number in brackets, so that an unfamiliar failure can still be looked up.
    t.fileReasonSystem = QString::fromUtf8("%1 (시스템 오류 %2)");
    t.fileReasonPdfNotDrawn = QString::fromUtf8("PDF 페이지를 그리지 못했습니다. 다시 시도하세요");

    t.firmwareLabel = QString::fromUtf8("펌웨어 소스");
    t.fileOpenButton = QString::fromUtf8("파일불러오기");
    t.downloadButton = QString::fromUtf8("다운로드");
    t.completeButton = QString::fromUtf8("다운완료");
    t.chooseFirmwareFirst = QString::fromUtf8("다운할 소스를 먼저 선택하세요");
    // Goes after a number, hence the leading blank: 12 gives "12" followed by the words for packet
    // 12 having been sent. Trimming the string would glue the number to the text.
    t.packetSentSuffix = QString::fromUtf8(" 번 패킷 - 송신 완료");
    t.transmitRequest = QString::fromUtf8("송신 요청");
    t.firmwareComplete = QString::fromUtf8("펌웨어 전송 완료");
    // In XMODEM the receiver picks the check: 'C' asks for CRC and NAK for a checksum. This
    // program sends checksum blocks, so a 'C' means to go on waiting, as many receivers fall back
    // to NAK. If the NAK does not come, flashSilenceCrc is the matching failure text.
    t.firmwareLoaderAsksForCrc = QString::fromUtf8(
        "스캐너 로더가 XMODEM-CRC 방식('C')을 요청합니다. 이 프로그램은 체크섬 블록을 보내므로 로더의 NAK를 "
        "기다립니다");
    // Describes a good ending: the scanner had already taken the last block and drops the line as
    // it restarts with the new firmware. It must not be used for a line lost earlier in the
    // transfer.
    t.firmwareLineClosedAfterLastBlock =
        QString::fromUtf8("마지막 블록을 받은 뒤 스캐너가 연결을 끊었습니다 (새 펌웨어로 다시 시작합니다)");
    t.firmwareStoppedByClose = QString::fromUtf8("다운로드가 끝나기 전에 창을 닫았습니다. 스캐너의 펌웨어가 "
                                                 "완전하지 않으니 다운로드를 다시 시작하세요");
    t.firmwareWaitingForLoader = QString::fromUtf8(
        "스캐너의 로더를 기다립니다. 스캐너를 다운로드 모드로 켜세요 (Esc: 다운로드 중지)");
    // The first argument is the packets sent and the second the total, though the total is read
    // first. With 40 sent of 200 the text says "of 200, 40 packets sent"; swapping the arguments
    // would claim 200 of 40. The third is the reason.
    t.firmwareFailedAt = QString::fromUtf8("다운로드 실패 (%2개 중 %1개 패킷 송신 완료): %3");
    t.firmwareStoppedAt = QString::fromUtf8("작업자가 다운로드를 중지했습니다 (%2개 중 %1개 패킷 송신 완료)");
    t.firmwareStoppedByOperator = QString::fromUtf8(
        "작업자가 중지했습니다. 스캐너의 펌웨어가 완전하지 않으니 다운로드를 다시 하세요");
    t.firmwareStopQuestion = QString::fromUtf8(
        "다운로드를 중지할까요?\n스캐너의 펌웨어가 완전하지 않게 되어 다운로드를 다시 해야 합니다.");
    t.firmwareCloseQuestion = QString::fromUtf8(
        "펌웨어 다운로드 중입니다. 창을 닫고 다운로드를 중지할까요?\n스캐너의 펌웨어가 완전하지 않게 되어 "
        "다운로드를 다시 해야 합니다.");
    t.firmwareSilenceAdvice = QString::fromUtf8(
        "다운로드를 끝내고 포트를 닫았습니다. 스캐너가 다운로드 모드이고 이 포트에 연결되어 있는지 확인한 뒤 "
        "다시 다운로드를 누르세요.");
    // An empty image is turned down before the transfer, and the text says that nothing was sent.
    // It thus lacks the warning about incomplete firmware that the messages for an interrupted
    // download carry.
    t.firmwareEmpty = QString::fromUtf8(
        "펌웨어 파일 \"%1\" 이(가) 비어 있습니다(0 바이트). 아무것도 보내지 않았습니다. 스캐너의 펌웨어 파일을 "
        "선택하세요.");
    t.firmwareCannotRead = QString::fromUtf8("펌웨어 파일을 읽을 수 없습니다 \"%1\": %2");
    t.firmwareIsFolder = QString::fromUtf8("폴더입니다");
    t.firmwareTooLarge = QString::fromUtf8("펌웨어 파일이 너무 큽니다 \"%1\": %2 바이트 (최대 %3)");
    t.flashUsage = QString::fromUtf8(
        "사용법: flash IMAGE --port P [--baud B] [--data-bits D] [--parity P] [--stop-bits S] [--timeout SEC] "
        "[--data-dir 폴더] [--quiet]");
    t.flashMissingImage = QString::fromUtf8("펌웨어 파일을 지정하세요");
    t.flashMissingPort = QString::fromUtf8("--port 로 통신포트를 지정하세요");
    // The bounds differ in kind: zero is excluded, while the upper limit in the second marker is
    // itself allowed. With a limit of 3600, 3600 is accepted and 0 is not.
    t.flashBadTimeout = QString::fromUtf8("--timeout %1: 0보다 크고 %2 이하인 초 수를 지정하세요");
    t.flashSilence = QString::fromUtf8("%1초 동안 스캐너의 응답이 없습니다");
    t.flashSilenceCrc = QString::fromUtf8(
        "스캐너 로더가 %1초 동안 XMODEM-CRC 방식('C')만 요청하고 NAK를 보내지 않았습니다. 이 프로그램은 체크섬 "
        "블록만 보냅니다. 로더를 체크섬 방식으로 설정한 뒤 다시 시작하세요");
    // For a stop while still connecting. Nothing has been sent by then, so the scanner's firmware
    // is untouched; flashStopped below is for a stop during the download and tells the user to
    // start it again.
    t.connectStopped = QString::fromUtf8("스캐너와 연결하는 중에 중지했습니다. 아무것도 받거나 보내지 않았습니다.");
    t.flashStopped = QString::fromUtf8("다운로드가 끝나기 전에 중지되었습니다. 스캐너의 펌웨어가 완전하지 않으니 "
                                       "다운로드를 다시 시작하세요");
    // Failing to record the download is kept apart from the download itself: the text says
    // outright that the result is not affected, so that nobody flashes the scanner again because
    // of it.
    t.flashHistoryCannotWrite = QString::fromUtf8(
        "다운로드 기록 \"%1\"에 이번 다운로드를 추가할 수 없습니다: %2. 다운로드 결과에는 영향이 없습니다. "
        "폴더에 쓰기 권한과 빈 공간이 있는지 확인하세요");

    t.receiveOpenButton = QString::fromUtf8("데이터 수신");
    t.receiveCloseButton = QString::fromUtf8("수신완료");
    t.displayClearButton = QString::fromUtf8("화면Clear");
    t.saveDataButton = QString::fromUtf8("데이터 저장");
    t.fileTypeCaption = QString::fromUtf8(" 파일형식 ");
    t.dataEndCaption = QString::fromUtf8(" 데이터 구분 ");
    t.receivedCountSuffix = QString::fromUtf8(" 건 수신");
    t.noSaveData = QString::fromUtf8("저장할 데이터가 없습니다");
    t.deleteAllQuestion = QString::fromUtf8("수신된 데이터를 모두 삭제 하시겠습니까?");
    t.savedLinesTo = QString::fromUtf8("%1건을 %2에 저장했습니다.");
    // The first marker takes a finished message, such as a filled savedLinesTo, and the
    // explanation follows on a new line. It explains why the saved lines are still listed: the
    // list changed during the save, so nothing was removed from it.
    t.listChangedDuringSave =
        QString::fromUtf8("%1\n저장하는 동안 목록이 바뀌어 목록에서 아무것도 지우지 않았습니다.");
    t.csvSavingTitle = QString::fromUtf8("CSV 파일 저장중");
    t.txtSavingTitle = QString::fromUtf8("txt 파일 저장중");
    t.excelSavingTitle = QString::fromUtf8("엑셀파일 저장중");
    t.excelCannotStart = QString::fromUtf8("Excel을 실행할 수 없습니다.");
    // Ends in an open bracket on purpose of being a prefix; whoever builds the sheet name has to
    // append the rest and the closing bracket.
    t.sheetNamePrefix = QString::fromUtf8("스캔내역 (");
    t.collectDailyFileUnreadable = QString::fromUtf8("일별 파일을 읽을 수 없습니다: %1 (%2)");
    // Promises that the daily file is as it was before. The message is true only for a save that
    // leaves the old file alone when it fails.
    t.collectDailyFileUnwritable =
        QString::fromUtf8("일별 파일을 저장할 수 없습니다: %1 (%2)\n저장되지 않았으며 파일은 이전 상태 그대로입니다.");
    t.collectWorkbookUnwritable = QString::fromUtf8("엑셀 파일을 저장할 수 없습니다: %1 (%2)");
    t.collectWorkbookIncomplete = QString::fromUtf8(
        "임시 파일을 끝까지 쓰지 못해 엑셀 파일이 온전하게 만들어지지 않았습니다(대개 임시 폴더가 있는 디스크가 "
        "가득 찬 경우입니다). 공간을 확보한 뒤 다시 시도하세요");
    t.collectWorkbookLibraryMissing = QString::fromUtf8(
        "엑셀 파일 라이브러리 %1을(를) 불러올 수 없습니다(%2). 이 라이브러리를 함께 설치하는 프로그램 패키지를 "
        "다시 설치한 뒤 다시 시도하세요");
    // The limit is that of a whole worksheet row: 16384 cells of 32767 characters, or 536854528
    // characters. A longer line cannot be split over cells and is not saved; the line number and
    // its length are the two arguments.
    t.collectLineTooLongForCell = QString::fromUtf8(
        "%1번째 줄이 %2자로, 엑셀 행 하나에 들어가는 최대 길이(셀 16384개 × 32767자)를 넘습니다. 저장되지 "
        "않았습니다.");
    // A record too long for one cell but not for a row continues in the next cells. One of 70000
    // characters fills A and B with 32767 each and leaves 4466 for C. The second marker lists the
    // rows, so the user can find the split records.
    t.collectRowsSplit = QString::fromUtf8(
        "레코드 %1건이 엑셀 셀 하나에 들어가는 길이(32767자)보다 길어, 같은 행의 다음 셀(B, C, ...)에 이어서 "
        "저장했습니다. 행: %2");
    t.receiveBadEncoding = QString::fromUtf8(
        "--encoding에는 auto 또는 이 시스템이 아는 인코딩 이름(iconv -l 참고)을 써야 합니다 (입력: \"%1\")");
    // A warning with a fallback, not a refusal: records that are valid UTF-8 are read as UTF-8,
    // others in the encoding named by the second marker.
    t.storedEncodingUnknown = QString::fromUtf8(
        "저장된 인코딩 \"%1\"을(를) 이 시스템에서 알 수 없습니다. 레코드는 올바른 UTF-8이면 UTF-8로, 아니면 %2(으)로 "
        "읽습니다. 다른 이름(iconv -l 참고)이나 auto를 저장하세요.");
    t.receiveUsage = QString::fromUtf8(
        "사용법: receive --port 포트 [--baud 속도] [--data-bits 비트] [--parity 패리티] [--stop-bits 정지비트] "
        "[--end cr|etx] [--until-eot] [--save text|csv|xlsx] [--xlsx 파일] [--data-dir 폴더] "
        "[--encoding auto|인코딩] [--quiet]");
    t.receiveMissingPort = QString::fromUtf8("--port 포트를 지정해야 합니다");
    // Option, given value, choices, but shown with the choices before the value. For "--end" given
    // "lf", the text names --end, then cr and etx, and ends by quoting "lf".
    t.receiveBadChoice = QString::fromUtf8("%1에는 %3 중 하나를 써야 합니다 (입력: \"%2\")");
    t.receiveXlsxNeedsFile = QString::fromUtf8("--save xlsx에는 --xlsx 파일이 필요합니다");
    t.receiveXlsxConflict = QString::fromUtf8("--xlsx 파일은 --save xlsx와만 함께 쓸 수 있습니다");
    t.receiveUnfinishedRecord = QString::fromUtf8("끝나지 않은 레코드 %1바이트(종료 문자 없음)는 저장되지 않았습니다");
    // Several receive messages come in pairs, one for the command and one, with Page in its name,
    // for the window. They name different remedies, the --end option here and the data separator
    // choice there, so a change to one usually needs its twin changed as well.
    t.receiveEotInRecord = QString::fromUtf8(
        "레코드 중간에서 업로드가 끝났습니다(EOT): 종료 문자가 없는 %1바이트는 저장되지 않았습니다. --end 가 "
        "스캐너가 보내는 종료 문자(cr 또는 etx)와 같은지 확인하세요.");
    t.receiveOtherEndWaiting = QString::fromUtf8(
        "남아 있는 바이트에 --end %1 의 종료 문자가 있습니다. 스캐너가 레코드를 그렇게 끝내는 것으로 보여 저장하지 "
        "못했습니다. --end %1 로 다시 실행하세요.");
    t.receiveNothingComplete = QString::fromUtf8(
        "끝난 레코드가 없어 아무것도 저장하지 않았습니다. --end 가 스캐너가 보내는 종료 문자(cr 또는 etx)와 같은지 "
        "확인하세요.");
    t.receivePageEotInRecord = QString::fromUtf8(
        "레코드 중간에서 업로드가 끝났습니다(EOT): 종료 문자 없이 들어온 %1바이트는 목록에 없습니다. "
        "\"데이터 구분\"(CR 또는 ETX)이 스캐너가 보내는 종료 문자와 같은지 확인해주세요.");
    // The choice called cr ends a record at LF, so a scanner that sends a bare CR never completes
    // one. If "A", CR, "B", CR and then EOT arrive, the 4 bytes before EOT hold a CR but no LF,
    // and this more exact advice applies in place of the general text above.
    t.receiveEotBareCr = QString::fromUtf8(
        "레코드 중간에서 업로드가 끝났습니다(EOT): 종료 문자가 없는 %1바이트는 저장되지 않았습니다. 이 바이트에는 "
        "CR은 있고 LF는 없습니다. 스캐너는 레코드를 CR만으로 끝내는데 --end cr 은 LF에서 끝냅니다. 스캐너의 "
        "종료 문자를 CR LF로 설정하세요 (또는 ETX로 설정하고 --end etx 를 쓰세요).");
    t.receivePageEotBareCr = QString::fromUtf8(
        "레코드 중간에서 업로드가 끝났습니다(EOT): 종료 문자 없이 들어온 %1바이트는 목록에 없습니다. 이 바이트에는 "
        "CR은 있고 LF는 없습니다. 스캐너는 레코드를 CR만으로 끝내는데 \"데이터 구분\" CR은 LF에서 끝냅니다. "
        "스캐너의 종료 문자를 CR LF로 설정하세요 (또는 ETX로 설정하고 여기서 ETX를 고르세요).");
    // The bytes of a record cut by a lost line are kept apart, because joining them to the first
    // record after reconnecting would produce one false record from two halves. They go to a
    // separate file beside the daily one at the next save.
    t.receiveLineLostCut = QString::fromUtf8(
        "연결이 끊겨 끝나지 않은 레코드 %1바이트가 잘렸습니다: \"%2\". 이 바이트는 다음 레코드와 합치지 않고 "
        "따로 보관하며, 다음 저장 때 그날 파일 옆의 %3에 씁니다.");
    t.receiveRecordTooLong = QString::fromUtf8(
        "종료 문자 없이 %1바이트를 넘은 레코드가 있습니다: \"%2\". 이 바이트는 여러 조각으로 잘라 레코드와 따로 "
        "보관하며, 저장 때 그날 파일 옆의 %3에 씁니다. --end (cr 또는 etx)가 스캐너가 보내는 종료 문자와 같은지 "
        "확인해주세요.");
    t.receivePageRecordTooLong = QString::fromUtf8(
        "종료 문자 없이 %1바이트를 넘은 레코드가 있습니다: \"%2\". 이 바이트는 여러 조각으로 잘라 목록과 따로 "
        "보관하며, 다음 저장 때 그날 파일 옆의 %3에 씁니다. \"데이터 구분\"(CR 또는 ETX)이 스캐너가 보내는 "
        "종료 문자와 같은지 확인해주세요.");
    t.receiveCutRecordsSaved = QString::fromUtf8("잘린 레코드의 바이트를 %1에 추가했습니다.");
    t.receiveCloseKeepsJournal = QString::fromUtf8(
        "데이터 포트가 열려 있고 저장하지 않은 수신 데이터 %1줄이 있습니다. 이 데이터는 수신 기록 파일에 "
        "남아 있으며, 다음 시작 때 목록에 다시 나타납니다.");
    t.collectDailyFileWaiting = QString::fromUtf8(
        "다른 프로그램이 %1에 저장하는 중입니다. 끝날 때까지 기다린 뒤 이어서 저장합니다.");
    t.receiveSaveStopped = QString::fromUtf8(
        "다른 프로그램이 %1에 저장을 마치기를 기다리던 중에 중지되었습니다. 이 파일에는 아무것도 쓰지 않았습니다.");
    t.receivePrintingStopped = QString::fromUtf8(
        "표준 출력에 더 이상 쓸 수 없어 화면 출력을 멈춥니다. 수신은 계속되며, 받은 데이터는 끝에 저장됩니다.");
    t.receiveRecovered = QString::fromUtf8(
        "이전 receive 실행이 저장하지 못하고 끝난 레코드 %1건(%2부터 수신)을 복구하여 %3에 저장했습니다.");
    // Here the records stay in the journal and the next run tries again. In receiveRecoveredAside
    // below they were written elsewhere as received and the journal was deleted, so telling the
    // user to retry would be wrong there.
    t.receiveRecoveryFailed = QString::fromUtf8(
        "이전 receive 실행이 저장하지 못하고 끝난 레코드 %1건을 저장할 수 없습니다: %2\n레코드는 수신 기록 "
        "파일 %3에 남아 있으며, 다음 receive 실행이 다시 저장을 시도합니다.");
    t.receiveRecoveredAside = QString::fromUtf8(
        "이전 receive 실행이 저장하지 못하고 끝난 레코드 %1건을 원래 저장할 곳에 저장할 수 없습니다: %2\n대신 "
        "받은 그대로 %3에 저장했고, 수신 기록 파일은 지웠습니다.");
    t.receiveKeptInJournal = QString::fromUtf8(
        "수신된 레코드는 수신 기록 파일 %1에 남아 있습니다. 원인을 해결한 뒤 receive를 실행하면 이 레코드를 "
        "먼저 저장합니다.");
    // Lines in the journal, its path, then the count of last lines held in memory alone. The ten
    // seconds are fixed in the wording and have to agree with the actual retry interval.
    t.receiveHeldInMemory = QString::fromUtf8(
        "받은 줄 %1개는 수신 저널 %2 에 있습니다. 마지막 %3개는 저널에 쓰지 못해 이 프로그램 안에만 있습니다. "
        "프로그램이 이 줄들을 보관하고 10초마다 다시 저장을 시도합니다. 디스크 공간을 확보하세요. Ctrl+C 를 한 번 더 "
        "누르면 포기합니다.");
    // One number fills both markers: the last lines that were not saved are also the last lines
    // printed above. That holds only if they were all printed; receiveUnsavedLost covers output
    // that closed too early.
    t.receiveUnsavedGivenUp = QString::fromUtf8(
        "받은 줄 중 마지막 %1개는 저장되지 않았고 수신 저널에도 없습니다. 위에 출력된 마지막 %1줄입니다.");
    t.receiveUnsavedLost = QString::fromUtf8(
        "받은 줄 중 마지막 %1개는 저장되지 않았고 수신 저널에도 없으며, 모두 출력되기 전에 출력이 닫혔습니다. "
        "출력되지 않은 줄은 잃었습니다. 스캐너에서 다시 전송하십시오.");
    t.receivePageLinesOnlyHere = QString::fromUtf8(
        "받은 줄 중 %1줄은 수신 기록 파일 %2에 있습니다. 그 파일에 쓸 수 없게 된 뒤 받은 마지막 %3줄은 이 창에만 "
        "있으니, 창을 닫기 전에 저장하세요.");
    // A question whose two answers differ in data: closing loses the lines that exist in this
    // window alone, cancelling keeps them so that they can still be saved. Compare
    // receiveCloseKeepsJournal, where the journal brings the lines back at the next start.
    t.receiveCloseLosesLines = QString::fromUtf8(
        "받은 줄 %1줄은 수신 기록 파일에 쓰지 못해 이 창에만 있습니다. 창을 닫으면 잃게 됩니다. 그래도 "
        "닫을까요?\n(취소하면 창이 열려 있습니다. 디스크 공간을 확보한 뒤 저장하세요.)");
    t.receivePageNoJournal = QString::fromUtf8(
        "수신 기록 파일이 없어 받은 %1줄은 이 창에만 있습니다. 창을 닫기 전에 저장하세요.");
    t.journalCannotCreate = QString::fromUtf8(
        "수신 기록 파일을 만들 수 없습니다: %1 (%2)\n수신된 데이터는 저장할 때까지 이 프로그램 안에만 보관되므로, "
        "프로그램이 비정상 종료되거나 전원이 꺼지면 잃게 됩니다. 폴더에 쓸 수 있는지 확인해주세요.");
    t.journalCannotWrite = QString::fromUtf8(
        "수신 기록 파일에 쓸 수 없습니다: %1 (%2)\n지금부터 수신되는 데이터는 저장하기 전까지 비정상 종료나 "
        "정전으로부터 보호되지 않습니다. 디스크 공간을 확보한 뒤 수신된 데이터를 저장해주세요.");
    // The opposite risk to the two messages before it: nothing is lost, but the journal still
    // lists data already saved, so that data may be restored a second time.
    t.journalCannotUpdate = QString::fromUtf8(
        "수신 기록 파일을 갱신할 수 없습니다: %1 (%2)\n잃은 데이터는 없지만, 이미 저장한 데이터가 나중에 한 번 더 "
        "복원될 수 있습니다.");
    t.journalNotAsWritten = QString::fromUtf8("파일 내용이 기록한 내용과 다릅니다");
    t.journalDamaged = QString::fromUtf8(
        "수신 기록 파일 %1 을(를) 끝까지 읽을 수 없습니다 (%2). 아무 데이터도 가져오지 않았습니다. 파일은 %3 (으)로 "
        "보관되어 있으며, 그 안의 기록은 텍스트 줄로 읽을 수 있습니다.");
    t.journalBadHeader = QString::fromUtf8("파일 머리 정보가 없거나 읽을 수 없습니다");
    // Has a marker of its own and so must be filled before it is passed on as the reason in
    // journalDamaged. Position 120 gives a phrase about the entry at byte 120, which then stands
    // in the brackets of the longer message.
    t.journalBrokenEntry = QString::fromUtf8("%1 바이트 위치의 항목이 손상되었습니다");
    t.journalRestored = QString::fromUtf8(
        "프로그램이 지난번에 종료될 때 저장되지 않았던 수신 데이터 %1건을 목록에 되살렸습니다(%2부터 수신). "
        "파일로 보관하려면 저장해주세요.");

    t.progressCaption = QString::fromUtf8("스캔내역저장");
    t.progressPanelCaption = QString::fromUtf8("데이터 EXCEL 저장");
    t.progressTotal = QString::fromUtf8("총데이타건수");
    t.progressProcessed = QString::fromUtf8("처리건수");
    t.progressRemaining = QString::fromUtf8("남은건수");
    t.progressGiveUp = QString::fromUtf8("저장 취소");

    t.factoryFileUnreadable = QString::fromUtf8("공장 설정 파일 %1 을(를) 읽을 수 없습니다: %2");
    t.factoryFileDamaged = QString::fromUtf8(
        "공장 설정 파일 %1 이(가) 손상되었습니다 (%2). 파일을 고치거나, 기본 설정을 쓰려면 파일을 지우세요.");
    t.factoryEntryInvalid = QString::fromUtf8("항목 \"%1\" 이(가) 올바르지 않습니다");
    t.factoryNoObject = QString::fromUtf8("JSON 객체가 없습니다");
    // For reading settings: the file named by the environment variable is set aside and the one in
    // the third marker is used instead. The second marker takes factoryTrustNotRoot or
    // factoryTrustWritable, which have no full stop because one follows here.
    t.factoryFileUntrusted = QString::fromUtf8(
        "HX7300_FACTORY_FILE 이(가) 가리키는 공장 설정 파일 %1 은(는) 사용하지 않습니다: %2. root 가 소유하고, "
        "root 가 소유하며 다른 사용자가 쓸 수 없는 폴더 안에 있는 파일만 믿을 수 있습니다. 대신 %3 을(를) "
        "사용합니다.");
    // For storing a password there is no fallback: nothing is written, and the user has to name a
    // file that meets the same ownership rule.
    t.factoryPasswordUntrusted = QString::fromUtf8(
        "HX7300_FACTORY_FILE 이(가) 가리키는 공장 설정 파일 %1 은(는) 믿을 수 없습니다: %2. 저장하지 않았습니다. "
        "root 가 소유하고, root 가 소유하며 다른 사용자가 쓸 수 없는 폴더 안에 있는 파일을 지정하세요.");
    t.factoryTrustNotRoot = QString::fromUtf8("%1 의 소유자가 root 가 아닙니다");
    t.factoryTrustWritable = QString::fromUtf8("%1 은(는) 소유자가 아닌 사용자도 쓸 수 있습니다");
    // Starts with Sunday at index 0 and ends with Saturday at 6, the order of the day words in
    // factoryPasswordUsage. QDate::dayOfWeek counts Monday as 1 and Sunday as 7, so its value
    // modulo 7 fits: Wednesday 3 stays 3, Sunday 7 becomes 0.
    t.weekdayNames = {QString::fromUtf8("일요일"), QString::fromUtf8("월요일"), QString::fromUtf8("화요일"),
                      QString::fromUtf8("수요일"), QString::fromUtf8("목요일"), QString::fromUtf8("금요일"),
                      QString::fromUtf8("토요일")};
    t.factoryPasswordUsage = QString::fromUtf8(
        "사용법: factory-password sun|mon|tue|wed|thu|fri|sat   (새 비밀번호는 표준 입력에서 읽습니다)");
    // The password is asked for on standard input because command line arguments can be seen in
    // the process list and may be kept in the shell history.
    t.factoryPasswordDayExpected = QString::fromUtf8(
        "요일을 하나 지정하세요: sun, mon, tue, wed, thu, fri, sat (비밀번호는 명령줄이 아니라 표준 입력으로 "
        "줍니다)");
    t.factoryPasswordPrompt = QString::fromUtf8("%1 새 비밀번호: ");
    t.factoryPasswordRepeat = QString::fromUtf8("비밀번호 확인: ");
    t.factoryPasswordMismatch = QString::fromUtf8("두 비밀번호가 다릅니다. 저장하지 않았습니다.");
    t.factoryPasswordNoInput = QString::fromUtf8("표준 입력에 비밀번호가 없습니다. 저장하지 않았습니다.");
    t.factoryPasswordRule = QString::fromUtf8("%1 비밀번호는 영문 소문자(a~z) %2자여야 합니다. 저장하지 않았습니다.");
    t.factoryPasswordStored = QString::fromUtf8("%1 비밀번호를 %2 에 저장했습니다.");
    t.factoryFileCannotWrite = QString::fromUtf8("공장 설정 파일 %1 을(를) 쓸 수 없습니다: %2");
    t.labelNoPrinter = QString::fromUtf8("설치된 프린터가 없어 라벨을 인쇄하지 못했습니다.");
    t.labelNoDefaultPrinter =
        QString::fromUtf8("S/N 프린터가 선택되지 않았고 기본 프린터도 없어 라벨을 인쇄하지 못했습니다.");
    t.labelPrinterUnknown = QString::fromUtf8("프린터 \"%1\" 이(가) 설치되어 있지 않아 라벨을 인쇄하지 못했습니다.");
    t.labelCannotPrint = QString::fromUtf8("프린터 \"%1\" 에 라벨을 인쇄하지 못했습니다.");
    t.labelPrintingMissing = QString::fromUtf8(
        "인쇄 모듈 %1을(를) 불러올 수 없어(%2) 라벨을 인쇄하지 못했습니다. 이 모듈을 함께 설치하는 프로그램 "
        "패키지를 다시 설치한 뒤 다시 시도하세요.");
    // The label text fills the first marker twice, in the message and in the command for printing
    // again. The reason has a line to itself, so the whole sentences above, such as
    // labelNoPrinter, fit with their full stops.
    t.labelNotPrinted = QString::fromUtf8(
        "%1 라벨을 인쇄하지 못했습니다.\n%2\n프린터를 준비한 뒤 다시 인쇄하려면 다음을 실행하세요: "
        "hx7300setup label %1");
    // Lists the 43 characters Code 93 encodes directly: 10 digits, 26 capitals, the blank and 6
    // signs. Lower case is not among them. The lone percent sign is followed by a blank and so is
    // not taken for a marker.
    t.labelBadBarcodeText = QString::fromUtf8(
        "\"%1\" 은(는) Code 93 바코드로 인쇄할 수 없습니다: 숫자, 영문 대문자, 공백과 - . $ / + % 만 쓸 수 "
        "있습니다.");
    t.labelUsage = QString::fromUtf8("사용법: label TEXT [--printer NAME | --pdf FILE] [--dpi N] [--x X] [--y Y]");
    t.labelTextExpected = QString::fromUtf8("라벨 문자열을 지정하세요");
    t.labelExtraArgument = QString::fromUtf8("라벨 문자열은 하나만 지정할 수 있습니다: %1");
    t.labelPrinterOrPdf = QString::fromUtf8("--printer 와 --pdf 는 함께 쓸 수 없습니다");
    t.labelDpiWithoutPdf = QString::fromUtf8("--dpi 는 --pdf 와 함께만 쓸 수 있습니다");
    t.labelPrinted = QString::fromUtf8("라벨 %1 을(를) %2 에 인쇄했습니다");
    t.labelPdfWritten = QString::fromUtf8("라벨 %1 을(를) %2 에 저장했습니다");
    t.labelCannotWritePdf = QString::fromUtf8("%1 을(를) 쓸 수 없습니다: %2");

    t.portsOptions = QString::fromUtf8(
        "옵션이 없습니다. 표준 출력에는 포트 목록 항목만 한 줄에 하나씩 나옵니다.\n");
    // Ranges and defaults are typed out here, not taken from the code that checks them, so both
    // must be changed together. Descriptions are lined up with blanks; the part before them is in
    // Latin letters, which keeps the columns straight in a fixed-width terminal. Like the other
    // option blocks, the text ends with its own line break.
    t.sheetOptions = QString::fromUtf8(
        "옵션:\n"
        "  --dpi N             PNG의 인치당 픽셀 수, 72 ~ 1200 (기본 96)\n"
        "  --type 0|1          설정 타입: 0 '#', 1 '^' (기본 0)\n"
        "  --lcd-off S         LCD 꺼짐 시간(초): 5 ~ 60, 5 단위 (기본 5)\n"
        "  --bright P          밝기(%): 10 ~ 100, 10 단위 (기본 100)\n"
        "  --power M           전원 꺼짐 시간(분): 1 ~ 10 (기본 2)\n"
        "  --language 0|1      메뉴 언어: 0 영어, 1 한국어 (기본 1)\n"
        "  --profile 0|1       블루투스 프로파일: 0 SPP, 1 HID (기본 0)\n"
        "  --scan-mode 0|1     스캔 모드: 0 자동, 1 수동 (기본 1)\n"
        "  --data-save 0|1     데이터 저장: 0 바로 전송, 1 스캐너에 저장 (기본 0)\n"
        "  --stx 0|1           데이터 앞 STX: 0 끔, 1 켬 (기본 0)\n"
        "  --etx 0|1           데이터 뒤 ETX: 0 끔, 1 켬 (기본 1)\n"
        "  --free-text TEXT    TEXT를 대문자로 담은 바코드 하나 추가 (기본 없음)\n");
    t.flashOptions = QString::fromUtf8(
        "옵션:\n"
        "  --port P            스캐너의 시리얼 포트, 예: ttyUSB0, /dev/rfcomm0 (필수)\n"
        "  --baud B            2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,\n"
        "                      128000, 256000 중 하나 (기본 9600)\n"
        "  --data-bits D       5, 6, 7, 8 중 하나 (기본 8)\n"
        "  --parity P          None, Even, Odd, Mark, Space 중 하나 (기본 None)\n"
        "  --stop-bits S       1, 1.5, 2 중 하나 (기본 1)\n"
        "  --timeout SEC       응답 없이 SEC초가 지나면 실패, 0보다 큰 수 (기본 60)\n"
        "  --data-dir DIR      펌웨어 전송 기록을 두는 폴더 (기본 프로그램의 데이터 폴더)\n"
        "  --quiet             오류만 출력: 로그 줄과 진행 막대 없음 (기본 꺼짐)\n"
        "로그 줄, 진행 막대, 모든 메시지는 표준 오류로 나옵니다.\n");
    // Giving --xlsx alone already implies --save xlsx; receiveXlsxConflict is for combining it
    // with another kind of save. The closing lines state a rule scripts can rely on: received data
    // and upload separators go to standard output, paths and notices to standard error.
    t.receiveOptions = QString::fromUtf8(
        "옵션:\n"
        "  --port P            스캐너의 시리얼 포트, 예: ttyUSB0, /dev/rfcomm0 (필수)\n"
        "  --baud B            2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,\n"
        "                      128000, 256000 중 하나 (기본 9600)\n"
        "  --data-bits D       5, 6, 7, 8 중 하나 (기본 8)\n"
        "  --parity P          None, Even, Odd, Mark, Space 중 하나 (기본 None)\n"
        "  --stop-bits S       1, 1.5, 2 중 하나 (기본 1)\n"
        "  --end cr|etx        스캐너가 보내는 데이터 끝 문자 (기본 etx)\n"
        "  --until-eot         첫 EOT에서 멈춤 (기본: Ctrl+C에서 멈춤)\n"
        "  --save text|csv|xlsx  그날의 텍스트 파일, 쉼표 파일 또는 엑셀 파일 (기본 text)\n"
        "  --xlsx FILE         저장할 엑셀 파일, --save xlsx 를 뜻함 (기본 없음)\n"
        "  --data-dir DIR      그날 파일을 두는 폴더 (기본 프로그램의 데이터 폴더)\n"
        "  --encoding auto|NAME  UTF-8이 아닌 데이터를 읽을 인코딩 (기본 저장된 값, 없으면 auto)\n"
        "  --quiet             표준 오류에 오류만 출력: 저장 경로, 복구·대기 안내 없음\n"
        "                      (기본 꺼짐)\n"
        "표준 출력에는 받은 데이터와 업로드 구분선만 나옵니다. 저장한 파일의 경로와\n"
        "모든 안내는 표준 오류로 나옵니다.\n");
    // The resolution range and default here, 72 to 2400 and 300, differ from the 72 to 1200 and 96
    // of the sheet command, so the two lines cannot be shared.
    t.labelOptions = QString::fromUtf8(
        "옵션:\n"
        "  --printer NAME      이 프린터로 인쇄 (기본 저장된 S/N 프린터, 없으면 기본 프린터)\n"
        "  --pdf FILE          인쇄하지 않고 PDF로 저장 (기본: 인쇄)\n"
        "  --dpi N             PDF의 인치당 도트 수, 72 ~ 2400 (기본 300)\n"
        "  --x X               왼쪽 여백(도트) (기본 저장된 값)\n"
        "  --y Y               위쪽 여백(도트) (기본 저장된 값)\n");
    t.factoryPasswordOptions = QString::fromUtf8(
        "DAY는 sun, mon, tue, wed, thu, fri, sat 중 하나입니다. 옵션은 없습니다. 비밀번호는\n"
        "표준 입력에서 읽으며(터미널에서는 화면에 보이지 않게 두 번 묻습니다), 명령줄로는\n"
        "받지 않습니다.\n");

    t.usageErrorPrefix = QString::fromUtf8("사용법 오류:");
    // The program name fills one marker that occurs three times, including the reference to the
    // manual page. The last line documents the exit codes, 0 done, 1 failed and 2 wrong usage,
    // which scripts may depend on.
    t.usage = QString::fromUtf8(
        "사용법: %1 [명령 [인수...]]\n"
        "명령 없이 실행하면 프로그램 창이 열립니다.\n"
        "\n"
        "명령:\n"
        "  ports                  포트 목록에 보이는 시리얼 포트를 한 줄에 하나씩 출력합니다\n"
        "  sheet OUT.png|OUT.pdf  설정 시트를 그림 또는 PDF로 저장합니다\n"
        "  flash IMAGE --port P   펌웨어 이미지를 스캐너에 전송합니다\n"
        "  receive --port P       스캐너의 데이터를 받아 출력하고 저장합니다\n"
        "  label TEXT             시리얼 라벨 한 장을 인쇄하거나 PDF로 저장합니다\n"
        "  factory-password DAY   공장 잠금에 쓰는 요일 비밀번호를 새로 저장합니다\n"
        "  --version              프로그램 버전을 출력합니다\n"
        "\n"
        "'%1 명령 --help'는 그 명령의 옵션과 기본값을 보여 줍니다.\n"
        "자세한 설명은 'man %1'에 있습니다.\n"
        "종료 코드: 0 완료, 1 실패, 2 사용법 오류.\n");
    t.unknownCommand = QString::fromUtf8("알 수 없는 명령: %1");
    t.unknownOption = QString::fromUtf8("알 수 없는 옵션: %1");
    t.unexpectedArgument = QString::fromUtf8("필요 없는 인수: %1");
    t.optionMissingValue = QString::fromUtf8("%1 뒤에 값을 지정하세요");
    t.optionTakesNoValue = QString::fromUtf8("%1 에는 값을 붙이지 않습니다");
    // Option, given value, lowest and highest allowed number, both ends included. For the sheet
    // command, "--dpi", 50, 72 and 1200 ask for a whole number from 72 to 1200.
    t.optionBadNumber = QString::fromUtf8("%1 %2: %3 부터 %4 까지의 정수를 지정하세요");
    t.helpHint = QString::fromUtf8("'%1 --help'로 사용법을 확인하세요.");
    t.unexpectedError = QString::fromUtf8("예기치 않은 오류가 발생했습니다.");
    return t;
}

}  // namespace

// Returns a reference to the one shared set, which lives until the program ends, so callers may
// keep it or pointers into it. It is const because a change would show up everywhere the texts are
// used.
const Texts& KoreanTexts()
{
    // Built on the first call and reused afterwards. C++ guarantees that a local static is
    // initialised once even if several threads arrive together, and building it on demand avoids
    // depending on the start-up order of globals in other source files.
    static const Texts texts = MakeKoreanTexts();
    return texts;
}
