#include "Passwords.h"

#include <QByteArray>
#include <QList>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>

namespace inst {

namespace {

constexpr int kIterations = 4096;

// HMAC-SHA256 with the key pads prepared once for all iterations.
class Hmac
{
public:
    explicit Hmac(QByteArray key)
    {
        if (key.size() > 64) key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(64, '\0');
        inner_ = key;
        outer_ = key;
        for (int i = 0; i < 64; ++i) {
            inner_[i] = char(inner_[i] ^ 0x36);
            outer_[i] = char(outer_[i] ^ 0x5c);
        }
    }
    QByteArray operator()(const QByteArray& message)
    {
        hash_.reset();
        hash_.addData(inner_);
        hash_.addData(message);
        const QByteArray innerDigest = hash_.result();
        hash_.reset();
        hash_.addData(outer_);
        hash_.addData(innerDigest);
        return hash_.result();
    }

private:
    QByteArray inner_, outer_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    Hmac mac(password);
    QByteArray u = mac(salt + QByteArray::fromHex("00000001"));
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        u = mac(u);
        for (int k = 0; k < out.size(); ++k)
            out[k] = char(out[k] ^ u[k]);
    }
    return out;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string hashPassword(const std::string& password)
{
    QByteArray salt(16, '\0');
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = pbkdf2(QByteArray::fromStdString(password), salt, kIterations);
    return "P2$" + std::to_string(kIterations) + "$" + salt.toHex().toStdString() + "$" + hash.toHex().toStdString();
}

bool verifyPassword(const std::string& stored, const std::string& password)
{
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 4 || parts[0] != "P2") return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0) return false;
    const QByteArray salt = QByteArray::fromHex(parts[2]);
    return sameBytes(pbkdf2(QByteArray::fromStdString(password), salt, iterations), QByteArray::fromHex(parts[3]));
}

std::string passwordFold(const std::string& password)
{
    return QString::fromStdString(password).toUpper().toStdString();
}

} // namespace inst
