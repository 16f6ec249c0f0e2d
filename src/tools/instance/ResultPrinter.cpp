#include "ResultPrinter.h"

#include "OracleFunctions.h"

#include <algorithm>

namespace tools {

namespace {

std::vector<ora::Row> fetchAll(ora::Statement& st)
{
    std::vector<ora::Row> rows;
    while (st.fetch(500, rows) > 0) {
    }
    return rows;
}

QString csvField(const QString& s)
{
    if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
    QString q = s;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

bool rightAligned(ora::DataType t)
{
    return t == ora::DataType::Number;
}

} // namespace

QString valueText(const ora::Value& v)
{
    if (v.isNull()) return {};
    if (v.isInt()) return QString::fromStdString(inst::fn::numberToText(std::int64_t(v.asInt())));
    if (v.isDouble()) return QString::fromStdString(inst::fn::numberToText(v.asDouble()));
    if (v.isDecimal()) return v.asDecimalText();
    if (v.isText()) return v.asText();
    if (v.isDate()) return v.asDate().toString("yyyy-MM-dd HH:mm:ss");
    if (v.isBytes()) return QString::fromLatin1(v.asBytes().toHex().toUpper());
    if (v.isLob()) return v.asLob()->isClob() ? v.asLob()->readText() : QString::fromLatin1(v.asLob()->readBytes().toHex().toUpper());
    return QStringLiteral("<cursor>");
}

void printCsv(ora::Statement& st, QTextStream& out)
{
    const auto rows = fetchAll(st);
    const auto& cols = st.columns();
    QStringList header;
    for (const ora::ColumnInfo& c : cols)
        header << csvField(c.name);
    out << header.join(',') << '\n';
    for (const ora::Row& r : rows) {
        QStringList fields;
        for (const ora::Value& v : r)
            fields << csvField(valueText(v));
        out << fields.join(',') << '\n';
    }
    out << '\n';
}

void printTable(ora::Statement& st, QTextStream& out)
{
    const auto rows = fetchAll(st);
    const auto& cols = st.columns();
    std::vector<int> width(cols.size());
    std::vector<std::vector<QString>> text;
    for (size_t i = 0; i < cols.size(); ++i)
        width[i] = int(cols[i].name.size());
    for (const ora::Row& r : rows) {
        std::vector<QString> line;
        for (size_t i = 0; i < r.size() && i < cols.size(); ++i) {
            line.push_back(valueText(r[i]));
            width[i] = std::max(width[i], int(line.back().size()));
        }
        text.push_back(std::move(line));
    }
    QStringList head, rule;
    for (size_t i = 0; i < cols.size(); ++i) {
        head << (rightAligned(cols[i].type) ? cols[i].name.rightJustified(width[i]) : cols[i].name.leftJustified(width[i]));
        rule << QString(width[i], '-');
    }
    out << head.join(' ') << '\n' << rule.join(' ') << '\n';
    for (const auto& line : text) {
        QStringList cells;
        for (size_t i = 0; i < line.size(); ++i)
            cells << (rightAligned(cols[i].type) ? line[i].rightJustified(width[i]) : line[i].leftJustified(width[i]));
        out << cells.join(' ') << '\n';
    }
    if (rows.empty())
        out << "\nno rows selected\n\n";
    else
        out << '\n' << rows.size() << (rows.size() == 1 ? " row selected." : " rows selected.") << "\n\n";
}

} // namespace tools
