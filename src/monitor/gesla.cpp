#include "gesla.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "ReturnKey.h"
#include "fmMonitor.h"
#include "iKript.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfmGesla::TfmGesla(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmGesla"));
    setWindowTitle(QStringLiteral("Gesla"));
    auto* form = new QFormLayout;
    const std::pair<QLineEdit**, const char*> boxes[] = {
        {&edZarn, "edZarn"}, {&edZorvutil, "edZorvutil"}, {&edVuzodi, "edVuzodi"}};
    const char* labels[] = {"ZARN: ", "ZORV_UTIL :", "VUZODI :"};
    for (int i = 0; i < 3; ++i) {
        auto* box = *boxes[i].first = new QLineEdit(QStringLiteral("*"), this);
        box->setObjectName(QString::fromLatin1(boxes[i].second));
        box->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromLatin1(labels[i]), box);
    }
    auto* hint = new QLabel(
        QStringLiteral("( * pomeni, da se geslo ne spremeni\n prazno pa , da je geslo prazno !)"), this);
    hint->setObjectName(QStringLiteral("laHint"));

    BitBtn1 = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("Shrani"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ReturnKey::setDefaultButton(*this, BitBtn1);
    BitBtn2 = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Konec"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addStretch();
    layout->addLayout(buttons);

    FormWidgets::onClick(BitBtn1, this, &TfmGesla::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmGesla::BitBtn2Click);
    FormCreate();
}

void TfmGesla::FormCreate()
{
    const std::pair<QLineEdit*, const char*> schemas[] = {
        {edZarn, "ZARN"}, {edZorvutil, "ZORV_UTIL"}, {edVuzodi, "VUZODI"}};
    for (const auto& [box, schema] : schemas)
        if (TKript::vzemiGeslo(monitor_.currServer, QString::fromLatin1(schema)).isEmpty()) box->clear();
}

void TfmGesla::BitBtn1Click()
{
    TKript::shraniGesla(monitor_.currServer, edZarn->text(), edZorvutil->text(), edVuzodi->text());
    close();
}

void TfmGesla::BitBtn2Click()
{
    close();
}
