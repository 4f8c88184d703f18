#pragma once

#include <functional>

class DurableFile;
class QPainter;
class QPdfWriter;
struct Texts;

// Writes a one-page PDF into the file and commits it: setUp lays the writer
// out (page, resolution, title), paint draws the page. On any failure the old
// file stays as it was and the error names the file and the reason, in the
// language of texts.
void WritePdfDurably(DurableFile& file, const std::function<void(QPdfWriter&)>& setUp,
                     const std::function<void(QPainter&)>& paint, const Texts& texts);
