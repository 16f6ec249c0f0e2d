// TXBase: the structure and the field values of the current record.
#include "DbfText.h"
#include "XBase1.h"

#include <algorithm>
#include <cstring>

using namespace dbf;

namespace {

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace

// ---- structure

int TXBase::GetFieldNumberFromName(const QString& Name) const
{
    QString name = Name;
    if (!name.isEmpty() && name[0].unicode() >= u'a') name = asciiUpper(name);
    const qsizetype blank = name.indexOf(u' ', 1);
    if (blank > 0) name.truncate(blank);
    const int n = FieldNumbers.value(name, 0);
    if (n == 0 && FDebugErr) ReportError(10);
    return n;
}

QString TXBase::GetFieldName(int n) const
{
    if (!ValidField(n)) {
        ReportError(6, n);
        return {};
    }
    return FieldNames[size_t(n - 1)].left(kMaxNameLength);
}

TFieldType TXBase::GetFieldType(int n) const
{
    if (!ValidField(n)) {
        ReportError(7, n);
        return xbfUnknown;
    }
    switch (Field(n).type) {
    case 'C':
        return xbfChar;
    case 'D':
        return xbfDate;
    case 'N':
        return xbfNumber;
    case 'L':
        return xbfLogic;
    case 'M':
        return xbfMemo;
    default:
        return xbfUnknown;
    }
}

QChar TXBase::GetFieldTypeChar(int n) const
{
    if (!ValidField(n)) {
        ReportError(7, n);
        return u' ';
    }
    return FCodePage->decode(&Field(n).type, 1)[0];
}

int TXBase::GetFieldSize(int n) const
{
    if (!ValidField(n)) {
        ReportError(8, n);
        return 0;
    }
    return Field(n).length;
}

int TXBase::GetFieldDecimals(int n) const
{
    if (!ValidField(n)) {
        ReportError(9, n);
        return 0;
    }
    return Field(n).decimals;
}

// ---- reading values

QString TXBase::GetFieldByNumber(int n) const
{
    if (!ValidField(n)) {
        ReportError(12, n);
        return {};
    }
    const char* value = RecordBuffer.constData() + Field(n).position;
    return FCodePage->decode(value, trimmedRightLength(value, Field(n).length));
}

QString TXBase::GetFieldByName(const QString& Name) const
{
    const int n = GetFieldNumberFromName(Name);
    if (n == 0) {
        ReportError(13);
        return {};
    }
    return GetFieldByNumber(n);
}

int TXBase::GetFieldInt(const QString& Name) const
{
    return parseInteger(GetFieldByName(Name)).value_or(0);
}

double TXBase::GetFieldNum(const QString& Name) const
{
    return parseNumber(GetFieldByName(Name)).value_or(0);
}

QString TXBase::GetFieldDat(const QString& Name) const
{
    return formatStoredDate(GetFieldByName(Name), FDateFormat);
}

// ---- storing values

void TXBase::PutFieldByNumber(int n, const QString& Text)
{
    if (!ValidField(n)) {
        ReportError(14, n);
        return;
    }
    const FieldDescriptor& field = Field(n);
    const qsizetype length = field.length;
    const bool rightAligned = field.type == 'N' || field.type == 'M';
    QStringView text = Text;
    if (text.size() > length) {
        // A number keeps all its digits or is refused; a memo field keeps its last
        // characters, as the format has it.
        if (field.type == 'N' && !isBlank(text.first(text.size() - length))) {
            ReportError(kNumberTooLong, n);
            return;
        }
        text = rightAligned ? text.last(length) : text.first(length);
    }
    char* value = RecordBuffer.data() + field.position;
    const qsizetype blanks = length - text.size();
    std::memset(rightAligned ? value : value + text.size(), ' ', size_t(blanks));
    FCodePage->encodeInto(text, rightAligned ? value + blanks : value);
    if (field.type == 'N' && field.decimals > 0) {
        const qsizetype point = length - field.decimals - 1;
        if (point < 0 || value[point] != '.') ReportError(21, n);
    }
    FModified = true;
}

void TXBase::PutFieldByName(const QString& Name, const QString& Text)
{
    const int n = GetFieldNumberFromName(Name);
    if (n == 0) {
        ReportError(17);
        return;
    }
    PutFieldByNumber(n, Text);
}

void TXBase::PutFieldByName(const QString& Name, int Value)
{
    PutFieldByName(Name, QString::number(Value));
}

void TXBase::UpdFieldInt(const QString& Name, int Value)
{
    PutFieldByName(Name, QString::number(Value));
}

void TXBase::UpdFieldNum(const QString& Name, double Value)
{
    const int n = GetFieldNumberFromName(Name);
    const int decimals = n == 0 ? 2 : Field(n).decimals;
    PutFieldByNumber(n, fixedNumberText(Value, decimals, QStringLiteral("0.00")));
}

void TXBase::UpdFieldNum2D(const QString& Name, double Value)
{
    PutFieldByName(Name, fixedNumberText(Value, 2, QStringLiteral("0.00")));
}

void TXBase::UpdFieldNum5D(const QString& Name, double Value)
{
    PutFieldByName(Name, fixedNumberText(Value, 5, QStringLiteral("0.00000")));
}

void TXBase::UpdFieldDat(const QString& Name, const QString& Text)
{
    PutFieldByName(Name, storedDateFromText(Text, FDateFormat));
}
