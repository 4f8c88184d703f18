#pragma once

#include "ListLine.h"

#include <QStringList>

class QPlainTextEdit;

// The list of received lines kept in a QPlainTextEdit (Memo2) as a list of
// lines: every line is ended by a line break, and the empty text after the
// last break is not a line. So an empty record is a line like any other, and
// a line the operator typed without a break still counts.
// A line feed inside a record (the "ETX" choice keeps them) is held as a line
// separator within the line, so that one record stays one line.
// Each received line carries the bytes that came beside its text (as the
// block's user data); it keeps them for as long as its text is as shown.

int MemoLineCount(const QPlainTextEdit& memo);
QStringList MemoLines(const QPlainTextEdit& memo);
// The lines with the bytes of those that came as they are shown.
QList<ListLine> MemoListLines(const QPlainTextEdit& memo);

// Appends the lines in one edit of the document, so that a burst of records
// costs one layout and at most one repaint. Keeps the view at the end when it
// was there. Lines of text made here have no received bytes; received lines
// carry theirs.
void AppendMemoLines(QPlainTextEdit& memo, const QStringList& lines);
void AppendReceivedLines(QPlainTextEdit& memo, const QList<ListLine>& lines);

// Whether the list starts with exactly these lines.
bool MemoStartsWith(const QPlainTextEdit& memo, const QStringList& lines);

// Removes the first lines when the list still starts with exactly these
// lines, and reports whether it did.
bool RemoveLeadingMemoLines(QPlainTextEdit& memo, const QStringList& lines);
