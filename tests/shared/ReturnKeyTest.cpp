// Return and Enter press the default button of a window that is no dialog.
#include "ReturnKey.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A plain widget with one control of each kind that treats Return differently, and a counter for
// each button. The lambdas hold the object's address, so it must stay where it was built.
struct Window
{
    Window()
    {
        // The layout makes the form the parent of the controls added to it, and the form deletes
        // them; nothing else may.
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* control : std::initializer_list<QWidget*>{box, list, memo, other, search})
            layout->addWidget(control);
        list->addItems({"a", "b"});
        QObject::connect(search, &QPushButton::clicked, [this] { ++searches; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
        ReturnKey::setDefaultButton(form, search);
    }

    QWidget form;
    QLineEdit* box = new QLineEdit;
    QListWidget* list = new QListWidget;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QPushButton* other = new QPushButton("Other");
    QPushButton* search = new QPushButton("Search");
    int searches = 0;
    int others = 0;
};

TEST(ReturnKey, PressesTheDefaultButtonFromATypedBoxOnly)
{
    Window w;
    w.form.show();
    w.form.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the form does not become
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    const struct
    {
        const char* name;
        // The key is sent to this control after it gets the focus.
        QWidget* focused;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int searches;
    } cases[] = {
        {"Return in the box", w.box, Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter of the keypad", w.box, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return", w.box, Qt::Key_Return, Qt::ControlModifier, 0},
        {"a list keeps it", w.list, Qt::Key_Return, Qt::NoModifier, 0},
        {"a memo keeps it", w.memo, Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that the count is that of a single key press.
        w.searches = 0;
        c.focused->setFocus();
        QTest::keyClick(c.focused, c.key, c.modifiers);
        EXPECT_EQ(w.searches, c.searches) << c.name;
    }
    // Not reset in the loop, so it covers all five cases together.
    EXPECT_EQ(w.others, 0);

    // The default moves with the window's choice; a disabled one is not pressed.
    w.search->setDefault(false);
    w.other->setDefault(true);
    QTest::keyClick(w.box, Qt::Key_Return);
    EXPECT_EQ(w.others, 1);
    w.other->setEnabled(false);
    QTest::keyClick(w.box, Qt::Key_Return);
    // Still 1 from the press before: the disabled button was not clicked.
    EXPECT_EQ(w.others, 1);
    // The last case left this at 0, so neither press fell back to the former default button.
    EXPECT_EQ(w.searches, 0);
}

} // namespace
