#pragma once

#include <QString>

// The statements of a script worksheet's text: they are separated by lines that begin
// with "/" (the rest of such a line starts the next statement). Positions are caret
// positions, the number of characters before the caret; lines end in LF or CR LF.
namespace ScriptParts {

struct Range
{
    int start = 0; // just after the "/" that opens the statement, or 0
    int end = 0;   // the line break before the "/" that closes it, or the text's end
};

// The statement the caret is in; a caret at the start of a "/" line is in the statement
// that the line closes.
Range At(const QString& text, int caret);

// The statement's text without its leading blanks and line breaks.
QString Text(const QString& text, const Range& range);

// The caret of the next statement (just past the next separator's "/"; the text's end
// when there is none) and of the previous one (just before the "/" that opens the
// current statement; 0 in the first).
int Next(const QString& text, int caret);
int Previous(const QString& text, int caret);

} // namespace ScriptParts
