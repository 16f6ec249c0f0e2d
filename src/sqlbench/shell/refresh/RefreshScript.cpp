/*
 * Splits the lines of a refresh script into the sections that run and supplies the help text on
 * that format, keeping no state between calls, so the text has to follow any change to the
 * parsing.
 */
#include "RefreshScript.h"

namespace RefreshScript {

QList<Section> read(const QStringList& lines)
{
    QList<Section> sections;
    Section current;
    for (const QString& raw : lines) {
        const QString line = raw.toUpper();
        // The line is not trimmed first, so a # after a blank ends nothing.
        if (line.startsWith(u'#')) {
            // Leading or repeated # lines find nothing gathered and add no empty section.
            if (!current.settings.isEmpty()) sections << current;
            current = {};
            continue;
        }
        // Only the first = splits, and only the key is trimmed: " tables = emp" gives the key
        // TABLES and the value " EMP", blank included. A line without = is skipped without a
        // message.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        current.settings << Setting{line.left(equals).trimmed(), line.mid(equals + 1)};
    }
    return sections;
}

QString structureDescription()
{
    return QStringLiteral(
        "STRUCTURE OF RFS SCRIPT FILE:\n"
        "\n"
        "One section per table; a line that begins with # ends the section and runs it,\n"
        "so the file ends with a # line. Lines are KEY=VALUE, taken in upper case.\n"
        "The first key of a section empties the table names; the other inputs keep\n"
        "the values of the sections before until a key sets them.\n"
        "\n"
        "DBLD=link             database link of the table the rows are read from\n"
        "OWNERS=owner          owner of the table that is refreshed\n"
        "TABLES=table          the table that is refreshed (its columns and key are loaded)\n"
        "OWNERD=owner          owner of the table the rows are read from\n"
        "TABLED=table          the table the rows are read from\n"
        "FIELDS=A,B            columns to test: only they are compared and updated\n"
        "UNIQUE=A TYPE,B TYPE  the unique key, each column with its type\n"
        "UPDATE=TRUE           update the rows that differ\n"
        "DELETE=TRUE           delete the rows the source does not have\n"
        "SEQUENCE=FIELD,SEQ    inserted rows take FIELD from the sequence SEQ\n"
        "COMMIT=TRUE           commit after the table, roll back when it failed\n"
        "#\n");
}

} // namespace RefreshScript
