#include "iKript.h"

#include "Errors.h"
#include "IniFile.h"
#include "Paths.h"

#include <QRandomGenerator>
#include <array>
#include <nettle/cbc.h>
#include <nettle/des.h>

namespace {

constexpr int kPasswordLength = 15;

// The scrambler's constants; every program sharing MONITOR.INI files must carry the same.
constexpr char kMixing[kPasswordLength + 1] = "q7#Lm2@Wx9!Tz4$";
constexpr std::array<int, kPasswordLength> kOffsets = {3, -5, 7, 2, -4, 6, -1, 5, -7, 4, 1, -3, 8, -2, 6};

// A name the scrambler cannot use (empty) is replaced by the store's placeholder.
constexpr auto kNoName = u"*****";

QString sectionOf(const QString& instanca)
{
    return QStringLiteral("BAZA_") + instanca;
}

// Scrambled text holds any 16-bit code (line breaks, NUL, "=", ";", blanks at the end,
// lone surrogates); the file gets such characters as "\XXXX" so that they come back
// exactly.
bool storedAsIs(QChar c)
{
    static const QString special = QStringLiteral("\\=;[]\"'#");
    return c.unicode() > 0x20 && c.unicode() < 0x7F && !special.contains(c);
}

QString escapeStored(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (storedAsIs(c))
            out += c;
        else
            out += QStringLiteral("\\%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString unescapeStored(const QString& stored)
{
    QString out;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        bool ok = false;
        const ushort code = stored[i] == u'\\' ? stored.mid(i + 1, 4).toUShort(&ok, 16) : 0;
        if (ok && stored.mid(i + 1, 4).size() == 4) {
            out += QChar(code);
            i += 4;
        } else {
            out += stored[i];
        }
    }
    return out;
}

void writePassword(const QString& instanca, const QString& key, const QString& scrambled)
{
    win::IniFile(monitorIniPath()).writeString(sectionOf(instanca.toUpper()), key, escapeStored(scrambled));
    win::makeOwnerOnly(monitorIniPath());
}

// The 8 DES key bytes: the low byte of each character of the trimmed key.
std::array<uint8_t, DES_KEY_SIZE> desKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.size() != DES_KEY_SIZE)
        throw EAbort(QStringLiteral("TADSI encryption key must be 8 chars/bytes!"));
    std::array<uint8_t, DES_KEY_SIZE> bytes{};
    for (int i = 0; i < DES_KEY_SIZE; ++i)
        bytes[i] = uint8_t(trimmed[i].unicode() & 0xFF);
    return bytes;
}

des_ctx desContext(const QString& key)
{
    const auto bytes = desKey(key);
    des_ctx ctx;
    des_set_key(&ctx, bytes.data()); // weak keys are accepted, as the key is a setting
    return ctx;
}

} // namespace

QString monitorIniPath()
{
    return win::programFile(QStringLiteral("MONITOR.INI"));
}

QString TKript::obdelajNiz(const QString& baza, const QString& upor, QString niz, QChar mode)
{
    const QString database = baza.isEmpty() ? QString::fromUtf16(kNoName) : baza;
    const QString user = upor.isEmpty() ? QString::fromUtf16(kNoName) : upor;

    QString stream;
    for (qsizetype i = user.size(); i >= 1; --i) {
        stream += user[i - 1];
        stream += database[i % database.size()];
    }
    QString key;
    while (key.size() < kPasswordLength)
        key += stream;
    key = key.left(kPasswordLength).toUpper();

    if (mode == u'C' && !niz.isEmpty())
        niz = (niz + QString(kPasswordLength, u' ')).left(kPasswordLength).toUpper().left(kPasswordLength);
    QString result;
    for (qsizetype p = 0; p < niz.size(); ++p) {
        const qsizetype at = p % kPasswordLength;
        const ushort x = key[at].unicode() ^ ushort(kMixing[at]);
        const int offset = kOffsets[(at + 1) % kPasswordLength];
        const ushort code = niz[p].unicode();
        const ushort out = mode == u'C' ? ushort(ushort(code + offset) ^ x) : ushort((code ^ x) - offset);
        result += QChar(out);
    }
    if (mode == u'D') {
        while (result.endsWith(u' '))
            result.chop(1);
    }
    return result;
}

QString TKript::kriptiraj(const QString& instanca, const QString& kljuc, const QString& niz)
{
    return obdelajNiz(instanca, kljuc, niz, u'C');
}

QString TKript::deKriptiraj(const QString& instanca, const QString& kljuc, const QString& niz)
{
    return obdelajNiz(instanca, kljuc, niz, u'D');
}

QString TKript::vzemiGeslo(const QString& instanca, const QString& upor)
{
    const QString stored = win::IniFile(monitorIniPath()).readString(sectionOf(instanca), upor);
    return stored.isEmpty() ? QString() : deKriptiraj(instanca, upor, unescapeStored(stored));
}

void TKript::shraniGeslo(const QString& instanca, const QString& upor, const QString& uporTren,
                         const QString& geslo)
{
    if (geslo == u"*") return;
    const QString key = !upor.isEmpty() ? upor : !uporTren.isEmpty() ? uporTren : QString::fromUtf16(kNoName);
    // Without a user name the password is scrambled for the key it is stored under, so
    // that reading that key gives it back.
    const QString scrambled = geslo.isEmpty() ? QString() : kriptiraj(instanca, key.toUpper(), geslo);
    writePassword(instanca, key, scrambled);
}

void TKript::shraniGesla(const QString& instanca, const QString& sZarn, const QString& sZorvUtil,
                         const QString& sVuzodi)
{
    const QString database = instanca.toUpper();
    const std::pair<QString, QString> users[] = {{QStringLiteral("ZARN"), sZarn},
                                                 {QStringLiteral("ZORV_UTIL"), sZorvUtil},
                                                 {QStringLiteral("VUZODI"), sVuzodi}};
    for (const auto& [user, password] : users) {
        if (password != u"*") writePassword(database, user, kriptiraj(database, user, password));
    }
}

QString TKript::ADEncryptString(const QString& StringToEncrypt, const QString& Key)
{
    des_ctx ctx = desContext(Key);
    QByteArray data = StringToEncrypt.toUtf8();
    const int padding = DES_BLOCK_SIZE - data.size() % DES_BLOCK_SIZE;
    data.append(padding, char(padding));

    QByteArray out(DES_BLOCK_SIZE + data.size(), Qt::Uninitialized);
    auto* iv = reinterpret_cast<uint8_t*>(out.data());
    QRandomGenerator::system()->generate(iv, iv + DES_BLOCK_SIZE);
    uint8_t chain[DES_BLOCK_SIZE];
    std::copy(iv, iv + DES_BLOCK_SIZE, chain);
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, chain, data.size(),
                iv + DES_BLOCK_SIZE, reinterpret_cast<const uint8_t*>(data.constData()));
    return QString::fromLatin1(out.toBase64());
}

QString TKript::ADDecryptString(const QString& StringToDencrypt, const QString& Key)
{
    if (StringToDencrypt.isEmpty()) return {};
    des_ctx ctx = desContext(Key);
    const auto invalid = [] { return EZorvError(QStringLiteral("Invalid encrypted text.")); };
    const auto result =
        QByteArray::fromBase64Encoding(StringToDencrypt.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray* decoded = &result.decoded;
    if (!result || decoded->size() < 2 * DES_BLOCK_SIZE || decoded->size() % DES_BLOCK_SIZE != 0)
        throw invalid();
    uint8_t chain[DES_BLOCK_SIZE];
    std::copy(decoded->cbegin(), decoded->cbegin() + DES_BLOCK_SIZE, chain);
    QByteArray plain(decoded->size() - DES_BLOCK_SIZE, Qt::Uninitialized);
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, chain, plain.size(),
                reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(decoded->constData()) + DES_BLOCK_SIZE);
    const int padding = uchar(plain.back());
    if (padding < 1 || padding > DES_BLOCK_SIZE || !plain.endsWith(QByteArray(padding, char(padding))))
        throw invalid();
    plain.chop(padding);
    return QString::fromUtf8(plain);
}
