#pragma once

#include "MachineSide.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TOracleSession;

// The sections of the system report, each appended to the report's lines in the order the
// window runs them. A section that finds a problem (a nearly full drive holding Oracle's
// files, a disabled foreign key) sets the problem flag, which names the report "<R>!.txt".
// Database errors are thrown.
class SystemReport
{
public:
    struct Verdict
    {
        QString text;
        bool bad = false;
    };

    SystemReport(TOracleSession& session, MachineSide::Settings machine);

    // Oracle's drives and archiving.
    Verdict oracleSection();
    // Free space of the drives C:, D: and E:.
    Verdict diskSection();
    // The same for drives whose space was read before; one below 50 MiB free that holds
    // Oracle's files is a problem.
    Verdict diskSection(const QList<std::pair<QChar, MachineSide::Space>>& drives);
    // Size and free space of the business schema's tablespaces.
    void tablespaceSection();
    // Disabled foreign keys of the business schemas.
    Verdict disabledKeysSection();
    // The scripts deployed through the statement store.
    void scriptsSection();
    // The record count of every business table, largest first; `counting` hears of each
    // table before it is counted.
    Verdict recordCountSection(const std::function<void(const QString&)>& counting);

    QStringList lines;
    bool problem = false;
    // The drive letters of Oracle's files and home, each after two blanks (oracleSection).
    QString oracleDrives;

    // The drive letters of the data files (in their order, a letter again after another)
    // and of the Oracle home, each after two blanks.
    static QString oracleDriveList(const MachineSide::Settings& machine, const QStringList& dataFiles,
                                   const QString& oracleHome);

    // A byte count in mebibytes with the locale's thousands separator.
    static QString mebibytes(qint64 bytes);

private:
    void heading(const QString& title);
    void sectionEnd();
    QString parameter(const QString& name);

    TOracleSession& session_;
    MachineSide::Settings machine_;
};

// The backup history file: the report header and a copy of the newest SHRANI.HST.
struct BackupHistory
{
    QStringList lines;
    QString verdict;
    bool failed = false;
};
BackupHistory backupHistory(const MachineSide::Settings& machine, const QStringList& header);

// A file of the report, named by a base name typed or given by the command: its folder
// found without regard to case, "!" before the extension when the report failed.
QString reportFileName(const QString& base, bool failed);
