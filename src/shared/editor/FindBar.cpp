#include "FindBar.h"

#include "CodeEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* result = named<QPushButton>(parent, name);
    result->setText(text);
    result->setAutoDefault(false);
    return result;
}

} // namespace

FindBar::FindBar(CodeEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("FindBar"));
    edFindText = named<QLineEdit>(this, "edFindText");
    edReplaceText = named<QLineEdit>(this, "edReplaceText");
    cbMatchCase = named<QCheckBox>(this, "cbMatchCase");
    cbMatchCase->setText(QStringLiteral("Match case"));
    btFindNext = button(this, "btFindNext", QStringLiteral("Find Next"));
    btReplace = button(this, "btReplace", QStringLiteral("Replace"));
    btReplaceAll = button(this, "btReplaceAll", QStringLiteral("Replace All"));
    btCloseFind = button(this, "btCloseFind", QStringLiteral("Close"));
    laFindStatus = named<QLabel>(this, "laFindStatus");

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this), 0, 0);
    layout->addWidget(edFindText, 0, 1);
    layout->addWidget(btFindNext, 0, 2);
    layout->addWidget(cbMatchCase, 0, 3);
    layout->addWidget(btCloseFind, 0, 4);
    layout->addWidget(new QLabel(QStringLiteral("Replace:"), this), 1, 0);
    layout->addWidget(edReplaceText, 1, 1);
    layout->addWidget(btReplace, 1, 2);
    layout->addWidget(btReplaceAll, 1, 3);
    layout->addWidget(laFindStatus, 1, 4);
    layout->setColumnStretch(1, 1);

    connect(btFindNext, &QPushButton::clicked, this, &FindBar::findNext);
    connect(edFindText, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(btReplace, &QPushButton::clicked, this, &FindBar::replaceNext);
    connect(btReplaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(btCloseFind, &QPushButton::clicked, this, [this] {
        hide();
        editor_.setFocus();
    });
    hide();
}

void FindBar::start(bool replace)
{
    const QString selected = editor_.textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) edFindText->setText(selected);
    for (QWidget* widget : {static_cast<QWidget*>(edReplaceText), static_cast<QWidget*>(btReplace),
                            static_cast<QWidget*>(btReplaceAll)})
        widget->setVisible(replace && !editor_.isReadOnly());
    laFindStatus->clear();
    show();
    edFindText->setFocus();
    edFindText->selectAll();
}

void FindBar::report(bool found)
{
    laFindStatus->setText(found ? QString()
                                : QStringLiteral("Search string \"%1\" not found").arg(edFindText->text()));
}

namespace {

QTextDocument::FindFlags flagsOf(const QCheckBox* matchCase)
{
    return matchCase->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

} // namespace

void FindBar::findNext()
{
    report(editor_.findNext(edFindText->text(), flagsOf(cbMatchCase)));
}

void FindBar::replaceNext()
{
    report(editor_.replaceNext(edFindText->text(), edReplaceText->text(), flagsOf(cbMatchCase)));
}

void FindBar::replaceAll()
{
    const int count = editor_.replaceAll(edFindText->text(), edReplaceText->text(), flagsOf(cbMatchCase));
    laFindStatus->setText(QStringLiteral("%1 replaced").arg(count));
}
