#include "fmResult.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "TextFile.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmResult::TfmResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmResult"));
    setWindowTitle(QStringLiteral("Spremembe"));
    resize(720, 480);
    meResult = FormWidgets::named<QPlainTextEdit>("meResult", this);
    meResult->setReadOnly(true);
    meResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    meResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btIzhod = FormWidgets::named<QPushButton>("btIzhod", QStringLiteral("Izhod"), this);
    connect(btIzhod, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meResult);
    layout->addLayout(bottom);
}

bool TfmResult::showFile(const QString& fileName)
{
    const auto text = win::readTextFile(fileName);
    if (!text) return false;
    meResult->setPlainText(*text);
    Dialogs::execModal(*this);
    return true;
}
