#pragma once

// The forms name Windows fonts that Linux does not have. Maps each of them to
// an installed font of the same kind (fonts-nanum, fonts-liberation2), so that
// code can keep asking for the designed names. Call once after the
// application object exists; calling it again is harmless.
void InstallFontSubstitutions();
