#include "LastVersion.h"

#include "IniFile.h"
#include "Main.h"
#include "iKript.h"

namespace LastVersion {

namespace {

QString entryHead(const QString& database, const QString& user)
{
    return (u'#' + database + u'/' + user + u'/').toUpper();
}

} // namespace

QString lastVersionIn(const QString& list, const QString& database, const QString& user)
{
    const QString upper = list.toUpper();
    const QString head = entryHead(database, user);
    const qsizetype at = upper.indexOf(head);
    if (at < 0) return {};
    const qsizetype start = at + head.size();
    const qsizetype end = upper.indexOf(u'#', start);
    return upper.mid(start, end < 0 ? -1 : end - start);
}

std::optional<QString> recordIn(const QString& list, const QString& database, const QString& user,
                                const QString& version)
{
    const QString upper = list.toUpper();
    const QString head = entryHead(database, user);
    const QString entry = head + version + u'#';
    if (upper.contains(entry)) return std::nullopt;
    const qsizetype at = upper.indexOf(head);
    if (at < 0) return list + entry;
    const qsizetype close = upper.indexOf(u'#', at + head.size());
    const QString after = close < 0 ? QString() : upper.mid(close + 1);
    return upper.left(at) + after + entry;
}

} // namespace LastVersion

QString GetLastVer()
{
    return LastVersion::lastVersionIn(fmMain->currLastVer, fmMain->connServer, fmMain->connUser);
}

void ShraniLastVer(const QString& version)
{
    const auto list =
        LastVersion::recordIn(fmMain->currLastVer, fmMain->connServer, fmMain->connUser, version);
    if (!list) return;
    fmMain->currLastVer = *list;
    win::IniFile(monitorIniPath()).writeString(QStringLiteral("PL/SQL"), QStringLiteral("VER_LAST"), *list);
}
