#pragma once

#include "OraValue.h"

#include <QString>
#include <utility>
#include <vector>

// Query by example: criteria typed per field narrow the dataset's query. What the
// operator typed is bound as a value; only the comparison operator is taken from it.
namespace ora {

struct QbeCondition
{
    QString column;   // the field name as the server reported it
    QString criteria; // "SMITH", "S%", ">= 100", "<>10", "null", "not null"
};

struct QbeQuery
{
    QString text;
    std::vector<std::pair<QString, Value>> binds; // QBE1, QBE2, ...
};

// The base query wrapped: select * from (<base>) where <conditions>.
QbeQuery buildQbeQuery(const QString& baseText, const std::vector<QbeCondition>& conditions);

} // namespace ora
