#pragma once

#include <QMdiArea>

// The client area of the workbench's frame: the tool windows live here, in front of the
// frame's picture.
class MainClientArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit MainClientArea(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
