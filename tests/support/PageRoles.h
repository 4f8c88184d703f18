/*
 * Each function template returns the pointer that a page or window holds in one numbered member,
 * read afresh at every call; nothing is cached and ownership stays where it was. The member is
 * looked up only when a test instantiates the template, and `auto*` accepts a raw pointer but not
 * a smart one. No numbered member serves two roles here, so renumbering a control means changing
 * one line and no test.
 */
#pragma once

// The pages' numbered controls by what they do, so that a test reads as the
// operator acts: DownloadButton(page)->click() rather than page.BitBtn4.
// Templates, so that a test includes only the pages it uses; a role asked of
// the wrong page does not compile.

// The Scanner setting page.
template <typename Page> auto* SheetPicture(Page& page) { return page.Image1; }
// Numbers run on across the pages: Edit2 to Edit4 are used here, while Edit1 is the Firmware
// page's ImageField. The number alone does not tell which page a control is on.
template <typename Page> auto* SerialPrefixField(Page& page) { return page.Edit2; }
template <typename Page> auto* SerialCounterField(Page& page) { return page.Edit3; }
template <typename Page> auto* FreeTextField(Page& page) { return page.Edit4; }
template <typename Page> auto* ShipDatePicker(Page& page) { return page.DateTimePicker1; }
template <typename Page> auto* ShipDateBox(Page& page) { return page.CheckBox1; }
template <typename Page> auto* SerialBox(Page& page) { return page.CheckBox2; }
template <typename Page> auto* StxBox(Page& page) { return page.CheckBox3; }
template <typename Page> auto* EtxBox(Page& page) { return page.CheckBox4; }
template <typename Page> auto* PrintLabelBox(Page& page) { return page.CheckBox5; }
template <typename Page> auto* LanguageGroup(Page& page) { return page.RadioGroup1; }
template <typename Page> auto* ProfileGroup(Page& page) { return page.RadioGroup2; }
template <typename Page> auto* DataSaveGroup(Page& page) { return page.RadioGroup4; }
template <typename Page> auto* ScanModeGroup(Page& page) { return page.RadioGroup5; }
template <typename Page> auto* ClockTimer(Page& page) { return page.Timer1; }

// The Firmware page.
template <typename Page> auto* ChooseImageButton(Page& page) { return page.BitBtn2; }
template <typename Page> auto* DownloadButton(Page& page) { return page.BitBtn4; }
template <typename Page> auto* CompleteButton(Page& page) { return page.BitBtn6; }
template <typename Page> auto* ImageField(Page& page) { return page.Edit1; }
template <typename Page> auto* DownloadLog(Page& page) { return page.Memo1; }
// The acknowledged count is in the higher number, Label20, and the total in Label19. Exchanging
// the two would still compile and only show as wrong counts in a test.
template <typename Page> auto* PacketsAcked(Page& page) { return page.Label20; }
template <typename Page> auto* PacketsTotal(Page& page) { return page.Label19; }
template <typename Page> auto* DownloadProgress(Page& page) { return page.ProgressBar1; }
template <typename Page> auto* FirmwarePort(Page& page) { return page.ComPort1; }

// The Data receive page.
template <typename Page> auto* OpenButton(Page& page) { return page.BitBtn3; }
template <typename Page> auto* CloseButton(Page& page) { return page.BitBtn7; }
template <typename Page> auto* SaveButton(Page& page) { return page.BitBtn5; }
template <typename Page> auto* ClearButton(Page& page) { return page.BitBtn8; }
template <typename Page> auto* ReceivedList(Page& page) { return page.Memo2; }
template <typename Page> auto* ReceivedCount(Page& page) { return page.Panel1; }
// RadioGroup3 and RadioGroup6 fill the gaps in the setting page's 1, 2, 4 and 5.
template <typename Page> auto* SaveAsGroup(Page& page) { return page.RadioGroup3; }
template <typename Page> auto* RecordEndGroup(Page& page) { return page.RadioGroup6; }
template <typename Page> auto* DataPort(Page& page) { return page.ComPort2; }

// The window.
template <typename Window> auto* CloseWindowButton(Window& window) { return window.BitBtn1; }
