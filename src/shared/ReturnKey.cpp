#include "ReturnKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace ReturnKey {

namespace {

const char* const kFilterName = "returnPressesDefaultButton";

class DefaultButtonPress : public QObject
{
public:
    explicit DefaultButtonPress(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QString::fromLatin1(kFilterName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A grid or list keeps Return to itself: it is no typed box whose entry is done.
        if (qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) return false;
        QPushButton* button = defaultButton();
        if (!button) return false;
        button->click();
        return true;
    }

private:
    QPushButton* defaultButton() const
    {
        // Buttons of a dialog that the window owns are that dialog's.
        for (QPushButton* button : window_.findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled() && button->isVisibleTo(&window_) &&
                button->window() == window_.window())
                return button;
        return nullptr;
    }

    QWidget& window_;
};

} // namespace

void pressesDefaultButton(QWidget& window)
{
    if (window.findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly)) return;
    window.installEventFilter(new DefaultButtonPress(window));
}

void setDefaultButton(QWidget& window, QPushButton* button)
{
    button->setDefault(true);
    pressesDefaultButton(window);
}

} // namespace ReturnKey
