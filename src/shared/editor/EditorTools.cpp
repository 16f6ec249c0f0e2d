#include "EditorTools.h"

#include "CodeEditor.h"
#include "FindBar.h"

#include <QAction>
#include <QToolBar>

EditorTools::EditorTools(CodeEditor& editor, Tools tools, const QString& prefix, QObject* parent)
    : QObject(parent), editor_(editor), prefix_(prefix)
{
    toolBar_ = new QToolBar;
    toolBar_->setObjectName(prefix + QStringLiteral("Tools"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    findBar_ = new FindBar(editor);
    findBar_->setObjectName(prefix + QStringLiteral("FindBar"));
    if (tools.testFlag(FontSize)) {
        connect(add(QStringLiteral("Larger"), QStringLiteral("A+"), QStringLiteral("Larger font"),
                    QKeySequence::ZoomIn),
                &QAction::triggered, &editor, [&editor] { editor.changeFontSize(1); });
        connect(add(QStringLiteral("Smaller"), QStringLiteral("A-"), QStringLiteral("Smaller font"),
                    QKeySequence::ZoomOut),
                &QAction::triggered, &editor, [&editor] { editor.changeFontSize(-1); });
    }
    if (tools.testFlag(Undo))
        connect(add(QStringLiteral("Undo"), QStringLiteral("Undo"), QStringLiteral("Undo"), {}),
                &QAction::triggered, &editor, &QPlainTextEdit::undo);
    if (tools.testFlag(Copy))
        connect(add(QStringLiteral("Copy"), QStringLiteral("Copy"), QStringLiteral("Copy"), {}),
                &QAction::triggered, &editor, &QPlainTextEdit::copy);
    if (tools.testFlag(Cut))
        connect(add(QStringLiteral("Cut"), QStringLiteral("Cut"), QStringLiteral("Cut"), {}),
                &QAction::triggered, &editor, &QPlainTextEdit::cut);
    if (tools.testFlag(Paste))
        connect(add(QStringLiteral("Paste"), QStringLiteral("Paste"), QStringLiteral("Paste"), {}),
                &QAction::triggered, &editor, &QPlainTextEdit::paste);
    if (tools.testFlag(SelectAll))
        connect(add(QStringLiteral("SelectAll"), QStringLiteral("All"), QStringLiteral("Select all"), {}),
                &QAction::triggered, &editor, &QPlainTextEdit::selectAll);
    if (tools.testFlag(Find)) {
        connect(
            add(QStringLiteral("Find"), QStringLiteral("Find"), QStringLiteral("Find"), QKeySequence::Find),
            &QAction::triggered, findBar_, [this] { findBar_->start(false); });
        connect(add(QStringLiteral("FindNext"), QString(), QString(), QKeySequence::FindNext),
                &QAction::triggered, findBar_, &FindBar::findNext);
    }
    if (tools.testFlag(Replace))
        connect(add(QStringLiteral("Replace"), QStringLiteral("Replace"), QStringLiteral("Find and replace"),
                    QKeySequence(Qt::CTRL | Qt::Key_H)),
                &QAction::triggered, findBar_, [this] { findBar_->start(true); });
}

EditorTools::~EditorTools()
{
    if (toolBar_ && !toolBar_->parent()) delete toolBar_;
    if (findBar_ && !findBar_->parent()) delete findBar_;
}

QAction* EditorTools::add(const QString& name, const QString& text, const QString& hint,
                          const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    action->setObjectName(prefix_ + name);
    action->setToolTip(hint);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        editor_.addAction(action);
    }
    if (!text.isEmpty()) toolBar_->addAction(action);
    return action;
}
