#pragma once

#include <QString>
#include <QStringList>

// The messages that a running refresh block sends through its pipe: a two-character
// prefix (" ?" progress, "# " error, "#/" end) and items, each a key character and a
// value ended by "?". The window shows what they say.
namespace RefreshProgress {

struct Progress
{
    QString counter;  // rows seen
    QString updated;  // rows updated
    QString inserted; // rows inserted
    QString deleted;  // rows deleted
    QStringList errors;
};

// Takes one message into the progress; true for the end message. An empty message (the
// block's first) changes nothing.
bool take(const QString& message, Progress& progress);

} // namespace RefreshProgress
