#include "SavedLogin.h"

#include "Errors.h"
#include "Paths.h"
#include "SavedLogonKey.h"
#include "iKript.h"

#include <QSettings>

namespace SavedLogin {

namespace {

const QString kGroup = QStringLiteral("LoginData");

void write(const QString& user, const QString& password, const QString& alias)
{
    QSettings store(QStringLiteral("XRBZorvant"), QStringLiteral("Zorv_Sql"));
    store.beginGroup(kGroup);
    store.setValue(QStringLiteral("Username"), user);
    store.setValue(QStringLiteral("Password"), password);
    store.setValue(QStringLiteral("Alias"), alias);
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError || !win::makeOwnerOnly(store.fileName()))
        throw EZorvError(QStringLiteral("The saved logon cannot be written to %1").arg(store.fileName()));
}

} // namespace

Logon read()
{
    QSettings store(QStringLiteral("XRBZorvant"), QStringLiteral("Zorv_Sql"));
    if (store.status() != QSettings::NoError)
        throw EZorvError(QStringLiteral("The saved logon cannot be read from %1").arg(store.fileName()));
    store.beginGroup(kGroup);
    const QString key = savedLogonKey();
    return {TKript::ADDecryptString(store.value(QStringLiteral("Username")).toString(), key),
            TKript::ADDecryptString(store.value(QStringLiteral("Password")).toString(), key),
            store.value(QStringLiteral("Alias")).toString()};
}

void save(const QString& user, const QString& password, const QString& alias)
{
    const QString key = savedLogonKey();
    write(TKript::ADEncryptString(user, key), TKript::ADEncryptString(password, key), alias);
}

void clear()
{
    write({}, {}, {});
}

} // namespace SavedLogin
