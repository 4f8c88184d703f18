#pragma once

#include <QString>
#include <xlsxwriter.h>

// The functions of libxlsxwriter that the workbook writer calls. The library
// is opened when the first workbook is written instead of being linked:
// linked, it and the cryptography library it brings took some 1.7 ms of every
// start of the program, the window's and each command's, though most of them
// never write a workbook.
struct XlsxLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::lxw_worksheet_write_single_row) lxw_worksheet_write_single_row;
    decltype(&::lxw_strerror) lxw_strerror;
};

// The file name of the library the program was built with (its soname).
extern const char* const kXlsxLibraryFile;

// The library of that file name, opened at the first call and kept open for
// the rest of the program; nullptr when it cannot be opened, with the
// system's reason in `failure`. A later call tries again.
const XlsxLibrary* OpenXlsxLibrary(const char* fileName, QString* failure);
