// Family GRUPE023 (groups 023): import of the three groups-023 files. Groups are found by
// their codes, links by the codes of both ends; rows the database lacks are inserted,
// rows edited since the export are updated, each row in its own transaction.
#include "Dialogs.h"
#include "FamilyImportRun.h"
#include "GroupTexts.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <optional>

namespace {

// One table's pass: its counts and the page's edits that show them.
struct Pass
{
    // Kept beside the edits because the summary takes its figures from here; the edits only
    // display them.
    GroupPassCounts counts;
    QLineEdit* all;
    QLineEdit* inserted;
    QLineEdit* updated;
    QLineEdit* errors;

    void clear()
    {
        // A fresh GroupPassCounts keeps nothing but the label, so the counts start again while the
        // summary line keeps its name.
        counts = GroupPassCounts{counts.label};
        for (QLineEdit* edit : {all, inserted, updated, errors})
            edit->clear();
    }
    // The count is raised through the reference before it is shown, so the number and its edit
    // move in one step: a count of 4 becomes 5 and the edit reads 5.
    static void show(QLineEdit* edit, int& count) { edit->setText(QString::number(++count)); }
    void countRecord() { show(all, counts.all); }
    void countNew() { show(inserted, counts.inserted); }
    void countUpdated() { show(updated, counts.updated); }
    // Shows the count without raising it, unlike the three methods above, because the caller has
    // already added the error.
    void showErrors() { errors->setText(QString::number(counts.errors)); }
};

// The number of the row a code names; nothing when there is none.
std::optional<std::int64_t> lookUp(TOracleQuery& lookup, const QString& code)
{
    // The code goes to the query's first variable whatever its name, so a query handed to this
    // function must declare the code as its first variable.
    lookup.SetVariable(lookup.VariableName(0), code);
    lookup.Execute();
    // The key is copied out before Close. If several rows match, the first one counts; with no row
    // the optional stays empty, so a real key of 0 remains distinct from "not found".
    std::optional<std::int64_t> key;
    if (!lookup.Eof()) key = lookup.FieldAsInteger(0);
    lookup.Close();
    return key;
}

} // namespace

// Runs three passes over taDBF1, taDBF2 and taDBF3. Groups must come first: the link passes find
// both ends by asking the database for their codes, so a link to a group that is new in this
// import resolves only after that group's row is inserted.
void TfmRFS::RefreshGroups023(QPlainTextEdit* Log)
{
    // Set up before the files are opened, so they are closed also when opening fails or a pass
    // throws. On a normal run each table has already been closed at the end of its own pass.
    const auto closeAll = qScopeGuard([this] {
        for (TXBase* table : {taDBF1, taDBF2, taDBF3})
            table->Close();
    });
    OpenGroup023DBFs(false);
    // Handed to ExecuteTransferRow with each row. The group loop stops once it is false; the link
    // passes hand it on but do not test it.
    bool goOn = true;
    Log->clear();
    Pass groups{{QStringLiteral("KA023GRP      ")}, ed023Vseh, ed023Novih, ed023Popr, ed023Nap};
    Pass serviceLinks{{QStringLiteral("PO023GRP ")}, edPo023Vseh, edPo023Novih, edPo023Popr, edPo023Nap};
    Pass hcLinks{{QStringLiteral("PO011HC0 ")}, edPo011Vseh, edPo011Novih, edPo011Popr, edPo011Nap};
    for (Pass* pass : {&groups, &serviceLinks, &hcLinks})
        pass->clear();

    const auto text = [](TXBase* dbf, const QString& field) { return dbfFieldText(dbf, field); };
    // Each name serves twice, as the field of the DBF and as the variable of the statement, so
    // both must exist under that name. The order of the list does not matter: the insert below
    // declares STAT_023 before TYPE_023 and binds them the other way round.
    const auto bindTexts = [&text](TOracleQuery& query, TXBase* dbf, const QStringList& fields) {
        for (const QString& field : fields)
            query.SetVariable(field, text(dbf, field));
    };
    // A code that names nothing: an operator is told at once, an unattended run writes it
    // down and ends as failed.
    const auto reportMissing = [this, Log](const QString& message) {
        if (pAutomatika) {
            Log->appendPlainText(message);
            RunOutcome::fail(message);
        } else {
            Dialogs::showMessage(message);
        }
    };

    // Groups.
    TOracleQuery existingGroup;
    TOracleQuery groupInsert;
    TOracleQuery groupUpdate;
    // The change time is selected a second time as DATZPL with a fixed mask, so that the
    // comparison with the file's date does not depend on the session's date format.
    PrepareTransferStatement(
        existingGroup,
        {"select grp.*,to_char(grp.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka023grp "
         "grp where code_023=:code_023"},
        {"code_023"});
    // The key comes from the database sequence and the creation time and user from the server, so
    // a new group gets a number of this database and not one from the exporting side.
    PrepareTransferStatement(
        groupInsert,
        {"insert into zarn.ka023grp", " (SIFRA023, DESC_023, CODE_023, STAT_023, TYPE_023,DATUMCRE,USER_CRE)",
         "  values",
         " (zarn.getSequence('KA023GRP'),:DESC_023,:CODE_023,:STAT_023, :TYPE_023,sysdate,"
         "zarn.pckLogParam.getUser",
         ")"},
        {"DESC_023", "CODE_023", "STAT_023", "TYPE_023"});
    // DATUMZPL becomes the server's time, not the record's. A record of 09:00 updates a row of
    // 08:00; when the same file is read again later, the row carries the time of the first import
    // and is no longer the older one. CODE_023 is not written, since it is what found the row.
    PrepareTransferStatement(
        groupUpdate,
        {"update zarn.ka023grp set ", "  DESC_023=:DESC_023, TYPE_023=:TYPE_023, STAT_023=:STAT_023,",
         "  DATUMZPL=sysdate, USER_ZPL=zarn.pckLogParam.getUser ", " WHERE SIFRA023=:SIFRA023"},
        {"DESC_023", "TYPE_023", "STAT_023"}, {"SIFRA023"});
    for (taDBF1->GotoBOF(); goOn && !taDBF1->Eof(); taDBF1->GotoNext()) {
        groups.countRecord();
        existingGroup.SetVariable(QStringLiteral("code_023"), text(taDBF1, QStringLiteral("CODE_023")));
        existingGroup.Execute();
        // Stays null when the group exists and its record is not newer; such a record is counted
        // under "all" and writes nothing.
        TOracleQuery* statement = nullptr;
        QString label;
        if (existingGroup.Eof()) {
            // Counted before the write, so an insert that fails shows both as new and as an error.
            groups.countNew();
            bindTexts(groupInsert, taDBF1, {"DESC_023", "CODE_023", "TYPE_023", "STAT_023"});
            statement = &groupInsert;
            label = QStringLiteral("GRUPE");
        } else if (IsNewerFileDate(existingGroup.FieldAsString(QStringLiteral("DATZPL")),
                                   text(taDBF1, QStringLiteral("DATUMZPL")))) {
            groups.countUpdated();
            bindTexts(groupUpdate, taDBF1, {"DESC_023", "TYPE_023", "STAT_023"});
            // The row's own number, read while the query is still open, selects the row to update.
            groupUpdate.SetVariable(QStringLiteral("SIFRA023"),
                                    existingGroup.FieldAsInteger(QStringLiteral("SIFRA023")));
            statement = &groupUpdate;
            label = QStringLiteral("GRUPE023");
        }
        // Closed before the write: the number and the date needed from the row have been taken by
        // now, and the query is executed again for the next record.
        existingGroup.Close();
        if (statement)
            groups.counts.errors =
                ExecuteTransferRow(*statement, label, groups.counts.errors, Log, goOn, ed023Nap);
        // Lets the window repaint the counters between records; it also lets other events of the
        // form be handled in the middle of the run.
        QCoreApplication::processEvents();
    }
    taDBF1->Close();

    // The group lookup serves both link passes, while the other two are handed over as
    // LinkPass::lookup. Each declares a single text variable, which is what lookUp fills.
    TOracleQuery group;
    TOracleQuery hc;
    TOracleQuery service;
    PrepareTransferStatement(group, {"select sifra023 from zarn.ka023grp where code_023=:code_023"},
                             {"code_023"});
    PrepareTransferStatement(hc, {"select sifra055 from zarn.ka055hc0 where code_055=:code_055"},
                             {"code_055"});
    PrepareTransferStatement(service, {"select sifra011 from zarn.ka011nhc where code_011=:code_011"},
                             {"code_011"});

    // A link pass reads every record, whatever the operator answered before.
    struct LinkPass
    {
        // A reference, so the counts still rise although runLinkPass receives the description as
        // const, and the caller's Pass holds them for the summary.
        Pass& pass;
        TXBase* dbf;
        TOracleQuery& lookup; // of the code at the other end
        // The field of dbf with the code of the end that is not the group; the group's code is
        // read from CODE_023 in both passes.
        QString codeField;
        QString missingText;
        QString keyName; // that end's number in the statements
        bool activeOnly; // only links in use report a code that names nothing
        QString label;
        // The link table's own key: taken from a sequence by the insert, read from the existing
        // row and bound in the WHERE of the update.
        QString linkKey;
        QStringList texts; // bound for an insert
        // May be shorter than texts: a column such as USER_CRE is set when the link is created and
        // is left alone afterwards.
        QStringList updateTexts;
        QStringList integers; // bound for both
        // Read by position, 0, 1 and 2, so the order must be kept. Apart from the group's key, the
        // variables in each text must match keyName, linkKey, texts, updateTexts and integers.
        QStringList sql;      // existing link, insert, update
    };
    // For each record both codes are turned into numbers, the pair of numbers is looked for in the
    // link table, and the record ends as an insert, an update, no change or an error. The
    // statements are prepared once per pass and rebound for each record.
    const auto runLinkPass = [&](const LinkPass& link) {
        TOracleQuery existing;
        TOracleQuery insert;
        TOracleQuery update;
        PrepareTransferStatement(existing, {link.sql[0]}, {}, {"sifra023", link.keyName});
        PrepareTransferStatement(insert, {link.sql[1]}, link.texts,
                                 QStringList{"SIFRA023", link.keyName} + link.integers);
        PrepareTransferStatement(update, {link.sql[2]}, link.updateTexts,
                                 QStringList{link.linkKey} + link.integers);
        // Binds just the values that come from the record. The numbers of the two ends and the
        // link's own key are bound by the caller, because the file holds codes in their place.
        const auto bind = [&](TOracleQuery& statement, const QStringList& texts) {
            bindTexts(statement, link.dbf, texts);
            for (const QString& field : link.integers) {
                try {
                    SetIntegerVariable(statement, field, text(link.dbf, field));
                } catch (const EZorvError& error) {
                    // Names the table and field of the number that cannot be read. Nothing in this
                    // function catches it, so such a value ends the import and is not counted as a
                    // row error.
                    throw badDbfValue(link.dbf, field, error);
                }
            }
        };
        for (link.dbf->GotoBOF(); !link.dbf->Eof(); link.dbf->GotoNext()) {
            const QString groupCode = text(link.dbf, QStringLiteral("CODE_023"));
            const QString code = text(link.dbf, link.codeField);
            // Both ends are looked up before either is tested, so a record with two unknown codes
            // can report both.
            const std::optional<std::int64_t> groupKey = lookUp(group, groupCode);
            const std::optional<std::int64_t> key = lookUp(link.lookup, code);
            link.pass.countRecord();
            if (!groupKey || !key) {
                // Each link with an unknown end adds one error to the summary's count, even when
                // both ends are unknown. The edit and the messages follow only for links that
                // report; with activeOnly false the test ends early and STAT_011 is never read.
                ++link.pass.counts.errors;
                if (!link.activeOnly || text(link.dbf, QStringLiteral("STAT_011")) == u"1") {
                    link.pass.showErrors();
                    if (!key) reportMissing(link.missingText + code);
                    if (!groupKey) reportMissing(QStringLiteral("NAPAKA : NE OBSTAJA GRUPA ") + groupCode);
                }
            } else {
                // A link is identified by the numbers of its two ends, since its key in this
                // database is not known from the file.
                existing.SetVariable(QStringLiteral("sifra023"), *groupKey);
                existing.SetVariable(link.keyName, *key);
                existing.Execute();
                TOracleQuery* statement = nullptr;
                if (existing.Eof()) {
                    link.pass.countNew();
                    insert.SetVariable(QStringLiteral("SIFRA023"), *groupKey);
                    insert.SetVariable(link.keyName, *key);
                    bind(insert, link.texts);
                    statement = &insert;
                } else if (IsNewerFileDate(existing.FieldAsString(QStringLiteral("DATZPL")),
                                           text(link.dbf, QStringLiteral("DATUMZPL")))) {
                    link.pass.countUpdated();
                    bind(update, link.updateTexts);
                    // Must come before existing is closed, because the key is read from its
                    // current row.
                    update.SetVariable(link.linkKey, existing.FieldAsInteger(link.linkKey));
                    statement = &update;
                }
                existing.Close();
                if (statement)
                    link.pass.counts.errors = ExecuteTransferRow(
                        *statement, link.label, link.pass.counts.errors, Log, goOn, link.pass.errors);
            }
            QCoreApplication::processEvents();
        }
        link.dbf->Close();
    };
    // HC links: a missing HC or group is reported only for links with STAT_011 equal to 1.
    // ORDIN011 and CARD_011 are bound as integers, so text there that is no number ends the run
    // through badDbfValue.
    runLinkPass(
        {hcLinks,
         taDBF2,
         hc,
         QStringLiteral("CODE_055"),
         QStringLiteral("NAPAKA : NE OBSTAJA HC "),
         QStringLiteral("SIFRA055"),
         true,
         QStringLiteral("PO011HC0"),
         QStringLiteral("IDPO_011"),
         {"INF__011", "STAT_011"},
         {"INF__011", "STAT_011"},
         {"ORDIN011", "CARD_011"},
         {"select po.*,to_char(po.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl  from zarn.po011hc0 po "
          "where po.sifra023=:sifra023 and po.sifra055=:SIFRA055",
          "insert into zarn.po011hc0 (IDPO_011, SIFRA023, SIFRA055, ORDIN011, CARD_011, INF__011, STAT_011, "
          "DATUMCRE,USER_CRE)  values (zarn.getSequence('PO011HC0'),:SIFRA023,:SIFRA055,:ORDIN011,:CARD_011,"
          ":INF__011,:STAT_011,sysdate,zarn.pckLogParam.getUser)",
          "update zarn.po011hc0 set   ORDIN011=:ORDIN011, CARD_011=:CARD_011,INF__011=:INF__011,"
          "STAT_011=:STAT_011 WHERE IDPO_011=:IDPO_011"}});
    // Service links: each unknown code is reported whatever the link's state. USER_CRE is taken
    // from the file here, while groups and HC links get the current user; an update touches
    // STAT_023 alone.
    runLinkPass(
        {serviceLinks,
         taDBF3,
         service,
         QStringLiteral("CODE_011"),
         QStringLiteral("NAPAKA : NE OBSTAJA STORITEV "),
         QStringLiteral("SIFRA011"),
         false,
         QStringLiteral("PO023GRP"),
         QStringLiteral("IDPO_023"),
         {"STAT_023", "USER_CRE"},
         {"STAT_023"},
         {},
         {"select po.*,to_char(po.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl  from zarn.po023grp po "
          "where po.sifra023=:sifra023 and po.sifra011=:SIFRA011",
          "insert into zarn.po023grp (IDPO_023, SIFRA023, SIFRA011, STAT_023, DATUMCRE,USER_CRE)  values "
          "(zarn.getSequence('PO023GRP'),:SIFRA023,:SIFRA011,:STAT_023,sysdate,:USER_CRE)",
          "update zarn.po023grp set   STAT_023=:STAT_023 WHERE IDPO_023=:IDPO_023"}});

    // The written rows have their own transactions; this ends whatever the session still has open
    // after the last lookups.
    osOracle->Commit();
    // The summary lists service links before HC links, although the HC links were read first.
    FinishGroupImport(Log, {groups.counts, serviceLinks.counts, hcLinks.counts}, QStringLiteral("GRUPE023"),
                      QStringLiteral("napGrupe023.txt"));
}
