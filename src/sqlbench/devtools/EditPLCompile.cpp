// The editor's compile road: the text is cut into blocks, each runs on the main session,
// and the errors the server recorded for the object just compiled are listed at their
// editor lines.
#include "CodeEditor.h"
#include "Dialogs.h"
#include "EditPL.h"
#include "MainLink.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

namespace {

constexpr int kMaxErrors = 100;

// The errors of the owner's objects compiled since the given time, the newest object
// first; a block that creates a named object reads that object's only.
const QStringList kErrors = {
    QStringLiteral("select e.name object, e.type, e.line, e.position, e.text, o.last_ddl_time"),
    QStringLiteral("from all_errors e, all_objects o"),
    QStringLiteral("where o.owner = e.owner and o.object_name = e.name and o.object_type = e.type"),
    QStringLiteral("  and e.owner = :upor and o.last_ddl_time >= :TrenCas"),
    QStringLiteral("  and (:ime is null or (e.name = :ime and e.type = :tip))"),
    QStringLiteral("order by o.last_ddl_time desc, e.name, e.type, e.sequence"),
};

const QStringList kStatus = {
    QStringLiteral(
        "select status from all_objects where owner = :upor and object_name = :ime and object_type = :tip"),
};

// The file the text goes to after a failed compile of rewritten schema names.
const QString kDebugFile = QStringLiteral("EDITPL_DEBUG.SQL");

} // namespace

bool compileRefused()
{
    const bool slo = MainLink::slovenian();
    if (fmMain && fmMain->SessionInTransaction()) {
        Dialogs::showMessage(slo ? QStringLiteral("Odprta transakcija. Prevajanje ni možno!")
                                 : QStringLiteral("Open transaction. Compiling is not available!"));
        return true;
    }
    // A compile commits: uncommitted work of the main session would be committed with it.
    if (MainLink::session() && MainLink::session()->Connected() && MainLink::session()->InTransaction()) {
        Dialogs::showMessage(slo ? QStringLiteral("Odprta transakcija v glavni seji. Prevajanje ni možno!")
                                 : QStringLiteral("Open transaction in the main session. Compiling is not available!"));
        return true;
    }
    return false;
}

void TfmEditPL::spCompileClick()
{
    if (compiling_ || compileRefused()) return;
    bool failed = false;
    bool invalid = false;
    {
        compiling_ = true;
        spCompile->setEnabled(false);
        // However the compile ends, also by a server error, the editor compiles again and
        // closes; the result below may close it.
        const auto done = qScopeGuard([this] {
            compiling_ = false;
            spCompile->setEnabled(true);
            if (edStatus->text() == u"COMP") edStatus->setText(QStringLiteral("NOK"));
        });
        ListaNapak_.clear();
        paPLSQLError->hide();
        mePLSQL->markLine(0);
        edStatus->setText(QStringLiteral("COMP"));
        QCoreApplication::processEvents();
        if (cbTranslate->isChecked() && fmMain) {
            mePLSQL->setUpdatesEnabled(false);
            mePLSQL->setPlainText(fmMain->zamenjave(mePLSQL->toPlainText(), QStringLiteral("SKRIPTA")));
            mePLSQL->setUpdatesEnabled(true);
        }
        for (const CompileBlocks::Block& block : CompileBlocks::cut(mePLSQL->lines())) {
            const QString owner =
                block.header.owner.isEmpty() ? (fmMain ? fmMain->connUser : QString()) : block.header.owner;
            const QDateTime since = [this] {
                TOracleQuery time;
                time.SetSession(MainLink::session());
                time.SetSQLText(QStringLiteral("select  sysdate cas from dual"));
                time.Execute();
                return time.FieldAsDate(0);
            }();
            if (!compileBlock(block)) {
                failed = true;
                continue;
            }
            readErrors(block, owner, since);
            invalid = unitInvalid(block.header, owner) || invalid;
        }
    }
    finishCompile(failed, invalid);
}

bool TfmEditPL::compileBlock(const CompileBlocks::Block& block)
{
    const QString text = fmMain ? fmMain->f_venPodpicje(block.text) : block.text;
    try {
        quDyn->SetDebug(spDebug->isChecked());
        quDyn->SetSQLText(text);
        quDyn->Execute();
    } catch (const std::exception& error) {
        edStatus->setText(QStringLiteral("NOK"));
        Dialogs::showMessage(QString::fromUtf8(error.what()));
        return false;
    }
    spDebug->setChecked(false);
    return true;
}

void TfmEditPL::readErrors(const CompileBlocks::Block& block, const QString& owner, const QDateTime& since)
{
    trenutnaNapaka = 1;
    TOracleQuery quError;
    quError.SetSession(MainLink::session());
    quError.SetSQL(kErrors);
    for (const char* name : {"upor", "ime", "tip"})
        quError.DeclareVariable(QString::fromLatin1(name), otString);
    quError.DeclareVariable(QStringLiteral("TrenCas"), otDate);
    quError.SetVariable(QStringLiteral("upor"), owner.toUpper());
    quError.SetVariable(QStringLiteral("TrenCas"), since);
    quError.SetVariable(QStringLiteral("ime"), block.header.name);
    quError.SetVariable(QStringLiteral("tip"), block.header.type);
    quError.Execute();
    if (quError.Eof()) return;
    const QString name = quError.FieldAsString(0);
    const QString type = quError.FieldAsString(1);
    const QDateTime compiled = quError.FieldAsDate(5);
    for (; !quError.Eof(); quError.Next()) {
        if (quError.FieldAsString(0) != name || quError.FieldAsString(1) != type ||
            quError.FieldAsDate(5) != compiled)
            break;
        if (int(ListaNapak_.size()) >= kMaxErrors) break;
        ListaNapak_.push_back({name, CompileBlocks::editorLine(block, int(quError.FieldAsInteger(2))),
                               int(quError.FieldAsInteger(3)), quError.FieldAsString(4)});
    }
}

bool unitInvalid(const CompileBlocks::Header& header, const QString& owner)
{
    if (header.name.isEmpty()) return false;
    TOracleQuery status;
    status.SetSession(MainLink::session());
    status.SetSQL(kStatus);
    for (const char* name : {"upor", "ime", "tip"})
        status.DeclareVariable(QString::fromLatin1(name), otString);
    status.SetVariable(QStringLiteral("upor"), owner.toUpper());
    status.SetVariable(QStringLiteral("ime"), header.name);
    status.SetVariable(QStringLiteral("tip"), header.type);
    status.Execute();
    return !status.Eof() && status.FieldAsString(0) == u"INVALID";
}

void TfmEditPL::finishCompile(bool failed, bool invalid)
{
    if (!ListaNapak_.empty()) {
        laAllErr->setText(QString::number(ListaNapak_.size()));
        paPLSQLError->show();
        trenutnaNapaka = 1;
        showError(0);
        edStatus->setText(QStringLiteral("NOK"));
        if (cbTranslate->isChecked()) writeDebugFile();
        return;
    }
    if (failed || invalid) {
        edStatus->setText(QStringLiteral("NOK"));
        return;
    }
    edStatus->setText(QStringLiteral("OK"));
    if (AutoCompile) {
        AutoCompile = false;
        spExitClick();
    }
}

void TfmEditPL::writeDebugFile()
{
    const QString problem = win::writeAnsiLines(QDir::current().filePath(kDebugFile), mePLSQL->lines());
    if (!problem.isEmpty()) Dialogs::showMessage(problem);
}
