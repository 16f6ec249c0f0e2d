// The failed triggers read back from an import log's wrapped lines.
#include "ImportLogRepair.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

using ImportLogRepair::failedTriggers;

namespace {

// A log line of exactly `width` characters that ends with `tail`.
QString lineOf(int width, const QString& tail)
{
    // The tail must not be longer than the width, or the repeat count turns negative and the line
    // comes out too long.
    return QString(width - tail.size(), u'x') + tail;
}

} // namespace

TEST(ImportLogRepair, JoinsWrappedLinesAndDropsQuotes)
{
    // The first two statement lines are 81 characters long with their quotes, so each is joined to
    // its successor, "EA" with "CH" and "DATUM" with "ZPL". Without quotes the first has just 75,
    // below the limit of 77, so the length has to be taken before the quotes are dropped. The
    // short ":=" line ends in a line break instead.
    const QStringList log = {
        "IMP-00017: following statement failed with ORACLE error 4098:",
        " \"CREATE TRIGGER \"VUDO1\".BTPR107PAR BEFORE INSERT OR UPDATE ON \"PR107PAR\" FOR EA\"",
        " \"CH ROW DECLARE ZORV_VERSION CONSTANT VARCHAR2(6) := 'V03.02'; BEGIN :NEW.DATUM\"",
        " \"ZPL := SYSDATE; :NEW.USER_ZPL :=\"",
        " \" NVL(PCKLOGPARAM.GETUSER, USER); END;\"",
        "IMP-00003: ORACLE error 4098 encountered"};
    const auto found = failedTriggers(log);
    ASSERT_EQ(found.size(), 1u);
    // firstLine stays as the log broke it, ending in "EA", while text holds the joined statement.
    EXPECT_EQ(found[0].firstLine, " CREATE TRIGGER VUDO1.BTPR107PAR BEFORE INSERT OR UPDATE ON PR107PAR FOR EA");
    EXPECT_EQ(found[0].text,
              " CREATE TRIGGER VUDO1.BTPR107PAR BEFORE INSERT OR UPDATE ON PR107PAR FOR EACH ROW DECLARE "
              "ZORV_VERSION CONSTANT VARCHAR2(6) := 'V03.02'; BEGIN :NEW.DATUMZPL := SYSDATE; :NEW.USER_ZPL :=\r\n"
              "  NVL(PCKLOGPARAM.GETUSER, USER); END;");
}

TEST(ImportLogRepair, EndsOnlyWhereTheOutermostBlockCloses)
{
    // The inner END; of T1 must not finish the statement, so open BEGINs have to be counted. T2
    // opens and closes its block on one line.
    const QStringList log = {"CREATE TRIGGER T1 BEFORE INSERT ON A FOR EACH ROW", "BEGIN", "  BEGIN NULL;",
                             "  END;", "END;", "CREATE TRIGGER T2 AFTER DELETE ON B", "BEGIN NULL; END;",
                             "CREATE TRIGGER T3 BEFORE UPDATE ON C", "BEGIN"};
    const auto found = failedTriggers(log);
    ASSERT_EQ(found.size(), 2u) << "the unfinished third statement is left out";
    EXPECT_EQ(found[0].text, "CREATE TRIGGER T1 BEFORE INSERT ON A FOR EACH ROW\r\nBEGIN\r\n  BEGIN NULL;\r\n  END;\r\nEND;");
    EXPECT_EQ(found[1].text, "CREATE TRIGGER T2 AFTER DELETE ON B\r\nBEGIN NULL; END;");
}

TEST(ImportLogRepair, ALineIsWrappedFromSeventySevenCharacters)
{
    const QString start = QStringLiteral("CREATE TRIGGER T BEFORE INSERT ON A FOR EACH ROW BEGIN");
    // The two widths lie on either side of the limit: at 76 a line break stays between the
    // statements, at 77 the next line follows directly and loses its leading blank.
    for (const auto& [width, joined] : {std::pair{76, false}, std::pair{77, true}}) {
        const QStringList log = {start, lineOf(width, "NULL;"), " yNULL;", "END;"};
        const auto found = failedTriggers(log);
        ASSERT_EQ(found.size(), 1u) << width;
        EXPECT_EQ(found[0].text.contains("NULL;yNULL;"), joined) << found[0].text.toStdString();
    }
    // The END; line itself never joins the wrapped line before it.
    const auto ending = failedTriggers({start, lineOf(80, "x"), " END;"});
    ASSERT_EQ(ending.size(), 1u);
    EXPECT_TRUE(ending[0].text.endsWith("x\r\n END;")) << ending[0].text.toStdString();
}
