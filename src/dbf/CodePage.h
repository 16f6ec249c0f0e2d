#pragma once

// The 8-bit code page of the text in DBF and DBT files. One byte is one character, so
// field lengths in bytes and in characters agree. The tables are built once per code page
// from Qt's converters; converting a field is then a table look-up per character.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

namespace dbf {

class CodePage
{
public:
    // The code page Qt knows by this name, or nullptr when Qt does not know it or it is not
    // a single-byte code page.
    static std::shared_ptr<const CodePage> byName(const QString& name);

    const QString& name() const { return name_; }
    QString decode(const char* bytes, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    // One byte per UTF-16 unit; characters the code page lacks become "?".
    QByteArray encode(QStringView text) const;
    // The same into `out`, which holds text.size() bytes.
    void encodeInto(QStringView text, char* out) const;

private:
    CodePage() = default;

    QString name_;
    std::array<char16_t, 256> toUnicode_{};
    std::vector<qint16> fromUnicode_; // indexed by UTF-16 unit, -1 when not in the code page
};

// The code page of every table opened or created from now on; "windows-1250" until set.
// Returns false, leaving the setting unchanged, for a name that is no single-byte code page.
bool setCodePage(const QString& name);
std::shared_ptr<const CodePage> codePage();

} // namespace dbf
