#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The file of the user import: header lines "KEY: value" up to the line "UPORABNIKI",
// then one user a line, "name/password[/...]" or a name alone.
struct UserImportLine
{
    QString name;
    QString password; // empty: the import generates one
};

struct UserImportFile
{
    QString roles = QStringLiteral("CONNECT,WMX");
    QString defaultTablespace = QStringLiteral("ZARN_PR");
    QString temporaryTablespace = QStringLiteral("ZARN_TEMP");
    bool hasUserSection = false;
    std::vector<UserImportLine> users; // empty lines left out
};

namespace UserImport {

UserImportFile parse(const QStringList& lines);

// The roles of a RULE value: trimmed, upper-cased, empty items left out.
QStringList roleList(const QString& roles);

// A random initial password of letters and digits, starting with a letter.
QString generatedPassword();

// The file beside the import file that takes the generated passwords.
QString passwordFileName(const QString& importFile);

// Writes "name/password" lines into a new file that only its owner may read; the error
// text, empty when written.
QString writePasswordFile(const QString& path, const std::vector<UserImportLine>& users);

} // namespace UserImport
