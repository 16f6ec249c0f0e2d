/*
 * Builds a row of tools for one CodeEditor and carries out the ones that need a file or a printer.
 * Saving and printing read the view at the moment of the click, so edits made in it are included,
 * while the remaining tools belong to an EditorTools object. The printer is created on first use
 * and then shared by the print and setup handlers.
 */
#include "TextViewBar.h"

#include "CodeEditor.h"
#include "Dialogs.h"
#include "EditorTools.h"
#include "TextFile.h"

#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

TextViewBar::TextViewBar(CodeEditor& view, QWidget* parent) : QWidget(parent), view_(view)
{
    setObjectName(view.objectName() + QStringLiteral("Bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Child names join the view's name and the suffix, so the view needs its object name before
    // the bar is built.
    const auto add = [this, row](const char* suffix, const QString& caption, auto handler) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(view_.objectName() + QLatin1String(suffix));
        tool->setText(caption);
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, this, handler);
        row->addWidget(tool);
    };
    add("Save", QStringLiteral("Save"), [this] { save(); });
    add("Print", QStringLiteral("Print"), [this] { print(); });
    add("PrintSetup", QStringLiteral("Print setup"), [this] { printSetup(); });
    tools =
        new EditorTools(view,
                        EditorTools::FontSize | EditorTools::Copy | EditorTools::Cut | EditorTools::Paste |
                            EditorTools::SelectAll | EditorTools::Find | EditorTools::Replace,
                        view.objectName(), this);
    row->addWidget(tools->toolBar());
    row->addStretch();
}

TextViewBar::~TextViewBar() = default;

void TextViewBar::save()
{
    const QString path =
        Dialogs::getSaveFileName(this, QStringLiteral("Save"), QString(), QStringLiteral("*.*"));
    if (path.isEmpty()) return;
    // A non-empty result is the error text; an empty one means the file was written.
    const QString problem = win::writeAnsiLines(path, view_.lines());
    if (!problem.isEmpty()) Dialogs::showError(problem);
}

void TextViewBar::print()
{
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer_.get(), this);
    if (Dialogs::execModal(dialog) != mrOk) return;
    view_.print(printer_.get());
}

void TextViewBar::printSetup()
{
    // Settings accepted here stay in printer_, so a later print() starts from them.
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(printer_.get(), this);
    Dialogs::execModal(dialog);
}
