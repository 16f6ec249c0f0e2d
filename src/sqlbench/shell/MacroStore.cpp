#include "MacroStore.h"

#include "Paths.h"
#include "TextFile.h"

#include <QRegularExpression>

QList<MacroEntry> readMacroEntries(const QString& text)
{
    QList<MacroEntry> entries;
    bool bodyStarted = false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // The break that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        if (line.startsWith(u'#') || line.startsWith(u'/')) {
            entries << MacroEntry{line[0], line.mid(1), QString()};
            bodyStarted = false;
        } else if (!entries.isEmpty()) {
            QString& body = entries.last().body;
            if (bodyStarted) body += QStringLiteral("\r\n");
            body += line;
            bodyStarted = true;
        }
    }
    return entries;
}

QString macroFileText(const QList<MacroEntry>& entries)
{
    QString text;
    for (const MacroEntry& entry : entries) {
        text += entry.kind + entry.header + QStringLiteral("\r\n");
        if (!entry.body.isEmpty()) text += entry.body + QStringLiteral("\r\n");
    }
    return text;
}

MacroStore MacroStore::parse(const QString& text)
{
    MacroStore store;
    for (const MacroEntry& entry : readMacroEntries(text)) {
        if (entry.kind == u'#') {
            // A "#" alone has no key: its body is kept but no key reaches it.
            store.keys += entry.header.isEmpty() ? QChar(u'\0') : entry.header[0];
            store.keyBodies << entry.body;
        } else {
            store.names << entry.header.left(50);
            store.bodies << entry.body;
        }
    }
    return store;
}

QString readMacroFile(const QString& fileName)
{
    if (fileName.isEmpty()) return {};
    return win::readTextFile(win::resolvePathCaseInsensitive(fileName)).value_or(QString());
}
