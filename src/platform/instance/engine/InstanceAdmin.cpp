#include "InstanceAdmin.h"

#include "Clock.h"
#include "Executor.h"
#include "Instance.h"
#include "OraError.h"
#include "Session.h"
#include "catalog/CatalogSchema.h"
#include "dictionary/Dictionary.h"
#include "dictionary/JobDictionary.h"
#include "security/Passwords.h"
#include "state/FixedTables.h"
#include "storage/InstanceRoot.h"
#include "storage/Parameters.h"
#include "storage/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace inst {

namespace {

OraError createFailed(const std::string& why)
{
    return OraError(1501, "ORA-01501: CREATE DATABASE failed\n" + why);
}

std::string banner(int version)
{
    if (version == 11) return "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production";
    if (version == 10) return "Oracle Database 10g Enterprise Edition Release 10.2.0.5.0 - 64bit Production";
    if (version == 12) return "Oracle Database 12c Enterprise Edition Release 12.2.0.1.0 - 64bit Production";
    const std::string v = std::to_string(version);
    return "Oracle Database " + v + "c Enterprise Edition Release " + v + ".0.0.0.0 - Production";
}

std::string compatible(int version)
{
    if (version == 11) return "11.2.0.4.0";
    if (version == 10) return "10.2.0.5.0";
    if (version == 12) return "12.2.0";
    return std::to_string(version) + ".0.0";
}

// The data files of the standard tablespaces: SYSTEM is data.db itself.
void registerStandardFiles(SqliteDb& db, const QString& folder)
{
    QDir(folder).mkpath("datafiles");
    SqliteStmt ins(db.handle(), "INSERT INTO \"SYS.FILE$\"(\"FILE#\",\"TS#\",\"NAME\",\"BYTES\",\"STATUS\",\"ONLINE_STATUS\","
                                "\"AUTOEXTENSIBLE\",\"INCREMENT_BY\",\"MAXBYTES\") "
                                "VALUES (?1,?2,?3,?4,'AVAILABLE',?5,'YES',1280,34359721984)");
    struct File
    {
        int ts;
        const char* name;
        std::int64_t bytes;
    };
    int no = 0;
    for (const File& f : {File{0, "", 0}, File{1, "sysaux01.dbf", 524288000}, File{2, "undotbs01.dbf", 104857600},
                          File{4, "users01.dbf", 52428800}}) {
        // Names relative to the instance's folder (see Instance::filePath).
        QString name = "data.db";
        if (*f.name) {
            name = QString("datafiles/") + f.name;
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadWrite) || !file.resize(f.bytes))
                throw createFailed("cannot write " + file.fileName().toStdString());
        }
        ins.bind(1, ++no).bind(2, f.ts).bind(3, name.toStdString()).bind(4, f.bytes ? f.bytes : 419430400);
        ins.bind(5, f.ts == 0 ? "SYSTEM" : "ONLINE").run();
    }
    SqliteStmt next(db.handle(), "UPDATE \"SYS.PROPS$\" SET \"VALUE$\"=?1 WHERE \"NAME\"='NEXT_FILE#'");
    next.bind(1, std::to_string(no + 1)).run();
}

} // namespace

void createInstance(const QString& aliasIn, const CreateOptions& options)
{
    const QString alias = normalizeAlias(aliasIn);
    if (!QRegularExpression("^[A-Z][A-Z0-9_$#.]*$").match(alias).hasMatch())
        throw createFailed("invalid database name " + alias.toStdString());
    if (instanceExists(alias)) throw createFailed("database " + alias.toStdString() + " already exists");
    if (options.sysPassword.isEmpty() || options.systemPassword.isEmpty()) throw oraError(988);
    const QString folder = instanceFolder(alias);
    QDir dir;
    if (!dir.mkpath(folder) || !dir.mkpath(folder + "/trace") || !dir.mkpath(folder + "/utl"))
        throw createFailed("cannot create " + folder.toStdString());
    protectInstanceFiles(alias);

    Parameters::writeInitial(parameterFile(alias),
                             {{"compatible", compatible(options.version)},
                              {"version_banner", banner(options.version)},
                              {"db_name", alias.toLower().toStdString()},
                              {"instance_name", alias.toLower().toStdString()}});
    try {
        const std::string path = QDir(folder).filePath("data.db").toStdString();
        {
            SqliteDb db(path, true);
            db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
            db.exec("BEGIN");
            const std::string sys = options.sysPassword.toStdString();
            const std::string system = options.systemPassword.toStdString();
            bootstrapCatalog(db, hashPassword(passwordFold(sys)), hashPassword(sys), hashPassword(passwordFold(system)),
                             hashPassword(system), julianNow(false));
            registerStandardFiles(db, folder);
            db.exec("COMMIT");
        }
        // The dictionary is written in SQL and created through the engine itself.
        std::shared_ptr<Instance> instance = Instance::open(alias);
        LogonRequest sys;
        sys.user = "SYS";
        sys.password = options.sysPassword.toStdString();
        sys.sysdba = true;
        sys.program = "zorv_instance";
        std::unique_ptr<Session> session = Session::logon(instance, sys);
        for (const std::string& statement : dictionaryScript()) {
            ora::BindSet none;
            executeStatement(*session, statement, none);
        }
        for (const std::string& statement : state::fixedViewScript()) {
            ora::BindSet none;
            executeStatement(*session, statement, none);
        }
        for (const std::string& statement : jobDictionaryScript()) {
            ora::BindSet none;
            executeStatement(*session, statement, none);
        }
        SqliteDb::execOn(session->db(), "PRAGMA main.wal_checkpoint(TRUNCATE)");
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

void dropInstance(const QString& alias)
{
    if (!instanceExists(alias)) throw oraError(12154);
    if (!QDir(instanceFolder(alias)).removeRecursively())
        throw OraError(1034, "ORA-01034: ORACLE not available (cannot remove " + instanceFolder(alias).toStdString() + ")");
}

void cloneInstance(const QString& sourceFolder, const QString& aliasIn)
{
    const QString alias = normalizeAlias(aliasIn);
    if (instanceExists(alias)) throw createFailed("database " + alias.toStdString() + " already exists");
    const QString target = instanceFolder(alias);
    const QDir source(sourceFolder);
    QDirIterator it(sourceFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = source.relativeFilePath(file);
        // The writers' turns belong to the source's running processes.
        if (rel.endsWith("-turns")) continue;
        const QString to = QDir(target).filePath(rel);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // Data files hold no rows: the copy is an empty file of the same size.
        if (rel.startsWith("datafiles/")) {
            QFile f(to);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(QFileInfo(file).size()))
                throw createFailed("cannot write " + to.toStdString());
            continue;
        }
        if (!QFile::copy(file, to)) throw createFailed("cannot copy " + file.toStdString());
    }
    QDir().mkpath(target + "/trace");
    QDir().mkpath(target + "/utl");
    protectInstanceFiles(alias);
    // The copy's own names; its folders and data files are named relative to it.
    Parameters params(parameterFile(alias));
    params.set("db_name", alias.toLower().toStdString());
    params.set("instance_name", alias.toLower().toStdString());
    // Folders of the source itself become the copy's own, named relative to it; server folders
    // of the original system (images inside utl/) stay as they are.
    const QDir sourceDir(QFileInfo(sourceFolder).absoluteFilePath());
    const QDir targetDir(QFileInfo(target).absoluteFilePath());
    const auto inside = [](const QDir& dir, const QString& path) {
        const QString rel = dir.relativeFilePath(path);
        return rel.startsWith("..") || QDir::isAbsolutePath(rel) ? QString() : rel;
    };
    for (const char* name : {"user_dump_dest", "background_dump_dest", "utl_file_dir"}) {
        QStringList entries;
        for (const QString& raw : QString::fromStdString(params.value(name)).split(',', Qt::SkipEmptyParts)) {
            const QString entry = raw.trimmed();
            QString own = QDir::isAbsolutePath(entry) ? inside(sourceDir, entry) : QString();
            if (own.isEmpty() && QDir::isAbsolutePath(entry)) own = inside(targetDir, entry);
            entries << (own.isEmpty() ? entry : own);
        }
        params.set(name, entries.join(',').toStdString());
    }
    // Data files of instances that named them absolutely.
    SqliteDb db(databaseFile(alias).toStdString());
    SqliteStmt up(db.handle(), "UPDATE \"SYS.FILE$\" SET \"NAME\"=replace(\"NAME\",?1,?2)");
    up.bind(1, sourceDir.absolutePath().toStdString()).bind(2, targetDir.absolutePath().toStdString()).run();
}

} // namespace inst
