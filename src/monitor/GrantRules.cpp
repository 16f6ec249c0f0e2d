#include "GrantRules.h"

namespace GrantRules {

namespace {

const QStringList kTableRights = {QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                  QStringLiteral("DELETE"), QStringLiteral("UPDATE"),
                                  QStringLiteral("ALTER")};

} // namespace

QStringList rightsOfType(const QString& type)
{
    const QString all = QStringLiteral("ALL");
    if (type == u"TABLE") return QStringList{all} + kTableRights;
    if (type == u"VIEW") return QStringList{all} + kTableRights.mid(0, 4);
    return {QStringLiteral("EXECUTE")};
}

QStringList chosenRights(const QStringList& offered, const QStringList& checked)
{
    if (checked.contains(QStringLiteral("ALL"))) return kTableRights;
    if (!checked.isEmpty()) return checked;
    return offered.size() == 1 ? QStringList{QStringLiteral("EXECUTE")} : kTableRights;
}

std::vector<ObjectRights> objectRows(const std::vector<std::pair<QString, QString>>& rows,
                                     const QStringList& chosen, bool hideComplete)
{
    std::vector<ObjectRights> objects;
    auto complete = [&](const ObjectRights& object) {
        int held = 0;
        for (const QString& right : chosen)
            held += object.privileges.contains(right) ? 1 : 0;
        return held == chosen.size();
    };
    for (const auto& [object, privilege] : rows) {
        if (objects.empty() || objects.back().object != object) {
            if (hideComplete && !objects.empty() && complete(objects.back())) objects.pop_back();
            objects.push_back({object, {}});
        }
        if (!privilege.isEmpty()) objects.back().privileges << privilege;
    }
    if (hideComplete && !objects.empty() && complete(objects.back())) objects.pop_back();
    return objects;
}

std::vector<GranteeLine> granteeLines(const std::vector<QStringList>& rows)
{
    std::vector<GranteeLine> lines;
    QList<QStringList> privileges;
    for (const QStringList& row : rows) {
        const bool same = !lines.empty() && lines.back().grantee == row.value(0) &&
                          lines.back().object == row.value(1) && lines.back().owner == row.value(2);
        if (!same) {
            lines.push_back({row.value(0), row.value(1), row.value(2), {}, row.value(4)});
            privileges.append(QStringList());
        }
        privileges.last() << row.value(3);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString joined = privileges[int(i)].join(u',');
        lines[i].privileges = joined == u"ALTER,DELETE,INSERT,SELECT,UPDATE" ? QStringLiteral("ALL") : joined;
    }
    return lines;
}

} // namespace GrantRules
