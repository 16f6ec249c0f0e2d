#pragma once

#include <QString>

// One key of a structure file: name and type.
struct tipKljuc
{
    QString ime;
    QString tip;
};

// One column of a structure file.
struct tipKolone
{
    QString ime;
    QString tip;
    int dolzina = 0;
    int decimalk = 0;
};

// One DBF field definition.
struct tipDBFStruktura
{
    QString polje;
    QString tip;
    int dolzina = 0;
    int decimalk = 0;
};
