#include "StatementBuilders.h"

namespace StatementBuilders {

namespace {

constexpr int kListLineLength = 90;
const QString kAlias = QStringLiteral("xxx");

QString condition(const ColumnChoice& column)
{
    const QString& filter = column.filter;
    const bool compares = filter.contains(u'>') || filter.contains(u'<') || filter.contains(u'=');
    const QString op = compares ? QString() : filter.contains(u'%') ? QStringLiteral(" like ") : QStringLiteral("=");
    if (column.type.contains(u"CHAR", Qt::CaseInsensitive))
        return op.isEmpty() ? column.name + filter : column.name + op + u'\'' + filter + u'\'';
    if (column.type.compare(u"DATE", Qt::CaseInsensitive) == 0)
        return QStringLiteral("to_char(") + column.name + QStringLiteral(",'DD.MM.YYYY')") + op + u'\'' + filter +
               u'\'';
    return column.name + op + filter;
}

bool numeric(const QString& upperType)
{
    static const QStringList types = {"NUMBER",  "INTEGER", "FLOAT",   "BINARY_INTEGER", "PLS_INTEGER",
                                      "NATURAL", "POSITIVE", "SMALLINT", "DECIMAL",       "REAL",
                                      "BINARY_FLOAT", "BINARY_DOUBLE", "DOUBLE PRECISION"};
    return types.contains(upperType);
}

// The declaration of the variable of an OUT parameter; every one compiles.
QString declaration(const Parameter& parameter)
{
    const QString type = parameter.type.toUpper();
    if (type == u"VARCHAR2") return QStringLiteral("VARCHAR2(200):='") + parameter.value + QStringLiteral("' ");
    if (type == u"CHAR") return QStringLiteral("CHAR(200) :='") + parameter.value + u'\'';
    if (!parameter.value.isEmpty()) return parameter.type + QStringLiteral(" :=") + parameter.value;
    return parameter.type + (numeric(type) ? QStringLiteral(" :=0") : QStringLiteral(" :=NULL"));
}

QString argument(const Parameter& parameter)
{
    const QString type = parameter.type.toUpper();
    if (parameter.inOut.contains(u"OUT", Qt::CaseInsensitive)) return parameter.name;
    if (type.contains(u"CHAR")) return u'\'' + parameter.value + u'\'';
    if (type == u"NUMBER" && parameter.value.isEmpty()) return QStringLiteral("NULL");
    if (type == u"DATE") return QStringLiteral("to_date('") + parameter.value + QStringLiteral("','DD.MM.YYYY')");
    return parameter.value;
}

} // namespace

QStringList SelectStatement(const QString& owner, const QString& table, const std::vector<ColumnChoice>& columns,
                            bool live)
{
    QStringList list;
    QStringList conditions;
    for (const ColumnChoice& column : columns) {
        if (!column.filter.isEmpty()) conditions << condition(column);
        if (!column.show) continue;
        const QString piece = (list.isEmpty() ? QString() : QStringLiteral(",")) +
                              (live ? kAlias + u'.' : QString()) + column.name.toLower().trimmed();
        if (!list.isEmpty() && list.last().size() + piece.size() <= kListLineLength)
            list.last() += piece;
        else
            list << piece;
    }
    if (list.isEmpty())
        list << (live ? kAlias + QStringLiteral(".*,rowid") : QStringLiteral("*"));
    else if (live)
        list.last() += QStringLiteral(",rowid");

    QStringList lines{QStringLiteral("select ")};
    lines << list;
    lines << QStringLiteral(" from ") + owner + u'.' + table + (live ? u' ' + kAlias : QString());
    if (!conditions.isEmpty()) lines << QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
    return lines;
}

QString CallTemplate(const QString& name, bool parametersShown, const std::vector<Parameter>& parameters,
                     const QString& lineBreak)
{
    const Parameter* result = nullptr;
    if (parametersShown)
        for (const Parameter& parameter : parameters)
            if (parameter.name.isEmpty()) result = &parameter;
    const bool wrapped = result && !result->type.toUpper().contains(u"CHAR");

    QStringList declarations;
    QString arguments;
    for (const Parameter& parameter : parameters) {
        if (parameter.name.isEmpty()) continue;
        if (parameter.inOut.contains(u"OUT", Qt::CaseInsensitive))
            declarations << QStringLiteral("  ") + parameter.name + u' ' + declaration(parameter) + u';';
        if (!parametersShown) continue;
        if (!arguments.isEmpty()) arguments += u',';
        arguments += lineBreak + QString(8, u' ') + parameter.name + QStringLiteral("=> ") + argument(parameter);
    }

    QString call;
    if (result)
        call = QStringLiteral("dbms_output.put_line( ") + (wrapped ? QStringLiteral("to_char(") : QString()) + name +
               u'(' + arguments + QStringLiteral("  ))") + (wrapped ? QStringLiteral(")") : QString()) + u';';
    else if (parametersShown)
        call = name + u'(' + arguments + QStringLiteral(");");
    else
        call = name + QStringLiteral("();");

    QStringList lines{QStringLiteral("-- ") + name};
    if (!declarations.isEmpty()) lines << QStringLiteral("DECLARE ") << declarations;
    lines << QStringLiteral("begin ") << QStringLiteral("  ") + call << QStringLiteral("end;");
    return lines.join(lineBreak);
}

} // namespace StatementBuilders
