/*
 * Turns errno values into reasons for the operator, with related numbers sharing one text.
 */
#include "FileError.h"

#include "Texts.h"

#include <cerrno>
#include <cstring>

QString FileErrorReason(int systemError, const Texts& texts)
{
    switch (systemError) {
    case ENOSPC:
        return texts.fileReasonDiskFull;
    case EDQUOT:
        return texts.fileReasonQuota;
    case EFBIG:
        return texts.fileReasonTooLarge;
    case EACCES:
    case EPERM:
        return texts.fileReasonNoPermission;
    case EROFS:
        return texts.fileReasonReadOnly;
    case ENOENT:
    case ENOTDIR:
        return texts.fileReasonNoFolder;
    case EISDIR:
        return texts.fileReasonIsFolder;
    case EIO:
        return texts.fileReasonIo;
    default:
        // strerror answers in the locale's encoding, hence fromLocal8Bit.
        return texts.fileReasonSystem.arg(QString::fromLocal8Bit(std::strerror(systemError))).arg(systemError);
    }
}

bool PassesWithTime(int systemError)
{
    // Other errors, such as EROFS or EACCES, give false: waiting alone is not expected to clear
    // them.
    return systemError == ENOSPC || systemError == EDQUOT;
}
