/*
 * Creates, loads and compares structure texts, by hand or as one unattended run. A server package
 * prepares the text, which is fetched line by line into meTemp and written to a file; two such
 * files are loaded into meSource and meDest, and their comparison fills bError, the source of the
 * grid, the detail text, the printout and the difference file. With pAuto set, the same handlers
 * take their paths from edfSource, edfDest and pShraniDir instead of a dialog, and their bool
 * results tell tiStartTimer whether to go on.
 */
#include "cmpstru.h"

#include "CodeEditor.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "Paths.h"
#include "RunLog.h"
#include "TOraclePackage.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

// Points to the window constructed last, and is null again once that window is destroyed.
TfmCmpStru* fmCmpStru = nullptr;

namespace {

// The loop in btCreateScriptClick stops at this exact text, so it is an end mark and not a line of
// the structure.
const QString kEndOfText = QStringLiteral("NULL");

bool slovenian()
{
    // Without a main window the texts are English.
    return fmMain && fmMain->currLanguage == u"SLO";
}

} // namespace

TfmCmpStru::TfmCmpStru(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmCmpStru"));
    fmCmpStru = this;
    pckStrukture = new TOraclePackage(this);
    pckStrukture->setObjectName(QStringLiteral("pckStrukture"));
    pckStrukture->SetPackageName(QStringLiteral("ZORV_UTIL.PCKSTRUKTURE"));
    if (fmMain) pckStrukture->SetSession(fmMain->osOracle);
    // The order matters: connectHandlers needs the widgets to exist, and FormCreate fills and
    // clears them.
    buildLayout();
    connectHandlers();
    FormCreate();
}

TfmCmpStru::~TfmCmpStru()
{
    // A newer window may have taken over the pointer; destroying the older one must not clear it.
    if (fmCmpStru == this) fmCmpStru = nullptr;
}

void TfmCmpStru::connectHandlers()
{
    FormWidgets::onClick(spCreate, this, &TfmCmpStru::spCreateClick);
    FormWidgets::onClick(spCompare, this, &TfmCmpStru::spCompareClick);
    FormWidgets::onClick(spOpen, this, &TfmCmpStru::spOpenClick);
    FormWidgets::onClick(spDest, this, &TfmCmpStru::spDestClick);
    FormWidgets::onClick(btCreateScript, this, &TfmCmpStru::btCreateScriptClick);
    FormWidgets::onClick(spSave, this, &TfmCmpStru::spSaveClick);
    FormWidgets::onClick(btSourceSearch, this, &TfmCmpStru::btSourceSearchClick);
    // The search button of the source page and the one on the compare page share a handler, so
    // both load the same view. The destination pair works alike.
    FormWidgets::onClick(btSource, this, &TfmCmpStru::btSourceSearchClick);
    FormWidgets::onClick(btDestSearch, this, &TfmCmpStru::btDestSearchClick);
    FormWidgets::onClick(btDest, this, &TfmCmpStru::btDestSearchClick);
    FormWidgets::onClick(btCompare, this, &TfmCmpStru::btCompareClick);
    FormWidgets::onClick(btSaveDiff, this, &TfmCmpStru::btSaveDiffClick);
    FormWidgets::onClick(sbPrint, this, &TfmCmpStru::sbPrintClick);
    connect(mmCreate, &QAction::triggered, this, [this] { spCreateClick(); });
    connect(mmCompare, &QAction::triggered, this, [this] { spCompareClick(); });
    connect(mmShowOriginal, &QAction::triggered, this, [this] { spOpenClick(); });
    connect(mmShowCurrent, &QAction::triggered, this, [this] { spDestClick(); });
    connect(mmExit, &QAction::triggered, this, [this] { FormWidgets::closeToolWindow(*this); });
    // The signal also carries the column and the previous cell; the lambda takes only its first
    // argument, the new row.
    connect(sgError, &QTableWidget::currentCellChanged, this, [this](int row) { sgErrorSelect(row); });
    connect(tiStart, &QTimer::timeout, this, [this] { tiStartTimer(); });
}

void TfmCmpStru::FormCreate()
{
    // These resets run inside the constructor, so a creator has to set pAuto and pShraniDir
    // afterwards or they are lost.
    pAuto = false;
    pNapake = false;
    pShraniDir.clear();
    setLanguageTexts();
    if (fmMain) edUser->setText(fmMain->connUser);
    laStatus->clear();
    laKind->clear();
    btSaveDiff->setEnabled(false);
    meSource->clear();
    meDest->clear();
    // Comes after setLanguageTexts, which replaces the whole title. User A on server B gives
    // "Compare structure  (A@B)".
    if (fmMain)
        setWindowTitle(windowTitle() + QStringLiteral("  (") + fmMain->connUser + u'@' + fmMain->connServer +
                       u')');
}

void TfmCmpStru::setLanguageTexts()
{
    const bool slo = slovenian();
    const auto pick = [slo](const char* english, const char* slovene) {
        // The Slovenian literals hold letters outside ASCII, such as the one in "VEČ", hence the
        // UTF-8 conversion.
        return QString::fromUtf8(slo ? slovene : english);
    };
    sgError->setHorizontalHeaderLabels({pick("TYPE", "TIP"), pick("NAME", "IME"),
                                        pick("SOURCE   -->  ORIGINAL", "NEPRAVILNO   -->  PRAVILNO")});
    nizCrSrc = pick("CREATE SOURCE", "KREIRAJ PRIMERJALNO SHEMO");
    nizSrc = pick("SOURCE", "PRIMERJALNA SHEMA");
    nizDest = pick("DESTINATION", "TRENUTNA SHEMA");
    nizEmpSrc = pick("SOURCE IS EMPTY", "PRAZNA PRIMERJALNA SHEMA");
    nizEmpDest = pick("DESTINATION IS EMPTY", "PRAZNA TRENUTNA SHEMA");
    nizCr = pick("CREATING", "KREIRANJE");
    nizPrep = pick("PREPARING SCRIPT", "PRIPRAVA SHEME");
    nizCmp = pick("COMPARE STRUCTURE", "PRIMERJAVA SHEM");
    nizNeObstaja = pick("DOES NOT EXISTS", "NE OBSTAJA");
    nizNiEnako = pick("NOT EQUAL", "NI ENAKO");
    nizNiNapak = pick("SHEMAS ARE EQUAL", "NI RAZLIK");
    nizToMuch = pick("MORE THAN 500 ERRORS", "VEČ KOT 500 NAPAK");
    setWindowTitle(pick("Compare structure", "Primerjanje struktur"));
    if (!slo) return;
    mmFile->setTitle(QStringLiteral("Datoteka"));
    mmShowOriginal->setText(QStringLiteral("Prikaži primerjalno shemo"));
    mmShowCurrent->setText(QStringLiteral("Prikaži trenutno shemo"));
    mmCreate->setText(QStringLiteral("Kreiraj shemo"));
    mmCompare->setText(QStringLiteral("Primerjaj"));
    mmExit->setText(QStringLiteral("&Izhod"));
    spOpen->setToolTip(QStringLiteral("Prikaži primerjalno shemo"));
    spDest->setToolTip(QStringLiteral("Prikaži trenutno shemo"));
    spCreate->setToolTip(QStringLiteral("Kreiraj shemo"));
    spCompare->setToolTip(QStringLiteral("Primerjaj shemi"));
    btCreateScript->setToolTip(QStringLiteral("Kreiraj shemo"));
    lafSource->setText(QStringLiteral("Prava:"));
    lafDest->setText(QStringLiteral("Trenutna:"));
    laFileSource->setText(QStringLiteral("Datoteka:"));
    laFileDest->setText(QStringLiteral("Datoteka:"));
    laUser->setText(QStringLiteral("Upor:"));
    laName->setText(QStringLiteral("Ime:"));
    laType->setText(QStringLiteral("Tip:"));
    btCompare->setText(QStringLiteral("&Primerjaj"));
    btSaveDiff->setText(QStringLiteral("Shrani razlike"));
    btSaveDiff->setToolTip(QStringLiteral("&Shrani razlike"));
}

void TfmCmpStru::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One unattended run per window: a run that failed waits for the operator instead of
    // starting again each time an error box gives the window back its focus.
    if (pAuto && !started_) {
        started_ = true;
        // The work starts from the timer's timeout, so this event handler returns before the long
        // run begins.
        tiStart->start();
    }
}

void TfmCmpStru::showPage(QWidget* page, const QString& title)
{
    pcCmp->show();
    pcCmp->setCurrentWidget(page);
    laKind->setText(title);
}

void TfmCmpStru::hidePages()
{
    pcCmp->hide();
    laKind->clear();
}

void TfmCmpStru::spCreateClick()
{
    showPage(TabCreateSource, nizCrSrc);
}

void TfmCmpStru::spCompareClick()
{
    showPage(TabCompare, nizCmp);
}

void TfmCmpStru::spOpenClick()
{
    showPage(tabSource, nizSrc);
}

void TfmCmpStru::spDestClick()
{
    showPage(tabDest, nizDest);
}

void TfmCmpStru::btCreateScriptClick()
{
    meTemp->clear();
    meTemp->hide();
    laStatus->setText(nizCr);
    // The server calls below keep the event loop waiting, so the label is painted at once;
    // otherwise the status would not appear while they run.
    laStatus->repaint();
    // "ALL" is a choice of the box only and goes to the server as an empty type; another entry,
    // such as "TABLE", is passed as it stands.
    const QString type = cbType->currentText() == u"ALL" ? QString() : cbType->currentText();
    pckStrukture->CallProcedure(QStringLiteral("GETALLSTRUCTURE"),
                                {{{}, edUser->text()}, {{}, edName->text()}, {{}, type}});
    laStatus->setText(nizPrep);
    laStatus->repaint();
    QStringList lines;
    // GETALLSTRUCTURE has to run first, as it prepares what GETFROMTABLE then hands out, one line
    // per call. The results are joined with line feeds, and spSaveClick splits them at the same
    // character.
    for (QString line = pckStrukture->CallStringFunction(QStringLiteral("GETFROMTABLE")); line != kEndOfText;
         line = pckStrukture->CallStringFunction(QStringLiteral("GETFROMTABLE")))
        lines << line;
    meTemp->setPlainText(lines.join(u'\n'));
    spSave->setEnabled(true);
    laStatus->clear();
    meTemp->show();
}

QString TfmCmpStru::chooseFile(bool save, const QString& extension)
{
    const QString folder = fmMain ? fmMain->CurrentCheckInitDir : QString();
    // For "sfg" the filter reads "SFG (*.sfg)".
    const QString filter = extension.toUpper() + QStringLiteral(" (*.") + extension + u')';
    QString path = save ? Dialogs::getSaveFileName(this, windowTitle(), folder, filter)
                        : Dialogs::getOpenFileName(this, windowTitle(), folder, filter);
    if (path.isEmpty()) return {};
    // The extension is added only to a name without a dot: "zarn" becomes "zarn.sfg", while
    // "zarn.txt" is kept. Dots in the folder part do not count.
    if (save && !win::fileNamePart(path).contains(u'.')) path += u'.' + extension;
    if (fmMain) fmMain->CurrentCheckInitDir = win::folderPart(path);
    return path;
}

bool TfmCmpStru::writeLines(const QString& path, const QStringList& lines)
{
    const QString problem = win::writeAnsiLines(path, lines);
    if (problem.isEmpty()) return true;
    Dialogs::showError(problem);
    return false;
}

bool TfmCmpStru::spSaveClick()
{
    // Unattended, the new structure goes to the file named in edfDest, the one btDestSearchClick
    // reads afterwards as the current structure.
    const QString path =
        pAuto ? win::resolveFileForWriting(edfDest->text()) : chooseFile(true, QStringLiteral("sfg"));
    if (path.isEmpty()) return false;
    if (!writeLines(path, meTemp->toPlainText().split(u'\n'))) return false;
    hidePages();
    // Saving is possible again after the next btCreateScriptClick.
    spSave->setEnabled(false);
    return true;
}

bool TfmCmpStru::loadFile(const QString& path, QPlainTextEdit& view)
{
    // No value means the read failed. An empty file does load here, and btCompareClick is the one
    // to refuse it.
    const std::optional<QString> text = win::readTextFile(path);
    if (!text) {
        Dialogs::showError(QStringLiteral("%1: the file cannot be read.").arg(path));
        return false;
    }
    view.setPlainText(*text);
    return true;
}

bool TfmCmpStru::openStructureFile(QLineEdit& file, QLineEdit& fileName, QPlainTextEdit& view)
{
    const QString path =
        pAuto ? win::resolvePathCaseInsensitive(file.text()) : chooseFile(false, QStringLiteral("sfg"));
    if (path.isEmpty()) return false;
    // By hand the boxes show just the file name, without its folder. In the unattended run file
    // holds the path the work depends on, so it is left untouched.
    if (!pAuto) {
        file.setText(win::fileNamePart(path));
        fileName.setText(win::fileNamePart(path));
    }
    return loadFile(path, view);
}

bool TfmCmpStru::btSourceSearchClick()
{
    return openStructureFile(*edfSource, *edFileSource, *meSource);
}

bool TfmCmpStru::btDestSearchClick()
{
    return openStructureFile(*edfDest, *edFileDest, *meDest);
}

// Compares what the two views hold now, not the files, so text changed in a view counts. The
// earlier result is cleared first, so a refused comparison leaves no old differences in the grid.
bool TfmCmpStru::btCompareClick()
{
    stNapak = 0;
    bError.clear();
    sgError->clearContents();
    sgError->setRowCount(1);
    meError->clear();
    repaint();
    const QString source = meSource->toPlainText();
    const QString current = meDest->toPlainText();
    // A text under three characters counts as empty: "ab" is refused, "abc" is compared. The
    // current structure is tested first, so with both empty only its message appears.
    if (current.size() < 3) {
        Dialogs::showMessage(nizEmpDest);
        return false;
    }
    if (source.size() < 3) {
        Dialogs::showMessage(nizEmpSrc);
        return false;
    }
    const StructureComparison::Result result =
        StructureComparison::compare(source, current, {nizNeObstaja, nizNiEnako});
    // The message does not end the comparison; the differences in the result are still listed.
    if (result.tooMany) Dialogs::showMessage(nizToMuch);
    bError = result.differences;
    stNapak = int(bError.size());
    if (stNapak > 0) {
        sgError->setRowCount(stNapak);
        for (int row = 0; row < stNapak; ++row) {
            const tipError& difference = bError[row];
            sgError->setItem(row, 0, new QTableWidgetItem(difference.tip));
            sgError->setItem(row, 1, new QTableWidgetItem(difference.ime));
            // The grid shows one line per difference. sgErrorSelect finds the full text by row
            // number, so grid rows and bError must keep the same order.
            sgError->setItem(row, 2, new QTableWidgetItem(StructureComparison::firstLine(difference.napaka)));
        }
        sgError->setCurrentCell(0, 0);
        // The call above signals only when the current cell changes. If it was already the first
        // cell, meError would stay empty without this direct call.
        sgErrorSelect(0);
        btSaveDiff->setEnabled(true);
        pNapake = true;
    } else if (!pAuto) {
        Dialogs::showMessage(nizNiNapak);
    }
    // True means the texts were compared, whether or not they differ; pNapake tells of
    // differences.
    return true;
}

void TfmCmpStru::sgErrorSelect(int row)
{
    // The row is -1 when no cell is current, and the grid keeps one blank row while bError is
    // empty; both cases clear the detail text.
    meError->setPlainText(row >= 0 && row < bError.size() ? bError[row].napaka : QString());
}

bool TfmCmpStru::btSaveDiffClick()
{
    const QString path =
        pAuto ? win::resolveFileForWriting(pShraniDir) : chooseFile(true, QStringLiteral("dfr"));
    // A cancelled dialog arrives here as an empty path, and it closes the window as well as
    // reporting that nothing was saved.
    if (path.isEmpty()) {
        FormWidgets::closeToolWindow(*this);
        return false;
    }
    fmMain->userVhodniParametri();
    if (!writeLines(path, StructureComparison::differenceFileLines(fmMain->meVhod, bError))) return false;
    hidePages();
    spSave->setEnabled(false);
    btSaveDiff->setEnabled(false);
    return true;
}

void TfmCmpStru::sbPrintClick()
{
    QStringList lines;
    for (const tipError& difference : std::as_const(bError))
        lines << difference.tip + u' ' + difference.ime + QStringLiteral("  ") +
                     QString(difference.napaka).replace(QStringLiteral("\r\n"), QStringLiteral("\n      "));
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (Dialogs::execModal(dialog) != mrOk) return;
    QTextDocument(lines.join(u'\n')).print(&printer);
}

void TfmCmpStru::tiStartTimer()
{
    // Stopped before the work, so that the timer cannot fire again while a message box runs its
    // own event loop.
    tiStart->stop();
    try {
        // The run covers all tables of one schema: "%" is the name pattern and TABLE the type,
        // whatever the boxes held before.
        edUser->setText(QStringLiteral("ZARN"));
        edName->setText(QStringLiteral("%"));
        cbType->setCurrentText(QStringLiteral("TABLE"));
        spCreateClick();
        btCreateScriptClick();
        // The file must be written before the comparison reads it back through edfDest.
        if (!spSaveClick())
            return autoFailed(QStringLiteral("COMPARE: %1 was not written.").arg(edfDest->text()));
        spCompareClick();
        // When the source cannot be read, the destination is not tried; the message names both
        // files.
        if (!btSourceSearchClick() || !btDestSearchClick())
            return autoFailed(
                QStringLiteral("COMPARE: %1 or %2 cannot be read.").arg(edfSource->text(), edfDest->text()));
        if (!btCompareClick())
            return autoFailed(QStringLiteral("COMPARE: %1 and %2 cannot be compared.")
                                  .arg(edfSource->text(), edfDest->text()));
        if (pNapake) {
            if (!btSaveDiffClick())
                return autoFailed(
                    QStringLiteral("COMPARE: the differences were not written to %1.").arg(pShraniDir));
            // The count fills %1, then the two paths fill %2 and %3 in one call, so a percent sign
            // in the first path is not taken for a placeholder.
            RunLog::write(QStringLiteral("COMPARE: %1 differences from %2, written to %3.")
                              .arg(stNapak)
                              .arg(edfSource->text(), win::resolveFileForWriting(pShraniDir)));
        } else {
            RunLog::write(QStringLiteral("COMPARE: the structure equals %1.").arg(edfSource->text()));
        }
    } catch (const std::exception& error) {
        // Exceptions end here because Qt does not support throwing out of a slot into its event
        // loop.
        Dialogs::showException(error);
        return autoFailed(QStringLiteral("COMPARE: ") + QString::fromUtf8(error.what()));
    }
    // Reached only after success, with or without differences; on failure autoFailed decides
    // whether the window closes.
    FormWidgets::closeToolWindow(*this);
}

void TfmCmpStru::autoFailed(const QString& reason)
{
    p_napaka = true;
    RunLog::write(reason);
    // With an operator present the window stays open after a failure, and started_ keeps the run
    // from starting again.
    if (UnattendedDialogs::withoutOperator()) FormWidgets::closeToolWindow(*this);
}
