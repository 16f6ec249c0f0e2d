#include "WorkSheetHelp.h"

namespace WorkSheetHelp {

QString OptimizerHints()
{
    return QStringLiteral(
        "SQL OPTIMIZATION HINTS\n"
        "A hint is a comment right after the first word of the statement: /*+ HINT(...) */\n"
        "\n"
        "FULL(table)\n"
        "   Reads the whole table instead of going through an index.\n"
        "   select /*+ FULL(h) */ * from zarn.ka000hed h where sifra000 like 'Z%'\n"
        "\n"
        "INDEX(table index)\n"
        "   Reads the table through the named index.\n"
        "   select /*+ INDEX(h pk_ka000hed) */ * from zarn.ka000hed h where sifra000 = 'ZP1'\n"
        "\n"
        "INDEX_ASC(table index)\n"
        "   Goes through the index in ascending order of its keys.\n"
        "   select /*+ INDEX_ASC(h pk_ka000hed) */ sifra000 from zarn.ka000hed h where sifra000 > 'A'\n"
        "\n"
        "INDEX_COMBINE(table index1 index2)\n"
        "   Combines several bitmap indexes of the table.\n"
        "   select /*+ INDEX_COMBINE(s) */ * from zarn.kg000ss0 s where tip = 1 or stat = 'A'\n"
        "\n"
        "INDEX_DESC(table index)\n"
        "   Goes through the index in descending order of its keys, e.g. for the newest rows first.\n"
        "   select /*+ INDEX_DESC(h pk_ka000hed) */ sifra000 from zarn.ka000hed h where rownum < 10\n"
        "\n"
        "INDEX_FFS(table index)\n"
        "   Reads the whole index instead of the table (fast full scan) when the index holds every column "
        "needed.\n"
        "   select /*+ INDEX_FFS(h pk_ka000hed) */ count(sifra000) from zarn.ka000hed h\n"
        "\n"
        "ORDERED\n"
        "   Joins the tables in the order of the FROM clause.\n"
        "   select /*+ ORDERED */ h.sifra000, s.naziv from zarn.ka000hed h, zarn.kg000ss0 s where ...\n"
        "\n"
        "CACHE(table)\n"
        "   Keeps the blocks of a fully read table at the recently used end of the buffer cache (small "
        "lookup tables).\n"
        "   select /*+ FULL(p) CACHE(p) */ * from zarn.pr107par p\n"
        "\n"
        "NOCACHE(table)\n"
        "   Lets the blocks of a fully read table leave the buffer cache first (large tables read once).\n"
        "   select /*+ FULL(h) NOCACHE(h) */ * from zarn.ka000hed h\n");
}

QString SelectExamples()
{
    return QStringLiteral(
        "SELECT EXAMPLES\n"
        "\n"
        "Hierarchy: START WITH / CONNECT BY / LEVEL\n"
        "   select lpad(' ', 2 * (level - 1)) || ename name, level\n"
        "     from emp\n"
        "    start with mgr is null\n"
        "  connect by prior empno = mgr\n"
        "\n"
        "   Numbers 1 to 10:\n"
        "   select level from dual connect by level <= 10\n"
        "\n"
        "Groups: HAVING\n"
        "   select deptno, count(*), avg(sal)\n"
        "     from emp\n"
        "    group by deptno\n"
        "   having count(*) > 3\n"
        "\n"
        "Cartesian product (every row with every row: mind the size)\n"
        "   select e.ename, d.dname from emp e, dept d\n"
        "\n"
        "Outer join: the rows of DEPT without employees too\n"
        "   select d.dname, e.ename\n"
        "     from dept d, emp e\n"
        "    where d.deptno = e.deptno(+)\n"
        "\n"
        "   The same in the newer form:\n"
        "   select d.dname, e.ename from dept d left outer join emp e on d.deptno = e.deptno\n");
}

} // namespace WorkSheetHelp
