#pragma once

#include <QWidget>
#include <memory>

class CodeEditor;
class EditorTools;
class QPrinter;

// The edit tool bar of a structure file's view: save, print and print setup, followed by
// the editor's own tools (font size, clipboard, select all, find and replace; the window
// places their find bar under the view).
class TextViewBar : public QWidget
{
    Q_OBJECT

public:
    // The controls are named after the view ("meSource" gives "meSourceSave").
    TextViewBar(CodeEditor& view, QWidget* parent = nullptr);
    ~TextViewBar() override;

    void save();
    void print();
    void printSetup();

    EditorTools* tools = nullptr;

private:
    CodeEditor& view_;
    std::unique_ptr<QPrinter> printer_;
};
