#pragma once

#include <QString>
#include <QStringList>

// The editor macros of the macro file: key macros ("#" and the key) and named macros of
// the editors' popup menus ("/" and the name); the lines that follow make the body.
struct MacroStore
{
    QString keys;          // one character per key macro, in file order
    QStringList keyBodies; // the key macros' bodies in the same order
    QStringList names;     // the named macros' names, in file order
    QStringList bodies;    // the named macros' bodies

    bool isEmpty() const { return keys.isEmpty() && names.isEmpty(); }

    // Body lines are joined with CR LF; lines ahead of the first macro belong to none.
    static MacroStore parse(const QString& text);
};

// One macro of the macro file as it stands: its kind ("#" a key macro, "/" a named one),
// the rest of its header line (the key, the name) and its body lines joined with CR LF.
struct MacroEntry
{
    QChar kind;
    QString header;
    QString body;
};

// The macros of the file's text; lines ahead of the first macro belong to none.
QList<MacroEntry> readMacroEntries(const QString& text);

// The file's text: each macro's header line, then its body lines, each line ended by
// CR LF.
QString macroFileText(const QList<MacroEntry>& entries);

// The text of the macro file, or empty when it does not exist. A name without a folder is
// looked up in the current folder.
QString readMacroFile(const QString& fileName);
