#pragma once

#include <QString>
#include <functional>

// The forms name Windows fonts that Linux does not have. Maps each of them to
// an installed font of the same kind (fonts-nanum, fonts-liberation2), so that
// code can keep asking for the designed names. Call once after the
// application object exists; calling it again is harmless.
void InstallFontSubstitutions();

// The one family a font asking for `designed` names: its first installed
// substitute, else `designed` itself, which the substitution then resolves.
// The same face is found as through the substitution, and more cheaply: for a
// family it lacks, and for every family after the first of a list, Qt builds
// a list of fallback fonts with fontconfig's sort of all the system's fonts,
// once for each script the font is used in; for one installed family it
// builds that list only for a character the family has no glyph for. The
// answer for each designed family is kept. Call after the application object
// exists.
QString FontFamily(const QString& designed);
// The same, with `installed` telling which families the system has.
QString FontFamily(const QString& designed, const std::function<bool(const QString&)>& installed);

// Loads the system's font configuration (fontconfig's rules and font caches),
// which otherwise the first text measured waits for: a good part of a
// window's start. Safe from any thread, also before the application object
// exists; fontconfig keeps one configuration per process, which Qt then finds
// loaded.
void LoadFontConfiguration();
