#include "TDBMS_Output.h"
#include "TOraclePackage.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(Package, CallsWithNamedArgumentsAndReadsResults)
{
    FakeServer server;
    QString block;
    ora::BindSet binds;
    server.db->handler = [&](fake::Connection&, const QString& sql,
                             ora::BindSet& b) -> std::optional<fake::Result> {
        block = sql;
        if (b.count("RESULT")) b.at("RESULT").value = ora::Value("NULL");
        if (b.count("P2")) b.at("P2").value = ora::Value(17);
        binds = b;
        return fake::Result{};
    };
    TOraclePackage package;
    package.SetSession(server.session.get());
    package.SetPackageName("zorv_util.pckStrukture");

    const auto values = package.CallProcedure(
        "GETALLSTRUCTURE", {{"", "ZARN"}, {"p_count", ora::Value(), otInteger, ora::BindDirection::Out}});
    EXPECT_EQ(block, "begin\n  ZORV_UTIL.PCKSTRUKTURE.GETALLSTRUCTURE(:P1, P_COUNT => :P2);\nend;");
    EXPECT_EQ(binds.at("P1").value, ora::Value("ZARN"));
    EXPECT_EQ(values.at(1), ora::Value(17));

    EXPECT_EQ(package.CallStringFunction("GETFROMTABLE"), "NULL");
    EXPECT_EQ(block, "begin\n  :RESULT := ZORV_UTIL.PCKSTRUKTURE.GETFROMTABLE;\nend;");

    // Names go in as identifiers only.
    EXPECT_THROW(package.CallProcedure("X; drop table emp"), EDatabaseError);
    EXPECT_THROW(package.CallProcedure("P", {{"a => 1); evil(", "x"}}), EDatabaseError);
}

TEST(ServerOutput, ReadsEveryLineThenStops)
{
    FakeServer server;
    QStringList buffer{"first", "", "third"};
    int enabledWith = -1;
    server.db->handler = [&](fake::Connection&, const QString& sql,
                             ora::BindSet& b) -> std::optional<fake::Result> {
        if (sql.contains("enable")) enabledWith = int(b.at("BUFFER_SIZE").value.asInt());
        if (sql.contains("get_line")) {
            const bool any = !buffer.isEmpty();
            b.at("LINE").value = any ? ora::Value(buffer.takeFirst()) : ora::Value();
            b.at("STATUS").value = ora::Value(any ? 0 : 1);
        }
        return fake::Result{};
    };
    TDBMS_Output output(server.session.get());
    output.SetBufferSize(100000);
    output.Enable();
    EXPECT_EQ(enabledWith, 100000);
    EXPECT_EQ(output.GetLines(), QStringList({"first", "", "third"}));
    QString line;
    EXPECT_FALSE(output.GetLine(line));
}

} // namespace
