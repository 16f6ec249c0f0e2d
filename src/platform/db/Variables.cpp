#include "Variables.h"

#include "OraDateFormat.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>

namespace ora {

namespace {

QString normalName(const QString& name)
{
    QString upper = name.trimmed().toUpper();
    if (upper.startsWith(u':')) upper.remove(0, 1);
    return upper;
}

EOracleError invalidNumber()
{
    return EOracleError(1722, QStringLiteral("ORA-01722: invalid number"));
}

Value toNumber(const Value& value, bool integral)
{
    if (value.isInt()) return value;
    Value number = value;
    if (value.isText()) {
        const auto parsed = parseNumberValue(value.asText());
        if (!parsed) throw invalidNumber();
        number = *parsed;
    } else if (!value.isNumber()) {
        throw EOracleError(932, QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER"));
    }
    if (number.isInt() || (!integral && number.isDecimal())) return number;
    const double d = number.asDouble();
    if (integral && !(std::fabs(d) < 9.2e18))
        throw EOracleError(1426, QStringLiteral("ORA-01426: numeric overflow"));
    if (integral || (d == std::trunc(d) && std::fabs(d) < 9.2e18))
        return Value(std::int64_t(std::llround(d)));
    return Value(d);
}

} // namespace

Value numberFromText(const QString& text)
{
    return toNumber(Value(text), false);
}

DataType bindType(TOracleType type)
{
    switch (type) {
    case otString:
        return DataType::Varchar2;
    case otInteger:
    case otFloat:
        return DataType::Number;
    case otDate:
        return DataType::Date;
    case otLong:
        return DataType::Long;
    case otRaw:
        return DataType::Raw;
    case otLongRaw:
        return DataType::LongRaw;
    case otCLOB:
        return DataType::Clob;
    case otBLOB:
        return DataType::Blob;
    case otCursor:
        return DataType::Cursor;
    }
    return DataType::Unknown;
}

Value coerce(const Value& value, TOracleType type, const QString& dateMask)
{
    if (value.isNull() || value.isLob() || value.isCursor()) return value;
    switch (type) {
    case otInteger:
        return toNumber(value, true);
    case otFloat: {
        const Value number = toNumber(value, false);
        return number.isInt() ? Value(double(number.asInt())) : number;
    }
    case otString:
    case otLong:
    case otCLOB:
        if (value.isNumber()) return Value(numberText(value));
        if (value.isDate()) return Value(formatOracleDate(value.asDate(), dateMask));
        return value;
    case otDate:
        if (value.isText()) {
            const auto date = parseOracleDate(value.asText(), dateMask);
            if (!date)
                throw EOracleError(1861, QStringLiteral("ORA-01861: literal does not match format string"));
            return Value(*date);
        }
        if (!value.isDate())
            throw EOracleError(932, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE"));
        return value;
    case otRaw:
    case otLongRaw:
    case otBLOB:
        if (value.isText()) return Value(value.asText().toUtf8());
        return value;
    case otCursor:
        return value;
    }
    return value;
}

void VariableList::Declare(const QString& name, TOracleType type)
{
    const QString upper = normalName(name);
    for (Variable& variable : variables_) {
        if (variable.name == upper) {
            variable.type = type;
            variable.value = Value();
            return;
        }
    }
    variables_.push_back({upper, type, Value()});
}

void VariableList::Delete(const QString& name)
{
    const QString upper = normalName(name);
    std::erase_if(variables_, [&](const Variable& v) { return v.name == upper; });
}

const VariableList::Variable* VariableList::find(const QString& name) const
{
    // Looked up for every value a program binds: a plain name is compared
    // without making an upper-case copy first.
    QStringView plain = QStringView(name).trimmed();
    if (plain.startsWith(u':')) plain = plain.mid(1);
    if (std::all_of(plain.begin(), plain.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const Variable& variable : variables_)
            if (plain.compare(variable.name, Qt::CaseInsensitive) == 0) return &variable;
        return nullptr;
    }
    const QString upper = normalName(name);
    for (const Variable& variable : variables_)
        if (variable.name == upper) return &variable;
    return nullptr;
}

VariableList::Variable& VariableList::require(const QString& name)
{
    if (const Variable* variable = find(name)) return const_cast<Variable&>(*variable);
    throw EDatabaseError(QStringLiteral("Variable %1 does not exist").arg(normalName(name)));
}

void VariableList::Set(const QString& name, const Value& value, const QString& dateMask)
{
    Variable& variable = require(name);
    variable.value = coerce(value, variable.type, dateMask);
}

const Value& VariableList::Get(const QString& name) const
{
    return const_cast<VariableList*>(this)->require(name).value;
}

TOracleType VariableList::Type(const QString& name) const
{
    return const_cast<VariableList*>(this)->require(name).type;
}

BindSet VariableList::Binds(const QStringList& names) const
{
    BindSet binds;
    for (const QString& name : names) {
        const Variable* variable = find(name);
        if (!variable) throw EOracleError(1008, QStringLiteral("ORA-01008: not all variables bound"));
        BindVariable bind;
        bind.name = variable->name;
        bind.type = bindType(variable->type);
        bind.direction = variable->type == otCursor ? BindDirection::Out : BindDirection::InOut;
        bind.value = variable->value;
        binds.emplace(variable->name, std::move(bind));
    }
    return binds;
}

void VariableList::Assign(const BindSet& binds)
{
    for (const auto& [name, bind] : binds)
        if (Variable* variable = const_cast<Variable*>(find(name))) variable->value = bind.value;
}

} // namespace ora
