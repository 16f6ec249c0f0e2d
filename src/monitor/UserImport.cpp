/*
 * Reads the user import file and prepares passwords for it. parse first takes the header keys,
 * then treats the lines after "UPORABNIKI" as users; the other functions split the role value,
 * generate a password and write names with passwords to a file beside the import file.
 */
#include "UserImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace UserImport {

namespace {

constexpr int valueLimit = 100;

UserImportLine userLine(const QString& line)
{
    const int slash = line.indexOf(u'/');
    if (slash < 0) return {line, {}};
    // The limit counts from the slash, before trimming. "ANA/pw1/x" gives the name "ANA" and the
    // password "pw1"; what follows the second slash is ignored.
    const QString rest = line.mid(slash + 1, valueLimit);
    return {line.left(slash).trimmed(), rest.section(u'/', 0, 0).trimmed()};
}

} // namespace

// A header key that is absent keeps its default from UserImportFile, one with an empty value
// replaces it with empty text, and of repeated keys the last one wins.
UserImportFile parse(const QStringList& lines)
{
    UserImportFile file;
    int index = 0;
    for (; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line == u"UPORABNIKI") break;
        const int colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1, valueLimit).trimmed();
        if (key == u"RULE")
            file.roles = value;
        else if (key == u"DEFAULT TS")
            file.defaultTablespace = value;
        else if (key == u"TEMPORARY TS")
            file.temporaryTablespace = value;
    }
    file.hasUserSection = index < lines.size();
    // Steps over the marker line. Without a marker index is already at the end, so no users are
    // read.
    for (++index; index < lines.size(); ++index)
        if (!lines[index].isEmpty()) file.users.push_back(userLine(lines[index]));
    return file;
}

QStringList roleList(const QString& roles)
{
    QStringList list;
    for (const QString& role : roles.split(u','))
        if (!role.trimmed().isEmpty()) list << role.trimmed().toUpper();
    return list;
}

QString generatedPassword()
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString digits = QStringLiteral("23456789");
    const QString all = letters + digits;
    QRandomGenerator* random = QRandomGenerator::system();
    QString password(letters[random->bounded(int(letters.size()))]);
    while (password.size() < 12)
        password += all[random->bounded(int(all.size()))];
    return password;
}

QString passwordFileName(const QString& importFile)
{
    const QFileInfo info(importFile);
    // completeBaseName cuts at the last dot, so "users.v2.txt" gives "users.v2_gesla.txt".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_gesla.txt"));
}

QString writePasswordFile(const QString& path, const std::vector<UserImportLine>& users)
{
    // The permissions take effect when a file is created, so an old one is removed first; if it
    // can't be removed, NewOnly makes the open fail instead of reusing it.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    for (const UserImportLine& user : users)
        file.write((user.name + u'/' + user.password + u'\n').toUtf8());
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

} // namespace UserImport
