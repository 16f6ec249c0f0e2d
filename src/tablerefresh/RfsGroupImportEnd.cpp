// The end that the group and pallet imports share: their messages and summary in a file
// of the current directory and in the program log, and what the operator is shown.
#include "Dialogs.h"
#include "TextFile.h"
#include "fmRFS.h"
#include "fmResult.h"

#include <QDate>
#include <QDir>
#include <QPlainTextEdit>

void TfmRFS::FinishGroupImport(QPlainTextEdit* log, const QList<GroupPassCounts>& passes, const QString& kind,
                               const QString& fileName)
{
    FinishTransferImport(log, GroupImportSummary(passes), kind, fileName, QStringLiteral("KONEC osveževanja GRUP !"));
}

void TfmRFS::FinishTransferImport(QPlainTextEdit* log, const QString& summaryText, const QString& kind,
                                  const QString& fileName, const QString& closingText)
{
    const bool messages = !log->toPlainText().isEmpty();
    // The memo holds lines: the summary's line breaks become its own.
    QString summary = QString(summaryText).replace(p_crlf, QStringLiteral("\n"));
    summary.chop(1);
    log->appendPlainText(summary);
    const QString path = QDir::current().filePath(fileName);
    if (!win::writeAnsiLines(path, log->toPlainText().split(u'\n')).isEmpty()) {
        reportFailure(QStringLiteral("Napaka pri pisanju v LOG datoteko"));
    }

    meDyn->setPlainText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                        QStringLiteral(" REFRESH ") + kind + QStringLiteral(" : ") + summary);
    DajVLog();

    if (pAutomatika) return;
    if (messages) {
        TfmResult(this).showFile(path);
    } else if (!p_autoPrepare) {
        Dialogs::showMessage(closingText);
    }
}
