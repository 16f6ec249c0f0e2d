#include "OracleVersion.h"

#include "TOracleDataSet.h"

namespace {

// The first column of the first row, or nothing when the query fails or has no rows.
std::optional<QString> firstValue(TOracleSession& session, const QString& sql)
{
    TOracleDataSet query;
    query.SetSession(&session);
    query.SetSQLText(sql);
    try {
        query.Open();
        if (query.IsEmpty()) return std::nullopt;
        return query.Fields(0).AsString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

OracleVersion OracleVersion::fromText(const QString& text)
{
    return {text.section(u'.', 0, 0), text.mid(2, 1), text};
}

std::optional<OracleVersion> OracleVersion::fromBanner(const QString& banner)
{
    static const QString release = QStringLiteral("RELEASE ");
    const QString upper = banner.toUpper();
    const qsizetype at = upper.indexOf(release);
    if (at < 0) return std::nullopt;
    const QString rest = upper.mid(at + release.size()).trimmed();
    return fromText(rest.section(u' ', 0, 0));
}

OracleVersion OracleVersion::read(TOracleSession& session, const QString& systemParameter)
{
    if (!systemParameter.isEmpty()) return fromText(systemParameter);
    if (const auto banner =
            firstValue(session, QStringLiteral("select * from V$VERSION where upper(banner) like 'ORACLE%'")))
        if (const auto version = fromBanner(*banner)) return *version;
    if (const auto compatible =
            firstValue(session, QStringLiteral("select value from v$parameter where name='compatible'")))
        return fromText(*compatible);
    return {QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("8.xxx")};
}
