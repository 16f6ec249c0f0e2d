#include "InstanceFixture.h"

#include "OracleFunctions.h"
#include "TestHome.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"
#include "storage/InstanceRoot.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace testing_support {

namespace {

// The template instance of this test program.
QString templateFolder()
{
    static QTemporaryDir root;
    static QString folder;
    if (folder.isEmpty()) {
        const QByteArray saved = qgetenv("ZORV_INSTANCES");
        qputenv("ZORV_INSTANCES", root.path().toUtf8());
        inst::CreateOptions options;
        options.sysPassword = "sys";
        options.systemPassword = "manager";
        inst::createInstance("TEMPLATE", options);
        folder = inst::instanceFolder("TEMPLATE");
        if (saved.isEmpty())
            qunsetenv("ZORV_INSTANCES");
        else
            qputenv("ZORV_INSTANCES", saved);
    }
    return folder;
}

} // namespace

void InstanceFixture::SetUp()
{
    const QString source = templateFolder();
    qputenv("ZORV_INSTANCES", QDir(testHome()).filePath("instances").toUtf8());
    inst::cloneInstance(source, alias());
    inst::registerEmbeddedDriver();
}

void InstanceFixture::TearDown()
{
    sys_.reset();
    qunsetenv("ZORV_INSTANCES");
}

QString InstanceFixture::secondInstance(const QString& name)
{
    if (!inst::instanceExists(name)) inst::cloneInstance(templateFolder(), name);
    return inst::normalizeAlias(name);
}

std::unique_ptr<ora::Connection> InstanceFixture::logon(const QString& user, const QString& password, bool sysdba,
                                                        const QString& database)
{
    ora::LogonParams p;
    p.user = user;
    p.password = password;
    p.database = database.isEmpty() ? alias() : database;
    p.mode = sysdba ? ora::ConnectMode::SysDba : ora::ConnectMode::Normal;
    return ora::currentDriver()->logon(p);
}

ora::Connection& InstanceFixture::sys()
{
    if (!sys_) sys_ = logon("SYS", "sys", true);
    return *sys_;
}

std::vector<ora::Row> InstanceFixture::run(ora::Connection& c, const QString& sql, ora::BindSet b)
{
    std::unique_ptr<ora::Statement> st = c.prepare(sql);
    st->execute(b);
    std::vector<ora::Row> rows;
    if (st->kind() == ora::StatementKind::Query)
        while (st->fetch(100, rows) > 0) {
        }
    return rows;
}

void InstanceFixture::script(ora::Connection& c, const QString& text)
{
    for (const QString& statement : text.split(QRegularExpression("\\n/\\s*(\\n|$)"), Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty()) run(c, statement.trimmed());
}

int InstanceFixture::errorOf(ora::Connection& c, const QString& sql, ora::BindSet b)
{
    try {
        run(c, sql, std::move(b));
    } catch (const EOracleError& e) {
        return e.ErrorCode();
    }
    return 0;
}

QString InstanceFixture::scalar(ora::Connection& c, const QString& sql)
{
    const auto rows = run(c, sql);
    if (rows.size() != 1 || rows[0].empty()) return QStringLiteral("<%1 rows>").arg(rows.size());
    return text(rows[0][0]);
}

ora::BindSet InstanceFixture::binds(std::initializer_list<std::pair<QString, ora::Value>> values)
{
    ora::BindSet set;
    for (const auto& [name, value] : values)
        set[name] = ora::BindVariable{name, ora::DataType::Varchar2, ora::BindDirection::InOut, value};
    return set;
}

QString text(const ora::Value& v)
{
    if (v.isNull()) return QStringLiteral("<null>");
    if (v.isInt()) return QString::fromStdString(inst::fn::numberToText(std::int64_t(v.asInt())));
    if (v.isDouble()) return QString::fromStdString(inst::fn::numberToText(v.asDouble()));
    if (v.isDecimal()) return v.asDecimalText();
    if (v.isText()) return v.asText();
    if (v.isDate()) return v.asDate().toString("yyyy-MM-dd HH:mm:ss");
    if (v.isBytes()) return QString::fromLatin1(v.asBytes().toHex().toUpper());
    if (v.isLob()) return v.asLob()->readText();
    return QStringLiteral("<cursor>");
}

std::vector<QString> texts(const ora::Row& r)
{
    std::vector<QString> out;
    for (const ora::Value& v : r)
        out.push_back(text(v));
    return out;
}

} // namespace testing_support
