#include "ToolWindows.h"

#include <QHash>

namespace ToolWindows {

namespace {

QHash<QString, Maker>& makers()
{
    static QHash<QString, Maker> registered;
    return registered;
}

} // namespace

void registerWindow(const QString& className, Maker maker)
{
    makers().insert(className, std::move(maker));
}

void unregisterWindow(const QString& className)
{
    makers().remove(className);
}

bool isAvailable(const QString& className)
{
    return makers().contains(className);
}

QWidget* create(const QString& className, const QVariantMap& fields)
{
    const auto it = makers().constFind(className);
    return it == makers().constEnd() ? nullptr : (*it)(fields);
}

} // namespace ToolWindows
