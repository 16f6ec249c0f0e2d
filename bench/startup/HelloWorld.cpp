// The reference of the start-up benchmark: the smallest Qt Widgets program with a window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel hello(QStringLiteral("Hello, world"));
    hello.show();
    return application.exec();
}
