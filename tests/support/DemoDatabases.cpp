#include "DemoDatabases.h"

#include "Driver.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

namespace DemoDatabases {

namespace {

// DEMO has database links to the other two, so they are built first.
const QStringList kDatabases = {QStringLiteral("DEMO2"), QStringLiteral("ZORVAUDT"), QStringLiteral("DEMO")};

QString templateRoot()
{
    return QStringLiteral(ZORV_DEMO_TEMPLATE_DIR);
}

// What the template was built from: the demo scripts and the console that ran them.
QString fingerprint()
{
    QDateTime newest = QFileInfo(QStringLiteral(ZORV_INSTANCE_TOOL)).lastModified();
    QDirIterator files(QStringLiteral(ZORV_DEMO_DIR), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        newest = std::max(newest, files.nextFileInfo().lastModified());
        ++count;
    }
    return QStringLiteral("%1 files, newest %2").arg(count).arg(newest.toString(Qt::ISODateWithMs));
}

QString buildTemplate(const QString& stampFile, const QString& stamp)
{
    const QString databases = QDir(templateRoot()).filePath(QStringLiteral("databases"));
    QDir(databases).removeRecursively();
    QDir().mkpath(databases);
    for (const QString& alias : kDatabases) {
        QProcess console;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZORV_INSTANCES"), databases);
        console.setProcessEnvironment(environment);
        console.setProcessChannelMode(QProcess::MergedChannels);
        console.start(QStringLiteral(ZORV_INSTANCE_TOOL),
                      {QStringLiteral("create"), alias, QStringLiteral("--seed"),
                       QDir(QStringLiteral(ZORV_DEMO_DIR)).filePath(alias)});
        if (!console.waitForFinished(10 * 60 * 1000))
            return QStringLiteral("building %1 did not finish: %2").arg(alias, console.errorString());
        // Statements the instance cannot run yet are reported by the seed; the tests find
        // out for themselves what they can rely on.
        QFile log(QDir(templateRoot()).filePath(alias + QStringLiteral(".log")));
        if (log.open(QIODevice::WriteOnly)) log.write(console.readAll());
        if (!QFileInfo::exists(QDir(databases).filePath(alias)))
            return QStringLiteral("the instance console did not create %1").arg(alias);
    }
    QFile file(stampFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(stamp.toUtf8()) < 0)
        return QStringLiteral("cannot write %1").arg(stampFile);
    return {};
}

// Builds the template unless a build of the same scripts is there; several test programs
// may ask at once.
QString ensureTemplate()
{
    QDir().mkpath(templateRoot());
    QLockFile lock(QDir(templateRoot()).filePath(QStringLiteral("build.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(15 * 60 * 1000)) return QStringLiteral("the demo template is locked by another build");
    const QString stampFile = QDir(templateRoot()).filePath(QStringLiteral("stamp"));
    const QString stamp = fingerprint();
    QFile existing(stampFile);
    if (existing.open(QIODevice::ReadOnly) && QString::fromUtf8(existing.readAll()) == stamp) return {};
    existing.close();
    QFile::remove(stampFile);
    return buildTemplate(stampFile, stamp);
}

} // namespace

QString prepare()
{
    static const QString templateProblem = ensureTemplate();
    if (!templateProblem.isEmpty()) return templateProblem;
    const QString root = QDir(qEnvironmentVariable("ZORV_HOME")).filePath(QStringLiteral("instances"));
    QDir().mkpath(root);
    qputenv("ZORV_INSTANCES", root.toUtf8());
    const QString databases = QDir(templateRoot()).filePath(QStringLiteral("databases"));
    try {
        for (const QString& alias : kDatabases)
            inst::cloneInstance(QDir(databases).filePath(alias), alias);
    } catch (const std::exception& error) {
        return QStringLiteral("copying the demo databases failed: %1").arg(QString::fromUtf8(error.what()));
    }
    inst::registerEmbeddedDriver();
    return {};
}

QString tryStatement(const QString& alias, const QString& user, const QString& password, const QString& sql)
{
    try {
        ora::LogonParams logon;
        logon.user = user;
        logon.password = password;
        logon.database = alias;
        const auto connection = ora::currentDriver()->logon(logon);
        const auto statement = connection->prepare(sql);
        ora::BindSet binds;
        statement->execute(binds);
        std::vector<ora::Row> rows;
        const bool query = statement->kind() == ora::StatementKind::Query;
        if (query) statement->fetch(1, rows);
        connection->rollback();
        return query && rows.empty() ? QStringLiteral("no rows") : QString();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

QStringList column(const QString& alias, const QString& user, const QStringList& statements)
{
    TOracleSession session;
    session.SetLogonUsername(user);
    session.SetLogonPassword(user.toLower());
    session.SetLogonDatabase(alias);
    session.LogOn();
    TOracleQuery query;
    query.SetSession(&session);
    for (const QString& sql : statements) {
        query.SetSQLText(sql);
        query.Execute();
    }
    QStringList values;
    for (; query.FieldCount() > 0 && !query.Eof(); query.Next()) values << query.FieldAsString(0);
    session.Commit();
    session.LogOff();
    return values;
}

QStringList sortedField(TOracleDataSet& data, const QString& field)
{
    QStringList texts;
    for (data.First(); !data.Eof(); data.Next())
        texts << data.FieldByName(field).AsString();
    texts.sort();
    return texts;
}

void copyDemoFiles(const QString& folder)
{
    // The files kept in the project, then those the demo's generator made.
    for (const char* source : {ZORV_DEMO_DIR "/files", ZORV_DEMO_GENERATED_DIR}) {
        const QDir files(QString::fromUtf8(source));
        QDirIterator demoFiles(files.path(), QDir::Files, QDirIterator::Subdirectories);
        while (demoFiles.hasNext()) {
            const QString from = demoFiles.next();
            const QString to = QDir(folder).filePath(files.relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
    }
}

} // namespace DemoDatabases
