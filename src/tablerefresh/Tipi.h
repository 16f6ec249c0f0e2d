#pragma once

#include <QString>

// One key of a structure file: name and type.
struct tipKljuc
{
    QString imePolja;
    QString tipPolja;
};

// One column of a structure file.
struct tipKolone
{
    QString imePolja;
    bool update = false;
    QString tipPolja;
    int dolzina = 0;
    int decMest = 0;
    // Position in the record: 1 for the first column, then the previous one's plus its length.
    int pozOd = 0;
    // The master table through which a code in the DBF becomes the master's key; empty when none.
    QString mKolona;
    QString mTabela;
};

// One DBF field definition.
struct tipDBFStruktura
{
    QString polje;
    QString tip;
    int dolzina = 0;
    int decimalk = 0;
};
