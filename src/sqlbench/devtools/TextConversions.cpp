#include "TextConversions.h"

namespace TextConversions {

std::optional<QStringList> SourceStringLines(const QString& text)
{
    static const QString crLf = QStringLiteral("#$D#$A");
    static const QString lf = QStringLiteral("#$A");
    if (!text.contains(crLf)) return std::nullopt;
    QStringList lines;
    QString rest = text;
    for (;;) {
        const qsizetype atCrLf = rest.indexOf(crLf);
        qsizetype atLf = rest.indexOf(lf);
        // The #$A of a #$D#$A belongs to it.
        if (atCrLf >= 0 && atLf == atCrLf + 3) atLf = rest.indexOf(lf, atLf + lf.size());
        const bool useCrLf = atCrLf >= 0 && (atLf < 0 || atCrLf < atLf);
        const qsizetype at = useCrLf ? atCrLf : atLf;
        if (at < 0) break;
        lines << rest.mid(1, std::max<qsizetype>(at - 2, 0));
        rest = rest.mid(at + (useCrLf ? crLf.size() : lf.size()));
    }
    qsizetype end = rest.size();
    while (end > 0 && (rest[end - 1] == u' ' || rest[end - 1] < QChar(32)))
        --end;
    rest.truncate(end);
    if (rest.startsWith(u'\'')) rest = rest.mid(1, rest.size() - 2);
    lines << rest;
    return lines;
}

QStringList ResultLines(const QStringList& labels, const std::vector<QStringList>& rows, const QString& separator)
{
    return QStringList{QStringLiteral(">>>")} + RowLines(labels, rows, separator);
}

QStringList RowLines(const QStringList& labels, const std::vector<QStringList>& rows, const QString& separator)
{
    QStringList lines;
    QString header;
    for (const QString& label : labels)
        header += label + QStringLiteral("   ");
    lines << header << QString(80, u'-');
    for (const QStringList& row : rows)
        lines << row.join(separator);
    return lines;
}

} // namespace TextConversions
