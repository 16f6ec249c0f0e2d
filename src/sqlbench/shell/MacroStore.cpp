#include "MacroStore.h"

#include "Paths.h"
#include "TextFile.h"

#include <QRegularExpression>

MacroStore MacroStore::parse(const QString& text)
{
    MacroStore store;
    QString* body = nullptr;
    bool bodyStarted = false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // The break that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        if (line.startsWith(u'#')) {
            // A "#" alone has no key: its body is kept but no key reaches it.
            store.keys += line.size() > 1 ? line[1] : QChar(u'\0');
            store.keyBodies << QString();
            body = &store.keyBodies.last();
            bodyStarted = false;
        } else if (line.startsWith(u'/')) {
            store.names << line.mid(1, 50);
            store.bodies << QString();
            body = &store.bodies.last();
            bodyStarted = false;
        } else if (body) {
            if (bodyStarted) *body += QStringLiteral("\r\n");
            *body += line;
            bodyStarted = true;
        }
    }
    return store;
}

QString readMacroFile(const QString& fileName)
{
    if (fileName.isEmpty()) return {};
    return win::readTextFile(win::resolvePathCaseInsensitive(fileName)).value_or(QString());
}
