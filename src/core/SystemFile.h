#pragma once

#include <QByteArrayView>
#include <QString>

// The two steps below the files that must survive a kill or a power cut,
// each returning 0 or the errno of its failure, for the caller to word with
// FileErrorReason.

// Writes all of `bytes` to `fd`, again after a signal cuts a write short;
// *written (when given) is what reached the file, also when it fails. A
// write that takes nothing counts as a full disk.
int WriteAll(int fd, QByteArrayView bytes, qint64* written = nullptr);

// Makes the folder's entries (files created, renamed or removed in it)
// survive a power cut.
int SyncFolder(const QString& folder);
