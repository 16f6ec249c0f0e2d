/*
 * Performs an operator's steps on the controls of a window, found by object name or, for tabs and
 * grids, by caption or content. Setting a value from code does not raise all the signals that a
 * person's typing does, so the missing ones are sent by hand. A step that finds no target throws,
 * and Gallery::show() turns that into a failed entry.
 */
#include "GalleryActions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <stdexcept>

namespace GalleryActions {

namespace {

template <typename Control> Control& find(QWidget& window, const char* name)
{
    if (auto* control = window.findChild<Control*>(QString::fromLatin1(name))) return *control;
    throw std::runtime_error(std::string("the window has no control ") + name);
}

} // namespace

void click(QWidget& window, const char* button)
{
    find<QAbstractButton>(window, button).click();
}

void trigger(QWidget& window, const char* action)
{
    find<QAction>(window, action).trigger();
}

void type(QWidget& window, const char* box, const QString& text)
{
    const QString name = QString::fromLatin1(box);
    if (auto* edit = window.findChild<QLineEdit*>(name)) {
        edit->setText(text);
        emit edit->editingFinished();
    } else if (auto* combo = window.findChild<QComboBox*>(name)) {
        combo->setEditText(text);
        if (combo->lineEdit()) emit combo->lineEdit()->editingFinished();
        // The operator leaves the box, which is when a window checks what was typed.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(combo, &leave);
    } else {
        find<QPlainTextEdit>(window, box).setPlainText(text);
    }
}

QWidget& showTab(QWidget& window, const QString& caption)
{
    // The mnemonic mark is left out of the comparison: "&Session" matches "Session". Only the tab
    // widget that holds the page is switched, not one around it.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->tabText(page).remove(u'&') == caption) {
                tabs->setCurrentIndex(page);
                return *tabs->widget(page);
            }
    throw std::runtime_error("the window has no page " + caption.toStdString());
}

void doubleClickFirstRow(QWidget& within)
{
    for (QAbstractItemView* grid : within.findChildren<QAbstractItemView*>()) {
        if (!grid->isVisible() || !grid->model() || grid->model()->rowCount() == 0) continue;
        const QModelIndex first = grid->model()->index(0, 0);
        // The row is made current before the signal, for handlers that read the current row
        // instead of the index they are given.
        grid->setCurrentIndex(first);
        emit grid->doubleClicked(first);
        return;
    }
    throw std::runtime_error("no grid with rows is shown");
}

} // namespace GalleryActions
