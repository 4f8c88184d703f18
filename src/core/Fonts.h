#pragma once

#include <QStringList>

// The forms name Windows fonts that Linux does not have. Maps each of them to
// an installed font of the same kind (fonts-nanum, fonts-liberation2), so that
// code can keep asking for the designed names. Call once after the
// application object exists; calling it again is harmless.
void InstallFontSubstitutions();

// The families a font asking for `designed` names, in the order Qt tries
// them: its substitutes, then `designed` itself. The same font is found as
// through the substitution, but a font whose first family is installed spares
// Qt the sorted list of fallback fonts that it builds with fontconfig for
// every script a missing family is asked for in: a good part of the first
// texts of a window.
QStringList FontFamilies(const QString& designed);

// Loads the system's font configuration (fontconfig's rules and font caches),
// which otherwise the first text measured waits for: a good part of a
// window's start. Safe from any thread, also before the application object
// exists; fontconfig keeps one configuration per process, which Qt then finds
// loaded.
void LoadFontConfiguration();
