#include "FunctionTestSupport.h"

class AggregatesTest : public FunctionsTest
{
protected:
    // A table t(g, v) with the given values of v in group 1.
    void values(std::initializer_list<const char*> vs)
    {
        exec("CREATE TABLE t(g, v)");
        for (const char* v : vs)
            exec(std::string("INSERT INTO t VALUES (1, ") + v + ")");
    }
    std::string over(const std::string& aggregate) { return text("(SELECT " + aggregate + " FROM t)"); }
};

TEST_F(AggregatesTest, SumIsExactAndNeverOverflows)
{
    values({"9223372036854775807", "9223372036854775807", "-9223372036854775807"});
    EXPECT_EQ(over("ora_sum(v)"), "9223372036854775807");
    EXPECT_EQ(eval("(SELECT ora_sum(v) FROM t)").type, SQLITE_INTEGER);
    exec("INSERT INTO t VALUES (1, 9223372036854775807)");
    EXPECT_EQ(over("ora_to_char_num(ora_sum(v))"), "18446744073709551614");
}

TEST_F(AggregatesTest, SumOfDecimalsIsDecimal)
{
    values({"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"});
    EXPECT_EQ(over("ora_sum(v)"), "1");
    EXPECT_EQ(eval("(SELECT ora_sum(v) FROM t)").type, SQLITE_INTEGER);
    EXPECT_EQ(over("ora_sum(v * 3)"), "3");
    exec("DELETE FROM t");
    exec("INSERT INTO t VALUES (1, 0.1), (1, 0.2)");
    EXPECT_EQ(over("ora_sum(v)"), "0.3");
    EXPECT_EQ(over("ora_avg(v)"), "0.15");
}

TEST_F(AggregatesTest, SumAndAverageOfMoneyKeepTheCents)
{
    values({"'123456789012345.67'", "'123456789012345.67'", "'0.01'", "'-0.02'"});
    EXPECT_EQ(over("ora_to_char_num(ora_sum(v))"), "246913578024691.33");
    EXPECT_EQ(over("ora_to_char_num(ora_avg(v))"), "61728394506172.8325");
    exec("DELETE FROM t");
    exec("INSERT INTO t VALUES (1, '12345678901234567890'), (1, 0.5)");
    EXPECT_EQ(over("ora_to_char_num(ora_avg(v))"), "6172839450617283945.25");
    // Past 38 digits the sum goes on in decimals, not in doubles.
    exec("INSERT INTO t VALUES (1, '1e30'), (1, '1e-8')");
    EXPECT_EQ(over("ora_to_char_num(ora_sum(v))"), "1000000000012345678901234567890.50000001");
}

TEST_F(AggregatesTest, NullsAndEmptyTextAreSkipped)
{
    values({"NULL", "''", "'5'", "' 7 '", "1.5"});
    EXPECT_EQ(over("ora_sum(v)"), "13.5");
    EXPECT_EQ(over("ora_avg(v)"), "4.5");
    EXPECT_EQ(text("(SELECT ora_sum(v) FROM t WHERE v IS NULL)"), "NULL");
    EXPECT_EQ(text("(SELECT ora_avg(v) FROM t WHERE 0)"), "NULL");
    EXPECT_EQ(text("(SELECT ora_stddev(v) FROM t WHERE 0)"), "NULL");
}

TEST_F(AggregatesTest, BadTextFailsWithInvalidNumber)
{
    values({"1", "'x'"});
    EXPECT_EQ(error("(SELECT ora_sum(v) FROM t)"), "ORA-01722: invalid number");
    EXPECT_EQ(error("(SELECT ora_variance(v) FROM t)"), "ORA-01722: invalid number");
}

TEST_F(AggregatesTest, AverageAndSpread)
{
    values({"2", "4", "4", "4", "5", "5", "7", "9"});
    EXPECT_EQ(over("ora_avg(v)"), "5");
    EXPECT_EQ(over("ora_stddev_pop(v)"), "2");
    EXPECT_EQ(over("ora_var_pop(v)"), "4");
    EXPECT_EQ(over("ora_variance(v)"), "4.57142857142857");
    EXPECT_EQ(over("ora_var_samp(v)"), "4.57142857142857");
    EXPECT_EQ(over("ora_stddev(v)"), "2.1380899352994");
    EXPECT_EQ(over("ora_stddev_samp(v)"), "2.1380899352994");
    EXPECT_EQ(over("ora_sum(DISTINCT v)"), "27");
}

TEST_F(AggregatesTest, OneRowSpreads)
{
    values({"3"});
    EXPECT_EQ(over("ora_variance(v)"), "0");
    EXPECT_EQ(over("ora_stddev(v)"), "0");
    EXPECT_EQ(over("ora_var_samp(v)"), "NULL");
    EXPECT_EQ(over("ora_stddev_samp(v)"), "NULL");
}

TEST_F(AggregatesTest, PerGroup)
{
    exec("CREATE TABLE t(g, v)");
    exec("INSERT INTO t VALUES (1, 1), (1, 2), (2, 10), (2, NULL), (3, NULL)");
    EXPECT_EQ(text("(SELECT group_concat(s, ',') FROM (SELECT ora_sum(v) s FROM t GROUP BY g ORDER BY g))"),
              "3,10");
    EXPECT_EQ(text("(SELECT count(*) FROM (SELECT ora_sum(v) s FROM t GROUP BY g) WHERE s IS NULL)"), "1");
}
