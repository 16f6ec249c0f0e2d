#pragma once

#include "DialogTypes.h"
#include "Errors.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <exception>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TOracleQuery;
class TXBase;
class TfmRFS;

// What sets one fixed family's import apart within the frame all of them share.
struct FamilyImportSetup
{
    // A table of the family as the log summary names it; `updated` is null for a table
    // that gets no updates.
    struct Table
    {
        QString name;
        QLineEdit* inserted;
        QLineEdit* updated;
        QLineEdit* errors;
    };

    QString family;       // named in the end question
    QString historyKind;  // the kind of the history row
    QString resultName;   // the results file under <path>rezultati/
    QString title;        // its first line
    QString errorText;    // when any error count is set
    QString checkEndText; // the end question of a check-only run
    QString refreshEndText;
    QString closingText; // when nothing was found to report
    QCheckBox* checkOnly = nullptr;
    QCheckBox* noMessages = nullptr;      // ticked: failures are not asked about
    QPushButton* refreshButton = nullptr; // disabled while the run lasts
    QList<QLineEdit*> counters;           // cleared at the start
    QList<Table> tables;                  // in family order
};

// One import run of a fixed family: counts, the results file, failed statements (asked
// about, or logged when nobody is there to answer), and at the end the history row, the
// log summary and the question whether to look at the results.
class FamilyImportRun
{
public:
    // Starts the run timer, clears the counts and the stop flag.
    FamilyImportRun(TfmRFS& window, FamilyImportSetup setup);
    // The refresh button comes back on every way out. An error that ends a begun run before
    // its end leaves the summary and the rows written so far in the log.
    ~FamilyImportRun();
    FamilyImportRun(const FamilyImportRun&) = delete;
    FamilyImportRun& operator=(const FamilyImportRun&) = delete;

    // Creates the results file with its title under the path field's folder and checks
    // that the named files stand there (or under the folder of `filesPathField`). Each
    // missing file is reported and the run ends without history or log: the result is false.
    bool begin(QLineEdit* pathField, const QStringList& requiredFiles, QLineEdit* filesPathField = nullptr);

    bool checkOnly() const { return checkOnly_; }
    // No operator ended the run and its stop button was not pressed.
    bool goOn() const;

    // A new or changed row: its line in the results file.
    void report(const QString& line);
    // A row found new or changed that a check-only run reports without a line.
    void markReported() { reported_ = true; }
    // A further line under the row reported last.
    void write(const QString& line);

    // A statement on the window's session, rewritten for the installation, with its text
    // and integer variables.
    void prepare(TOracleQuery& query, const QStringList& sql, const QStringList& texts,
                 const QStringList& integers = {}) const;

    // A failed statement: rolled back, counted, written down; an operator may end the run
    // (No), an unattended run logs `prompt` with the database message and goes on.
    void failed(QLineEdit* errors, const QString& line, const QString& prompt, const std::exception& error,
                TMsgDlgType kind);

    // The error report, the history row, the log summary and the end question.
    void finish();

    // Commits the `rows` rows written since the last commit.
    void commit(int rows = 1);
    // An update that must meet the row its lookup found; committed at once.
    void executeUpdate(TOracleQuery& update);

    // A running count field: one more than it shows.
    static void countUp(QLineEdit* field);

private:
    QString summary() const;
    void logStop() const;

    TfmRFS& window_;
    FamilyImportSetup setup_;
    bool checkOnly_ = false;
    bool reported_ = false;
    bool goOn_ = true;
    bool begun_ = false;
    bool finished_ = false;
    int written_ = 0;
    int uncaught_ = std::uncaught_exceptions();
    QString status_ = QStringLiteral("N");
    QFile resultFile_;
    QTextStream result_;
};

// A DBF field's text without its padding.
QString dbfFieldText(TXBase* dbf, const QString& field);
// Where the current record of a DBF file stands, for messages: "KA055HC0.DBF, zapis 3".
QString dbfPlace(const TXBase* dbf);
// A value of a field that `error` refused, named with its field ("polje CRIT_055: ...").
EZorvError badFieldValue(const QString& field, const std::exception& error);
// The same named with the place of the DBF file's current record too.
EZorvError badDbfValue(const TXBase* dbf, const QString& field, const std::exception& error);
// A DBF field's whole number (0 when blank); a value that is none is refused with its place.
std::int64_t dbfInteger(TXBase* dbf, const QString& field);
// A column's text as the database gives it, without trailing blanks.
QString queryFieldText(TOracleQuery& query, const QString& field);
