#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Refresh scripts (*.RFS): one table section after another. Each line is taken in upper
// case; "KEY=VALUE" sets one input of the refresh window, and a line that begins with
// "#" ends the section, which then runs when it set anything. A section after the last
// "#" line never runs.
namespace RefreshScript {

struct Setting
{
    QString key;
    QString value;
};

struct Section
{
    QList<Setting> settings; // in file order
};

// The sections that run, in file order.
QList<Section> read(const QStringList& lines);

// The format, as the window's page describes it.
QString structureDescription();

} // namespace RefreshScript
