// zorv_tkprof: formats SQL trace files of the embedded instance.
#include "Explain.h"
#include "Options.h"
#include "Report.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "driver/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

int fail(const QString& message, int code = 1)
{
    std::fprintf(stderr, "zorv_tkprof: %s\n", qUtf8Printable(message));
    return code;
}

bool writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString error;
    const auto options = tkprof::parseOptions(QCoreApplication::arguments().mid(1), error);
    if (!options) return fail(error, 2);
    const auto text = win::readTextFile(options->traceFile);
    if (!text) return fail(QStringLiteral("cannot read the trace file %1").arg(options->traceFile));
    const tkprof::TraceContents trace = tkprof::readTrace(*text);

    TOracleSession session;
    std::optional<tkprof::PlanTable> planTable;
    std::optional<tkprof::Explainer> explainer;
    if (!options->explainUser.isEmpty()) {
        std::string password;
        std::getline(std::cin, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        inst::registerEmbeddedDriver();
        session.SetLogonUsername(options->explainUser);
        session.SetLogonPassword(QString::fromStdString(password));
        session.SetLogonDatabase(options->explainDatabase);
        try {
            session.LogOn();
        } catch (const std::exception& logon) {
            return fail(
                QStringLiteral("the explain user cannot log on: %1").arg(QString::fromUtf8(logon.what())));
        }
        planTable.emplace(session);
        explainer = tkprof::sessionExplainer(session);
    }

    if (!writeFile(options->outputFile, tkprof::report(trace, *options, explainer ? &*explainer : nullptr)))
        return fail(QStringLiteral("cannot write the output file %1").arg(options->outputFile));
    if (!options->recordFile.isEmpty() && !writeFile(options->recordFile, tkprof::recordScript(trace)))
        return fail(QStringLiteral("cannot write the record file %1").arg(options->recordFile));
    return 0;
}
