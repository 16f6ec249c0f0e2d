// zorv_instance: creates, drops and lists the embedded instances and runs SQL
// scripts against them.
#include "EOracleError.h"
#include "OraError.h"
#include "ScriptRunner.h"
#include "driver/EmbeddedDriver.h"
#include "engine/InstanceAdmin.h"
#include "storage/InstanceRoot.h"
#include "storage/Parameters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Returns 2 so that callers can leave with "return usage(err)"; a wrong command line thus differs
// from work that failed, which gives 1.
int usage(QTextStream& err)
{
    err << "usage: zorv_instance create ALIAS [--sys-password P] [--system-password P] [--version N] [--seed DIR]\n"
           "       zorv_instance drop ALIAS\n"
           "       zorv_instance list\n"
           "       zorv_instance sql ALIAS USER PASSWORD|- [FILE] [--csv] [--stop-on-error] [--sysdba]\n"
           "  PASSWORD - takes the password from the environment variable ZORV_PASSWORD, else from the\n"
           "  first line of standard input (the script follows it there when no FILE is given).\n";
    return 2;
}

// Reads the whole option list before it touches the disk, so a wrong argument creates nothing. An
// option that needs a value but stands last falls through to usage: with "X --seed", i is 1 and i
// + 1 is not below the size 2. Once the instance exists, a failing seed gives 1 but does not drop
// it again.
int create(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) return usage(err);
    inst::CreateOptions options;
    QString seed;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--sys-password" && hasValue) options.sysPassword = args[++i];
        else if (a == "--system-password" && hasValue) options.systemPassword = args[++i];
        else if (a == "--version" && hasValue) options.version = args[++i].toInt();
        else if (a == "--seed" && hasValue) seed = args[++i];
        else return usage(err);
    }
    // toInt() gives 0 for text that is no number, so "--version abc" ends here as well. Both 8 and
    // 30 are accepted.
    if (options.version < 8 || options.version > 30) return usage(err);
    try {
        inst::createInstance(args[0], options);
    } catch (const inst::OraError& e) {
        err << QString::fromStdString(e.text()) << '\n';
        return 1;
    }
    if (seed.isEmpty()) return 0;
    // The seed runs to its end; every failing statement is reported.
    auto driver = inst::makeEmbeddedDriver();
    // The runner keeps a reference to the driver, so the driver is declared first and is destroyed
    // after it.
    tools::ScriptRunner runner(*driver, out, err, {});
    if (!runner.connect("SYS", options.sysPassword, inst::normalizeAlias(args[0]), true)) return 1;
    runner.runFile(QDir(seed).filePath("seed.sql"));
    // The count is read after finish(), because the commit made there can still fail.
    runner.finish();
    return runner.failures() ? 1 : 0;
}

// Options may stand anywhere between the positional arguments. A lone "-" does not start with
// "--", so it passes as the password argument.
int sql(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList positional;
    tools::ScriptOptions options;
    bool sysdba = false;
    for (const QString& a : args) {
        if (a == "--csv") options.csv = true;
        else if (a == "--stop-on-error") options.stopOnError = true;
        else if (a == "--sysdba") sysdba = true;
        else if (a.startsWith("--")) return usage(err);
        else positional << a;
    }
    if (positional.size() < 3 || positional.size() > 4) return usage(err);
    // A password in the arguments shows in every process list: "-" takes it from elsewhere.
    QString password = positional[2];
    // Standard input can be read once, yet both the password and the script may come from it. The
    // first use reads it whole into this buffer; the optional tells "not read yet" from "read and
    // empty".
    std::optional<QByteArray> input;
    // Returns a reference, so that the password branch can cut its line off the same buffer the
    // script is later taken from.
    auto standardInput = [&]() -> QByteArray& {
        if (!input) {
            QFile in;
            input = in.open(stdin, QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        }
        return *input;
    };
    if (password == "-") {
        const QByteArray fromEnvironment = qgetenv("ZORV_PASSWORD");
        if (!fromEnvironment.isEmpty()) {
            password = QString::fromUtf8(fromEnvironment);
        } else {
            // With the input "pw\nselect 1 from dual;\n", end is 2: the line becomes "pw" and the
            // buffer keeps the rest as the script. Without a line break the whole input is the
            // password and the script is empty.
            QByteArray& text = standardInput();
            const qsizetype end = text.indexOf('\n');
            QByteArray line = end < 0 ? text : text.left(end);
            text = end < 0 ? QByteArray() : text.mid(end + 1);
            // Input with CRLF line ends would otherwise leave a carriage return at the end of the
            // password.
            if (line.endsWith('\r')) line.chop(1);
            password = QString::fromUtf8(line);
        }
    }
    auto driver = inst::makeEmbeddedDriver();
    tools::ScriptRunner runner(*driver, out, err, options);
    const QString alias = inst::normalizeAlias(positional[0]);
    // connect() has already reported the failure, so the exit code is all that is left to give.
    if (!runner.connect(positional[1], password, alias, sysdba)) return 1;
    // The instance runs with its defaults where its parameter file has no usable line.
    for (const std::string& problem : inst::Parameters(inst::parameterFile(alias)).problems())
        err << "Warning: " << QString::fromStdString(problem) << '\n';
    // The folder decides where @@file and relative names in the script are looked up; a script
    // from standard input has none of its own, so the working directory stands in.
    if (positional.size() == 4)
        runner.runFile(positional[3]);
    else
        runner.runText(QString::fromUtf8(standardInput()), QDir::currentPath(), "stdin");
    runner.finish();
    return runner.failures() ? 1 : 0;
}

} // namespace

// The early returns skip the flushes at the end; there the destructors of the streams write what
// is still buffered.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zorv_instance");
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(err);
    const QString command = args.takeFirst();
    int rc = 0;
    if (command == "create") {
        rc = create(args, out, err);
    } else if (command == "drop") {
        if (args.size() != 1) return usage(err);
        try {
            inst::dropInstance(args[0]);
        } catch (const inst::OraError& e) {
            err << QString::fromStdString(e.text()) << '\n';
            rc = 1;
        }
    } else if (command == "list") {
        for (const QString& alias : inst::instanceAliases())
            out << alias << '\n';
    } else if (command == "sql") {
        rc = sql(args, out, err);
    } else {
        rc = usage(err);
    }
    out.flush();
    err.flush();
    return rc;
}
