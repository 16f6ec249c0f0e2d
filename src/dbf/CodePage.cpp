#include "CodePage.h"

#include <QStringDecoder>
#include <map>
#include <mutex>

namespace dbf {

namespace {

constexpr char kUnmappable = '?';

std::mutex& settingMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const CodePage>& currentCodePage()
{
    static std::shared_ptr<const CodePage> current = CodePage::byName(QStringLiteral("windows-1250"));
    return current;
}

} // namespace

std::shared_ptr<const CodePage> CodePage::byName(const QString& name)
{
    static std::mutex cacheMutex;
    static std::map<QString, std::shared_ptr<const CodePage>> cache;
    const std::lock_guard lock(cacheMutex);
    const QString key = name.toLower();
    if (const auto found = cache.find(key); found != cache.end()) return found->second;

    const QByteArray encoding = name.toLatin1();
    if (!QStringDecoder(encoding.constData()).isValid()) return nullptr;
    std::shared_ptr<CodePage> page(new CodePage);
    page->name_ = name;
    page->fromUnicode_.assign(0x10000, -1);
    for (int byte = 255; byte >= 0; --byte) {
        // A fresh decoder per byte: a byte that is only part of a character fails here.
        QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
        const char c = char(byte);
        const QString decoded = decoder.decode(QByteArrayView(&c, 1));
        if (decoder.hasError() || decoded.size() != 1) return nullptr;
        const char16_t unit = decoded[0].unicode();
        page->toUnicode_[byte] = unit;
        page->fromUnicode_[unit] = qint16(byte); // the lowest byte wins when two decode alike
    }
    cache.emplace(key, page);
    return page;
}

QString CodePage::decode(const char* bytes, qsizetype size) const
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(toUnicode_[quint8(bytes[i])]);
    return text;
}

QByteArray CodePage::encode(QStringView text) const
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    encodeInto(text, bytes.data());
    return bytes;
}

void CodePage::encodeInto(QStringView text, char* out) const
{
    for (const QChar c : text) {
        const qint16 byte = fromUnicode_[c.unicode()];
        *out++ = byte < 0 ? kUnmappable : char(byte);
    }
}

bool setCodePage(const QString& name)
{
    std::shared_ptr<const CodePage> page = CodePage::byName(name);
    if (!page) return false;
    const std::lock_guard lock(settingMutex());
    currentCodePage() = std::move(page);
    return true;
}

std::shared_ptr<const CodePage> codePage()
{
    const std::lock_guard lock(settingMutex());
    return currentCodePage();
}

} // namespace dbf
