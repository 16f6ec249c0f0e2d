/*
 * Runs a series of health checks one after another, shows a coloured verdict for each, and writes
 * two files: the backup history and the report. The button or, in an unattended run, the tiStart
 * timer leads to btSistemClick, which turns an exception from runCheck into a false result. The
 * work runs in the window's own thread, and mark handles pending events so that progress is
 * visible. reportFile and backupFile are set after their file is written, so an empty name tells
 * logFindings that the file was not made. A bad verdict is a finding, not a failure of the run.
 */
#include "sysCheck.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "Paths.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "SystemReport.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using namespace FormWidgets;

namespace {

// Red marks a bad verdict and also the heading of the part now being checked; green marks a good
// verdict and the table names shown during counting.
const QColor kRed(Qt::red);
const QColor kGreen(Qt::darkGreen);

// writeAnsiLines reports a problem as text. Turning it into an exception makes a failed write end
// runCheck in the same way as a database error.
void writeFile(const QString& path, const QStringList& lines)
{
    const QString problem = win::writeAnsiLines(path, lines);
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
}

} // namespace

// Leaves pAuto false, so a caller that wants the unattended run has to set it before the window is
// shown, because showEvent reads it.
TfmSysCheck::TfmSysCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSysCheck"));
    buildLayout();
    connect(btSistem, &QPushButton::clicked, this, [this] { btSistemClick(); });
    connect(btKonec, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    connect(tiStart, &QTimer::timeout, this, [this] { tiStartTimer(); });
    for (QLabel* verdict : {laDatotekaShrOpoz, laOracleOpoz, laZasedenostOpoz, laUkinjeniKonstraintiOpoz,
                            laZapisiOpoz, laKonec})
        verdict->clear();
    pAuto = false;
    setLanguageTexts();
}

TfmSysCheck::~TfmSysCheck() = default;

void TfmSysCheck::buildLayout()
{
    laNaslov = label(this, "laNaslov", QStringLiteral("SISTEM,ORACLE VIEW"));
    QFont title = laNaslov->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    laNaslov->setFont(title);
    laNaslov->setStyleSheet(QStringLiteral("color: blue"));
    laDatotekaShr = label(this, "laDatotekaShr", QStringLiteral("Backup file (SHRANI.SHR) "));
    laDatotekaShrOpoz = label(this, "laDatotekaShrOpoz", {});
    laOracle = label(this, "laOracle", QStringLiteral("ORACLE "));
    laOracleOpoz = label(this, "laOracleOpoz", {});
    laZasedenost = label(this, "laZasedenost", QStringLiteral("Disk free space"));
    laZasedenostOpoz = label(this, "laZasedenostOpoz", {});
    laUkinjeniKonstrainti = label(this, "laUkinjeniKonstrainti", QStringLiteral("Disabled constraints"));
    laUkinjeniKonstraintiOpoz = label(this, "laUkinjeniKonstraintiOpoz", {});
    laZapisi = label(this, "laZapisi", QStringLiteral("Nr.of records in tables"));
    laZapisiOpoz = label(this, "laZapisiOpoz", {});
    laKonec = label(this, "laKonec", {});
    QFont end = laKonec->font();
    end.setPointSize(end.pointSize() + 6);
    end.setBold(true);
    laKonec->setFont(end);
    laShrani = label(this, "laShrani", QStringLiteral("Save to:"));
    edShrani = named<QLineEdit>("edShrani", this);
    laShraniShr = label(this, "laShraniShr", QStringLiteral("save SHRANI.SHR to:"));
    edShraniSHR = named<QLineEdit>("edShraniSHR", this);
    btSistem = pushButton(this, "btSistem", QStringLiteral("&Start"));
    btKonec = pushButton(this, "btKonec", QStringLiteral("Exit"));
    tiStart = named<QTimer>("tiStart", this);
    // A short single shot lets the show event finish and the window appear before the check
    // occupies the thread.
    tiStart->setInterval(100);
    tiStart->setSingleShot(true);

    auto* lines = new QGridLayout;
    // Pairs each heading with its verdict label; the order here is the order on screen.
    // logFindings has its own list of the same pairs, so a new part has to be added to both.
    const std::pair<QLabel*, QLabel*> rows[] = {{laDatotekaShr, laDatotekaShrOpoz},
                                                {laOracle, laOracleOpoz},
                                                {laZasedenost, laZasedenostOpoz},
                                                {laUkinjeniKonstrainti, laUkinjeniKonstraintiOpoz},
                                                {laZapisi, laZapisiOpoz}};
    int row = 0;
    for (const auto& [line, verdict] : rows) {
        lines->addWidget(line, row, 0);
        lines->addWidget(verdict, row++, 1);
    }
    lines->setColumnStretch(1, 1);
    lines->setHorizontalSpacing(20);
    auto* files = new QGridLayout;
    files->addWidget(laShrani, 0, 0);
    files->addWidget(edShrani, 0, 1);
    files->addWidget(laShraniShr, 1, 0);
    files->addWidget(edShraniSHR, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSistem);
    buttons->addStretch();
    buttons->addWidget(btKonec);
    auto* root = new QVBoxLayout(this);
    root->addWidget(laNaslov);
    root->addSpacing(10);
    root->addLayout(lines);
    root->addSpacing(10);
    root->addWidget(laKonec);
    root->addStretch();
    root->addLayout(files);
    root->addLayout(buttons);
    resize(640, 380);
}

// buildLayout has already set the English texts, so any language other than SLO can return early.
// The ORACLE heading is the same in both languages.
void TfmSysCheck::setLanguageTexts()
{
    setWindowTitle(QStringLiteral("Oracle check"));
    if (!fmMain || fmMain->currLanguage != u"SLO") return;
    setWindowTitle(QStringLiteral("ORACLE - pregled"));
    laNaslov->setText(QStringLiteral("PREGLED SISTEMA,ORACLE BAZE"));
    laDatotekaShr->setText(QStringLiteral("Datoteka za iskanje (SHRANI.SHR)"));
    laZasedenost->setText(QStringLiteral("Zasedenost diskov"));
    laUkinjeniKonstrainti->setText(QStringLiteral("Ukinjeni konstrainti"));
    laZapisi->setText(QStringLiteral("Število zapisov v tabelah"));
    laShrani->setText(QStringLiteral("Shrani v:"));
    laShraniShr->setText(QStringLiteral("SHRANI.SHR kopiraj v:"));
    btSistem->setText(QStringLiteral("&Začni"));
    btKonec->setText(QStringLiteral("&Konec"));
}

void TfmSysCheck::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One unattended run per window, not one each time an error box returns the focus.
    if (pAuto && !started_) {
        started_ = true;
        tiStart->start();
    }
}

// An empty text changes the colour alone, which is how runCheck turns a heading red and back
// without losing its caption. The processEvents call is needed because runCheck does not return to
// the event loop between its parts; without it the colours would not show until the end.
void TfmSysCheck::mark(QLabel* line, const QString& text, const QColor& colour)
{
    if (!text.isEmpty()) line->setText(text);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    QCoreApplication::processEvents();
}

// Needs the main window, since the session and the input lines come from it. Each part follows the
// same steps: heading red, do the work, show the verdict, heading back to normal. An exception
// leaves the heading of the failing part red, which shows where the check stopped.
void TfmSysCheck::runCheck()
{
    const QColor normal = palette().color(QPalette::WindowText);
    const auto verdict = [this](QLabel* line, const SystemReport::Verdict& v) {
        mark(line, v.text, v.bad ? kRed : kGreen);
    };
    const MachineSide::Settings machine = MachineSide::read();

    mark(laDatotekaShr, {}, kRed);
    fmMain->userVhodniParametri();
    const BackupHistory history = backupHistory(machine, fmMain->meVhod);
    // The folder is kept as typed and the file name is put in capitals, so shrani.shr becomes
    // SHRANI.SHR. reportFileName then derives the final name from this and from whether the backup
    // failed.
    const QString backupBase = edShraniSHR->text();
    const QString backup =
        reportFileName(win::folderPart(backupBase) + win::fileNamePart(backupBase).toUpper(), history.failed);
    writeFile(backup, history.lines);
    // Set after writeFile has returned, so a failed write leaves the name empty.
    backupFile = backup;
    verdict(laDatotekaShrOpoz, {history.verdict, history.failed});
    mark(laDatotekaShr, {}, normal);

    fmMain->userVhodniParametri();
    SystemReport report(*fmMain->osOracle, machine);
    // The report starts with the lines of meVhod; report.lines is what is written to the file at
    // the end.
    report.lines = fmMain->meVhod;
    mark(laOracle, {}, kRed);
    const SystemReport::Verdict oracle = report.oracleSection();
    mark(laOracle, {}, normal);
    verdict(laOracleOpoz, oracle);

    mark(laZasedenost, {}, kRed);
    verdict(laZasedenostOpoz, report.diskSection());
    // Has no verdict label of its own, so it runs while the disk heading is still red.
    report.tablespaceSection();
    mark(laZasedenost, {}, normal);

    mark(laUkinjeniKonstrainti, {}, kRed);
    verdict(laUkinjeniKonstraintiOpoz, report.disabledKeysSection());
    mark(laUkinjeniKonstrainti, {}, normal);

    report.scriptsSection();

    mark(laZapisi, {}, kRed);
    // The callback shows table names in the verdict label as progress, and the real verdict
    // replaces them below. If counting throws, the last name shown stays there and logFindings
    // writes it to the run log.
    const SystemReport::Verdict counted =
        report.recordCountSection([this](const QString& table) { mark(laZapisiOpoz, table, kGreen); });
    mark(laZapisi, {}, normal);
    verdict(laZapisiOpoz, counted);

    mark(laKonec, QStringLiteral("KONČANO"), report.problem ? kRed : kGreen);
    // report.problem affects the file name as well as the colour of the end line, so it is read
    // after all sections have run.
    const QString written = reportFileName(edShrani->text(), report.problem);
    writeFile(written, report.lines);
    reportFile = written;
}

bool TfmSysCheck::btSistemClick()
{
    // Cleared first, so that a failed run does not pass off the files of an earlier one as its
    // own.
    reportFile.clear();
    backupFile.clear();
    // mark handles events during the check, so with the button enabled a second click could start
    // another run inside this one. It is enabled again after success and after an exception.
    btSistem->setEnabled(false);
    bool done = false;
    try {
        runCheck();
        done = true;
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
    btSistem->setEnabled(true);
    return done;
}

// p_napaka tells whether the check could be done, not whether it found something: a report full of
// red verdicts still leaves it false. The findings are logged before the window may close, because
// they are read from its labels. With an operator present the window stays open.
void TfmSysCheck::tiStartTimer()
{
    tiStart->stop();
    const bool done = btSistemClick();
    if (!pAuto) return;
    p_napaka = !done;
    logFindings();
    if (UnattendedDialogs::withoutOperator()) FormWidgets::closeToolWindow(*this);
}

void TfmSysCheck::logFindings() const
{
    if (!backupFile.isEmpty()) RunLog::write(QStringLiteral("SISTEM: backup history %1").arg(backupFile));
    if (!reportFile.isEmpty()) RunLog::write(QStringLiteral("SISTEM: report %1").arg(reportFile));
    // After a run that broke off, this logs the verdicts reached so far and skips the parts whose
    // label is still empty.
    for (const auto& [line, verdict] :
         {std::pair{laDatotekaShr, laDatotekaShrOpoz}, std::pair{laOracle, laOracleOpoz},
          std::pair{laZasedenost, laZasedenostOpoz},
          std::pair{laUkinjeniKonstrainti, laUkinjeniKonstraintiOpoz}, std::pair{laZapisi, laZapisiOpoz}})
        if (!verdict->text().isEmpty())
            RunLog::write(QStringLiteral("SISTEM: %1: %2").arg(line->text().trimmed(), verdict->text()));
    if (reportFile.isEmpty()) RunOutcome::fail(QStringLiteral("SISTEM: the report was not written."));
}
