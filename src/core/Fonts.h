#pragma once

// The forms name Windows fonts that Linux does not have. Maps each of them to
// an installed font of the same kind (fonts-nanum, fonts-liberation2), so that
// code can keep asking for the designed names. Call once after the
// application object exists; calling it again is harmless.
void InstallFontSubstitutions();

// Loads the system's font configuration (fontconfig's rules and font caches),
// which otherwise the first text measured waits for: a good part of a
// window's start. Safe from any thread, also before the application object
// exists; fontconfig keeps one configuration per process, which Qt then finds
// loaded.
void LoadFontConfiguration();
