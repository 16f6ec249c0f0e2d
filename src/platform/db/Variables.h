#pragma once

#include "Driver.h"
#include "OraTypes.h"

#include <QString>
#include <vector>

namespace ora {

// Maps the declared type of a variable to the server type it binds as.
DataType bindType(TOracleType type);

// A typed number: an integer when integral, else a double; ORA-01722 when not a number.
Value numberFromText(const QString& text);

// Turns a value into the declared type (a typed "12" into 12 for an integer, a
// number into text for a string); throws EOracleError when it cannot.
Value coerce(const Value& value, TOracleType type, const QString& dateMask);

// The declared bind variables of a component, by case-insensitive name. Values
// persist across executions until changed.
class VariableList
{
public:
    struct Variable
    {
        QString name; // upper case, without the colon
        TOracleType type = otString;
        Value value;
    };

    // Declaring an existing name changes its type and keeps nothing of its value.
    void Declare(const QString& name, TOracleType type);
    void Delete(const QString& name);
    void Clear() { variables_.clear(); }
    bool Has(const QString& name) const { return find(name) != nullptr; }
    int Count() const { return int(variables_.size()); }
    const Variable& At(int index) const { return variables_.at(index); }

    // Throws EDatabaseError for an undeclared name.
    void Set(const QString& name, const Value& value, const QString& dateMask);
    const Value& Get(const QString& name) const;
    TOracleType Type(const QString& name) const;

    // The bind set for the statement's bind names; ORA-01008 when one is not declared.
    BindSet Binds(const QStringList& names) const;
    // Takes back what the execution assigned.
    void Assign(const BindSet& binds);

private:
    const Variable* find(const QString& name) const;
    Variable& require(const QString& name);

    std::vector<Variable> variables_;
};

} // namespace ora
