#pragma once

#include <QString>

class QWidget;

// What an operator does in a window, by the object names of its controls; a control that
// is not there ends the window's entry with an error that names it.
namespace GalleryActions {

void click(QWidget& window, const char* button);
void trigger(QWidget& window, const char* action);
// Types into a line edit, an editable combo box or a text box.
void type(QWidget& window, const char* box, const QString& text);
// Shows the page of the window's tab widget whose tab has this caption; the page.
QWidget& showTab(QWidget& window, const QString& caption);
// Double-clicks the first row of the first grid shown in a part of a window.
void doubleClickFirstRow(QWidget& within);

} // namespace GalleryActions
