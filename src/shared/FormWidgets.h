#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <functional>
#include <initializer_list>

class TOracleDataSet;
class TThemedDBGrid;

// Small helpers that the windows' layouts share: every control gets its object name (the
// name the spec gives it), so that tests and the language routines find it.
namespace FormWidgets {

template <typename T, typename... Args> T* named(const char* name, Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A flat tool button with a standard icon and a hint.
QToolButton* toolButton(QWidget* owner, const char* name, QStyle::StandardPixmap icon, const QString& hint);
QPushButton* pushButton(QWidget* owner, const char* name, const QString& caption, const QString& hint = {});
QLabel* label(QWidget* owner, const char* name, const QString& caption);
// A line edit that keeps its text in upper case while it is typed.
QLineEdit* upperEdit(QWidget* owner, const char* name);
// A text box in the fixed-width font, without line wrapping.
QPlainTextEdit* textBox(QWidget* owner, const char* name, bool readOnly);
// Makes an edit keep its text in upper case while it is typed.
void keepUpperCase(QLineEdit* edit);
// Keeps a box at least wide enough to show a text like the sample whole (a date, a time).
void widthFor(QLineEdit* edit, const QString& sample);
// A grid over the dataset that selects whole rows; only an editable one edits its cells.
TThemedDBGrid* listGrid(QWidget* owner, const char* name, TOracleDataSet* dataSet, bool editable = false);
// The widgets side by side from the left.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets);

// Runs a handler; an error that reaches it goes to the default error box.
void guarded(const std::function<void()>& handler);

// A click of the button runs the window's handler, guarded (what the handler returns is
// not used).
template <typename Window, typename Result>
void onClick(QAbstractButton* button, Window* window, Result (Window::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { guarded([window, handler] { (window->*handler)(); }); });
}

// Closes a tool window: a child of a main window's area goes with its frame, which frees
// both; any other window is closed itself.
void closeToolWindow(QWidget& window);

// Cuts every signal of the window's children to the window; called from a window's
// destructor. The base part deletes the children afterwards, and a focused edit's
// editingFinished must not reach a window whose own part is already gone.
void detachChildren(QWidget& window);

} // namespace FormWidgets
