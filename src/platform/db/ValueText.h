#pragma once

#include "OraValue.h"

#include <QChar>
#include <QString>
#include <optional>

// Text forms of values as the programs show and read them. The decimal separator is
// chosen here, once for the whole program, so that export and import agree.
namespace ora {

QChar decimalSeparator();
void setDecimalSeparator(QChar separator);

// Plain digits, no exponent, no thousands separators, the separator above.
QString numberText(std::int64_t value);
QString numberText(double value);
QString numberText(const DecimalText& value);
// Of a number value of any form.
QString numberText(const Value& number);

// A number typed or read as text, accepting the separator above and ".", read
// exactly: the integer, double or DecimalText form of its value (OraValue.h);
// nothing when the text is no number.
std::optional<Value> parseNumberValue(const QString& text);

// String values reach the programs without trailing blanks.
QString trimRight(const QString& text);

// DATE values: a naive wall-clock time in a QDateTime marked UTC.
QDateTime naiveDateTime(const QDate& date, const QTime& time = QTime(0, 0));

} // namespace ora
