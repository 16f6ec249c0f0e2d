#include "iZorvSQLUtils.h"

#include <QStringList>

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The items of a delimited text: blanks end an item and are skipped around it; an item
// in double quotes runs to its closing quote, a doubled quote standing for one.
QStringList delimitedItems(const QString& text, QChar delimiter)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] != u'"') {
                    item += text[i];
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && text[i] != delimiter && !isBlank(text[i]))
                item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            ++i;
            skipBlanks();
            if (i == n) items << QString();
        }
    }
    return items;
}

} // namespace

QString TZorvSqlHelper::String2SQlString(const QString& AString, QChar ADelimiter)
{
    QStringList literals;
    for (QString item : delimitedItems(AString, ADelimiter))
        literals << u'\'' + item.replace(u'\'', QStringLiteral("''")) + u'\'';
    return literals.join(ADelimiter);
}
