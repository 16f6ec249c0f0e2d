#pragma once

class QPushButton;
class QWidget;

// Return and Enter in a window that is no dialog press its default button, as they do in
// a dialog: a key that the focused box leaves alone reaches the window, and the window's
// visible, enabled default button takes it (a focused grid or list keeps the key). A
// window may switch its default button as the focus moves; the one that is default when
// the key comes is pressed.
namespace ReturnKey {

// Installs the behaviour on the window (once; further calls do nothing).
void pressesDefaultButton(QWidget& window);

// Makes the button the window's default button and installs the behaviour.
void setDefaultButton(QWidget& window, QPushButton* button);

} // namespace ReturnKey
