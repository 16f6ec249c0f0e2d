#include "Secrets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace inst {

namespace {

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(QRandomGenerator::system()->bounded(256));
    return b;
}

// The instance's sealing key, made on first use.
QByteArray instanceKey(const QString& folder)
{
    const QString path = QDir(folder).filePath("link.key");
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        if (key.size() == 32) return key;
    }
    const QByteArray key = randomBytes(32);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(key);
        out.commit();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return key;
}

// SHA-256 in counter mode as the key stream.
QByteArray keyStream(const QByteArray& key, const QByteArray& nonce, int length)
{
    QByteArray stream;
    for (quint32 counter = 0; stream.size() < length; ++counter) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(key);
        h.addData(nonce);
        h.addData(QByteArray::number(counter));
        stream += h.result();
    }
    return stream.left(length);
}

QByteArray tagOf(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipher)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(key);
    h.addData("tag");
    h.addData(nonce);
    h.addData(cipher);
    return h.result().left(16);
}

} // namespace

std::string sealSecret(const QString& instanceFolder, const std::string& plain)
{
    const QByteArray key = instanceKey(instanceFolder);
    const QByteArray nonce = randomBytes(16);
    QByteArray data = QByteArray::fromStdString(plain);
    const QByteArray ks = keyStream(key, nonce, int(data.size()));
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ ks[i]);
    return (nonce + tagOf(key, nonce, data) + data).toBase64().toStdString();
}

std::string unsealSecret(const QString& instanceFolder, const std::string& sealed)
{
    const QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(sealed));
    if (raw.size() < 32) return {};
    const QByteArray key = instanceKey(instanceFolder);
    const QByteArray nonce = raw.left(16);
    QByteArray data = raw.mid(32);
    if (tagOf(key, nonce, data) != raw.mid(16, 16)) return {};
    const QByteArray ks = keyStream(key, nonce, int(data.size()));
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ ks[i]);
    return data.toStdString();
}

} // namespace inst
