#pragma once

#include <QString>

// The password store of MONITOR.INI (one section "BAZA_<database>" per database, one key
// per user, the password scrambled by the program's own reversible scrambler keyed by
// database and user name) and DES encryption of short strings.
class TKript
{
public:
    TKript() = delete;

    // Scrambles a password for a database and user: upper case, blank-padded to 15
    // characters; empty for an empty password.
    static QString kriptiraj(const QString& instanca, const QString& kljuc, const QString& niz);
    // The password back from its scrambled form, without trailing blanks.
    static QString deKriptiraj(const QString& instanca, const QString& kljuc, const QString& niz);

    // The stored password of a user (pass the name in upper case) on a database; empty
    // when none is stored.
    static QString vzemiGeslo(const QString& instanca, const QString& upor);
    // Stores one password; "*" leaves the stored one unchanged, an empty one deletes it.
    static void shraniGeslo(const QString& instanca, const QString& upor, const QString& uporTren,
                            const QString& geslo);
    // Stores the passwords of the schema users ZARN, ZORV_UTIL and VUZODI; "*" leaves one
    // unchanged.
    static void shraniGesla(const QString& instanca, const QString& sZarn, const QString& sZorvUtil,
                            const QString& sVuzodi);

    // DES with an 8-character key (blanks around it are trimmed); the result is printable.
    // A key of another length throws EAbort("TADSI encryption key must be 8 chars/bytes!").
    static QString ADEncryptString(const QString& StringToEncrypt, const QString& Key);
    // The text back; empty for empty input. Text that is no output of ADEncryptString
    // with this key throws EZorvError.
    static QString ADDecryptString(const QString& StringToDencrypt, const QString& Key);

private:
    static QString obdelajNiz(const QString& baza, const QString& upor, QString niz, QChar mode);
};

// The file MONITOR.INI of the program folder.
QString monitorIniPath();
