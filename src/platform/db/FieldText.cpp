#include "FieldText.h"

#include "Driver.h"
#include "OraDateFormat.h"
#include "ValueText.h"

namespace ora {

QString valueText(const Value& value, const QString& dateMask)
{
    if (value.isNull()) return {};
    if (value.isNumber()) return numberText(value);
    if (value.isText()) return trimRight(value.asText());
    if (value.isDate()) return formatOracleDate(value.asDate(), dateMask);
    if (value.isBytes()) return QString::fromLatin1(value.asBytes().toHex().toUpper());
    if (value.isLob()) {
        const auto& lob = value.asLob();
        return lob->isClob() ? lob->readText() : QString::fromLatin1(lob->readBytes().toHex().toUpper());
    }
    return QStringLiteral("(CURSOR)");
}

TDBFieldType fieldType(DataType type, int precision, int scale)
{
    switch (type) {
    case DataType::Varchar2:
    case DataType::Char:
        return ftString;
    // An unconstrained NUMBER may hold fractions.
    case DataType::Number:
        return precision > 0 && scale == 0 ? ftInteger : ftFloat;
    case DataType::Date:
    case DataType::Timestamp:
        return ftDateTime;
    case DataType::Long:
    case DataType::Clob:
        return ftMemo;
    case DataType::Blob:
    case DataType::Raw:
    case DataType::LongRaw:
        return ftBlob;
    case DataType::RowId:
        return ftRowId;
    case DataType::Cursor:
        return ftCursor;
    case DataType::Boolean:
        return ftInteger;
    case DataType::Unknown:
        break;
    }
    return ftUnknown;
}

} // namespace ora
