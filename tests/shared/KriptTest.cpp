/*
 * Checks password scrambling, the password store in the settings file, text encryption with an
 * eight-character key, and the saved logon key. The store tests write through TKript and read back
 * either through TKript or, by storedValue, straight from the file, so that both the round trip
 * and the stored form are pinned. That file, at monitorIniPath(), is their shared state, and
 * nothing here clears it. The scrambler has to give a fixed-length form that the store can carry
 * unchanged, which is why the later tests feed it characters that are awkward in an INI line.
 */
#include "Errors.h"
#include "IniFile.h"
#include "QtPrint.h"
#include "SavedLogonKey.h"
#include "TestHome.h"
#include "iKript.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString storedValue(const QString& section, const QString& key)
{
    // The default "<missing>" tells a key that is absent from one stored with an empty value; the
    // tests below expect both.
    return win::IniFile(monitorIniPath()).readString(section, key, "<missing>");
}

TEST(Scrambler, RoundTripsToUpperCaseFifteenCharacters)
{
    struct Case
    {
        // The expected text differs from the password because scrambling loses case, trailing
        // blanks and whatever follows the fifteenth character.
        QString database, user, password, expected;
    };
    // "sixteen-chars-xy" has 16 characters, so its final y is lost. The last row appends the NUL
    // as a QChar because a string literal would end there; unlike trailing blanks, that NUL must
    // come back.
    const Case cases[] = {
        {"PROD", "ZARN", "secret", "SECRET"},
        {"PROD", "ZARN", "trailing   ", "TRAILING"},
        {"PROD", "ZARN", "sixteen-chars-xy", "SIXTEEN-CHARS-X"},
        {"prod", "ZORV_UTIL", QString::fromUtf8("geslo-čšž"), QString::fromUtf8("GESLO-ČŠŽ")},
        {"X", "A", "short names", "SHORT NAMES"},
        {"", "", "no names", "NO NAMES"},
        {"PROD", "ZARN", QString("a\nb=c;d") + QChar(0), QString("A\nB=C;D") + QChar(0)},
    };
    for (const Case& c : cases) {
        const QString scrambled = TKript::kriptiraj(c.database, c.user, c.password);
        // A password of any length but zero fills 15 characters: "secret" has 6 and still gives
        // 15.
        EXPECT_EQ(scrambled.size(), 15) << c.password.toStdString();
        // Only as many characters as the password has are compared, since the padded form would
        // differ from it by length alone.
        EXPECT_NE(scrambled.left(c.expected.size()), c.expected);
        EXPECT_EQ(TKript::deKriptiraj(c.database, c.user, scrambled), c.expected) << c.password.toStdString();
    }
}

TEST(Scrambler, EmptyStaysEmpty)
{
    // Empty text is the exception to the fixed length of 15.
    EXPECT_EQ(TKript::kriptiraj("PROD", "ZARN", ""), "");
    EXPECT_EQ(TKript::deKriptiraj("PROD", "ZARN", ""), "");
}

TEST(Scrambler, DependsOnTheUserButNotOnTheCaseOfTheNames)
{
    // The working key is upper-cased, so the database alias and the user name count
    // without regard to case, like the section names of the file.
    const QString prod = TKript::kriptiraj("PROD", "ZARN", "secret");
    EXPECT_EQ(prod, TKript::kriptiraj("prod", "zarn", "secret"));
    EXPECT_EQ(prod, TKript::kriptiraj("PROD", "ZARN", "SECRET"));
    EXPECT_NE(prod, TKript::kriptiraj("PROD", "VUZODI", "secret"));
    EXPECT_NE(prod, TKript::kriptiraj("TEST", "ZARN", "secret"));
    EXPECT_EQ(TKript::deKriptiraj("prod", "ZARN", prod), "SECRET");
    // A wrong database name raises no error; it just yields some other text.
    EXPECT_NE(TKript::deKriptiraj("TEST", "ZARN", prod), "SECRET");
}

TEST(PasswordStore, StoresReadsAndDeletes)
{
    // The third argument is a fallback for an empty user name, so it stays empty while a user is
    // given.
    TKript::shraniGeslo("prod", "zarn", "", "secret");
    // Stored in the upper-cased section, scrambled with the database as given.
    EXPECT_NE(storedValue("BAZA_PROD", "zarn"), "<missing>");
    EXPECT_EQ(TKript::vzemiGeslo("prod", "ZARN"), "SECRET");
    EXPECT_EQ(TKript::vzemiGeslo("PROD", "ZARN"), "SECRET");
    EXPECT_EQ(TKript::vzemiGeslo("TEST", "ZARN"), "");

    // The scrambled value is kept so that the next call can be shown to leave the stored text
    // itself untouched, not merely the password it stands for.
    const QString stored = storedValue("BAZA_PROD", "ZARN");
    // A single "*" means that the stored password stays as it is.
    TKript::shraniGeslo("PROD", "ZARN", "", "*");
    EXPECT_EQ(storedValue("BAZA_PROD", "ZARN"), stored);
    EXPECT_EQ(TKript::vzemiGeslo("prod", "ZARN"), "SECRET");

    // An empty password overwrites the old one but keeps the key, so the raw read gives "" and not
    // "<missing>". Through vzemiGeslo this looks the same as a section that was never written.
    TKript::shraniGeslo("prod", "ZARN", "", "");
    EXPECT_EQ(storedValue("BAZA_PROD", "ZARN"), "");
    EXPECT_EQ(TKript::vzemiGeslo("prod", "ZARN"), "");
    EXPECT_EQ(TKript::vzemiGeslo("NONE", "ZARN"), "");
}

TEST(PasswordStore, LeavesTheSettingsFileToItsOwnerAlone)
{
    // Writing a setting first makes sure that the file exists before its permissions are changed.
    win::IniFile(monitorIniPath()).writeString("MONITOR", "CURR_USER", "ZARN");
    // Read access for others is added to the present permissions, so the check below passes only
    // if shraniGeslo takes it away again.
    QFile::setPermissions(monitorIniPath(), QFile::permissions(monitorIniPath()) | QFileDevice::ReadOther);
    TKript::shraniGeslo("PROD", "ZARN", "", "secret");
    EXPECT_TRUE(testing_support::isOwnerOnly(monitorIniPath()));
}

TEST(PasswordStore, KeyFallsBackToTheCurrentUserThenToStars)
{
    // With no user given, the third argument names the key: stored under "scott", it is found as
    // "SCOTT".
    TKript::shraniGeslo("PROD", "", "scott", "tiger");
    EXPECT_EQ(TKript::vzemiGeslo("PROD", "SCOTT"), "TIGER");
    // With both names empty the key is five stars.
    TKript::shraniGeslo("PROD", "", "", "nobody");
    EXPECT_EQ(TKript::vzemiGeslo("PROD", "*****"), "NOBODY");
}

TEST(PasswordStore, KeepsEveryScrambledCharacterThroughTheFile)
{
    // Passwords whose scrambled forms hold characters an INI line cannot carry as they are.
    const QStringList databases = {"PROD", QString::fromUtf8("ČŠŽ"), "DB=;#"};
    const QStringList passwords = {"abcdefghijklmno", "               x", "=;[]#\"' \\", "0123456789"};
    for (const QString& database : databases) {
        for (const QString& password : passwords) {
            TKript::shraniGeslo(database, "ZARN", "", password);
            // Cutting comes before trimming, in line with the limit of 15: a password whose first
            // 15 characters are blanks is expected to read back as empty, whatever follows them.
            const QString expected = password.left(15).toUpper().trimmed();
            EXPECT_EQ(TKript::vzemiGeslo(database, "ZARN"), expected.isEmpty() ? "" : expected)
                << database.toStdString() << " / " << password.toStdString();
        }
    }
}

// A scrambled form made of characters an INI line cannot carry as they are (line breaks,
// NUL, "=", ";", lone surrogates, blanks), together with the password that gives it.
std::pair<QString, QString> awkwardScrambledForm(const QString& database, const QString& user, int rotation)
{
    // These 13 characters are the candidates for each position; the search starts at a different
    // one depending on position and rotation.
    const QList<QChar> awkward = {u'\n', u'\r', QChar(0),    u'=',          u';',  QChar(0xD800), u' ',
                                  u'\\', u'[',  QChar(0x7F), QChar(0xDFFF), u'\t', QChar(0xFFFF)};
    QString scrambled;
    for (int p = 0; p < 15; ++p) {
        // With rotation 2 the first position starts at index 2, the NUL, and the last one, p = 12
        // + 2, at (14 + 2) % 13 = 3, the "=".
        for (int k = 0; k < awkward.size(); ++k) {
            const QString candidate = scrambled + awkward[(p + rotation + k) % awkward.size()];
            // deKriptiraj drops trailing blanks, so the text is padded back to p + 1 characters;
            // otherwise right(1) could pick the character of an earlier position.
            const QString plain = TKript::deKriptiraj(database, user, candidate).leftJustified(p + 1, u' ');
            const QString last = plain.right(1);
            // Scrambling upper-cases the password, so a candidate is usable only if its decoded
            // character is its own upper case. A lower-case letter would scramble to something
            // else and the pair would not match.
            if (last.toUpper() == last) {
                scrambled = candidate;
                break;
            }
        }
        // When none of the 13 candidates fits, an empty pair is returned, and the caller's check
        // for 15 characters stops the test.
        if (scrambled.size() != p + 1) return {};
    }
    return {scrambled, TKript::deKriptiraj(database, user, scrambled)};
}

TEST(PasswordStore, KeepsScrambledFormsThatAnIniLineCannotCarry)
{
    // One rotation for each of the 13 characters, so that each of them is tried first at every
    // position once.
    for (int rotation = 0; rotation < 13; ++rotation) {
        const auto [scrambled, password] = awkwardScrambledForm("PROD", "ZARN", rotation);
        ASSERT_EQ(scrambled.size(), 15);
        // Confirms that the password really produces the awkward form; without this the store
        // could pass while handling a harmless one.
        ASSERT_EQ(TKript::kriptiraj("PROD", "ZARN", password), scrambled);
        TKript::shraniGeslo("PROD", "ZARN", "", password);
        EXPECT_EQ(TKript::vzemiGeslo("PROD", "ZARN"), password) << rotation;
        // A second key in the same section shows that the awkward value does not spoil its
        // neighbours.
        TKript::shraniGeslo("PROD", "VUZODI", "", "next");
        EXPECT_EQ(TKript::vzemiGeslo("PROD", "VUZODI"), "NEXT");
    }
}

TEST(PasswordStore, StoresTheThreeSchemaPasswords)
{
    // The three passwords belong to ZARN, ZORV_UTIL and VUZODI in this order. The "*" writes
    // nothing, so the ZORV_UTIL key is not even created, while "" creates an empty VUZODI key.
    TKript::shraniGesla("prod", "zarnpw", "*", "");
    EXPECT_EQ(TKript::vzemiGeslo("PROD", "ZARN"), "ZARNPW");
    EXPECT_FALSE(win::IniFile(monitorIniPath()).valueExists("BAZA_PROD", "ZORV_UTIL"));
    EXPECT_EQ(storedValue("BAZA_PROD", "VUZODI"), "");
}

TEST(DesStrings, RoundTripAnyText)
{
    // "exactly8" fills one eight-byte DES block to the last byte, the edge case for padding; the
    // others leave a block partly filled.
    for (const QString& text :
         {QString("ZARN"), QString::fromUtf8("geslo čšž"), QString("exactly8"), QString("x")}) {
        const QString encrypted = TKript::ADEncryptString(text, "12345678");
        EXPECT_NE(encrypted, text);
        for (QChar c : encrypted)
            EXPECT_TRUE(c.isPrint()) << encrypted.toStdString();
        EXPECT_EQ(TKript::ADDecryptString(encrypted, "12345678"), text);
    }
    EXPECT_EQ(TKript::ADDecryptString("", "12345678"), "");
    EXPECT_EQ(TKript::ADDecryptString(TKript::ADEncryptString("", "12345678"), "12345678"), "");
}

TEST(DesStrings, NeedAnEightCharacterKeyAfterTrimming)
{
    // The last key has 10 characters but only 7 after trimming, so it is the trimmed length that
    // must be 8.
    for (const QString& key :
         {QString("1234567"), QString("123456789"), QString(""), QString("  1234567 ")}) {
        try {
            TKript::ADEncryptString("text", key);
            FAIL() << "accepted key \"" << key.toStdString() << '"';
        } catch (const EAbort& e) {
            EXPECT_EQ(e.Message(), "TADSI encryption key must be 8 chars/bytes!");
        }
        // Decryption checks the key as well, and reports it with the same exception type as
        // encryption.
        EXPECT_THROW(TKript::ADDecryptString("text", key), EAbort);
    }
    const QString encrypted = TKript::ADEncryptString("text", " 12345678  ");
    EXPECT_EQ(TKript::ADDecryptString(encrypted, "12345678"), "text");
}

TEST(DesStrings, RejectTextThatIsNotTheirOutput)
{
    const QString encrypted = TKript::ADEncryptString("password", "12345678");
    EXPECT_THROW(TKript::ADDecryptString("not base64 !", "12345678"), EZorvError);
    // Well-formed Base64, but four characters carry only three bytes, less than one eight-byte
    // block.
    EXPECT_THROW(TKript::ADDecryptString("QUJD", "12345678"), EZorvError);
    // A wrong key almost always breaks the padding; when it does not, the text differs.
    try {
        EXPECT_NE(TKript::ADDecryptString(encrypted, "87654321"), "password");
    } catch (const EZorvError&) {
    }
}

TEST(SavedLogonKey, IsMadeAtRandomKeptForItsOwnerAndASettingOverridesIt)
{
    const QString made = savedLogonKey();
    EXPECT_EQ(made.size(), 8);
    // Key trimming in the encryption would shorten a key with blanks at its ends to fewer than the
    // required 8 characters.
    EXPECT_EQ(made.trimmed(), made);
    // The first call makes the key and stores it in the file; the second has to return that same
    // key.
    EXPECT_EQ(savedLogonKey(), made);
    EXPECT_TRUE(testing_support::isOwnerOnly(savedLogonKeyFile()));
    // No constant of the program: another user (here: a lost file) gets another key.
    ASSERT_TRUE(QFile::remove(savedLogonKeyFile()));
    EXPECT_NE(savedLogonKey(), made);

    // The setting wins although a key file exists by now.
    win::IniFile(monitorIniPath()).writeString("PL/SQL", "CURR_LOGIN_KEY", "Other8ch");
    EXPECT_EQ(savedLogonKey(), "Other8ch");
}

} // namespace
