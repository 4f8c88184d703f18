#include "texts_common.h"

namespace {

Texts MakeKoreanTexts()
{
    Texts t;
    FillCommonTexts(t);
    t.korean = true;

    t.pageScanner = QString::fromUtf8("스캐너 셋팅");
    t.pageData = QString::fromUtf8("데이터 수신");
    t.closeButton = QString::fromUtf8("닫기");
    t.settingTypeCaption = QString::fromUtf8("구분");
    t.settingTypeItems = {QString::fromUtf8("# 타입"), QString::fromUtf8("^ 타입")};
    t.settingTypeColumns = 1;
    t.snPrinterLabel = QString::fromUtf8("S/N 프린터");
    t.boxPrinterLabel = QString::fromUtf8("Box 프린터");
    t.xLabel = QString::fromUtf8("X 좌표");
    t.yLabel = QString::fromUtf8("Y 좌표");
    t.mmLabel = QStringLiteral("mm");

    t.label7 = QStringLiteral("LCD Off Time") + QString(18, QLatin1Char(' ')) + QString::fromUtf8("초");
    t.label9 = QStringLiteral("Power off Time") + QString(15, QLatin1Char(' ')) + QString::fromUtf8("분");
    t.label14 = QString::fromUtf8("현재시간");
    t.label15 = QString::fromUtf8("초기화");
    t.label22 = QString::fromUtf8("블루투스 페어링");
    t.checkBox1 = QString::fromUtf8("바코드 생성");
    t.checkBox2 = QString::fromUtf8("생성");
    t.languageCaption = QString::fromUtf8(" 언어 ");
    t.languageItems = {QString::fromUtf8("영어"), QString::fromUtf8("한국어")};
    t.profileCaption = QString::fromUtf8(" 프로파일 ");
    t.dataSaveCaption = QString::fromUtf8(" 데이터 저장여부 ");
    t.scanModeCaption = QString::fromUtf8(" 스캔모드 ");
    t.scanModeItems = {QString::fromUtf8("자동"), QString::fromUtf8("수동")};

    t.portLabel = QString::fromUtf8("통신포트:");
    t.connectInfo = QString::fromUtf8("연결 기본 설정");
    t.baudRateLabel = QString::fromUtf8("최대속도:");
    t.dataBitsLabel = QString::fromUtf8("데이터 비트:");
    t.parityLabel = QString::fromUtf8("패리티:");
    t.stopBitsLabel = QString::fromUtf8("중단 비트:");
    t.portCheck = QString::fromUtf8("스캐너 또는 Comport를 확인해주세요");

    t.firmwareLabel = QString::fromUtf8("펌웨어 소스");
    t.fileOpenButton = QString::fromUtf8("파일불러오기");
    t.downloadButton = QString::fromUtf8("다운로드");
    t.completeButton = QString::fromUtf8("다운완료");
    t.chooseFirmwareFirst = QString::fromUtf8("다운할 소스를 먼저 선택하세요");
    t.packetSentSuffix = QString::fromUtf8(" 번 패킷 - 송신 완료");
    t.transmitRequest = QString::fromUtf8("송신 요청");
    t.firmwareComplete = QString::fromUtf8("펌웨어 전송 완료");

    t.receiveOpenButton = QString::fromUtf8("데이터 수신");
    t.receiveCloseButton = QString::fromUtf8("수신완료");
    t.displayClearButton = QString::fromUtf8("화면Clear");
    t.saveDataButton = QString::fromUtf8("데이터 저장");
    t.fileTypeCaption = QString::fromUtf8(" 파일형식 ");
    t.dataEndCaption = QString::fromUtf8(" 데이터 구분 ");
    t.receivedCountSuffix = QString::fromUtf8(" 건 수신");
    t.noSaveData = QString::fromUtf8("저장할 데이터가 없습니다");
    t.deleteAllQuestion = QString::fromUtf8("수신된 데이터를 모두 삭제 하시겠습니까?");
    t.csvSavingTitle = QString::fromUtf8("CSV 파일 저장중");
    t.txtSavingTitle = QString::fromUtf8("txt 파일 저장중");
    t.excelSavingTitle = QString::fromUtf8("엑셀파일 저장중");
    t.excelCannotStart = QString::fromUtf8("Excel을 실행할 수 없습니다.");
    t.sheetNamePrefix = QString::fromUtf8("스캔내역 (");

    t.progressCaption = QString::fromUtf8("스캔내역저장");
    t.progressPanelCaption = QString::fromUtf8("데이터 EXCEL 저장");
    t.progressTotal = QString::fromUtf8("총데이타건수");
    t.progressProcessed = QString::fromUtf8("처리건수");
    t.progressRemaining = QString::fromUtf8("남은건수");

    t.usageErrorPrefix = QString::fromUtf8("사용법 오류:");
    return t;
}

}  // namespace

const Texts& KoreanTexts()
{
    static const Texts texts = MakeKoreanTexts();
    return texts;
}
