#include "FormWidgets.h"

#include "ColumnFitting.h"
#include "CThemedDBGrid.h"
#include "Dialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleOptionFrame>
#include <QMdiSubWindow>

namespace FormWidgets {

QToolButton* toolButton(QWidget* owner, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = named<QToolButton>(name, owner);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QPushButton* pushButton(QWidget* owner, const char* name, const QString& caption, const QString& hint)
{
    auto* button = named<QPushButton>(name, caption, owner);
    button->setToolTip(hint);
    return button;
}

QLabel* label(QWidget* owner, const char* name, const QString& caption)
{
    return named<QLabel>(name, caption, owner);
}

QLineEdit* upperEdit(QWidget* owner, const char* name)
{
    auto* edit = named<QLineEdit>(name, owner);
    keepUpperCase(edit);
    return edit;
}

void keepUpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text == text.toUpper()) return;
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

void widthFor(QLineEdit* edit, const QString& sample)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QMargins margins = edit->textMargins();
    // The line edit's own margin of 2 pixels on each side of its text.
    const QSize text(edit->fontMetrics().horizontalAdvance(sample) + margins.left() + margins.right() + 4,
                     edit->fontMetrics().height());
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edit).width());
}

TThemedDBGrid* listGrid(QWidget* owner, const char* name, TOracleDataSet* dataSet, bool editable)
{
    auto* grid = new TThemedDBGrid(owner, TGridOrigin::Converted);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(dataSet);
    FitColumnsWhenOpened(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!editable) grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

QPlainTextEdit* textBox(QWidget* owner, const char* name, bool readOnly)
{
    auto* box = named<QPlainTextEdit>(name, owner);
    box->setReadOnly(readOnly);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

void closeToolWindow(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        frame->close();
    else
        window.close();
}

void detachChildren(QWidget& window)
{
    for (QObject* child : window.findChildren<QObject*>())
        QObject::disconnect(child, nullptr, &window, nullptr);
}

} // namespace FormWidgets
