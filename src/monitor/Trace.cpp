/*
 * Shows a server process's trace file and runs TKPROF on it. Activating the window runs
 * FormActivate, which refreshes the process id, folder and sort list and then searches the folder;
 * a single match is loaded at once, otherwise cbAll is ticked and the load button opens a file
 * dialog. currTraceFile is the shared state: loading sets it, and reloading, formatting and
 * clearing work on it. The texts and commands themselves are worked out in TraceFiles, while the
 * settings come from the monitor.
 */
#include "Trace.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "IExec.h"
#include "Paths.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "TkprofSort.h"
#include "TraceFiles.h"
#include "fmMonitor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using FormWidgets::toolButton;

QLineEdit* namedEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* edit = FormWidgets::named<QLineEdit>(name, parent);
    edit->setReadOnly(readOnly);
    return edit;
}

QCheckBox* namedBox(QWidget* parent, const QString& caption, const char* name, bool checked)
{
    auto* box = FormWidgets::named<QCheckBox>(name, caption, parent);
    box->setChecked(checked);
    return box;
}

} // namespace

TfmTrace::TfmTrace(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    // Makes this a window of its own even when it has a parent, which still owns it.
    setWindowFlag(Qt::Window);
    // Closing destroys the object, so it has to be created with new, and a pointer kept elsewhere
    // dangles after btZapri.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmTrace"));
    setWindowTitle(QStringLiteral("TkProf pregled"));

    auto* top = new QGridLayout;
    edTraceFile = namedEdit(this, "edTraceFile", true);
    edTraceDIR = namedEdit(this, "edTraceDIR", false);
    edPid = namedEdit(this, "edPid", true);
    edPid->setMaximumWidth(120);
    cbAll = namedBox(this, QStringLiteral("Vse trace dat."), "cbAll", false);
    spGetTrace =
        toolButton(this, "spGetTrace", QStyle::SP_DialogOpenButton, QStringLiteral("Naloži trace datoteko"));
    btReload = toolButton(this, "btReload", QStyle::SP_BrowserReload, QString());
    btReload->setText(QStringLiteral("."));
    top->addWidget(new QLabel(QStringLiteral("Trace dat.:"), this), 0, 0);
    top->addWidget(edTraceFile, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("PID:"), this), 0, 2);
    top->addWidget(edPid, 0, 3);
    top->addWidget(spGetTrace, 0, 4);
    top->addWidget(btReload, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Trace DIR:"), this), 1, 0);
    top->addWidget(edTraceDIR, 1, 1);
    top->addWidget(cbAll, 1, 2, 1, 4);
    top->setColumnStretch(1, 1);

    wrTrace = new QPlainTextEdit(this);
    wrTrace->setObjectName(QStringLiteral("wrTrace"));
    wrTrace->setReadOnly(true);
    wrTrace->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font without line wrapping keeps the columns of a TKPROF report aligned.
    wrTrace->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* viewerBar = new QWidget(this);
    buildViewerTools(viewerBar);

    edSort = namedEdit(this, "edSort", true);
    btSort = toolButton(this, "btSort", QStyle::SP_FileDialogListView, QString());
    btSort->setText(QStringLiteral("..."));
    edPrint = namedEdit(this, "edPrint", false);
    edPrint->setText(QStringLiteral("ALL"));
    edPrint->setMaximumWidth(70);
    // These defaults match those of TraceFiles::FormatterRun. With them and "ALL" in edPrint, the
    // options added are sys=no and, if keys are chosen, the sort list.
    cbExplain = namedBox(this, QStringLiteral("Explain"), "cbExplain", false);
    cbAgregate = namedBox(this, QStringLiteral("Agregate"), "cbAgregate", true);
    cbSys = namedBox(this, QStringLiteral("Sys"), "cbSys", false);
    cbRecord = namedBox(this, QStringLiteral("Record"), "cbRecord", false);
    btTkprof = FormWidgets::pushButton(this, "btTkprof", QStringLiteral("&TKPROF"));
    btClear = toolButton(this, "btClear", QStyle::SP_TrashIcon, QStringLiteral("Briši Trace datoteko"));
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Uredi:"), this));
    bottom->addWidget(edSort, 1);
    bottom->addWidget(btSort);
    bottom->addWidget(new QLabel(QStringLiteral("Izpis:"), this));
    bottom->addWidget(edPrint);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{cbExplain, cbAgregate, cbSys, cbRecord, btTkprof, btClear})
        bottom->addWidget(widget);
    bottom->addStretch();
    bottom->addWidget(btZapri);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(viewerBar);
    layout->addWidget(wrTrace, 1);
    layout->addLayout(bottom);
    resize(900, 620);

    FormWidgets::onClick(spGetTrace, this, &TfmTrace::spGetTraceClick);
    FormWidgets::onClick(btReload, this, &TfmTrace::btReloadClick);
    FormWidgets::onClick(btTkprof, this, &TfmTrace::btTkprofClick);
    FormWidgets::onClick(btClear, this, &TfmTrace::btClearClick);
    FormWidgets::onClick(btSort, this, &TfmTrace::btSortClick);
    connect(btZapri, &QPushButton::clicked, this, &QWidget::close);
}

// The print and find actions work on whatever wrTrace holds, be it the raw trace or the TKPROF
// report. wrTrace must exist before this call, since the select-all action connects to it
// directly.
void TfmTrace::buildViewerTools(QWidget* bar)
{
    auto* tools = new QToolBar(bar);
    tools->setObjectName(QStringLiteral("tbViewer"));
    QAction* print =
        tools->addAction(QApplication::style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Tiskaj"));
    QAction* selectAll = tools->addAction(QStringLiteral("Izberi vse"));
    QAction* find = tools->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QStringLiteral("Išči"));
    connect(print, &QAction::triggered, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (Dialogs::execModal(dialog) == QDialog::Accepted) wrTrace->print(&printer);
    });
    connect(selectAll, &QAction::triggered, wrTrace, &QPlainTextEdit::selectAll);
    connect(find, &QAction::triggered, this, [this] {
        // The selection is offered as the search text, so repeating the search on a hit goes on to
        // the next one.
        QString text = wrTrace->textCursor().selectedText();
        if (Dialogs::inputQuery(QStringLiteral("Išči"), QStringLiteral("Tekst:"), text) && !text.isEmpty() &&
            !wrTrace->find(text)) {
            // Nothing was found from the cursor to the end, so the search starts once more from
            // the top. If that fails too, the cursor stays at the start.
            wrTrace->moveCursor(QTextCursor::Start);
            wrTrace->find(text);
        }
    });
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
}

void TfmTrace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Queued, so the search runs from the event loop after the show event is done, and its
        // messages don't appear in the middle of showing. As this is the context object, the call
        // is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { FormWidgets::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
    }
}

// Keeps the window current: returning to it from another window repeats the search, since the
// server may have written a trace file meanwhile.
void TfmTrace::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Coming back from one of its own questions is no new activation.
    if (!isActiveWindow()) {
        // Noted while leaving, because by the time the window is active again the dialog may be
        // gone. The flag is reset when it is read, so it suppresses one return and the next
        // activation counts again.
        leftForDialog_ = QApplication::activeModalWidget() != nullptr;
    } else if (shown_ && !std::exchange(leftForDialog_, false)) {
        FormWidgets::guarded([this] { FormActivate(); });
    }
}

// Runs on each FormActivate, so a folder typed into edTraceDIR lasts until the next activation.
// The monitor's own setting goes first; the server's user_dump_dest parameter is asked for only
// when that is empty.
void TfmTrace::traceFolder()
{
    const bool drives = QDir::separator() == u'\\';
    if (!monitor_.currTraceDir.isEmpty()) {
        // With the disk "D" and the folder "\trace" this gives "D:\trace"; on systems without
        // drive letters the disk is ignored.
        edTraceDIR->setText(drives && !monitor_.currTraceDisk.isEmpty()
                                ? monitor_.currTraceDisk + u':' + monitor_.currTraceDir
                                : monitor_.currTraceDir);
        return;
    }
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQL(
        {QStringLiteral("select value from v$parameter "), QStringLiteral("where name='user_dump_dest'")});
    query.Execute();
    QString folder = query.Eof() ? QString() : query.FieldAsString(0);
    // The drive letter of the setting replaces the server's where paths have drives.
    if (drives && !monitor_.currTraceDisk.isEmpty() && !folder.isEmpty())
        folder[0] = monitor_.currTraceDisk[0];
    edTraceDIR->setText(folder);
}

// The order matters: findTraceFile reads the process id and folder set here, and it may fill the
// viewer, so the viewer is cleared before it. An empty sort setting leaves edSort as it is.
void TfmTrace::FormActivate()
{
    edPid->setText(tracePid);
    traceFolder();
    if (!monitor_.currTkprofSort.isEmpty()) edSort->setText(monitor_.currTkprofSort);
    wrTrace->clear();
    findTraceFile();
}

void TfmTrace::findTraceFile()
{
    // With cbAll ticked the user picks files by hand, so no search is made until the box is
    // unticked.
    if (cbAll->isChecked()) return;
    const QString folder = edTraceDIR->text();
    if (!QFileInfo(folder).isDir())
        throw EZorvError(QStringLiteral("Mapa za sledenje ne obstaja: ") + folder);
    const QStringList matches = TraceFiles::filesOf(folder, edPid->text().toUpper());
    if (matches.size() == 1) {
        edTraceFile->setText(matches.first());
        cbAll->setChecked(false);
        // edTraceFile is filled and cbAll is off, so this loads the match without opening the file
        // dialog.
        spGetTraceClick();
        return;
    }
    // No match or several: from now on spGetTrace opens the file dialog. Several matches are also
    // listed in a message; no match is passed over silently.
    cbAll->setChecked(true);
    if (matches.size() > 1)
        Dialogs::showMessage(QStringLiteral("Obstaja več TRACE datotek za vnešeni PID:  \r\n\r\n") +
                             matches.join(QStringLiteral(", ")).toUpper());
}

void TfmTrace::spGetTraceClick()
{
    currTraceFile.clear();
    if (!edTraceFile->text().isEmpty() && !cbAll->isChecked())
        currTraceFile = win::joinPath(edTraceDIR->text(), edTraceFile->text());
    else
        currTraceFile = Dialogs::getOpenFileName(this, QStringLiteral("Trace"), edTraceDIR->text(),
                                                 QStringLiteral("TRC (*.trc)"));
    // An empty path means no file was chosen: the viewer keeps its text, but currTraceFile is now
    // empty and btReload does nothing.
    if (!currTraceFile.isEmpty()) loadFile(currTraceFile);
}

// Formatting doesn't change currTraceFile, so after a TKPROF run this brings the raw trace back in
// place of the report.
void TfmTrace::btReloadClick()
{
    if (!currTraceFile.isEmpty()) loadFile(currTraceFile);
}

// Throws before touching the viewer, so a file that can't be read leaves the shown text in place.
void TfmTrace::loadFile(const QString& path)
{
    const auto text = win::readTextFile(path);
    if (!text) throw EZorvError(QStringLiteral("Datoteke ni mogoče brati: ") + path);
    wrTrace->setPlainText(*text);
}

// Gathers the boxes and the monitor's settings into one FormatterRun, lets TraceFiles turn it into
// a command, waits for the program and shows the file it wrote. An invalid print count or a
// non-zero result ends with a message and leaves the viewer unchanged.
void TfmTrace::btTkprofClick()
{
    TraceFiles::FormatterRun run;
    run.program = TraceFiles::formatterProgram(monitor_.currTkprofEXE);
    run.traceFile = currTraceFile;
    run.outputFile = TraceFiles::formatterFile(monitor_.currTkprofDir);
    run.record = cbRecord->isChecked();
    run.recordFile = TraceFiles::formatterFile(monitor_.currTkprofRecord);
    run.explain = cbExplain->isChecked();
    run.user = monitor_.currUser;
    run.password = monitor_.currPassword;
    run.server = monitor_.currServer;
    run.sort = monitor_.currTkprofSort;
    run.print = edPrint->text();
    run.sys = cbSys->isChecked();
    run.aggregate = cbAgregate->isChecked();
    const auto command = TraceFiles::formatterCommand(run);
    if (!command) {
        Dialogs::showMessage(QStringLiteral("Vtipkaj številko ali izberi VSE"));
        return;
    }
    if (ExecAndWait(command->program, command->arguments, command->input, ExecStartMessage::Short) != 0) {
        Dialogs::showMessage(QStringLiteral("napaka pri izvrševanju programa TKPROF !"));
        return;
    }
    // Cleared first, so if the result can't be read the old text isn't mistaken for it.
    wrTrace->clear();
    // A record run shows the recorded statements instead of the report.
    loadFile(run.record ? run.recordFile : run.outputFile);
}

// Asks first in both cases. When oracleVersionDod is "I" the file is deleted; otherwise it is cut
// down to its header and stays in place under its name.
void TfmTrace::btClearClick()
{
    if (monitor_.oracleVersionDod == u"I") {
        if (Dialogs::messageBox(QStringLiteral("Briši Trace datoteko ?"), mtConfirmation, {mbYes, mbNo}) !=
            mrYes)
            return;
        if (!QFile::remove(currTraceFile)) Dialogs::showMessage(QStringLiteral("Delete failed!"));
        return;
    }
    if (Dialogs::messageBox(QStringLiteral("Izprazni Trace datoteko (obdrži glavo)?"), mtConfirmation,
                            {mbYes, mbNo}) != mrYes)
        return;
    const auto text = win::readTextFile(currTraceFile);
    if (!text) throw EZorvError(QStringLiteral("Datoteke ni mogoče brati: ") + currTraceFile);
    const auto head = TraceFiles::withoutStatements(*text);
    // Without a "pid:" line there is no header to keep, so the file stays untouched.
    if (!head) return;
    wrTrace->setPlainText(*head);
    // Opening with Truncate empties the file at once, so its text has to be read and cut before
    // this point.
    QFile file(currTraceFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head->toUtf8()) < 0)
        throw EZorvError(QStringLiteral("Datoteke ni mogoče pisati: ") + currTraceFile);
}

void TfmTrace::btSortClick()
{
    // After a cancelled pick this shows the stored list again, which is also the one btTkprofClick
    // uses.
    edSort->setText(pickTkprofSort(monitor_, this, edSort->text()));
}
