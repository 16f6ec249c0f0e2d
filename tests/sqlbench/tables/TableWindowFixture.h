#pragma once

#include "MaintenanceFixture.h"

#include <QStringList>

class QTableWidget;
class QTreeWidget;

// A table window against fresh copies of the demo databases, logged on as ZARN, whose
// database links (PROD, MDW) reach DEMO2.
class TableWindowTest : public MaintenanceTest
{
protected:
    void SetUp() override;

    // A column of a string grid, row by row.
    static QStringList gridColumn(const QTableWidget& grid, int column);
    // The lines of a file written in the ANSI code page with CR LF line breaks.
    static QStringList fileLines(const QString& path);
    // The texts of a tree's nodes, children indented by two blanks.
    static QStringList treeLines(const QTreeWidget& tree);
};
