#pragma once

#include <QDateTime>
#include <QString>

// Small text services of the refresh program's transfer routines.

// The text with the schema word ("ZARN.") replaced wherever it stands at the start of the
// text or after one of the separators * . blank ( = , < > (letter case ignored).
QString ReplaceSchemaWord(const QString& text, const QString& word, const QString& replacement);

// A schema user as it is written in a statement: a plain upper-case identifier as it is,
// any other name as a quoted identifier.
QString schemaIdentifier(const QString& user);

// The text with every occurrence of the part removed (searched again from the start
// after each removal).
QString RemoveSubstring(const QString& part, const QString& text);

// Splits a path at its last "\" or "/": the text after it, and the text up to and
// including it (empty for a bare name).
void FileDirName(const QString& path, QString& fileName, QString& FileDir);

// The whole seconds from the start of a run to its end.
qint64 elapsedSeconds(const QDateTime& start, const QDateTime& end);
