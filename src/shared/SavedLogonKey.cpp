#include "SavedLogonKey.h"

#include "Errors.h"
#include "IniFile.h"
#include "Paths.h"
#include "iKript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>

namespace {

constexpr int kKeyLength = 8;

QString readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString key = QString::fromLatin1(file.readAll()).trimmed();
    return key.size() == kKeyLength ? key : QString();
}

QString randomKey()
{
    QString key;
    for (int i = 0; i < kKeyLength; ++i)
        key += QChar(char(QRandomGenerator::system()->bounded('!', '~' + 1))); // printable, no blank
    return key;
}

// Made only when no file exists, so that two programs starting at once agree on one key.
bool writeNewKey(const QString& path, const QString& key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    const bool written = win::makeOwnerOnly(path) && file.write(key.toLatin1()) == kKeyLength;
    file.close();
    if (!written) file.remove();
    return written;
}

QString generatedKey()
{
    const QString path = savedLogonKeyFile();
    // A program that found no file may still be writing the one it made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) QThread::msleep(20);
        if (const QString key = readKey(path); !key.isEmpty()) return key;
        if (const QString key = randomKey(); writeNewKey(path, key)) return key;
    }
    throw EZorvError(QStringLiteral("The key of the saved logon cannot be kept in %1").arg(path));
}

} // namespace

QString savedLogonKeyFile()
{
    const QString store = QSettings(QStringLiteral("XRBZorvant"), QStringLiteral("Zorv_Sql")).fileName();
    return QFileInfo(store).dir().filePath(QStringLiteral("Zorv_Sql.key"));
}

QString savedLogonKey()
{
    const QString configured =
        win::IniFile(monitorIniPath()).readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LOGIN_KEY"));
    return configured.isEmpty() ? generatedKey() : configured;
}
