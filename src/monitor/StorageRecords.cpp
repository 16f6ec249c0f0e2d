/*
 * Turns the text of a storage page into the SQL statements that an Apply has to run, without
 * touching the database or the controls. Each planner copies the page, and for an existing object
 * blanks what equals the snapshot, so that in the copy an empty field mostly means "no clause". It
 * then refuses a page without the required names, builds the main CREATE or ALTER from the
 * remaining fields, and appends status changes as statements of their own. newTablespaceFile()
 * must run before tablespace() for a new tablespace, because its result is the DATAFILE clause
 * that tablespace() demands.
 */
#include "StorageRecords.h"

#include "DdlNames.h"
#include "SqlNames.h"

using namespace DdlNames;

namespace StorageApply {

namespace {

// Empties every field of `page` that equals the snapshot's.
void keepChanged(QString& field, const QString& snapshot)
{
    // Works for flags too: an unchanged "F" becomes empty, so later tests for "T" or "F" see
    // changed values only.
    if (field == snapshot) field.clear();
}

// The name as DDL names it: typed for a new object, from the dictionary for one shown.
QString ddlName(const QString& name, bool isNew)
{
    return isNew ? typedName(name) : dictionaryName(name);
}

// The same name always quoted, for the status statements.
QString quotedName(const QString& name, bool isNew)
{
    // Oracle takes a quoted name literally, so a typed one is trimmed and upper-cased first: "
    // users " becomes USERS. A name from the dictionary already has its exact case.
    return SqlNames::quoted(isNew ? name.trimmed().toUpper() : name);
}

QString sized(const QString& keyword, const QString& size, QChar unit)
{
    // "NEXT", "512" and 'K' give " NEXT 512 K"; an empty size gives nothing, so callers can append
    // the result without a test.
    return size.isEmpty() ? QString() : u' ' + keyword + u' ' + size + u' ' + unit;
}

// Writes the size and auto-extend part shared by new and changed files. `hadSize` selects RESIZE
// over SIZE. `autoExtendChecked` is the box's real state, needed because page.EnableAuto is empty
// when the box didn't change.
QString datafileClause(const TaDF& page, bool hadSize, bool autoExtendChecked)
{
    QString clause;
    if (!page.FileSize.isEmpty())
        clause += (hadSize ? QStringLiteral(" RESIZE ") : QStringLiteral(" SIZE ")) +
                  checkedNumber(page.FileSize, QStringLiteral("Size")) + page.sizeUnit;
    const bool autoChanged = !page.Unlimited.isEmpty() || !page.EnableAuto.isEmpty() ||
                             !page.Increment.isEmpty() || !page.Value.isEmpty();
    if (autoExtendChecked && autoChanged) {
        clause += QStringLiteral("  AUTOEXTEND ON ");
        clause += sized(QStringLiteral("NEXT"), checkedNumber(page.Increment, QStringLiteral("Increment")),
                        page.incrementUnit);
        // When a limit of 500 is replaced by "Unlimited", Value is empty and Unlimited is "T", so
        // only MAXSIZE UNLIMITED is written.
        if (!page.Value.isEmpty())
            clause += QStringLiteral(" MAXSIZE ") + checkedNumber(page.Value, QStringLiteral("Maximum")) +
                      page.valueUnit;
        if (page.Unlimited == u"T") clause += QStringLiteral(" MAXSIZE UNLIMITED");
    } else if (!autoExtendChecked && !page.EnableAuto.isEmpty()) {
        // Reached for a changed file when the box was just unchecked, and for a new one whose flag
        // is "F".
        clause += QStringLiteral(" AUTOEXTEND OFF");
    }
    return clause;
}

// The status statement's word in mode "Modify": none when the status stayed.
QString changedStatus(const QString& now, const QString& before, const QString& offline)
{
    // From "T" to "F" gives the caller's offline wording, from "F" to "T" gives ONLINE.
    return now == before ? QString() : now == u"F" ? offline : QStringLiteral("ONLINE");
}

QString success(const QString& object, bool isNew, const QString& mark)
{
    return object + (isNew ? QStringLiteral(" CREATED") : QStringLiteral(" UPDATED")) + mark;
}

} // namespace

// Plans the CREATE or ALTER first and the status and read-only switches after it. `page` holds
// only the changes when modifying, while `shown` keeps the full state for clauses that need an
// unchanged value.
StoragePlan tablespace(const TaTS& shown, const TaTS& snapshot, bool isNew, const QString& datafileClause)
{
    TaTS page = shown;
    StoragePlan plan;
    plan.success = success(QStringLiteral("TABLESPACE"), isNew, QStringLiteral("!"));
    QString status;
    if (!isNew) {
        status = changedStatus(page.Online, snapshot.Online, QStringLiteral("OFFLINE NORMAL"));
        for (auto field : {&TaTS::Name, &TaTS::Online, &TaTS::ReadOnly, &TaTS::Permanent, &TaTS::IniSize,
                           &TaTS::NextSize, &TaTS::Inc, &TaTS::Min, &TaTS::Unlimited, &TaTS::Value})
            keepChanged(page.*field, snapshot.*field);
        // The name was blanked with the unchanged fields, but every statement needs it.
        page.Name = shown.Name;
    } else if (page.Online == u"F") {
        // CREATE TABLESPACE leaves the tablespace online, so only offline needs a further
        // statement.
        status = QStringLiteral("OFFLINE");
    }
    if (page.Name.trimmed().isEmpty()) {
        plan.refusal = QStringLiteral("Enter TABLESPACE name");
        return plan;
    }
    if (isNew && datafileClause.isEmpty()) {
        plan.refusal = QStringLiteral("Define DATAFILE");
        return plan;
    }
    const QString name = ddlName(page.Name, isNew);
    const QString head = isNew ? QStringLiteral("CREATE TABLESPACE ") + name + datafileClause
                               : QStringLiteral("ALTER TABLESPACE ") + name;
    QString clause;
    if (!page.IniSize.isEmpty() || !page.NextSize.isEmpty() || !page.Inc.isEmpty() || !page.Min.isEmpty() ||
        !page.Value.isEmpty() || !page.Unlimited.isEmpty()) {
        clause += QStringLiteral(" DEFAULT STORAGE (");
        clause += sized(QStringLiteral("INITIAL"),
                        checkedNumber(page.IniSize, QStringLiteral("Initial Size")), page.iniUnit);
        clause += sized(QStringLiteral("NEXT"), checkedNumber(page.NextSize, QStringLiteral("Next Size")),
                        page.nextUnit);
        if (!page.Min.isEmpty())
            clause +=
                QStringLiteral(" MINEXTENTS ") + checkedNumber(page.Min, QStringLiteral("Minimum Number"));
        // Either field can signal the change, but the choice is read from `shown`. If the limit
        // goes from 100 to 200, page.Unlimited is empty as unchanged, shown.Unlimited is "F", and
        // MAXEXTENTS 200 is written.
        if (!page.Unlimited.isEmpty() || !page.Value.isEmpty())
            clause += shown.Unlimited == u"T" ? QStringLiteral(" MAXEXTENTS UNLIMITED")
                                              : QStringLiteral(" MAXEXTENTS ") +
                                                    checkedNumber(shown.Value, QStringLiteral("Value"));
        if (!page.Inc.isEmpty())
            clause += QStringLiteral(" PCTINCREASE ") + checkedNumber(page.Inc, QStringLiteral("Increase"));
        clause += u')';
    }
    if (page.Permanent == u"F") clause += QStringLiteral(" TEMPORARY");
    if (page.Permanent == u"T") clause += QStringLiteral(" PERMANENT");
    // A new tablespace is created even without options; an ALTER with no clause would be
    // incomplete, so it is left out.
    if (!clause.isEmpty() || isNew) plan.statements << head + clause;
    // Read only or read write is switched while the tablespace is online: after it comes
    // online, before it goes offline.
    const QString readOnly = page.ReadOnly == u"T"             ? QStringLiteral("READ ONLY")
                             : page.ReadOnly == u"F" && !isNew ? QStringLiteral("READ WRITE")
                                                               : QString();
    // Matches both wordings, OFFLINE for a new tablespace and OFFLINE NORMAL for an existing one.
    const bool goesOffline = status.startsWith(u"OFFLINE");
    const auto alter = [&](const QString& change) {
        if (!change.isEmpty())
            plan.statements << QStringLiteral("ALTER TABLESPACE ") + quotedName(page.Name, isNew) + u' ' +
                                   change;
    };
    // At most one of the two read-only calls adds a statement. If the tablespace goes from online
    // and read only to offline and not read only, the order is READ WRITE, then OFFLINE NORMAL.
    alter(goesOffline ? readOnly : QString());
    alter(status);
    alter(goesOffline ? QString() : readOnly);
    return plan;
}

// `refusal` must point to a string; it is written only when the name is missing, and the result is
// then empty. The file is always new here, so the size is written as SIZE, and the page's own flag
// stands for the check box.
QString newTablespaceFile(const TaDF& page, QString* refusal)
{
    if (page.Name.trimmed().isEmpty()) {
        *refusal = QStringLiteral("Enter DATAFILE name");
        return {};
    }
    return QStringLiteral(" DATAFILE ") + fileLiteral(page.Name.trimmed()) + u' ' +
           datafileClause(page, false, page.EnableAuto == u"T");
}

// The name isn't compared with the snapshot, because it identifies the file in each statement. A
// new file is added through its tablespace, an existing one is altered through the database.
StoragePlan datafile(const TaDF& shown, const TaDF& snapshot, bool isNew, bool autoExtendChecked)
{
    TaDF page = shown;
    StoragePlan plan;
    plan.success = success(QStringLiteral("DATAFILE"), isNew, QStringLiteral("!"));
    QString status;
    if (!isNew) {
        status = changedStatus(page.Online, snapshot.Online, QStringLiteral("OFFLINE"));
        for (auto field : {&TaDF::Online, &TaDF::TableSpace, &TaDF::UseExisting, &TaDF::FileSize,
                           &TaDF::EnableAuto, &TaDF::Increment, &TaDF::Unlimited, &TaDF::Value})
            keepChanged(page.*field, snapshot.*field);
    } else if (page.Online == u"F") {
        status = QStringLiteral("OFFLINE");
    }
    const QString file = page.Name.trimmed();
    if (file.isEmpty()) {
        plan.refusal = QStringLiteral("Enter DATAFILE name");
        return plan;
    }
    if (isNew && shown.TableSpace.isEmpty()) {
        plan.refusal = QStringLiteral("Define TABLESPACE NAME");
        return plan;
    }
    const QString head = isNew ? QStringLiteral("ALTER TABLESPACE ") + dictionaryName(shown.TableSpace) +
                                     QStringLiteral(" ADD DATAFILE")
                               : QStringLiteral("ALTER DATABASE DATAFILE");
    // A size in the snapshot means that the file already has one, so a new number becomes RESIZE.
    const QString clause = datafileClause(page, !snapshot.FileSize.isEmpty(), autoExtendChecked);
    if (!clause.isEmpty()) plan.statements << head + u' ' + fileLiteral(file) + u' ' + clause;
    if (!status.isEmpty())
        plan.statements << QStringLiteral("ALTER DATABASE DATAFILE ") + fileLiteral(file) +
                               QStringLiteral("  ") + status;
    return plan;
}

StoragePlan rollbackSegment(const TaRB& shown, const TaRB& snapshot, bool isNew)
{
    TaRB page = shown;
    StoragePlan plan;
    plan.success = success(QStringLiteral("ROLLBACK SEGMENT"), isNew, {});
    QString status;
    bool optimalChanged = !page.OptSize.isEmpty();
    if (!isNew) {
        status = changedStatus(page.Online, snapshot.Online, QStringLiteral("OFFLINE"));
        // An emptied optimal size is a change too, and an empty field alone couldn't show it. With
        // 800 before and nothing now, this is true and OPTIMAL NULL is written.
        optimalChanged = page.OptSize != snapshot.OptSize;
        keepChanged(page.NextSize, snapshot.NextSize);
        keepChanged(page.Max, snapshot.Max);
        // Oracle doesn't let INITIAL and MINEXTENTS of an existing rollback segment be altered, so
        // both are dropped whatever the page shows.
        page.MinNum.clear();
        page.IniSize.clear();
    } else if (page.Online == u"T") {
        // The reverse of a tablespace: Oracle creates a rollback segment offline, so online needs
        // the extra statement.
        status = QStringLiteral("ONLINE");
    }
    if (page.Name.trimmed().isEmpty()) {
        plan.refusal = QStringLiteral("Enter ROLLBACK SEGMENT NAME name");
        return plan;
    }
    if (page.TableSpace.isEmpty()) {
        plan.refusal = QStringLiteral("Define TABLESPACE NAME");
        return plan;
    }
    const QString name = ddlName(page.Name, isNew);
    const QString head = (isNew ? QStringLiteral("CREATE") : QStringLiteral("ALTER")) +
                         QStringLiteral(" ROLLBACK SEGMENT ") + name;
    QString clause;
    if (page.TableSpace != snapshot.TableSpace)
        clause += QStringLiteral(" TABLESPACE ") + SqlNames::quoted(page.TableSpace);
    if (!page.IniSize.isEmpty() || !page.NextSize.isEmpty() || optimalChanged || !page.MinNum.isEmpty() ||
        !page.Max.isEmpty()) {
        clause += QStringLiteral(" STORAGE (");
        clause += sized(QStringLiteral("INITIAL"),
                        checkedNumber(page.IniSize, QStringLiteral("Initial Size")), page.iniUnit);
        clause += sized(QStringLiteral("NEXT"), checkedNumber(page.NextSize, QStringLiteral("Next Size")),
                        page.nextUnit);
        if (optimalChanged)
            clause += page.OptSize.isEmpty()
                          ? QStringLiteral(" OPTIMAL NULL ")
                          : sized(QStringLiteral("OPTIMAL"),
                                  checkedNumber(page.OptSize, QStringLiteral("Optimal Size")), page.optUnit);
        if (!page.MinNum.isEmpty())
            clause +=
                QStringLiteral(" MINEXTENTS ") + checkedNumber(page.MinNum, QStringLiteral("Minimum Number"));
        if (!page.Max.isEmpty())
            clause += QStringLiteral(" MAXEXTENTS ") + checkedNumber(page.Max, QStringLiteral("Maximum"));
        clause += u')';
    }
    // If only the status changed there is no clause, and the status statement below stands alone.
    if (!clause.isEmpty()) plan.statements << head + clause;
    if (!status.isEmpty())
        plan.statements << QStringLiteral("ALTER ROLLBACK SEGMENT ") + quotedName(page.Name, isNew) + u' ' +
                               status;
    return plan;
}

} // namespace StorageApply
