#include "GroupSummary.h"

namespace {

const QString kIndent(16, u' ');
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString GroupImportSummary(const QList<GroupPassCounts>& passes)
{
    const QChar tab = u'\t';
    QString summary = kCrLf + kIndent + QStringLiteral("tabela") + tab + QStringLiteral("             vseh") +
                      tab + QStringLiteral("novih") + tab + QStringLiteral("popr") + tab +
                      QStringLiteral("napak") + kCrLf + kIndent + QString(94, u'-') + kCrLf;
    for (const GroupPassCounts& pass : passes) {
        summary += kIndent + pass.label + tab + QString::number(pass.all) + tab +
                   QString::number(pass.inserted) + tab + QString::number(pass.updated) + tab +
                   (pass.errors ? QString::number(pass.errors) : QString()) + kCrLf;
    }
    return summary;
}
