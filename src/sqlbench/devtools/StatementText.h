#pragma once

#include <QString>
#include <QStringList>

// What the worksheet does with the text in its editor before and after it runs it: strip
// the comment lines in front, recognise a describe request and the kind of statement, and
// lay out the error page with its marker. Line breaks are LF (the editor's) or CR LF
// (texts from files); both count alike.
namespace StatementText {

// Removes leading blanks and line breaks (a tab stays) and every "--" comment line in
// front of the statement; comments after the statement's start stay.
QString StripLeadingComments(const QString& text);

// A describe request ("desc emp", "DESC scott.emp"): the owner ("" for the current
// user) and the table, upper case.
struct DescribeRequest
{
    QString owner;
    QString table;
};
// The request, or an empty table when the statement is no describe request.
DescribeRequest Describe(const QString& statement);

// The dictionary query that lists a described table's columns; binds :owner (NULL for the
// current user) and :tabela.
QStringList DescribeQuery();

struct Classification
{
    bool lSelect = false;
    bool lUpdate = false;
    bool lDelete = false;
    bool lInsert = false;
};
// By the statement's first six characters: SELECT (or WITH), UPDATE, DELETE, INSERT.
Classification Classify(const QString& statement);

// The statement's rows can be edited: its text names ROWID.
bool SelectsRowId(const QString& statement);

// Where the statement starts in the editor text it was stripped from: the error line and
// position the server reports for the statement, moved to the editor's lines.
void MapToEditor(const QString& editorText, const QString& statement, int& line, int& position);

// The error page: the editor's lines with a marker of stars under the failing token (when
// line or position is not 0), an empty line, then the message split at its LFs.
QStringList ErrorPage(const QStringList& editorLines, int line, int position, const QString& message);

// The elapsed time as the worksheet shows it: [hh:][mm:]ss, and in the final form also
// ":" and the milliseconds in three digits.
QString ElapsedTime(qint64 milliseconds, bool final);

} // namespace StatementText
