// A session in a process of its own, driven line by line on standard input:
//   sql <statement>   runs it; answers "ok <rows> <first value>" or "error <code>"
//   die               ends the process at once, without logging off
//   quit              logs off and ends
// It starts with "ready <sid> <serial>" once logged on (arguments: alias user
// password), or "error <code>" when the logon fails.
#include "driver/EmbeddedDriver.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string firstValue(const std::vector<ora::Row>& rows)
{
    if (rows.empty() || rows[0].empty() || rows[0][0].isNull()) return "<null>";
    const ora::Value& v = rows[0][0];
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isDouble()) return std::to_string(v.asDouble());
    if (v.isDecimal()) return v.asDecimalText().toStdString();
    return v.asText().toStdString();
}

void answer(const std::string& line)
{
    std::cout << line << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    inst::registerEmbeddedDriver();
    ora::LogonParams p;
    p.database = argv[1];
    p.user = argv[2];
    p.password = argv[3];
    p.program = "state_test_helper";
    std::unique_ptr<ora::Connection> c;
    try {
        c = ora::currentDriver()->logon(p);
    } catch (const EOracleError& e) {
        answer("error " + std::to_string(e.ErrorCode()));
        return 1;
    }
    const ora::SessionInfo info = c->info();
    answer("ready " + std::to_string(info.sid) + " " + std::to_string(info.serial));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "die") std::_Exit(3);
        if (line == "quit") break;
        if (line.rfind("sql ", 0) != 0) continue;
        try {
            std::unique_ptr<ora::Statement> st = c->prepare(QString::fromStdString(line.substr(4)));
            ora::BindSet binds;
            st->execute(binds);
            std::vector<ora::Row> rows;
            if (st->kind() == ora::StatementKind::Query)
                while (st->fetch(100, rows) > 0) {
                }
            const std::int64_t n =
                st->kind() == ora::StatementKind::Query ? std::int64_t(rows.size()) : st->rowsProcessed();
            answer("ok " + std::to_string(n) + " " + firstValue(rows));
        } catch (const EOracleError& e) {
            answer("error " + std::to_string(e.ErrorCode()));
        }
    }
    c->logoff();
    return 0;
}
