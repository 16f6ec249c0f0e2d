#include "DemoWindowFixture.h"

#include "DemoDatabases.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

namespace {

void logOnSession(TOracleSession& session, const QString& user)
{
    session.SetLogonUsername(user);
    session.SetLogonPassword(user.toLower());
    session.SetLogonDatabase(QStringLiteral("DEMO"));
    // The server admits SYS only as SYSDBA.
    session.SetConnectAs(user.compare(QStringLiteral("SYS"), Qt::CaseInsensitive) == 0 ? cmSysDBA : cmNormal);
    session.LogOn();
}

} // namespace

void DemoWindowTest::SetUp()
{
    const QString problem = DemoDatabases::prepare();
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    dialogs = std::make_unique<DialogRecorder>();
    main = std::make_unique<TfmMain>();
    logOn(QStringLiteral("ADMIN"));
}

void DemoWindowTest::TearDown()
{
    main.reset();
    dialogs.reset();
}

void DemoWindowTest::logOn(const QString& user)
{
    logOnSession(*main->osOracle, user);
    main->connUser = user;
    main->connServer = QStringLiteral("DEMO");
    main->currOwner = user;
}

QString DemoWindowTest::sql(const QString& user, const QString& text)
{
    try {
        TOracleSession session;
        logOnSession(session, user);
        TOracleQuery statement;
        statement.SetSession(&session);
        statement.SetSQLText(text);
        statement.Execute();
        session.Commit();
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

QStringList DemoWindowTest::column(const QString& user, const QString& query)
{
    TOracleSession session;
    logOnSession(session, user);
    TOracleQuery rows;
    rows.SetSession(&session);
    rows.SetSQLText(query);
    rows.Execute();
    QStringList values;
    for (; !rows.Eof(); rows.Next())
        values << rows.FieldAsString(0);
    return values;
}

QString DemoWindowTest::status(const QString& owner, const QString& name, const QString& type)
{
    const QStringList found =
        column(QStringLiteral("ADMIN"), QStringLiteral("select status from all_objects where owner='%1' and "
                                                       "object_name='%2' and object_type='%3'")
                                            .arg(owner, name, type));
    return found.isEmpty() ? QStringLiteral("MISSING") : found.first();
}

QStringList DemoWindowTest::messages() const
{
    QStringList texts;
    for (const DialogRequest& request : dialogs->requests())
        if (request.kind == DialogKind::MessageDialog || request.kind == DialogKind::MessageBox ||
            request.kind == DialogKind::ErrorBox)
            texts << request.text;
    return texts;
}
