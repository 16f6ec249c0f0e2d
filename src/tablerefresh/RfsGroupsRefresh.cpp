// Family GRUPE (groups, activities, HCs and their links), import: the ten group files in
// a fixed order, codes turned back into ZARN numbers, every written row committed on its
// own; then the deletion of links the files no longer hold, the run history and a
// summary for the memo, "napGrupe.txt" and the program log.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FamilyImportRun.h"
#include "GroupTexts.h"
#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// When an existing row is overwritten by its record.
enum class UpdateRule
{
    // With a row of 08:00 and a record of 07:00 this rule leaves the row alone, while Differs
    // overwrites it with the older record.
    Newer,              // the record's date is later
    Differs,            // the dates differ
    DiffersOrOtherUser, // the dates differ, or the user does
    Always,
    // An existing row is left as it is, and prepareStatements builds no update for the pass.
    None,
};

// A code of the record turned into a ZARN number; no row, or 0, is "not found".
struct Lookup
{
    QString codeField; // the record's field that holds the code
    QString number;    // the column the number is written to
    QString sql;       // one column, the code bound as `variable`
    // The name without the colon; it must be the one used in sql.
    QString variable;
    QString message; // put before the code that is not found
    // With true, an empty code writes NULL and is no error. A code that is filled but unknown is
    // still reported.
    bool emptyIsNull = false;
};

const QString kGroupSql = QStringLiteral("select sifra061 from zarn.ka061grp where code_061=:code_061");
const QString kActivitySql = QStringLiteral("select sifra060 from zarn.ka060ak0 where code_060=:code_060");
const QString kHcSql = QStringLiteral("select sifra055 from zarn.ka055hc0 where code_055=:code_055");

const Lookup kGroup{"CODE_061", "SIFRA061", kGroupSql, "code_061", "Ni grupe "};
const Lookup kActivity{"CODE_060", "SIFRA060", kActivitySql, "code_060", "Ni aktivnosti "};
// Differs from the next one in two ways: the department must have stat_031 equal to 1, and an
// activity may have no department at all.
const Lookup kActivityDepartment{"CODE_031", "SIFRA031",
                                 "select sifra031 from zarn.kr031org where code_031=:code_031 and stat_031='1'",
                                 "code_031", "Ni oddelka ", true};
const Lookup kLinkDepartment{"CODE_031", "SIFRA031", "select sifra031 from zarn.kr031org where code_031=:code_031",
                             "code_031", "Ni oddelka "};
const Lookup kLinkHc{"CODE_055", "SIFRA055", kHcSql, "code_055", "Ni HC-ja "};
// The same query as for the child, but fed from CODEN055 and written to SIFNA055, so one record of
// the structure resolves both its ends.
const Lookup kParentHc{"CODEN055", "SIFNA055", kHcSql, "code_055", "Ni HC-ja "};
const Lookup kHc{"CODE_055", "SIFRA055", kHcSql, "code_055", "Ni HCja "};
const Lookup kService{"CODE_011", "SIFRA011", "select sifra011 from zarn.ka011nhc where code_011=:code_011",
                      "code_011", "Ni storitve "};

// A text kept in the long-text side file under its prefix and the row's code.
struct LongText
{
    // Empty when the table has no long text; restoreLongText then succeeds at once.
    QString field;
    QString keyPrefix;
    QString codeField;
};

using Counter = QLineEdit* TfmRFS::*;

// Describes one table completely, so that GroupsRefresh can build its statements and handle its
// records without code for that table. The passes are initialised by position: a member added or
// moved here has to be added or moved in each of them.
struct GroupPass
{
    QString table; // also the name of its sequence
    QString label; // before an error message of its rows
    QString summaryLabel;
    // A pointer to a member, not a table: the list of passes is static and the table is taken from
    // the form that runs the import.
    TXBase* TfmRFS::*file;
    QString requiredCode; // records without it are passed over
    QList<Lookup> lookups;
    QStringList existingBy; // columns that find the existing row (numbers, else the record's text)
    QString order;          // the first existing row in this order counts
    QString newKey;         // the column a new row's key goes to; empty: the lookups give it
    UpdateRule rule;
    // Finds the row in the update. Its value is read from the existing row, so it must be a column
    // of the table, and prepare() declares it as an integer.
    QString updateKey;
    // Switched off around the pass when the form asks for it; empty means the pass has no trigger
    // to switch.
    QString trigger;
    QStringList written; // inserted and updated
    // Columns that are set once, mostly the ends of a link. They identify the row, so an update
    // has no reason to touch them.
    QStringList insertOnly;
    // Numbers that come from the record. The columns filled by lookups and the updateKey need no
    // entry, since prepare() recognises them as integers itself.
    QStringList integers;
    QStringList floats;
    QStringList nulls; // always written as NULL
    LongText longText;
    Counter all;
    Counter inserted;
    Counter updated;
    Counter errors;
};

// The order is part of the logic, because codes are resolved against the database. Groups and
// activities precede their links, and KA055HC0 precedes PO065HC0, PO055SHC, KA055LAB and KA062NHH,
// which look up HCs. kSummaryOrder and kConnectionTestPass refer to passes by index, so inserting
// a pass means adjusting both.
const QList<GroupPass>& groupPasses()
{
    static const QList<GroupPass> passes{
        {"KA061GRP", "GRUPE", "GRUPE      ", &TfmRFS::taDBF, "CODE_061", {}, {"CODE_061"}, "stat_061 desc", "SIFRA061",
         UpdateRule::Newer, "SIFRA061", "BTKA061GRP",
         {"DESC_061", "LEVEL231", "CODE_061", "EMPTY061", "TYPE_061", "STAT_061", "SIFRA038", "DATUMZPL", "USER_ZPL"},
         {}, {"SIFRA038"}, {}, {}, {}, &TfmRFS::edGrupeVseh, &TfmRFS::edGrupeNovih, &TfmRFS::edGrupePopr,
         &TfmRFS::edGrupeNap},
        {"KA060AK0", "AKTIVNOSTI", "AKTIVNOSTI ", &TfmRFS::taDBF1, {}, {kActivityDepartment}, {"CODE_060"},
         "stat_060 desc", "SIFRA060", UpdateRule::Newer, "SIFRA060", "BTKA060AK0",
         {"TIP__060", "SIFR1061", "OPIS_060", "TIPIZ060", "DOD__060", "IZVID060", "TRAJ_060", "SOCT_060", "CASE_060",
          "SSIF_NE4", "PREV_060", "SIFRA031", "EXSTC060", "STAT_060", "TR_TP060", "TR_PA060", "TRTPR060", "TRTEX060",
          "TRTAD060", "TEZ__060", "TTER_060", "INFO_060", "SIFR2060", "DATUMZPL", "USER_ZPL"},
         {"CODE_060"}, {"TRAJ_060", "TR_TP060", "TR_PA060", "TRTPR060", "TRTEX060", "TRTAD060", "TEZ__060"}, {}, {},
         {"INFO_060", "INFO060", "CODE_060"}, &TfmRFS::edAktVseh, &TfmRFS::edAktNovih, &TfmRFS::edAktPopr,
         &TfmRFS::edAktNap},
        {"PO061GRP", "PO061GRP", "PO061GRP ", &TfmRFS::taDBF2, {}, {kActivity, kGroup}, {"SIFRA061", "SIFRA060"}, {},
         "IDPO_061", UpdateRule::None, {}, {}, {}, {"SIFRA061", "SIFRA060", "DATUMZPL", "USER_ZPL"}, {}, {}, {}, {},
         &TfmRFS::ed061Vseh, &TfmRFS::ed061Novih, &TfmRFS::ed061Popr, &TfmRFS::ed061Nap},
        {"PO061SPG", "PO061SPG", "PO061SPG ", &TfmRFS::taDBF3, {}, {kLinkDepartment, kGroup}, {"SIFRA061", "SIFRA031"},
         {}, "IDPO_061", UpdateRule::Newer, "IDPO_061", "BTPO061SPG",
         {"ORDR_061", "PERF_061", "LABG_061", "DATUMZPL", "USER_ZPL"}, {"SIFRA061", "SIFRA031"}, {}, {}, {}, {},
         &TfmRFS::ed061SVseh, &TfmRFS::ed061SNovih, &TfmRFS::ed061SPopr, &TfmRFS::ed061SNap},
        {"KA055HC0", "KA055HC0", "HC-ji      \t", &TfmRFS::taDBF6, {}, {}, {"CODE_055"}, "stat_055 desc", "SIFRA055",
         UpdateRule::Always, "SIFRA055", "BTKA055HC0",
         {"KONC_055", "STRU_055", "DATUMZPL", "USER_ZPL", "SIFRA000", "TYPE_055", "VALID055", "DESC_055", "STAT_055",
          "CODE_055", "INFO_055", "CRIT_055", "COTX_055", "COTXD055", "COTXL055"},
         {}, {"COTXL055"}, {}, {}, {"INFO_055", "INFO055", "CODE_055"}, &TfmRFS::ed055KVseh, &TfmRFS::ed055KNovih,
         &TfmRFS::ed055KPopr, &TfmRFS::ed055KNap},
        {"PO065HC0", "PO065HC0", "PO065HC0 ", &TfmRFS::taDBF4, {}, {kLinkHc, kGroup}, {"SIFRA061", "SIFRA055"}, {},
         "IDPO_065", UpdateRule::Newer, "IDPO_065", "BTPO065HC0", {"ORDIN065", "CARD_065", "DATUMZPL", "USER_ZPL"},
         {"SIFRA055", "SIFRA061"}, {}, {}, {}, {}, &TfmRFS::ed065Vseh, &TfmRFS::ed065Novih, &TfmRFS::ed065Popr,
         &TfmRFS::ed065Nap},
        {"PO055SHC", "PO055SHC", "PO055SHC ", &TfmRFS::taDBF5, {}, {kLinkHc, kParentHc}, {"SIFRA055", "SIFNA055"}, {},
         "IDPO_055", UpdateRule::Newer, "IDPO_055", "BT055SHC", {"ORDIN055", "CARD_055", "DATUMZPL", "USER_ZPL"},
         {"SIFNA055", "SIFRA055"}, {}, {}, {}, {}, &TfmRFS::ed055SVseh, &TfmRFS::ed055SNovih, &TfmRFS::ed055SPopr,
         &TfmRFS::ed055SNap},
        {"KA062NHC", "KA062NHC", "KA062NHC ", &TfmRFS::taDBF7, {}, {kActivity, kService}, {"SIFRA060", "SIFRA011"}, {},
         "SIFRA062", UpdateRule::Newer, "SIFRA062", "BTKA062NHC",
         {"KOL1_062", "STAT_062", "OBV__110", "DAY__231", "TYPE_231", "TYPES231", "DATUMZPL", "USER_ZPL"},
         {"SIFRA060", "SIFRA011"}, {"KOL1_062"}, {}, {}, {}, &TfmRFS::ed062Vseh, &TfmRFS::ed062Novih,
         &TfmRFS::ed062Popr, &TfmRFS::ed062Nap},
        {"KA055LAB", "KA055LAB", "KA055LAB ", &TfmRFS::taDBF8, {}, {kHc}, {"SIFRA055"}, {}, {}, UpdateRule::Differs,
         "SIFRA055", "BTKA055LAB",
         {"IZVID055", "SSIF_GP1", "REF__055", "REFMI055", "REFMA055", "VRMIN055", "VRMAX055", "VRED_055", "TOL__055",
          "OPOZ_055", "PREV_055", "STIZP055", "STDEC055", "RESUL055", "SIFRA", "INSTR", "INSTRU", "LAB", "ULAB",
          "TIP_IZPIS", "SK_IZPIS", "RSIFRA", "PIKE", "RED", "VKLOP", "RMIMO055", "RMAMO055", "RMIZE055", "RMAZE055",
          "SIFRA069", "DATUMZPL", "USER_ZPL"},
         {"SIFRA055"}, {"STDEC055"},
         {"REFMI055", "REFMA055", "VRMIN055", "VRMAX055", "TOL__055", "OPOZ_055", "SIFRA", "INSTR", "INSTRU", "LAB",
          "ULAB", "TIP_IZPIS", "SK_IZPIS", "PIKE", "RED", "VKLOP", "RMIMO055", "RMAMO055", "RMIZE055", "RMAZE055"},
         {"SIFRA069"}, {}, &TfmRFS::edLabVseh, &TfmRFS::edLabNovih, &TfmRFS::edLabPopr, &TfmRFS::edLabNap},
        {"KA062NHH", "KA062NHH", "KA062NHH ", &TfmRFS::taDBF9, {}, {kHc, kService}, {"SIFRA055", "SIFRA011"}, {},
         "SIFRA062", UpdateRule::DiffersOrOtherUser, "SIFRA062", "BTKA062NHH",
         {"KOL1_062", "STAT_062", "DATUMZPL", "USER_ZPL"}, {"SIFRA055", "SIFRA011"}, {}, {"KOL1_062"}, {}, {},
         &TfmRFS::edNhhVseh, &TfmRFS::edNhhNovih, &TfmRFS::edNhhPopr, &TfmRFS::edNhhNap},
    };
    return passes;
}

// The passes in the order of the summary's lines.
constexpr int kSummaryOrder[] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9};
// The pass before which the session is tested.
constexpr int kConnectionTestPass = 1;

// The quotes are part of the value, as it is pasted into the SQL. The same mask serves to_char and
// to_date, so the text bound to :DATUMZPL must have this form.
const QString kDateMask = QStringLiteral("'DD.MM.YYYY HH24:MI:SS'");

bool updateWanted(UpdateRule rule, const QString& rowDate, const QString& fileDate, const QString& rowUser,
                  const QString& fileUser)
{
    // Both dates are brought to one sortable form first, so the two rules that test for a
    // difference compare times and not ways of writing them.
    const QString row = DateToSortableText(rowDate);
    const QString file = DateToSortableText(fileDate);
    switch (rule) {
    case UpdateRule::Newer: return IsNewerFileDate(rowDate, fileDate);
    case UpdateRule::Differs: return row != file;
    case UpdateRule::DiffersOrOtherUser: return row != file || rowUser != fileUser;
    case UpdateRule::Always: return true;
    case UpdateRule::None: return false;
    }
    return false;
}

// The run over the ten group files.
class GroupsRefresh
{
public:
    // Neither the form nor the log is owned; both must outlive the run.
    GroupsRefresh(TfmRFS& rfs, QPlainTextEdit* log) : rfs_(rfs), log_(log) {}

    void runPass(const GroupPass& pass);
    // Covers all passes so far, whereas errors_ starts again with each pass.
    bool anyErrors() const { return anyErrors_; }

private:
    // Lives for one pass. update stays unprepared when the rule is None.
    struct Statements
    {
        // In the order of pass.lookups; processRecord pairs the two lists by index.
        std::vector<std::unique_ptr<TOracleQuery>> lookups;
        TOracleQuery existing;
        TOracleQuery insert;
        TOracleQuery update;
    };

    void prepare(TOracleQuery& query, const QString& sql, const QStringList& variables, const GroupPass& pass) const;
    void prepareStatements(const GroupPass& pass, Statements& statements) const;
    void processRecord(const GroupPass& pass, Statements& statements, TXBase* file);
    // False when the record's long text is marked as kept in the side file but is not there.
    bool restoreLongText(const GroupPass& pass, TXBase* file);
    void bind(TOracleQuery& query, const QStringList& columns, const GroupPass& pass, TXBase* file) const;
    void countError(const GroupPass& pass, const QStringList& messages);
    QLineEdit* counter(Counter field) const { return rfs_.*field; }

    TfmRFS& rfs_;
    QPlainTextEdit* log_;
    // Not reset between passes: once a pass has stopped because of it, the following passes still
    // prepare and clean up but read no record.
    bool goOn_ = true;
    bool anyErrors_ = false;
    // Errors of the current pass, handed to ExecuteTransferRow and replaced by what it returns.
    int errors_ = 0;
    // For the current record: column to number, or to NULL for an empty code that is allowed.
    // bind() looks here before it looks in the file.
    QHash<QString, ora::Value> numbers_;
    // The current record's full text, put in place of what its field holds, which may be just a
    // marker.
    QString longText_;
};

// Sorts the variables into text, integer and float by what the pass says of the column. DATUMZPL
// counts as text, because to_date in the statement does the conversion.
void GroupsRefresh::prepare(TOracleQuery& query, const QString& sql, const QStringList& variables,
                            const GroupPass& pass) const
{
    QStringList texts;
    QStringList integers;
    for (const QString& variable : variables) {
        if (pass.floats.contains(variable)) continue;
        // Example from PO061SPG: SIFRA061 and SIFRA031 are integers because lookups fill them,
        // IDPO_061 because it is the updateKey, and ORDR_061 falls through to text.
        const bool integer = pass.integers.contains(variable) || variable == pass.updateKey ||
                             std::any_of(pass.lookups.cbegin(), pass.lookups.cend(),
                                         [&](const Lookup& lookup) { return lookup.number == variable; });
        (integer ? integers : texts) << variable;
    }
    rfs_.PrepareTransferStatement(query, {sql}, texts, integers);
    // Floats are declared separately, after the statement is set, because the call above takes
    // only texts and integers.
    for (const QString& variable : variables)
        if (pass.floats.contains(variable)) query.DeclareVariable(variable, otFloat);
}

void GroupsRefresh::prepareStatements(const GroupPass& pass, Statements& statements) const
{
    for (const Lookup& lookup : pass.lookups) {
        statements.lookups.push_back(std::make_unique<TOracleQuery>());
        rfs_.PrepareTransferStatement(*statements.lookups.back(), {lookup.sql}, {lookup.variable});
    }

    const QString table = QStringLiteral("zarn.") + pass.table.toLower();
    QStringList conditions;
    // For PO061SPG this gives "sifra061=:SIFRA061 and sifra031=:SIFRA031".
    for (const QString& column : pass.existingBy) conditions << column.toLower() + QStringLiteral("=:") + column;
    QString existing = QStringLiteral("select t.*,to_char(t.datumzpl,") + kDateMask + QStringLiteral(") datzpl from ") +
                       table + QStringLiteral(" t where ") + conditions.join(QStringLiteral(" and "));
    // Matters where a code can occur more than once: only the first row returned is compared and
    // updated.
    if (!pass.order.isEmpty()) existing += QStringLiteral(" order by ") + pass.order;
    prepare(statements.existing, existing, pass.existingBy, pass);

    // The right-hand side for a column, shared by insert and update: the literal NULL, the
    // converted date, or simply the variable of the same name.
    const auto valueOf = [&pass](const QString& column) {
        if (pass.nulls.contains(column)) return QStringLiteral("NULL");
        if (column == u"DATUMZPL") return QStringLiteral("to_date(:DATUMZPL,") + kDateMask + u')';
        return u':' + column;
    };
    // A column written as the literal NULL has no variable in the text, so it must not be
    // declared; bind() passes over the same columns.
    const auto bound = [&pass](const QStringList& columns) {
        QStringList variables;
        for (const QString& column : columns)
            if (!pass.nulls.contains(column)) variables << column;
        return variables;
    };

    const QStringList inserted = pass.written + pass.insertOnly;
    QStringList columns;
    QStringList values;
    // KA055LAB has no key of its own: its row is identified by SIFRA055, which the lookup supplies
    // and insertOnly writes. The other tables take a new number from their sequence.
    if (!pass.newKey.isEmpty()) {
        columns << pass.newKey;
        values << QStringLiteral("zarn.getSequence('") + pass.table + QStringLiteral("')");
    }
    for (const QString& column : inserted) {
        columns << column;
        values << valueOf(column);
    }
    prepare(statements.insert,
            QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(u',') +
                QStringLiteral(") values (") + values.join(u',') + u')',
            bound(inserted), pass);

    // update is then never executed either, because updateWanted answers false for this rule and
    // processRecord returns before using it.
    if (pass.rule == UpdateRule::None) return;
    QStringList assignments;
    for (const QString& column : pass.written) assignments << column + u'=' + valueOf(column);
    prepare(statements.update,
            QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments.join(u',') +
                QStringLiteral(" where ") + pass.updateKey + QStringLiteral("=:") + pass.updateKey,
            bound(pass.written) << pass.updateKey, pass);
}

// Clears the pass's counters, builds its statements, switches off its trigger if required and
// hands the records one by one to processRecord. Row errors are counted and the pass goes on; an
// exception ends it, and with it the whole run.
void GroupsRefresh::runPass(const GroupPass& pass)
{
    TXBase* file = rfs_.*pass.file;
    for (Counter field : {pass.all, pass.inserted, pass.updated, pass.errors}) counter(field)->clear();
    errors_ = 0;
    Statements statements;
    prepareStatements(pass, statements);

    const QString trigger = QStringLiteral("ALTER TRIGGER ZARN.") + pass.trigger;
    // A trigger that is off already stays off after the pass.
    const bool switchedOff = rfs_.currTrigers && !pass.trigger.isEmpty() &&
                             rfs_.triggerIsOn(rfs_.currUserAsZarn, pass.trigger) &&
                             rfs_.ExecuteTriggerStatement(trigger + QStringLiteral(" DISABLE"));
    // The file is closed and the trigger switched on again however the pass ends.
    const auto restore = qScopeGuard([&] {
        file->Close();
        if (switchedOff) rfs_.ExecuteTriggerStatement(trigger + QStringLiteral(" ENABLE"));
    });
    // Records are numbered from 1, and the error message below uses the same number.
    for (quint32 record = 1; record <= file->RecordCount() && goOn_; ++record) {
        file->GotoRecord(record);
        try {
            processRecord(pass, statements, file);
        } catch (const std::exception& error) {
            // Adds the place to errors that know only the field or the database message, for
            // example a number that bind() could not convert. The text begins with the label, the
            // file name and the record number.
            throw EZorvError(QStringLiteral("%1 (%2), zapis %3: %4")
                                 .arg(pass.label, QFileInfo(file->Filename()).fileName())
                                 .arg(record)
                                 .arg(QString::fromUtf8(error.what())));
        }
        QCoreApplication::processEvents();
    }
}

// Steps in a fixed order: turn codes into numbers, fetch the long text, look for the row, then
// insert, update or leave it. The first two can end the record with an error before a statement
// that writes has been touched.
void GroupsRefresh::processRecord(const GroupPass& pass, Statements& statements, TXBase* file)
{
    // Tested before counting, so a record without the required code appears in none of the four
    // counters.
    if (!pass.requiredCode.isEmpty() && dbfFieldText(file, pass.requiredCode).isEmpty()) return;
    FamilyImportRun::countUp(counter(pass.all));

    // Must be emptied for each record: bind() prefers these numbers to the file, so one left from
    // the record before would be written to the wrong row.
    numbers_.clear();
    // All codes are tried before giving up, so the log names each one that is missing from this
    // record.
    QStringList missing;
    for (qsizetype index = 0; index < pass.lookups.size(); ++index) {
        const Lookup& lookup = pass.lookups[index];
        const QString code = dbfFieldText(file, lookup.codeField);
        if (lookup.emptyIsNull && code.isEmpty()) {
            numbers_.insert(lookup.number, ora::Value());
            continue;
        }
        TOracleQuery& query = *statements.lookups[size_t(index)];
        query.SetVariable(lookup.variable, code);
        query.Execute();
        // No row and the number 0 are treated alike. The value is read before the query is closed.
        const std::int64_t number = query.Eof() ? 0 : query.FieldAsInteger(0);
        query.Close();
        if (number == 0)
            missing << lookup.message + code;
        else
            numbers_.insert(lookup.number, number);
    }
    // One error for the record, however many codes are missing.
    if (!missing.isEmpty()) {
        countError(pass, missing);
        return;
    }
    if (!restoreLongText(pass, file)) {
        countError(pass, {pass.label + QStringLiteral(":Dolgega besedila ") + pass.longText.keyPrefix +
                          dbfFieldText(file, pass.longText.codeField) + QStringLiteral(" ni v datoteki ZORVMEMO.txt.")});
        return;
    }

    TOracleQuery& existing = statements.existing;
    // Possible only after the lookups: most tables find their row by the numbers just resolved,
    // the others by the record's own code.
    bind(existing, pass.existingBy, pass, file);
    existing.Execute();
    if (existing.Eof()) {
        existing.Close();
        // Counted before the write, unlike an update, so a failed insert appears under new as well
        // as under errors.
        FamilyImportRun::countUp(counter(pass.inserted));
        bind(statements.insert, pass.written + pass.insertOnly, pass, file);
        errors_ = rfs_.ExecuteTransferRow(statements.insert, pass.label, errors_, log_, goOn_, counter(pass.errors));
        // Kept apart from errors_, which the next pass sets back to 0.
        anyErrors_ = anyErrors_ || errors_ > 0;
        return;
    }
    const bool wanted =
        updateWanted(pass.rule, queryFieldText(existing, QStringLiteral("DATZPL")), dbfFieldText(file, QStringLiteral("DATUMZPL")),
                     queryFieldText(existing, QStringLiteral("USER_ZPL")), dbfFieldText(file, QStringLiteral("USER_ZPL")));
    // Taken while the row is still open and kept as the database value, so it goes back into the
    // update without passing through text. Without an update it is not needed and stays empty.
    const ora::Value key = wanted ? existing.Field(pass.updateKey) : ora::Value();
    existing.Close();
    if (!wanted) return;
    bind(statements.update, pass.written, pass, file);
    statements.update.SetVariable(pass.updateKey, key);
    // The call reports failure only through the count it returns: with 3 errors before, a result
    // of 3 means the row was written and 4 that it was not.
    const int before = errors_;
    errors_ = rfs_.ExecuteTransferRow(statements.update, pass.label, errors_, log_, goOn_, counter(pass.errors));
    // A row that was not written is an error, never an update.
    if (errors_ == before)
        FamilyImportRun::countUp(counter(pass.updated));
    else
        anyErrors_ = true;
}

bool GroupsRefresh::restoreLongText(const GroupPass& pass, TXBase* file)
{
    if (pass.longText.field.isEmpty()) return true;
    // Fills longText_ from the field's own text or from the side file, under the prefix and code
    // with which the export stored it.
    return rfs_.PreberiLongText(pass.longText.keyPrefix + dbfFieldText(file, pass.longText.codeField),
                                dbfFieldText(file, pass.longText.field), longText_,
                                TfmRFS::GetDBFFieldType(*file, pass.longText.field));
}

// The value of a column is looked for in a fixed order: columns written as NULL are skipped, then
// come the numbers found by lookups, then the restored long text, and last the record's field of
// the same name.
void GroupsRefresh::bind(TOracleQuery& query, const QStringList& columns, const GroupPass& pass, TXBase* file) const
{
    for (const QString& column : columns) {
        if (pass.nulls.contains(column)) continue;
        // Has to come before the file is read. SIFRA031 of an activity, for example, is the number
        // found for CODE_031 and does not come from a field of that name.
        if (const auto number = numbers_.constFind(column); number != numbers_.cend()) {
            query.SetVariable(column, *number);
            continue;
        }
        const QString text = column == pass.longText.field ? longText_ : dbfFieldText(file, column);
        try {
            if (pass.integers.contains(column))
                TfmRFS::SetIntegerVariable(query, column, text);
            else if (pass.floats.contains(column))
                TfmRFS::SetFloatVariable(query, column, text);
            else
                query.SetVariable(column, text);
        } catch (const EZorvError& error) {
            // The pass names the file and the record.
            throw badFieldValue(column, error);
        }
    }
}

// For records given up before any write. Rows that fail in the database are counted by
// ExecuteTransferRow instead.
void GroupsRefresh::countError(const GroupPass& pass, const QStringList& messages)
{
    anyErrors_ = true;
    counter(pass.errors)->setText(QString::number(++errors_));
    for (const QString& message : messages) log_->appendPlainText(message);
}

// The counts of the page's edits, in the order of the summary.
QList<GroupPassCounts> passCounts(const TfmRFS& rfs)
{
    // The figures are read back from the page, so the edits must not be cleared between the last
    // pass and the summary. The empty edit of a pass that counted nothing converts to 0.
    QList<GroupPassCounts> counts;
    for (const int index : kSummaryOrder) {
        const GroupPass& pass = groupPasses()[index];
        // By position: label, all, new, updated, errors.
        counts.append({pass.summaryLabel, (rfs.*pass.all)->text().toInt(), (rfs.*pass.inserted)->text().toInt(),
                       (rfs.*pass.updated)->text().toInt(), (rfs.*pass.errors)->text().toInt()});
    }
    return counts;
}

} // namespace

// Opens the files, runs the passes in their order, deletes superfluous links, then records the
// outcome. Errors in rows and in the deletion still lead to the history entry and the summary; an
// exception from a pass skips both and leaves only the clean-up of the guard.
void TfmRFS::RefreshGroups(QPlainTextEdit* Log)
{
    // Turns to "D" when a code was not found, a row was not written or the deletion failed.
    // shranivZORVRFS stores it with the run, and an unattended run uses it to decide on failure.
    QString errorMark = QStringLiteral("N");
    uraStart();
    // A second start while the run processes window messages would share its files.
    btOsveziGrupe->setEnabled(false);
    const auto restore = qScopeGuard([this] {
        CloseGroupDBFs();
        btOsveziGrupe->setEnabled(true);
    });
    OpenGroupDBFs(false);
    Log->clear();
    // All passes are cleared before the first one starts, so figures of an earlier run do not
    // stand beside those of this one while it is under way.
    for (const GroupPass& pass : groupPasses())
        for (Counter field : {pass.all, pass.inserted, pass.updated, pass.errors}) (this->*field)->clear();

    // One object for all passes, because the wish to stop and the knowledge of any error have to
    // carry over from one pass to the next.
    GroupsRefresh run(*this, Log);
    for (qsizetype index = 0; index < groupPasses().size(); ++index) {
        if (index == kConnectionTestPass && !connected()) {
            if (pAutomatika)
                writeRunLog(QStringLiteral("NOT CONNECTED"));
            else
                Dialogs::showMessage(QStringLiteral("NOT CONNECTED"));
        }
        run.runPass(groupPasses()[index]);
    }
    // A code not found marks the run; so does any row not written.
    if (run.anyErrors()) errorMark = QStringLiteral("D");
    try {
        // Comes after the last pass, when the links from the files have been written. A failure
        // here is logged and marks the run but does not prevent the history entry and the summary.
        DeleteMissingGroupLinks();
    } catch (const std::exception& error) {
        errorMark = QStringLiteral("D");
        Log->appendPlainText(QStringLiteral("Brisanje povezav grup:") + QString::fromUtf8(error.what()));
    }
    shranivZORVRFS(QStringLiteral("GRUPE"), errorMark);
    FinishGroupImport(Log, passCounts(*this), QStringLiteral("GRUPE"), QStringLiteral("napGrupe.txt"));
    // Last on purpose: the message points to napGrupe.txt, which is handed to FinishGroupImport
    // just before. The path is built from the current directory, so it is complete for whoever
    // reads the outcome.
    if (pAutomatika && errorMark == u"D") {
        RunOutcome::fail(QStringLiteral("NAPAKA pri osveževanju GRUP: ") +
                         QDir::current().filePath(QStringLiteral("napGrupe.txt")));
    }
}
