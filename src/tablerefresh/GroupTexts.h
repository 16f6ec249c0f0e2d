#pragma once

#include <QString>

// Text forms shared by the group and pallet transfers.

// The group files' form of a date text "DD.MM.YYYY HH24:MI:SS": DDMMYYYY at midnight,
// otherwise DDMMYYYY HH:MI:SS.
QString DateToDBFText(const QString& text);

// A date text "DD.MM.YYYY[ HH:MI:SS]" as "YYYY.MM.DD[ HH:MI:SS]" (the time only when it is
// not midnight), so that two dates order by plain text comparison.
QString DateToSortableText(const QString& text);

// True when the file's date of a row's last change is later than the database's, by
// their sortable forms. A file date still in its dot-less export form is never later:
// the row was not edited since the export.
bool IsNewerFileDate(const QString& databaseDate, const QString& fileDate);

// The text followed by blanks up to `width` characters, at most 34 of them.
QString PadToWidth(const QString& text, int width);

// "0" for an empty text, otherwise the text.
QString ZeroIfEmpty(const QString& text);
