#pragma once

#include <QString>
#include <map>
#include <optional>

// The uncompressed size of every member of a zip file, by name, read from its
// central directory (ZIP64 sizes included). Nothing when the file cannot be
// read or is no well-formed zip file.
std::optional<std::map<QString, quint64>> ReadZipMemberSizes(const QString& path);
