#include "TOraclePackage.h"

#include "FieldText.h"
#include "TOracleSession.h"

#include <QRegularExpression>

namespace {

// Package, routine and argument names go into the block as checked identifiers.
QString checkedName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!identifier.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid identifier %1").arg(name));
    return name.toUpper();
}

} // namespace

TOraclePackage::TOraclePackage(QObject* parent) : TOracleComponent(parent) {}

std::vector<ora::Value> TOraclePackage::call(const QString& name,
                                             const std::vector<TPackageArgument>& arguments,
                                             const TOracleType* resultType, ora::Value* result)
{
    QString target;
    for (const QString& part : package_.split(u'.'))
        target += checkedName(part) + u'.';
    target += checkedName(name);

    DeleteVariables();
    QStringList passed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const TPackageArgument& argument = arguments[i];
        const QString bind = QStringLiteral("P%1").arg(i + 1);
        DeclareVariable(bind, argument.type);
        SetVariable(bind, argument.value);
        passed << (argument.name.isEmpty()
                       ? u':' + bind
                       : QStringLiteral("%1 => :%2").arg(checkedName(argument.name), bind));
    }
    const QString arglist = passed.isEmpty() ? QString() : u'(' + passed.join(QStringLiteral(", ")) + u')';
    if (resultType) {
        DeclareVariable(QStringLiteral("RESULT"), *resultType);
        SetSQLText(QStringLiteral("begin\n  :RESULT := %1%2;\nend;").arg(target, arglist));
    } else {
        SetSQLText(QStringLiteral("begin\n  %1%2;\nend;").arg(target, arglist));
    }

    auto lock = RequireSession().Lock();
    Run();
    std::vector<ora::Value> values;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        values.push_back(GetVariable(QStringLiteral("P%1").arg(i + 1)));
    if (result) *result = GetVariable(QStringLiteral("RESULT"));
    return values;
}

std::vector<ora::Value> TOraclePackage::CallProcedure(const QString& name,
                                                      const std::vector<TPackageArgument>& arguments)
{
    return call(name, arguments, nullptr, nullptr);
}

ora::Value TOraclePackage::CallFunction(const QString& name, TOracleType resultType,
                                        const std::vector<TPackageArgument>& arguments)
{
    ora::Value result;
    call(name, arguments, &resultType, &result);
    return result;
}

QString TOraclePackage::CallStringFunction(const QString& name,
                                           const std::vector<TPackageArgument>& arguments)
{
    return ora::valueText(CallFunction(name, otString, arguments), {});
}

std::int64_t TOraclePackage::CallIntegerFunction(const QString& name,
                                                 const std::vector<TPackageArgument>& arguments)
{
    const ora::Value value = CallFunction(name, otInteger, arguments);
    return value.isNull() ? 0 : value.asInt();
}

void TOraclePackage::AttachCursor(TOracleSession*, std::shared_ptr<ora::Statement>)
{
    throw EDatabaseError(QStringLiteral("A package call cannot receive a cursor"));
}
