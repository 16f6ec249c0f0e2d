#pragma once

#include <QString>
#include <QStringList>

// The script runner's own texts in the workbench's language.
struct ScriptTexts
{
    QString caption;
    QString noActiveScript;
    QString notEmpty;
    QString records;
    QString deletePermanent;
    QString runOk;
    QString runNok;
    QString oneOk;
    QString oneNok;
    QString reset;
    QString nothingChosen;
    QString deleteChosen;
    QString all;
    QString noFile;
    QString missingFile;
    QString loadError;
    // A script in which the loader finds no statement: followed by its name.
    QString noStatement;
    QString lastVersion;
    QString toExecute;
    // The Delete key in the selector without a chosen script.
    QString notSelected;
    // A run that ended before the script enabled the foreign keys it had disabled:
    // followed by the keys, and by those that could not be enabled.
    QString keysEnabledAgain;
    QString keysStayDisabled;
    // The status filter entries "N - ...", "X - ...", "D - ...", "E - ...", "A - " + all.
    QStringList types;
    QStringList statisticsHeadings;

    static ScriptTexts forLanguage(bool slovenian);

    // The type entry of a status letter ("N", "X", "D", "E" or "A").
    QString type(QChar status) const;
};
