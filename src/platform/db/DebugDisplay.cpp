#include "DebugDisplay.h"

#include "PasswordMask.h"
#include "ValueText.h"

#include <QDebug>
#include <mutex>

namespace ora {

namespace {
std::mutex displayMutex;
DebugDisplay installed;

QString bindText(const Value& value)
{
    if (value.isNull()) return QStringLiteral("NULL");
    if (value.isNumber()) return numberText(value);
    if (value.isText()) return u'\'' + value.asText() + u'\'';
    if (value.isDate()) return value.asDate().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (value.isBytes()) return QString::fromLatin1(value.asBytes().toHex().toUpper());
    if (value.isLob()) return QStringLiteral("<LOB>");
    return QStringLiteral("<CURSOR>");
}
} // namespace

void setDebugDisplay(DebugDisplay display)
{
    std::lock_guard lock(displayMutex);
    installed = std::move(display);
}

QString debugText(const QString& sql, const BindSet& binds)
{
    QString text = maskedStatement(sql);
    if (!binds.empty()) text += QStringLiteral("\n");
    for (const auto& [name, variable] : binds)
        text += QStringLiteral("\n:%1 = %2").arg(name, bindText(variable.value));
    return text;
}

void showDebug(const QString& sql, const BindSet& binds)
{
    DebugDisplay display;
    {
        std::lock_guard lock(displayMutex);
        display = installed;
    }
    const QString text = debugText(sql, binds);
    if (display)
        display(text);
    else
        qInfo().noquote() << text;
}

} // namespace ora
