/*
 * Loads the workbook library at run time and hands out a table of its function pointers.
 * OpenXlsxLibrary looks the file name up under a lock and, for a name not yet opened, has the
 * table filled symbol by symbol. A table is kept only when every symbol was found, so callers need
 * not check single pointers.
 */
#include "XlsxLibrary.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>

const char* const kXlsxLibraryFile = HX_XLSXWRITER_FILE;

namespace {

QString LastLoaderError()
{
    // dlerror also clears the pending error, so it is read once and its text copied at once.
    const char* reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QString();
}

template <typename Function>
bool Resolve(void* handle, const char* name, Function& slot, QString* failure)
{
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    if (!slot)
        *failure = LastLoaderError();
    return slot != nullptr;
}

std::optional<XlsxLibrary> LoadXlsxLibrary(const char* fileName, QString* failure)
{
    // RTLD_NOW makes an unresolvable function fail here, with a reason, instead of at its first
    // call in the middle of a workbook.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *failure = LastLoaderError();
        return std::nullopt;
    }
    XlsxLibrary library{};
    // The chain stops at the first missing symbol, so the failure text is about that one.
    const bool resolved = Resolve(handle, "workbook_new_opt", library.workbook_new_opt, failure) &&
                          Resolve(handle, "workbook_add_format", library.workbook_add_format, failure) &&
                          Resolve(handle, "workbook_add_worksheet", library.workbook_add_worksheet, failure) &&
                          Resolve(handle, "workbook_close", library.workbook_close, failure) &&
                          Resolve(handle, "lxw_workbook_free", library.lxw_workbook_free, failure) &&
                          Resolve(handle, "format_set_num_format", library.format_set_num_format, failure) &&
                          Resolve(handle, "worksheet_set_column", library.worksheet_set_column, failure) &&
                          Resolve(handle, "worksheet_write_string", library.worksheet_write_string, failure) &&
                          Resolve(handle, "lxw_worksheet_write_single_row", library.lxw_worksheet_write_single_row,
                                  failure) &&
                          Resolve(handle, "lxw_strerror", library.lxw_strerror, failure);
    if (!resolved) {
        dlclose(handle);
        return std::nullopt;
    }
    return library;
}

}  // namespace

const XlsxLibrary* OpenXlsxLibrary(const char* fileName, QString* failure)
{
    // The window and the commands save on their main thread; the lock keeps
    // the library opened once should two threads ever save at the same time.
    static std::mutex mutex;
    // Map nodes do not move on later inserts, so pointers already returned stay valid. Failures
    // are not entered.
    static std::map<std::string, XlsxLibrary> opened;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto known = opened.find(fileName);
    if (known != opened.end())
        return &known->second;
    const std::optional<XlsxLibrary> library = LoadXlsxLibrary(fileName, failure);
    if (!library)
        return nullptr;
    return &opened.emplace(fileName, *library).first->second;
}
