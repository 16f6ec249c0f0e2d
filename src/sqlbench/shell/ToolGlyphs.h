#pragma once

#include <QIcon>

// The glyphs of the main window's tool buttons.
enum class ToolGlyph
{
    Connect,
    WorkSheet,
    MasterDetail,
    Script,
    Editor,
    Version,
    Execute,
    Errors,
    Structures,
    PlsqlBlocks,
    Reduce,
    Windows,
    Setup,
    Exit,
};

// The icon of a tool button: a glyph drawn at whatever size and state the button asks
// for, so that the program reads and decodes no image file to show its first window.
QIcon toolGlyph(ToolGlyph glyph);
