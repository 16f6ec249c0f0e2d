#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The business application's server log of one month as the log window reads it: entry
// lines "##DD HH:MM:SS/user/action/..." each followed by its description lines.
namespace ServerLogText {

struct Entry
{
    QString day;
    QString time;
    QString user;
    QString action;
    QStringList description; // in file order
};

// The entries of a log text, newest (last in the text) first. Lines above the first entry
// belong to none.
QList<Entry> entries(const QString& text);

// The fields of one entry line.
Entry parseEntryLine(const QString& line);

} // namespace ServerLogText
