#include "ScriptFiles.h"

#include "Paths.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ScriptFiles {

std::optional<Content> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    Content content;
    content.byteOrderMark = QStringConverter::encodingForData(bytes);
    if (!content.byteOrderMark) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)utf8.decode(bytes);
        content.ansi = utf8.hasError();
    }
    content.crLf = bytes.contains("\r\n") || !bytes.contains('\n');
    content.text = win::decodeText(bytes);
    if (content.byteOrderMark && content.text.startsWith(QChar(0xFEFF))) content.text.remove(0, 1);
    content.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return content;
}

bool write(const QString& path, const QString& text, const Content& like)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (like.crLf) body.replace(u'\n', QStringLiteral("\r\n"));
    QByteArray bytes;
    if (like.ansi) {
        bytes = win::encodeAnsi(body);
    } else if (like.byteOrderMark) {
        QStringEncoder encoder(*like.byteOrderMark, QStringConverter::Flag::WriteBom);
        bytes = encoder.encode(body);
    } else {
        bytes = body.toUtf8();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

QString locate(const QString& name, const QString& scriptFolder)
{
    const QString given = win::resolvePathCaseInsensitive(name);
    if (QFileInfo::exists(given) || QDir::isAbsolutePath(given) || scriptFolder.isEmpty()) return given;
    const QString inFolder = win::resolvePathCaseInsensitive(win::joinPath(scriptFolder, name));
    return QFileInfo::exists(inFolder) ? inFolder : given;
}

} // namespace ScriptFiles
