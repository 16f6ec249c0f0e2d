#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// How the PL/SQL editor cuts its text into the blocks it compiles one by one, and how the
// lines the server reports for a compiled block find their editor lines again.
namespace CompileBlocks {

// The object a block creates, from its CREATE header ("CREATE OR REPLACE PACKAGE BODY
// ZARN.PCKDEMO IS"): owner (empty when the name is not qualified), name and type, all as
// the dictionary spells them.
struct Header
{
    QString owner;
    QString name;
    QString type;      // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, VIEW, TYPE, TYPE BODY
    int keptLine = -1; // the kept line that holds the header; -1 when the block has none
};

struct Block
{
    QString text;           // the kept lines, each followed by CR LF
    std::vector<int> lines; // the editor line (1-based) of each kept line
    Header header;
    // The kept line where a trigger's PL/SQL block (DECLARE or BEGIN) starts, which the
    // server counts as the trigger's line 1; -1 when it is no trigger.
    int triggerStart = -1;
};

// Blocks end at a line whose first character is "/" (not "/*"), which belongs to no block;
// lines that are blank after trimming are dropped. Blocks without kept lines are left out.
std::vector<Block> cut(const QStringList& editorLines);

// The CREATE header of a block's text, if it has one.
Header headerOf(const QString& blockText);

// The editor line of a line the server reported for the block's object (line 0, a view's
// error, and lines beyond the block give the nearest kept line).
int editorLine(const Block& block, int serverLine);

} // namespace CompileBlocks
