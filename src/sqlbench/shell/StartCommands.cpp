#include "StartCommands.h"

#include "CommandLine.h"
#include "Main.h"
#include "UnattendedLogon.h"

namespace StartCommands {

namespace {

void takeFirstConnect(TfmMain& main, CommandLine::Command connect, const CommandLine::Parameters& parameters)
{
    if (parameters.isCommandFile()) {
        for (auto [field, given] :
             {std::pair{&connect.p1, parameters.v1}, std::pair{&connect.p2, parameters.v2},
              std::pair{&connect.p3, parameters.v3}})
            if (field->isEmpty() && !given.isEmpty()) *field = given;
    }
    if (!connect.p3.isEmpty()) main.connServer = connect.p3;
    UnattendedLogon::prepare(main, connect.p1, connect.p2);
}

} // namespace

QStringList apply(TfmMain& main)
{
    const CommandLine::Parameters parameters{main.runParamType, main.runParamValue1, main.runParamValue2,
                                             main.runParamValue3};
    if (parameters.p0.isEmpty()) return {};
    const auto lines = parameters.list();
    if (!lines) return {QStringLiteral("The command file %1 cannot be read.").arg(parameters.commandFile())};
    // A list that cannot be read whole does not run in part.
    QStringList unknown;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString place = parameters.isCommandFile() ? QStringLiteral("Line %1").arg(i + 1)
                                                         : QStringLiteral("The command line");
        const QString reason = CommandLine::unknownCommand(place, CommandLine::parseCommandLine((*lines)[i]));
        if (!reason.isEmpty()) unknown << reason;
    }
    if (!unknown.isEmpty()) return unknown;
    main.pAutoG = false;
    bool connectTaken = false;
    for (const QString& line : *lines) {
        const CommandLine::Command command = CommandLine::parseCommandLine(line);
        if (command.command == u"SAVELOGINDATA")
            main.bSaveLoginData = true;
        else if (command.command == u"USELOGINDATA")
            main.bUseLoginData = true;
        else if (command.command == u"CLEARLOGINDATA")
            main.bClearLoginData = true;
        else if (command.command == u"LANGUAGE")
            main.currLanguage = command.p1;
        else if (command.command == u"CONNECT" && !connectTaken) {
            connectTaken = true;
            takeFirstConnect(main, command, parameters);
        }
    }
    return {};
}

} // namespace StartCommands
