#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Oracle date format models (NLS_DATE_FORMAT and TO_CHAR masks) on the client side:
// DATE values are shown in the session's format and typed dates read back with it.
namespace ora {

// Elements: YYYY YYY YY Y RRRR RR MM MON MONTH DD DDD D DY DAY HH HH12 HH24 MI SS
// AM PM FM, punctuation and "quoted text". Case of MON/MONTH/DY/DAY follows the mask.
QString formatOracleDate(const QDateTime& value, const QString& mask);

// Reads text written in the mask; nullopt when it does not fit.
std::optional<QDateTime> parseOracleDate(const QString& text, const QString& mask);

} // namespace ora
