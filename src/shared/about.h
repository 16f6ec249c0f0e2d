#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The two programs that carry an about box share the class and lay it out each their own
// way.
enum class AboutLayout
{
    Workbench, // zorv_sql: change history, installation hints and command-line help
    Monitor,   // zorv_mon: a small picture window, shown as an MDI child
};

// The about box; it frees itself when closed.
class TfmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit TfmAbout(AboutLayout layout, QWidget* parent = nullptr);

    void btExitClick();
    void Button1Click();

    // Workbench layout
    QLabel* imLogo = nullptr;
    QLabel* laHeading = nullptr;
    QTabWidget* pcAbout = nullptr;
    QTreeWidget* tvVersion = nullptr;
    QTreeWidget* tvHints = nullptr;
    QTreeWidget* tvParams = nullptr;
    QPushButton* btExit = nullptr;

    // Monitor layout
    QLabel* laProduct = nullptr;
    QLabel* laSubtitle = nullptr;
    QLabel* imPicture = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void buildWorkbench();
    void buildMonitor();
};
