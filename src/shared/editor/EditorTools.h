#pragma once

#include "FindBar.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QToolBar>

class CodeEditor;
class QAction;

// The small tool bar of an editor: font size, undo, clipboard, select all, find and
// replace, each also on its key while the editor has the focus. A window chooses the
// tools it offers and places the tool bar and the find bar; the actions are children of
// this object, named after the prefix.
class EditorTools : public QObject
{
    Q_OBJECT

public:
    enum Tool
    {
        FontSize = 0x01,
        Undo = 0x02,
        Copy = 0x04,
        Cut = 0x08,
        Paste = 0x10,
        SelectAll = 0x20,
        Find = 0x40,
        Replace = 0x80,
    };
    Q_DECLARE_FLAGS(Tools, Tool)

    // The actions' object names begin with `prefix` ("meSource" gives "meSourceCopy").
    EditorTools(CodeEditor& editor, Tools tools, const QString& prefix, QObject* parent);
    // Frees the bars a window did not place.
    ~EditorTools() override;

    QToolBar* toolBar() const { return toolBar_; }
    FindBar* findBar() const { return findBar_; }

private:
    QAction* add(const QString& name, const QString& text, const QString& hint, const QKeySequence& key);

    CodeEditor& editor_;
    QString prefix_;
    QPointer<QToolBar> toolBar_;
    QPointer<FindBar> findBar_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EditorTools::Tools)
