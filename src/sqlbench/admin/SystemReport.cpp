/*
 * Builds a text report on an Oracle database and the machine it runs on, section by section, into
 * the shared list of lines. A section writes its heading, its content and three blank lines; those
 * that sum up a state also return a verdict, a short text with a flag that is true for trouble.
 * The Oracle section has to run before the disk section, because it fills the drive list that
 * decides whether a nearly full disk matters. Full disks and disabled foreign keys also raise the
 * shared problem flag. The backup history and the report's file name come from free functions that
 * use none of this state.
 */
#include "SystemReport.h"

#include "Main.h"
#include "Paths.h"
#include "SqlNames.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kMebibyte = 1024 * 1024;
// Compared with whole mebibytes after rounding down: 49.9 free counts as 49 and is nearly full, 50
// is not.
constexpr qint64 kNearlyFullMebibytes = 50;
const QString kTab = QStringLiteral("\t");

// The business schema's tablespaces; one without free space shows 0 free.
const QStringList kTablespaces = {
    QStringLiteral("select t.tablespace_name,"),
    QStringLiteral("       to_char(d.mb, '999,999.99') velikost, to_char(nvl(f.mb, 0), '999,999.99') prosto"),
    QStringLiteral("  from dba_tablespaces t,"),
    QStringLiteral("       (select tablespace_name, sum(bytes) / (1024 * 1024) mb from dba_data_files"),
    QStringLiteral("         group by tablespace_name) d,"),
    QStringLiteral("       (select tablespace_name, sum(bytes) / (1024 * 1024) mb from dba_free_space"),
    QStringLiteral("         group by tablespace_name) f"),
    QStringLiteral(" where t.tablespace_name like 'ZARN%'"),
    QStringLiteral("   and d.tablespace_name = t.tablespace_name"),
    QStringLiteral("   and f.tablespace_name(+) = t.tablespace_name"),
    QStringLiteral(" order by nvl(f.mb, 0)"),
};

// Reads the whole result into memory, one string per row; three fields a, b, c become "a    \tb
// \tc", while a single column carries no separator. The column count must not exceed the select
// list. Exceptions are left to the caller.
QStringList queryRows(TOracleSession& session, const QStringList& sql, int columns,
                      const QString& separator = QStringLiteral("    \t"))
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL(sql);
    query.Execute();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList fields;
        for (int column = 0; column < columns; ++column)
            fields << query.FieldAsString(column);
        rows << fields.join(separator);
    }
    return rows;
}

} // namespace

SystemReport::SystemReport(TOracleSession& session, MachineSide::Settings machine)
    : session_(session), machine_(std::move(machine))
{
}

// Rounds down to whole mebibytes and groups digits by the default locale: 1572864 bytes, one and a
// half mebibytes, gives "1". A negative size is shown as 0.
QString SystemReport::mebibytes(qint64 bytes)
{
    return QLocale().toString(std::max<qint64>(bytes, 0) / kMebibyte);
}

void SystemReport::heading(const QString& title)
{
    lines << title << QString(74, u'_');
}

void SystemReport::sectionEnd()
{
    lines << QString() << QString() << QString();
}

// Looks up one database parameter by its exact name, which the view holds in lower case. An
// unknown name and a failed query both give an empty string, so a session that may not read the
// view still gets the rest of the report.
QString SystemReport::parameter(const QString& name)
{
    try {
        TOracleQuery query;
        query.SetSession(&session_);
        query.SetSQL({QStringLiteral("select value from v$parameter where name=:ime")});
        query.DeclareVariable(QStringLiteral("ime"), otString);
        query.SetVariable(QStringLiteral("ime"), name);
        query.Execute();
        return query.Eof() ? QString() : query.FieldAsString(0);
    } catch (const std::exception&) {
        return {};
    }
}

SystemReport::Verdict SystemReport::oracleSection()
{
    const QString home = machine_.oracleHome.toUpper();
    const QString archiving = parameter(QStringLiteral("log_archive_start"));
    const QString standby = parameter(QStringLiteral("standby_archive_dest"));
    // The first 13 characters of the setting are replaced by the upper-cased Oracle home. A
    // setting of 13 characters or fewer leaves the home alone as the path.
    const QString archivePath = home + standby.mid(13).toUpper();
    // The folder is measured only when archiving reads TRUE in any letter case; otherwise its size
    // is reported as 0 without looking at the disk.
    const qint64 archiveBytes =
        archiving.toUpper() == u"TRUE" ? MachineSide::folderFilesBytes(machine_.archiveFolder) : 0;

    heading(QStringLiteral("ORACLE - SPLOŠNO   "));
    // This list is kept for the disk section. The query's order by matters, since it brings files
    // of one drive together and the list builder compares each file only with the one before.
    oracleDrives = oracleDriveList(
        machine_,
        queryRows(session_, {QStringLiteral("select file_name from dba_data_files order by file_name")}, 1),
        machine_.oracleHome);
    lines << QStringLiteral("ORACLE UPORABLJA DISKE: ") + oracleDrives
          << QStringLiteral("ARHIVIRANJE : ") + archiving
          << QStringLiteral("POT ZA ARHIVIRANJE : ") + archivePath
          << QStringLiteral("ARHIVIRANJE ZASEDE : ") + mebibytes(archiveBytes) + QStringLiteral(" Mb");
    sectionEnd();
    if (archiving == u"FALSE") return {QStringLiteral("ARHIVIRANJE NI VKLOPLJENO"), true};
    return {QStringLiteral("VKLOPLJENO"), false};
}

// Lists each drive once, preceded by two blanks, provided the files come sorted. Files on C, C and
// D give "  C  D"; an Oracle home on D adds nothing, one on E makes it "  C  D  E".
QString SystemReport::oracleDriveList(const MachineSide::Settings& machine, const QStringList& dataFiles,
                                      const QString& oracleHome)
{
    QString list;
    // No drive has this letter, so the first file's drive is entered without a special case.
    QChar previous = u'#';
    for (const QString& file : dataFiles) {
        const QChar drive = MachineSide::driveOf(machine, file);
        if (drive != previous) list += QStringLiteral("  ") + drive;
        previous = drive;
    }
    if (!oracleHome.isEmpty()) {
        const QChar homeDrive = MachineSide::driveOf(machine, oracleHome);
        // The home may lie on any drive already listed, not just the last one, so the whole list
        // is searched.
        if (!list.contains(homeDrive)) list += QStringLiteral("  ") + homeDrive;
    }
    return list;
}

// Only measures the drives; the overload judges them, and can therefore be given any figures
// without touching a disk.
SystemReport::Verdict SystemReport::diskSection()
{
    QList<std::pair<QChar, MachineSide::Space>> drives;
    for (const QChar letter : {u'C', u'D', u'E'})
        drives.append({letter, MachineSide::driveSpace(machine_, letter)});
    return diskSection(drives);
}

SystemReport::Verdict SystemReport::diskSection(const QList<std::pair<QChar, MachineSide::Space>>& drives)
{
    heading(QStringLiteral("ZASEDENOST (DISKI) "));
    QString fullDrives;
    for (const auto& [letter, space] : drives) {
        const qint64 freeMb = std::max<qint64>(space.available, 0) / kMebibyte;
        const qint64 totalMb = std::max<qint64>(space.total, 0) / kMebibyte;
        // A drive alarms only if Oracle uses it: with C and D in the list, a full E gets its line
        // but neither the flag nor a place in the verdict. An absent drive with no free space is
        // likewise ignored unless it is listed.
        if (freeMb < kNearlyFullMebibytes && oracleDrives.contains(letter)) {
            problem = true;
            fullDrives += QStringLiteral("  ") + letter;
        }
        // Drives that report less than one mebibyte in total, such as absent ones, get no line.
        if (totalMb > 0)
            lines << QStringLiteral("DISK ") + letter + QStringLiteral(" :  ") +
                         QStringLiteral("  VELIKOST: ") + mebibytes(space.total) + QStringLiteral(" Mb") +
                         QStringLiteral("    PROSTO: ") + mebibytes(space.available) + QStringLiteral(" Mb");
    }
    sectionEnd();
    if (!fullDrives.isEmpty()) return {QStringLiteral("ZASEDENI DISKI ") + fullDrives, true};
    return {QStringLiteral("OK"), false};
}

// Purely informative, so it returns no verdict. Sizes arrive already formatted by the query, and
// its order puts the tablespace with the least free space first.
void SystemReport::tablespaceSection()
{
    heading(QStringLiteral("ZASEDENOST (TABLESPACE) ) "));
    TOracleQuery query;
    query.SetSession(&session_);
    query.SetSQL(kTablespaces);
    query.Execute();
    for (; !query.Eof(); query.Next())
        lines << query.FieldAsString(0) + QStringLiteral("    ") + kTab + query.FieldAsString(1) +
                     QStringLiteral(" velikost(M)") + kTab + query.FieldAsString(2) +
                     QStringLiteral(" prosto(M)");
    sectionEnd();
}

// Constraint type R is a foreign key. Each line names the table, its disabled key and the
// constraint referred to; a single such row is enough to turn the verdict and raise the problem
// flag.
SystemReport::Verdict SystemReport::disabledKeysSection()
{
    const QStringList keys = queryRows(
        session_,
        {QStringLiteral(
            "select table_name,constraint_name,r_constraint_name from dba_constraints where owner in "
            "('ZARN','VUZODI') and status='DISABLED' and  constraint_type='R' order by table_name")},
        3);
    heading(QStringLiteral("IZKLOPLJENI KOSTRAINTI "));
    lines << keys;
    sectionEnd();
    if (keys.isEmpty()) return {QStringLiteral("OK"), false};
    problem = true;
    return {QStringLiteral("NOK"), true};
}

// The grouping shows a script once however many rows it has, in descending name order. There is
// nothing to judge, hence no verdict.
void SystemReport::scriptsSection()
{
    const QStringList scripts = queryRows(
        session_,
        {QStringLiteral(
            "select script_name from zorv_util.zorv_exs  group by script_name order by script_name desc")},
        1);
    heading(QStringLiteral("IZVEDENE SKRIPTE "));
    lines << scripts;
    sectionEnd();
}

// Counts table by table and calls the callback with "OWNER.TABLE" before each count, so the caller
// can show progress during a long run. The counts are informative, and the verdict is OK whatever
// they are.
SystemReport::Verdict SystemReport::recordCountSection(const std::function<void(const QString&)>& counting)
{
    heading(QStringLiteral("ŠTEVILO ZAPISOV V TABELAH"));
    TOracleQuery tables;
    tables.SetSession(&session_);
    tables.SetSQL(
        {QStringLiteral("select owner,table_name from dba_tables where owner in ('ZARN','VUZODI')  order "
                        "by table_name")});
    tables.Execute();
    QList<TTableInfo> counts;
    TOracleQuery count;
    count.SetSession(&session_);
    for (; !tables.Eof(); tables.Next()) {
        const QString owner = tables.FieldAsString(0);
        const QString table = tables.FieldAsString(1);
        TTableInfo info;
        info.Name = owner + u'.' + table;
        counting(info.Name);
        // Identifiers cannot be bound as variables, so the table name becomes part of the
        // statement and is put together by SqlNames, separately from the plain name that is
        // displayed.
        count.SetSQL({QStringLiteral("select count(*) stevec from ") + SqlNames::qualified(owner, table)});
        count.Execute();
        // A count without grouping yields exactly one row even for an empty table, so no
        // end-of-data check is needed.
        info.Count = int(count.FieldAsInteger(0));
        counts << info;
        // Keeps the window responding between tables. Event handlers may run at this point, so the
        // report and its session must stay alive until the loop ends.
        QCoreApplication::processEvents();
    }
    // Largest tables come first; the stable sort keeps the query's name order among tables with
    // equal counts.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const TTableInfo& a, const TTableInfo& b) { return a.Count > b.Count; });
    for (const TTableInfo& info : std::as_const(counts))
        lines << info.Name + QStringLiteral("     ") + QStringLiteral("\t\t\t") + QString::number(info.Count);
    sectionEnd();
    return {QStringLiteral("OK"), false};
}

// The header is returned in every case. A log that is not found and one that cannot be read end
// the same way, with a message line and the failed flag.
BackupHistory backupHistory(const MachineSide::Settings& machine, const QStringList& header)
{
    BackupHistory history;
    history.lines = header;
    const QString found = MachineSide::newestBackupLog(machine);
    const std::optional<QString> text = found.isEmpty() ? std::nullopt : win::readTextFile(found);
    if (!text) {
        history.lines << QStringLiteral("SHRANI.HST datoteke ni na C in D disku!");
        history.verdict = QStringLiteral("NI NASEL");
        history.failed = true;
        return history;
    }
    // The pair is tried before the single characters, otherwise CR LF would split twice and put an
    // empty line after every line.
    QStringList copy = text->split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text ending in a line break splits into one extra empty piece: "a\r\nb\r\n" gives a, b and
    // an empty string, which is dropped here.
    if (!copy.isEmpty() && copy.last().isEmpty()) copy.removeLast();
    history.lines << copy;
    history.verdict = found;
    // The whole log is searched, so one failed backup anywhere in it marks the history as failed,
    // even if later ones succeeded. The verdict keeps the log's path and gains the warning.
    if (text->contains(QStringLiteral("NEUSPEŠNO"))) {
        history.verdict += QStringLiteral("  NAPAKE pri shranjevanjih !");
        history.failed = true;
    }
    return history;
}

// A failed report is recognisable in a folder listing: base "R" gives "R!.txt" instead of "R.txt".
QString reportFileName(const QString& base, bool failed)
{
    return win::resolveFileForWriting(base + (failed ? QStringLiteral("!.txt") : QStringLiteral(".txt")));
}
