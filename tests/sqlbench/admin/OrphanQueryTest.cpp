// The orphan query of a disabled foreign key, for keys of one and several columns and a
// parent in another schema.
#include "OrphanQuery.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

TEST(OrphanQueryTest, PairsTheKeyColumnsWithTheParentsByPosition)
{
    struct Case
    {
        OrphanQuery::Key child;
        OrphanQuery::Key parent;
        QString query;
    };
    const Case cases[] = {
        {{"ZARN", "PO061SPG", {"SIFRA031"}},
         {"ZARN", "KR031ORG", {"SIFRA031"}},
         R"(select * from "ZARN"."PO061SPG" tbl  where tbl."SIFRA031" is not null and not exists   )"
         R"((select * from "ZARN"."KR031ORG" where "SIFRA031"=tbl."SIFRA031"))"},
        {{"ZARN", "CHILD", {"A", "B"}},
         {"VUZODI", "PARENT", {"X", "Y"}},
         R"(select * from "ZARN"."CHILD" tbl  where tbl."A" is not null and tbl."B" is not null and not )"
         R"(exists   (select * from "VUZODI"."PARENT" where "X"=tbl."A" and "Y"=tbl."B"))"},
        // Without the parent's columns there is nothing to ask.
        {{"ZARN", "CHILD", {"A", "B"}}, {"VUZODI", "PARENT", {"X"}}, QString()},
        {{"ZARN", "CHILD", {}}, {"VUZODI", "PARENT", {}}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrphanQuery::text(c.child, c.parent), c.query) << c.child.columns.join(',').toStdString();
}
