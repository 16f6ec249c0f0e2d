#include "SavedLogin.h"

#include "Errors.h"
#include "SavedLogonKey.h"
#include "iKript.h"

#include <QSettings>

namespace SavedLogin {

namespace {

void write(const QString& user, const QString& password, const QString& alias)
{
    QSettings store(QStringLiteral("XRBZorvant"), QStringLiteral("Zorv_Sql"));
    store.beginGroup(QStringLiteral("LoginData"));
    store.setValue(QStringLiteral("Username"), user);
    store.setValue(QStringLiteral("Password"), password);
    store.setValue(QStringLiteral("Alias"), alias);
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError)
        throw EZorvError(QStringLiteral("The saved logon cannot be written to %1").arg(store.fileName()));
}

} // namespace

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
