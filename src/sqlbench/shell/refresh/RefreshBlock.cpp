/*
 * Builds the text of a PL/SQL block that brings a destination table in line with a source table;
 * nothing is executed here. `generate` checks the inputs, then lets the pieces write to one
 * `Writer` in a fixed order: declarations, pipe set-up, table lock, walk over the source, optional
 * walk for deletions, totals. The pieces are tied together by the names inside the block: `rS` is
 * the source row, `rD` the destination row, and the counters and cursors come from `declarations`,
 * so a name changed in one piece must be changed in the others.
 */
#include "RefreshBlock.h"

#include "SqlNames.h"

#include <QRegularExpression>

namespace RefreshBlock {

namespace {

const QString kKeyMissing = QStringLiteral("Primary key on destination table is missing");
const QString kSameTables = QStringLiteral("Same tables!");
const QString kDataMissing = QStringLiteral("Data is Missing !");

// Where a piece of the block goes on in the next line.
const QString kBreak = QStringLiteral("\n       ");

// The entry "ORDER_ID NUMBER" in first place gives the name ORDER_ID, the type NUMBER and the
// parameter sUnique1; the whole entry is kept for the error message.
struct KeyColumn
{
    QString entry;
    QString name;
    QString type;
    QString parameter;
};

// A name of several parts (a link with its domain, a sequence or procedure of an owner).
bool isDottedName(const QString& name)
{
    // An empty name still splits into one empty part, so it is judged by `isIdentifier` and not
    // accepted as having nothing to test.
    const QStringList parts = name.split(u'.');
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) { return SqlNames::isIdentifier(part); });
}

bool isTypeName(const QString& type)
{
    // The type is written into the cursor's parameter list, so its characters are restricted. One
    // letter and up to 29 more characters match the cut at 30 in `keyColumns`. An empty type
    // fails, so a key entry without a type is reported.
    static const QRegularExpression typeName(QStringLiteral("^[A-Za-z][A-Za-z0-9_(), ]{0,29}$"));
    return typeName.match(type).hasMatch();
}

QString notAName(const QString& name)
{
    return QStringLiteral("\"%1\" is not a valid object name").arg(name);
}

// The first name that cannot go into the block, as a message; empty when all can.
QString badName(const Inputs& in, const QList<KeyColumn>& key)
{
    // All these names are joined into the block's text, so each has to be a plain identifier. A
    // name that a new option adds to the block belongs in one of the two lists here.
    QStringList identifiers = {in.sourceOwner, in.sourceTable, in.destinationOwner, in.destinationTable};
    for (const KeyColumn& column : key)
        identifiers << column.name;
    for (const Column& column : in.columns)
        identifiers << column.name;
    // Option fields are tested only when their option is on; leftovers in a switched-off field do
    // not stop the generation.
    if (in.sequence) identifiers << in.sequenceField;
    for (const QString& name : std::as_const(identifiers))
        if (!SqlNames::isIdentifier(name)) return notAName(name);
    for (const KeyColumn& column : key)
        if (!isTypeName(column.type)) return notAName(column.entry);
    QStringList dotted;
    if (!in.link.isEmpty()) dotted << in.link;
    if (in.sequence) dotted << in.sequenceName;
    // An empty procedure name is no error, since `declarations` then writes an anonymous block.
    if (in.procedure && !in.procedureName.isEmpty()) dotted << in.procedureName;
    if (in.pipe) dotted << in.pipeName;
    for (const QString& name : std::as_const(dotted))
        if (!isDottedName(name)) return notAName(name);
    return {};
}

QList<KeyColumn> keyColumns(const QStringList& entries)
{
    QList<KeyColumn> key;
    for (const QString& entry : entries) {
        // The name ends at the first blank and the rest is the type, which may hold blanks itself.
        // Without a blank the type stays empty and `badName` rejects the entry.
        const qsizetype blank = entry.indexOf(u' ');
        KeyColumn column;
        column.entry = entry;
        column.name = blank < 0 ? entry : entry.left(blank);
        column.type = blank < 0 ? QString() : entry.mid(blank + 1).left(30);
        column.parameter = QStringLiteral("sUnique") + QString::number(key.size() + 1);
        key << column;
    }
    return key;
}

bool isText(const QString& type)
{
    // The comparison heeds case, and every other type is wrapped in `to_char` by `keyText`.
    return type == u"CHAR" || type == u"VARCHAR" || type == u"VARCHAR2";
}

// The key of a row as text for messages: "rS.A||'  '||to_char(rS.B)".
QString keyText(const QList<KeyColumn>& key, const QString& row)
{
    QStringList parts;
    for (const KeyColumn& column : key)
        parts << (isText(column.type) ? row + column.name : QStringLiteral("to_char(%1%2)").arg(row, column.name));
    return parts.join(QStringLiteral("||'  '||"));
}

QString keyList(const QList<KeyColumn>& key, const QString& row)
{
    // Cursor arguments go by position, so this list, `cursorParameters` and `keyCondition` must
    // all follow the order of `key`. For two columns it gives "rS.A,rS.B".
    QStringList parts;
    for (const KeyColumn& column : key)
        parts << row + column.name;
    return parts.join(u',');
}

QString cursorParameters(const QList<KeyColumn>& key)
{
    // For two columns this gives "sUnique1 NUMBER,sUnique2 VARCHAR2". A PL/SQL parameter takes its
    // type without a length.
    QStringList parts;
    for (const KeyColumn& column : key)
        parts << column.parameter + u' ' + column.type;
    return parts.join(u',');
}

QString keyCondition(const QList<KeyColumn>& key)
{
    QStringList parts;
    // Gives "A=sUnique1 and B=sUnique2 ". The blank at the end of each part is needed: it
    // separates the value from the next "and" and from the "for update" that follows in
    // `declarations`. A null key value equals nothing, so such a row is not found.
    for (const KeyColumn& column : key)
        parts << column.name + u'=' + column.parameter + u' ';
    return parts.join(QStringLiteral("and "));
}

// The insert's columns or values: a line break comes before the 7th, 14th ... item.
QString insertList(const QStringList& items)
{
    QString list;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Indexes count from 0 and the break falls on multiples of 6, so items 7, 13 and 19 start
        // a new line, with their comma after the break.
        if (i > 0 && i % 6 == 0) list += kBreak;
        if (i > 0) list += u',';
        list += items[i];
    }
    return list;
}

// The two insert lists match item by item. An empty `updateList` means nothing to update; an empty
// `compareCondition` means updating without a comparison. A filled condition opens an IF that
// `sourceWalk` has to close.
struct ColumnPieces
{
    QString insertColumns;
    QString insertValues;
    QString updateList;
    QString compareCondition;
};

// The sequence column takes its value from the sequence on insert only: an update leaves
// it as it is, so it is neither set nor compared.
ColumnPieces columnPieces(const Inputs& in)
{
    // Without any mark all columns are updated and none is compared. One mark is enough to limit
    // the update to marked columns.
    const bool anyMarked =
        std::any_of(in.columns.begin(), in.columns.end(), [](const Column& column) { return column.marked; });
    const auto isSequenceColumn = [&in](const QString& name) {
        return in.sequence && name.compare(in.sequenceField, Qt::CaseInsensitive) == 0;
    };
    QStringList columns;
    QStringList values;
    QStringList conditions;
    ColumnPieces pieces;
    int updated = 0;
    for (const Column& column : in.columns) {
        const QString& n = column.name;
        // The insert takes every column, marked or not, audit columns included; only the update
        // below is selective.
        columns << n;
        values << (isSequenceColumn(n) ? QStringLiteral("iSeq") : QStringLiteral("rS.") + n);
        // For ID, NAME and PRICE with only NAME marked, the update list is "NAME=rS.NAME", while
        // the insert still names all three.
        if (isAuditColumn(n) || isSequenceColumn(n) || (anyMarked && !column.marked)) continue;
        // The comma depends on the columns taken so far, not on the loop's position, because the
        // first columns may have been skipped.
        if (updated > 0) pieces.updateList += u',';
        pieces.updateList += n + QStringLiteral("=rS.") + n;
        // Breaks after every third column; a fourth one then starts the new line with its comma.
        if (++updated % 3 == 0) pieces.updateList += kBreak;
        // In SQL a comparison with null is never true, so `<>` alone would miss a value that
        // became null. The second half is true when exactly one side is null: source null and
        // destination 5 count as different, null on both sides does not.
        if (column.marked)
            conditions << QStringLiteral("((rS.%1<> rD.%1) or ( ( rS.%1 is null or rD.%1 is null) and not (rS.%1 is "
                                         "null and rD.%1 is null)) )")
                              .arg(n);
    }
    pieces.insertColumns = insertList(columns);
    pieces.insertValues = insertList(values);
    // Two conditions become "IF first or second THEN", spread over lines. With no condition the
    // text stays empty, without a lone THEN.
    for (qsizetype i = 0; i < conditions.size(); ++i)
        pieces.compareCondition += (i == 0 ? QStringLiteral("IF ") : QStringLiteral(" or ")) + conditions[i] +
                                   QStringLiteral("\n     ");
    if (!pieces.compareCondition.isEmpty()) pieces.compareCondition += QStringLiteral("        THEN");
    return pieces;
}

// Builds the block; the pieces may hold line breaks, which the lines are split at.
class Writer
{
public:
    void add(const QString& text) { text_ << text; }
    void add(std::initializer_list<QString> lines)
    {
        for (const QString& line : lines)
            text_ << line;
    }
    // Joining before splitting makes each entry one line, also where a piece brought breaks of its
    // own.
    QStringList lines() const { return text_.join(u'\n').split(u'\n'); }

private:
    QStringList text_;
};

QString quoted(const QString& text)
{
    // Inner quotes are not doubled, so the text must not contain any.
    return u'\'' + text + u'\'';
}

void declarations(Writer& w, const Inputs& in, const QList<KeyColumn>& key)
{
    const QString source = sourceText(in);
    const QString destination = destinationText(in);
    // Only this heading differs between the two forms. With a procedure name, executing the text
    // stores the procedure and does not yet refresh anything.
    w.add(in.procedure && !in.procedureName.isEmpty()
              ? QStringLiteral("CREATE OR REPLACE PROCEDURE ") + in.procedureName + QStringLiteral(" IS")
              : QStringLiteral("DECLARE"));
    // `cOrig` looks up one destination row by its key. Its "for update" is required by the later
    // "where current of cOrig". Each row variable takes its type from its own table, as the two
    // may differ in their columns.
    w.add({QStringLiteral("  CURSOR cPrava is select * from ") + source + u';',
           QStringLiteral("  rS ") + source + QStringLiteral("%ROWTYPE;"),
           QStringLiteral(" CURSOR cOrig(") + cursorParameters(key) + QStringLiteral(") is select * from ") +
               destination,
           QStringLiteral("    where ") + keyCondition(key) + QStringLiteral("for update;"),
           QStringLiteral("  rD ") + destination + QStringLiteral("%ROWTYPE;")});
    // The source is only looked at: a refresh never locks the source's rows.
    if (in.deleteRows)
        w.add({QStringLiteral(" CURSOR cOrigDelete is select * from ") + destination + QStringLiteral(" for update;"),
               QStringLiteral(" CURSOR cPravaDelete(") + cursorParameters(key) +
                   QStringLiteral(") is select * from ") + source,
               QStringLiteral("    where ") + keyCondition(key) + u';'});
    // `st` counts the rows read, `popr` the updated, `ni` the inserted, `stDel` the deleted and
    // `iError` the failed ones. `intSt` only paces the progress messages.
    w.add({QStringLiteral("  popr INTEGER:=0;"), QStringLiteral("  ni INTEGER:=0;"), QStringLiteral("  st INTEGER:=0;"),
           QStringLiteral("  pipe INTEGER;"), QStringLiteral("  stDel INTEGER:=0;"),
           QStringLiteral("  stDelNe INTEGER:=0;"), QStringLiteral("  intSt INTEGER:=0;"),
           QStringLiteral("  rt INTEGER;"), QStringLiteral("  iError INTEGER:=0;")});
    if (!in.update) w.add(QStringLiteral("  dovoliUpdate BOOLEAN:=false;"));
    // PL/SQL wants plain variables declared before the bodies of subprograms, so this function and
    // `f_error` come after the counters.
    if (in.sequence)
        w.add({QStringLiteral("  iSeq INTEGER;"), QStringLiteral("  FUNCTION f_getSequence RETURN INTEGER IS"),
               QStringLiteral("    cursor cSeq is select ") + in.sequenceName + QStringLiteral(".nextval from dual;"),
               QStringLiteral("    seq INTEGER;"), QStringLiteral("  BEGIN"), QStringLiteral("    OPEN cSeq;"),
               QStringLiteral("    FETCH cSeq INTO seq;"), QStringLiteral("    CLOSE cSeq;"),
               QStringLiteral("    RETURN seq;"), QStringLiteral("  END;"), QString()});
    // With a pipe, errors travel as messages and `f_error` is neither declared nor called. The
    // parts that report must therefore make the same choice by `in.pipe`.
    if (!in.pipe)
        w.add({QString(), QStringLiteral("  PROCEDURE f_error(type CHAR,cont CHAR) IS"), QStringLiteral("  BEGIN"),
               in.saveErrors
                   ? QStringLiteral("    insert into zorv_util.zorv_err (error_type,error_cont) values (type,cont);")
                   : QStringLiteral("    dbms_output.put_line(type||'  '||cont);"),
               QStringLiteral("  END;"), QString()});
}

// A progress or error message on the pipe.
QString send(const Inputs& in, const QString& indent, const QString& message)
{
    // The block does not declare `sendtoPipe`, so the database has to provide it. `message` is a
    // PL/SQL expression, not a finished text, and brings its own quotes.
    return indent + QStringLiteral("sendtoPipe(") + quoted(in.pipeName) + u',' + message + QStringLiteral(");");
}

void sourceWalk(Writer& w, const Inputs& in, const QList<KeyColumn>& key, const ColumnPieces& pieces)
{
    const QString destination = destinationText(in);
    // For each source row the destination row with the same key is looked up: found leads to the
    // update, not found to the insert.
    w.add({QStringLiteral("  open cPrava;"), QStringLiteral("  LOOP"), QStringLiteral("    FETCH cPrava into rS;"),
           QStringLiteral("    EXIT when cPrava%NOTFOUND;"), QStringLiteral("    st:=st+1;"),
           QStringLiteral("    open cOrig(") + keyList(key, QStringLiteral("rS.")) + QStringLiteral(");"),
           QStringLiteral("    FETCH cOrig INTO rD;"), QStringLiteral("    IF cOrig%FOUND THEN")});
    // Nothing to update when only audit or sequence columns are marked.
    if (!in.update || pieces.updateList.isEmpty()) {
        // A PL/SQL branch needs at least one statement, hence the null.
        w.add(QStringLiteral("      null;"));
    } else {
        // The condition ends with THEN, so the END if below must be written under the same test.
        // `popr` is raised inside this IF and leaves out rows whose marked columns are equal.
        if (!pieces.compareCondition.isEmpty()) w.add(QStringLiteral("      ") + pieces.compareCondition);
        w.add({QStringLiteral("         popr:=popr+1;"),
               QStringLiteral("         update ") + destination + QStringLiteral(" set "),
               QStringLiteral("         ") + pieces.updateList, QStringLiteral("         where current of cOrig;")});
        if (!pieces.compareCondition.isEmpty()) w.add(QStringLiteral("      END if;  "));
    }
    w.add({QStringLiteral("    ELSE "), QStringLiteral("      BEGIN")});
    // Drawn only for rows to be inserted. It stands inside the inner BEGIN, so a failure here is
    // counted like a failed insert. A number drawn for an insert that fails is not given back.
    if (in.sequence) w.add(QStringLiteral("       iSeq:=f_getSequence;"));
    // The inner block catches a failing insert, so the row is reported and the walk goes on; `ni`
    // is raised only after success. The update above has no handler of its own, so its failure
    // ends the whole block.
    w.add({QStringLiteral("       INSERT INTO ") + destination,
           QStringLiteral("         ") + QStringLiteral("     (") + pieces.insertColumns + QStringLiteral(")\n") +
               QStringLiteral("    values \n") + QStringLiteral("     (") + pieces.insertValues + QStringLiteral(");"),
           QStringLiteral("        ni:=ni+1;"), QStringLiteral("      EXCEPTION"),
           QStringLiteral("        WHEN OTHERS THEN"), QStringLiteral("            iError:=iError+1;")});
    const QString sourceKey = keyText(key, QStringLiteral("rS."));
    // The "+" marks a failed insert, where `deleteWalk` sends "-". Key and error text together are
    // cut to 95 characters, so a long key leaves less room for the error.
    w.add(in.pipe ? send(in, QStringLiteral("            "),
                         QStringLiteral("'# ?+'||substr(") + sourceKey +
                             QStringLiteral("||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?'"))
                  : QStringLiteral("            f_error('UNIQUE+',substr(") + sourceKey +
                        QStringLiteral("||'    '||SQLERRM,1,95));"));
    // `cOrig` is closed only now because the update needs its current row, and it must be closed
    // before the next row opens it again. `intSt` starts at 0 and reaches 100 with row 100, so
    // messages go out at rows 101, 201 and so on. PL/SQL ignores the differing case of the name.
    w.add({QStringLiteral("      END;"), QStringLiteral("    END if;"), QStringLiteral("    close cOrig;"),
           QStringLiteral("    IF intST=100 THEN "), QStringLiteral("       intST:=1;")});
    // Without a pipe the branch just resets the counter.
    if (in.pipe)
        w.add(send(in, QStringLiteral("       "),
                   QStringLiteral("' ?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?'")));
    w.add({QStringLiteral("    ELSE "), QStringLiteral("       intST:=intst+1; "), QStringLiteral("    END if; "),
           QStringLiteral("  END LOOP;"), QStringLiteral("  close cPrava;")});
}

void deleteWalk(Writer& w, const Inputs& in, const QList<KeyColumn>& key)
{
    // Starting `intST` at 1 puts the first message at this walk's row 100. `st` is not reset:
    // after 250 source rows and 80 destination rows it stands at 330.
    w.add({QString(), QStringLiteral("  -- DELETE"), QStringLiteral("  open cOrigDelete;"),
           QStringLiteral("  intST:=1;"), QStringLiteral("  LOOP"), QStringLiteral("    FETCH cOrigDelete INTO rD;"),
           QStringLiteral("    EXIT WHEN cOrigDelete%NOTFOUND;"), QStringLiteral("    st:=st+1;"),
           QStringLiteral("    IF intST=100 THEN "), QStringLiteral("       intST:=1;")});
    if (in.pipe)
        w.add(send(in, QStringLiteral("       "), QStringLiteral("' ?S'||to_char(st)||'?D'||to_char(stDel)||'?'")));
    // The lookup goes the other way round here: the destination row's key is searched in the
    // source, and `rS` is reused for the result. A row without a counterpart is deleted; one whose
    // deletion fails, for instance because other rows refer to it, is counted and left in place.
    w.add({QStringLiteral("    ELSE "), QStringLiteral("       intST:=intst+1; "), QStringLiteral("    END if; "),
           QStringLiteral("    open cPravaDelete(") + keyList(key, QStringLiteral("rD.")) + QStringLiteral(");"),
           QStringLiteral("    FETCH cPravaDelete INTO rS;"), QStringLiteral("    IF cPravaDelete%NOTFOUND THEN"),
           QStringLiteral("      BEGIN"),
           QStringLiteral("        DELETE ") + destinationText(in) + QStringLiteral(" where current of cOrigDelete;"),
           QStringLiteral("        stDel:=stDel+1;"), QStringLiteral("      EXCEPTION"),
           QStringLiteral("        WHEN OTHERS THEN"), QStringLiteral("            iError:=iError+1;")});
    // The key comes from `rD`, since no source row was found.
    const QString destinationKey = keyText(key, QStringLiteral("rD."));
    w.add(in.pipe ? send(in, QStringLiteral("            "),
                         QStringLiteral("'# ?-'||substr(") + destinationKey +
                             QStringLiteral("||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?'"))
                  : QStringLiteral("         f_error('DELETE',substr(") + destinationKey +
                        QStringLiteral("||'    '||SQLERRM,1,95));"));
    w.add({QStringLiteral("      END;"), QStringLiteral("    END if;"), QStringLiteral("    close cPravaDelete;"),
           QStringLiteral("  END loop;"), QStringLiteral("  close cOrigDelete;")});
}

void totals(Writer& w, const Inputs& in)
{
    if (in.pipe) {
        // The leading "#/" sets the closing message apart from the progress messages. It carries
        // the four row counts but not `iError`.
        w.add(send(in, QStringLiteral("  "),
                   QStringLiteral("'#/?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?D'||to_char("
                                  "stDel)||'?'")));
        return;
    }
    const QString destination = quoted(destinationText(in));
    // The text includes the closing bracket and semicolon, so it completes both calls below. For
    // 10 rows with 2 updates it prints "ALL:10  UPDATED:2" and so on.
    const QString summary = QStringLiteral(
        "'ALL:'|| to_char(st)||'  UPDATED:'||to_char(popr)||'  INSERTED:'||to_char(ni)||'  "
        "DELETED:'||to_char(stDel)||'  ERRORS:'||to_char(iError));");
    // The summary also goes through `f_error`, so with `saveErrors` the error table records the
    // outcome even of a run without errors.
    w.add({QStringLiteral("  dbms_output.put_line(") + destination + QStringLiteral("||'  '||") + summary,
           QStringLiteral("  f_error(") + destination + u',' + summary});
}

} // namespace

bool isAuditColumn(const QString& column)
{
    // Columns of these names are filled on insert but are neither set nor compared on update, even
    // when marked.
    return column.compare(u"DATUMZPL", Qt::CaseInsensitive) == 0 ||
           column.compare(u"USER_ZPL", Qt::CaseInsensitive) == 0;
}

QString sourceText(const Inputs& inputs)
{
    // With a link the result is OWNER.TABLE@LINK, otherwise OWNER.TABLE.
    const QString table = inputs.sourceOwner + u'.' + inputs.sourceTable;
    return inputs.link.isEmpty() ? table : table + u'@' + inputs.link;
}

QString destinationText(const Inputs& inputs)
{
    return inputs.destinationOwner + u'.' + inputs.destinationTable;
}

Block generate(const Inputs& in)
{
    // The result holds either the lines or a message, never both. The checks run from missing
    // inputs to bad names, and the first one that fails decides the message.
    if (in.uniqueKey.isEmpty()) return {{}, kKeyMissing};
    if (in.sourceOwner.isEmpty() || in.sourceTable.isEmpty() || in.destinationOwner.isEmpty() ||
        in.destinationTable.isEmpty() || in.columns.isEmpty())
        return {{}, kDataMissing};
    // The link is part of the comparison: A.T and A.T@SALES count as different, so a table may be
    // refreshed from its namesake in another database.
    if (sourceText(in).compare(destinationText(in), Qt::CaseInsensitive) == 0) return {{}, kSameTables};
    const QList<KeyColumn> key = keyColumns(in.uniqueKey);
    // Must come before any writing, because the pieces join the names into the text without
    // testing them again.
    if (const QString bad = badName(in, key); !bad.isEmpty()) return {{}, bad};

    Writer w;
    declarations(w, in, key);
    w.add(QStringLiteral("BEGIN"));
    if (in.pipe) {
        const QString pipe = quoted(in.pipeName);
        // Purging drops messages left in the pipe by an earlier run, and the reset drops anything
        // still packed in the session's buffer. The message sent next is therefore empty and
        // precedes all progress.
        w.add({QStringLiteral("  Pipe:=dbms_pipe.create_pipe(") + pipe + QStringLiteral(",20000);"),
               QStringLiteral("  dbms_pipe.purge(") + pipe + QStringLiteral(");"),
               QStringLiteral("  dbms_pipe.reset_buffer;"),
               QStringLiteral("  rt:=dbms_pipe.send_message(") + pipe + QStringLiteral(");")});
    }
    // NOWAIT makes the block fail at once when another session holds the table, instead of
    // hanging. The block has no commit, so the lock stays until the caller ends the transaction.
    w.add(QStringLiteral("  LOCK TABLE ") + destinationText(in) + QStringLiteral(" IN EXCLUSIVE MODE NOWAIT;"));
    sourceWalk(w, in, key, columnPieces(in));
    // Runs after the source walk, so rows just inserted are read again here and found in the
    // source.
    if (in.deleteRows) deleteWalk(w, in, key);
    totals(w, in);
    w.add(QStringLiteral("  END;"));
    return {w.lines(), {}};
}

} // namespace RefreshBlock
