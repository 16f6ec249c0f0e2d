#include "RfsFixture.h"

#include "ConnectOnAnswer.h"
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "PythonRunner.h"
#include "TextFile.h"
#include "XBase1.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>

void RfsFixture::SetUp()
{
    const QString problem = DemoDatabases::prepare();
    if (!problem.isEmpty()) GTEST_SKIP() << "demo databases: " << problem.toStdString();
    home = QDir(qEnvironmentVariable("ZORV_HOME"));
}

void RfsFixture::TearDown()
{
    rfs.reset();
}

void RfsFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void RfsFixture::createWindow(const QStringList& settings)
{
    writeFile(home.filePath("MONITOR.INI"), ("[RFS]\r\n" + settings.join("\r\n") + "\r\n").toUtf8());
    rfs = std::make_unique<TfmRFS>();
}

void RfsFixture::openDemoWindow(const QStringList& moreSettings)
{
    DemoDatabases::copyDemoFiles(home.path());
    createWindow(QStringList{"CURR_SAVE_DIR=rfs\\", "CURR_DIR_LOG=rfs\\log\\"} + moreSettings);
    logOn("ZARN", "zarn");
}

void RfsFixture::prepareGeneralTable(const QString& table)
{
    DialogRecorder recorder;
    rfs->mmPrSplosne->trigger();
    recorder.queue(mrOk, rfs->currSaveDir + table + ".str");
    rfs->spGetStr->click();
    rfs->btPrSplosne->click();
}

QStringList RfsFixture::logOn(const QString& user, const QString& password)
{
    DialogRecorder recorder;
    recorder.queue(testing_support::connectOnAnswer(user, password));
    rfs->LogOn();
    return recorder.texts();
}

DialogRecorder::Handler RfsFixture::whenShown(std::function<void(QDialog&)> user)
{
    return [user](const DialogRequest& request) -> std::optional<DialogAnswer> {
        QDialog* window = qobject_cast<QDialog*>(request.window.data());
        if (!window) return DialogAnswer{mrCancel, {}};
        QTimer::singleShot(0, window, [window, user] { user(*window); });
        QTimer::singleShot(10000, window, [window] {
            if (window->isVisible()) window->done(mrCancel);
        });
        return std::nullopt;
    };
}

QString RfsFixture::scalar(const QString& user, const QString& sql, const QString& alias)
{
    return DemoDatabases::column(alias, user, {sql}).value(0);
}

QStringList RfsFixture::readBackDbf(const QString& path, const QStringList& fields, QStringList* fieldNames)
{
    const QString python = dbftest::pythonWith("dbfread");
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 with dbfread is not installed";
        return {};
    }
    const dbftest::ScriptResult run =
        dbftest::runPython(python, {QStringLiteral(DBF_TEST_SCRIPTS_DIR "/dbfread_dump.py"), path, "cp1250"});
    EXPECT_TRUE(run.ok) << run.err.toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(run.out).object();
    QStringList names;
    for (const QJsonValue& field : seen.value("fields").toArray())
        names << field.toArray()[0].toString();
    if (fieldNames) *fieldNames = names;
    QStringList rows;
    for (const QJsonValue& record : seen.value("records").toArray()) {
        QStringList values;
        for (const QString& field : fields)
            values << record.toArray()[names.indexOf(field)].toString().trimmed();
        rows << values.join(u'|');
    }
    return rows;
}

QString RfsFixture::logText() const
{
    return win::readTextFile(rfs->logFileName()).value_or(QString());
}

QStringList RfsFixture::press(QPushButton* button, const QList<TModalResult>& answers)
{
    DialogRecorder recorder;
    for (TModalResult answer : answers) recorder.queue(answer);
    button->click();
    return recorder.texts();
}

void RfsFixture::editRecord(const QString& table, quint32 record, const QList<std::pair<QString, QString>>& values,
                            bool appendCopy)
{
    TXBase dbf;
    dbf.SetFilename(rfs->currSaveDir + table);
    dbf.SetActive(true);
    dbf.GotoRecord(record);
    if (appendCopy) {
        QList<std::pair<QString, QString>> copy;
        for (int field = 1; field <= dbf.FieldCount(); ++field)
            copy.append({dbf.GetFieldName(field), dbf.GetFieldByNumber(field)});
        dbf.AppendBlank();
        for (const auto& [name, value] : copy) dbf.PutFieldByName(name, value);
    }
    for (const auto& [name, value] : values) dbf.PutFieldByName(name, value);
    dbf.Post();
}
