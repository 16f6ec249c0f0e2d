#pragma once

#include <QChar>
#include <QString>

class TZorvSqlHelper
{
public:
    TZorvSqlHelper() = delete;

    // Turns a typed list ("LOCK1, LOCK2", a "quoted item" kept whole) into a list of SQL
    // text literals joined by the delimiter ('LOCK1','LOCK2'); quotes inside an item are
    // doubled, so the result is always literals. An empty input gives an empty result.
    static QString String2SQlString(const QString& AString, QChar ADelimiter);
};
