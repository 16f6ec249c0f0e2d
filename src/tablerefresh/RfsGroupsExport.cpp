// Family GRUPE: export of the listed groups with their activities, services, department
// and HC links, and for groups of the types H, L and T their HCs with the whole structure
// of child HCs, into the ten group files.
#include "GroupList.h"
#include "GroupTexts.h"
#include "LongTextList.h"
#include "TOracleQuery.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QCheckBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// One selected row: column name (upper case) -> its text, empty for NULL.
using Row = QHash<QString, QString>;
using Values = QList<std::pair<QString, QString>>;

// In these lists a name is at once a column of the query and a field of the file. write() asks the
// row for each of them, and a name the query does not return gives an empty field, so a new field
// needs both its column and its entry here.
const QStringList kGroupFields{"CODE_061", "DESC_061", "LEVEL231", "EMPTY061",
                               "TYPE_061", "STAT_061", "SIFRA038", "USER_ZPL"};
// INFO_060 is left out because it is a long text: PrepareActivity passes it separately after
// longText has decided what the field holds.
const QStringList kActivityFields{"CODE_060", "CODE_031", "SIFR1061", "TIP__060", "OPIS_060", "TIPIZ060",
                                  "DOD__060", "IZVID060", "TRAJ_060", "SOCT_060", "CASE_060", "SSIF_NE4",
                                  "PREV_060", "EXSTC060", "STAT_060", "TR_TP060", "TR_PA060", "TRTPR060",
                                  "TRTEX060", "TRTAD060", "TEZ__060", "TTER_060", "SIFR2060", "USER_ZPL"};
const QStringList kActivityServiceFields{"CODE_011", "KOL1_062", "STAT_062", "OBV__110",
                                         "DAY__231", "TYPE_231", "TYPES231", "USER_ZPL"};
const QStringList kDepartmentLinkFields{"CODE_031", "ORDR_061", "PERF_061", "LABG_061", "USER_ZPL"};
const QStringList kHcLinkFields{"ORDIN065", "CODE_055", "CARD_065", "USER_ZPL"};
// CODEN055 is the parent's code and CODE_055 the child's; the children query supplies both through
// its two joins.
const QStringList kChildLinkFields{"CODE_055", "CODEN055", "ORDIN055", "CARD_055", "USER_ZPL"};
// CODE_055 and INFO_055 are missing on purpose; PrepareHC adds them as extra values.
const QStringList kHcFields{"KONC_055", "STRU_055", "SIFRA000", "TYPE_055", "VALID055", "DESC_055",
                            "STAT_055", "CRIT_055", "COTX_055", "COTXD055", "COTXL055", "USER_ZPL"};
const QStringList kLabFields{
    "IZVID055", "SSIF_GP1", "REF__055", "REFMI055", "REFMA055",  "VRMIN055", "VRMAX055", "VRED_055",
    "TOL__055", "OPOZ_055", "PREV_055", "STIZP055", "STDEC055",  "RESUL055", "SIFRA031", "SIFRA",
    "INSTRU",   "INSTR",    "LAB",      "ULAB",     "TIP_IZPIS", "SK_IZPIS", "RSIFRA",   "PIKE",
    "RED",      "VKLOP",    "RMIMO055", "RMAMO055", "RMIZE055",  "RMAZE055", "SIFRA069", "USER_ZPL"};
const QStringList kHcServiceFields{"SIFRA062", "KOL1_062", "STAT_062", "USER_ZPL", "CODE_011"};

// The side-file keys of the family's long texts.
const QString kActivityInfoKey = QStringLiteral("INFO060");
// The key in the side file is this prefix followed by the code, so an HC with code X1 is stored
// under INFO055X1. PrepareGroups removes old entries by the same prefix.
const QString kHcInfoKey = QStringLiteral("INFO055");

// A number column of a row (its key).
std::int64_t numberOf(const Row& row, const char* column)
{
    // An empty or non-numeric text gives 0, so a NULL key reads as 0.
    return std::int64_t(row.value(QString::fromLatin1(column)).toLongLong());
}

bool takesHcs(const QString& groupType)
{
    return groupType == u"H" || groupType == u"L" || groupType == u"T";
}

// Holds the prepared queries and the sets of codes already written. The sets describe the content
// of the files, so one object belongs to one export into freshly opened files; reusing it for a
// second export would leave out records.
class GroupsExport
{
public:
    // Prepares the queries once, each with a single variable, because select() binds the first
    // variable and no other.
    explicit GroupsExport(TfmRFS& rfs) : rfs_(rfs)
    {
        prepare(groups_,
                {"select grp.*,to_char(grp.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka061grp grp",
                 // Whole items of the list: each code in it ends with ",".
                 " where code_061 is not null and instr(:kode,','||code_061||',')>0"},
                QStringLiteral("kode"), otString);
        // An activity can be linked to the group more than once; the grouped subquery yields its
        // number once. The outer join (+) keeps activities without a department, with an empty
        // CODE_031. The order by status matters because PrepareActivity writes just the first row
        // of a code.
        prepare(activities_,
                {"select ak.*,to_char(ak.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,odd.code_031 from "
                 "zarn.ka060ak0 ak,"
                 "zarn.kr031org odd",
                 "  where sifra060 in ",
                 "    ( select sifra060 from zarn.po061grp where sifra061=:grupa group by sifra060)",
                 "   and odd.sifra031(+)=ak.sifra031   order by ak.stat_060 desc"},
                QStringLiteral("grupa"), otInteger);
        // Reads the change time and user of the activity, not of the link row in po061grp.
        prepare(
            activityLinks_,
            {"select code_060,to_char(datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,user_zpl from zarn.ka060ak0 "
             "where sifra060 in ",
             "(select sifra060 from zarn.po061grp where sifra061=:grupa group by sifra060) "},
            QStringLiteral("grupa"), otInteger);
        // An inner join: a link whose department row does not exist is not exported.
        prepare(departmentLinks_,
                {"select po.ORDR_061, po.PERF_061, po. LABG_061,to_char(po.datumzpl,'DD.MM.YYYY HH24:MI:SS') "
                 "datzpl,po.user_zpl,odd.code_031",
                 "   from zarn.po061spg po,zarn.kr031org odd",
                 "       where po.sifra061=:grupa and odd.sifra031=po.sifra031"},
                QStringLiteral("grupa"), otInteger);
        // SIFRA055 is selected for the walk to the child HCs; it is not among kHcLinkFields,
        // because the file identifies an HC by its code.
        prepare(hcLinks_,
                {"select po.ORDIN065, po.CARD_065,po.SIFRA055,to_char(po.datumzpl,'DD.MM.YYYY HH24:MI:SS') "
                 "datzpl,po.user_zpl,hc.code_055",
                 "   from zarn.po065hc0 po,zarn.ka055hc0 hc",
                 "       where po.sifra061=:grupa and hc.sifra055=po.sifra055"},
                QStringLiteral("grupa"), otInteger);
        // The statement stays open after this list: the optional union goes inside the innermost
        // bracket, and the line that closes the brackets is added last.
        QStringList groupHcs{
            "select hc.*,to_char(hc.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka055hc0 hc",
            "  where sifra055 in (select sifra055 from",
            "      (select sifra055 from zarn.po065hc0 where sifra061=:grupa"};
        // With the box checked, the direct parents of the group's HCs are exported too, one level
        // up and no further. The same variable then occurs several times in the text, but it has
        // one name and is declared once. The box is read here, when the object is created.
        if (rfs.cbNadrejeniHC->isChecked())
            groupHcs << "       union"
                     << "       select sifna055 from zarn.po055shc where sifra055 in"
                     << "          (select sifra055 from zarn.po065hc0 where sifra061=:grupa)";
        groupHcs << "      ) vsiHc  group by sifra055) order by stat_055 desc";
        prepare(groupHcs_, groupHcs, QStringLiteral("grupa"), otInteger);
        prepare(activityServices_,
                {"select hc.*,to_char(hc.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,sto.code_011 from "
                 "zarn.ka062nhc hc,"
                 "zarn.ka011nhc sto",
                 "where sifra060=:AKTIVNOST and sto.sifra011=hc.sifra011 order by stat_062 desc"},
                QStringLiteral("AKTIVNOST"), otInteger);
        prepare(
            hcByNumber_,
            {"select hc.*,to_char(hc.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka055hc0 hc where "
             "hc.sifra055=:sifra055 order by stat_055 desc"},
            QStringLiteral("sifra055"), otInteger);
        prepare(
            labRow_,
            {"select lab.*,to_char(lab.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka055lab lab where "
             "sifra055=:sifra055"},
            QStringLiteral("sifra055"), otInteger);
        prepare(hcServices_,
                {"select ka062nhh.*,to_char(ka062nhh.datumzpl,'DD.MM.YYYY HH24:MI:SS') "
                 "datzpl,zarn.ka011nhc.code_011 "
                 "from zarn.ka062nhh ,zarn.ka011nhc ",
                 "  where sifra055=:sifra055 and ka011nhc.sifra011=ka062nhh.sifra011 order by stat_062 desc"},
                QStringLiteral("sifra055"), otInteger);
        // Several rows may share a code; PrepareHC takes the first in this order.
        prepare(hcNumberByCode_,
                {"select sifra055 from zarn.ka055hc0 where code_055=:code_055 order by stat_055 desc"},
                QStringLiteral("code_055"), otString);
        // hc1 is the child and hc2 the parent. The query is asked by the parent's number and
        // returns the child's number as SIFRA055, with which the walk goes one level deeper.
        prepare(children_,
                {"select to_char(po.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,po.user_zpl, "
                 "po.sifra055,po.ordin055,card_055,hc1.code_055 code_055,hc2.code_055  coden055",
                 "from zarn.po055shc po, zarn.ka055hc0 hc1,zarn.ka055hc0 hc2", "where po.sifna055=:sifna055",
                 "and hc1.sifra055=po.sifra055 and hc2.sifra055=po.sifna055"},
                QStringLiteral("sifna055"), otInteger);
    }

    // Group by group: the group itself, its activities with their services, its links to
    // activities and departments, and for the HC types its HCs, HC links and the structure below
    // them. Links are written for each group, while the things they point to are written once for
    // the whole export.
    void PrepareGroups(const GroupList& list)
    {
        // The comma put in front makes the first code a whole item too. With codes "A1,B2," the
        // value is ",A1,B2,": group A1 is searched as ",A1," and found at position 1, while group
        // A is searched as ",A," and not found.
        for (const Row& group : select(groups_, u',' + list.codes)) {
            const QString code = group.value(QStringLiteral("CODE_061"));
            const std::int64_t number = numberOf(group, "SIFRA061");
            write(*rfs_.taDBF, group, kGroupFields);

            // A group the list names without an entry of its own takes all its activities
            // and no services.
            const tipGrupaStr* entry = list.entryOf(code);
            const bool allActivities = !entry || TakesAllActivities(*entry);
            const auto belongs = [&](const Row& activity) {
                // entry is used only when allActivities is false, and that cannot be the case for
                // a null entry.
                return allActivities ||
                       ListHoldsItem(entry->aktivnosti, activity.value(QStringLiteral("CODE_060")));
            };
            for (const Row& activity : select(activities_, number)) {
                if (!belongs(activity)) continue;
                // Writes nothing when an earlier group already brought this activity. The services
                // are still asked for, since the earlier group may have gone without them.
                PrepareActivity(activity);
                if (entry && entry->storitve) PrepareActivityServices(activity);
            }
            // A separate loop, because the link is written for each group that holds the activity,
            // even when the activity's own record was written earlier.
            for (const Row& activity : select(activityLinks_, number)) {
                if (!belongs(activity)) continue;
                // The link carries the activity's change time as the database gives it.
                write(*rfs_.taDBF2, activity, {"CODE_060", "USER_ZPL"},
                      {{"CODE_061", code}, {"DATUMZPL", activity.value(QStringLiteral("DATZPL"))}});
            }
            for (const Row& link : select(departmentLinks_, number))
                write(*rfs_.taDBF3, link, kDepartmentLinkFields, {{"CODE_061", code}});

            // Ends this group only; the loop goes on with the next one.
            if (!takesHcs(group.value(QStringLiteral("TYPE_061")))) continue;
            for (const Row& hc : select(groupHcs_, number))
                PrepareHC(hc, hc.value(QStringLiteral("CODE_055")));
            for (const Row& link : select(hcLinks_, number)) {
                write(*rfs_.taDBF4, link, kHcLinkFields, {{"CODE_061", code}});
                // Starts with the linked HC itself. It was usually written by the loop above, in
                // which case PrepareHC leaves it alone and only the levels below are added.
                PrepareChildHCs(numberOf(link, "SIFRA055"));
            }
        }
    }

    // One HC with its laboratory row and, when it has one, its services; an HC already
    // written is left alone.
    void PrepareHC(const Row& row, const QString& code)
    {
        // Marked before anything is written; the same HC is reached through several groups, links
        // and parents.
        if (hcs_.contains(code)) return;
        hcs_.insert(code);
        write(*rfs_.taDBF6, row, kHcFields,
              {{"CODE_055", code}, {"INFO_055", longText(*rfs_.taDBF6, "INFO_055", kHcInfoKey + code, row)}});
        // The number is looked up from the code, so the laboratory row and services belong to the
        // first row of that code, even if row is another one with the same code.
        const QList<Row> numbers = select(hcNumberByCode_, code);
        if (numbers.isEmpty()) return;
        const std::int64_t sifra055 = numberOf(numbers[0], "SIFRA055");
        const QList<Row> lab = select(labRow_, sifra055);
        // The services hang on the laboratory row: without one they are not exported either.
        if (lab.isEmpty()) return;
        write(*rfs_.taDBF8, lab[0], kLabFields, {{"CODE_055", code}});
        for (const Row& service : select(hcServices_, sifra055))
            write(*rfs_.taDBF9, service, kHcServiceFields, {{"CODE_055", code}});
    }

    void PrepareHCByNumber(std::int64_t number)
    {
        // A number without a row is passed over without an error.
        const QList<Row> hc = select(hcByNumber_, number);
        if (!hc.isEmpty()) PrepareHC(hc[0], hc[0].value(QStringLiteral("CODE_055")));
    }

    // The HC and, depth first, every parent-child link below it with its child HC. Each
    // link (parent code, child code) is followed once, so a cycle in the structure ends.
    void PrepareChildHCs(std::int64_t number)
    {
        // The starting HC has no link above it here, so it is written before the walk; the others
        // are written as children.
        PrepareHCByNumber(number);
        // One step of the path from the starting HC to the current one. The vector takes the place
        // of recursion, so a deep structure does not use up the call stack.
        struct Level
        {
            QList<Row> children;
            qsizetype next = 0;
        };
        std::vector<Level> levels;
        levels.push_back({select(children_, number)});
        while (!levels.empty()) {
            // This reference holds only until the next push_back, which may move the vector's
            // elements. That is why child is copied and level is not touched after the new level
            // is added.
            Level& level = levels.back();
            if (level.next == level.children.size()) {
                levels.pop_back();
                continue;
            }
            const Row child = level.children[level.next++];
            // The line break keeps the two codes apart: without it, parent A with child BC and
            // parent AB with child C would both give ABC.
            const QString link =
                child.value(QStringLiteral("CODEN055")) + u'\n' + child.value(QStringLiteral("CODE_055"));
            // The set lasts for the whole export, so a structure shared by two groups is walked
            // once. Example of a cycle, A holds B and B holds A: link A-B is written with B, then
            // link B-A, then the children of A are read again, A-B is already known and the walk
            // ends.
            if (childLinks_.contains(link)) continue;
            childLinks_.insert(link);
            write(*rfs_.taDBF5, child, kChildLinkFields);
            const std::int64_t childNumber = numberOf(child, "SIFRA055");
            PrepareHCByNumber(childNumber);
            levels.push_back({select(children_, childNumber)});
        }
    }

private:
    void prepare(TOracleQuery& query, const QStringList& lines, const QString& variable, TOracleType type)
    {
        query.SetSession(rfs_.osOracle);
        // The lines are joined with line breaks, so the end of one does not run into the start of
        // the next. The text passes through zamenjave before it reaches the query.
        query.SetSQLText(rfs_.zamenjave(lines.join(u'\n'), QStringLiteral("SQL")));
        query.DeclareVariable(variable, type);
    }

    // Every row the query selects for that value of its variable.
    static QList<Row> select(TOracleQuery& query, const ora::Value& value)
    {
        // Reads the whole result into memory and closes the query before returning.
        // PrepareChildHCs depends on this: it runs children_ again while the rows of the upper
        // levels are still being worked through.
        query.SetVariable(query.VariableName(0), value);
        query.Execute();
        QList<Row> rows;
        for (; !query.Eof(); query.Next()) {
            Row row;
            // Keys are put in upper case, so the lists above match however the statement spells
            // the column. If two columns have the same name, the later one replaces the earlier.
            for (int i = 0; i < query.FieldCount(); ++i)
                row.insert(query.FieldName(i).toUpper(), query.FieldAsString(i));
            rows << row;
        }
        query.Close();
        return rows;
    }

    // One record: POPRAVI blank, the row's columns of the fields' names, the row's change
    // time in the files' date form, then the values given.
    static void write(TXBase& file, const Row& row, const QStringList& fields, const Values& values = {})
    {
        file.Insert();
        try {
            file.PutFieldByName(QStringLiteral("POPRAVI"), QString());
            for (const QString& field : fields)
                file.PutFieldByName(field, row.value(field));
            // DATZPL is the text form each exporting query must select, except hcNumberByCode_,
            // whose rows are never written.
            file.PutFieldByName(QStringLiteral("DATUMZPL"),
                                DateToDBFText(row.value(QStringLiteral("DATZPL"))));
            // Written last, so a given value replaces what was set before. The activity links use
            // this: DATUMZPL is first set in the files' form and then overwritten with the
            // database's text.
            for (const auto& [field, value] : values)
                file.PutFieldByName(field, value);
        } catch (...) {
            // A value its field refuses (a number too wide) leaves no half record behind.
            file.SetDeleted(true);
            file.DBFPack();
            throw;
        }
        file.Post();
    }

    // A long text as its field holds it: the text itself or the side file's marker.
    QString longText(TXBase& file, const char* field, const QString& key, const Row& row)
    {
        const QString name = QString::fromLatin1(field);
        QString text;
        // text is filled by the call. The type of the target field is passed along with the key
        // and the content, so the field must exist in the open file.
        rfs_.ShraniLongText(key, row.value(name), text, TfmRFS::GetDBFFieldType(file, name));
        return text;
    }

    void PrepareActivity(const Row& activity)
    {
        const QString code = activity.value(QStringLiteral("CODE_060"));
        if (activitiesWritten_.contains(code)) return;
        activitiesWritten_.insert(code);
        // longText runs before write() inserts the record, so a failure there happens before a
        // record has been started.
        write(*rfs_.taDBF1, activity, kActivityFields,
              {{"INFO_060", longText(*rfs_.taDBF1, "INFO_060", kActivityInfoKey + code, activity)}});
    }

    // Each service of the activity once, also when a group that asks for them comes after
    // one that shares the activity without them.
    void PrepareActivityServices(const Row& activity)
    {
        const QString code = activity.value(QStringLiteral("CODE_060"));
        for (const Row& service : select(activityServices_, numberOf(activity, "SIFRA060"))) {
            // The set holds pairs, not activities: service S1 can be written under activity A and
            // again under activity B, but not twice under A.
            const QString pair = code + u'\n' + service.value(QStringLiteral("CODE_011"));
            if (activityServicesWritten_.contains(pair)) continue;
            activityServicesWritten_.insert(pair);
            write(*rfs_.taDBF7, service, kActivityServiceFields, {{"CODE_060", code}});
        }
    }

    // Not owned. The form supplies the session, the open files and the state of the check box, and
    // must outlive this object.
    TfmRFS& rfs_;
    TOracleQuery groups_;
    TOracleQuery activities_;
    TOracleQuery activityLinks_;
    TOracleQuery departmentLinks_;
    TOracleQuery hcLinks_;
    TOracleQuery groupHcs_;
    TOracleQuery activityServices_;
    TOracleQuery hcByNumber_;
    TOracleQuery labRow_;
    TOracleQuery hcServices_;
    TOracleQuery hcNumberByCode_;
    TOracleQuery children_;
    // What the files hold already, by code: each record is written once.
    QSet<QString> activitiesWritten_;
    QSet<QString> activityServicesWritten_;
    // Filled by PrepareHC alone, whichever way the HC was reached: from a group, as the start of a
    // walk or as a child.
    QSet<QString> hcs_;
    // Holds parent code, line break, child code, as PrepareChildHCs builds it.
    QSet<QString> childLinks_;
};

} // namespace

// The list is read first, then the files are opened, old long texts dropped, the records written,
// and the side file saved last. The markers in the records and the texts in the side file belong
// together, so both must come from the same run.
void TfmRFS::PrepareGroups()
{
    const GroupList list = ReadGroupList(meGrupInit->toPlainText());
    btPripravaGrupe->setEnabled(false);
    // Set up before the files are opened, so an exception at any later point still closes them and
    // gives the button back.
    const auto closeAll = qScopeGuard([this] {
        btPripravaGrupe->setEnabled(true);
        CloseGroupDBFs();
    });
    OpenGroupDBFs(true);
    // The side file keeps the long texts of the other families; those of earlier group
    // exports go, so that it holds the groups' texts of this export only.
    GetFileStringList().removeKeysStartingWith(kActivityInfoKey);
    GetFileStringList().removeKeysStartingWith(kHcInfoKey);

    GroupsExport(*this).PrepareGroups(list);
    // Closes the group files before the side file is saved; the guard then calls this once more on
    // the way out.
    CloseGroupDBFs();
    // When saving fails the success message is not shown. The closed group files stay as they were
    // written.
    if (!SaveFileStringList()) return;
    if (!p_autoPrepare) infoMessage(QStringLiteral("PRIPRAVA GRUP NAREJENA!"));
}
