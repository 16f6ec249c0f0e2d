#pragma once

#include "DialogRecorder.h"

#include <QString>

class TfmConnect;

// What an operator types into the logon dialog.
struct Logon
{
    QString user;
    QString password = QStringLiteral("SECRET");
    QString database = QStringLiteral("DEMO");
    bool sysdba = false;
    bool save = false;
};

void fill(TfmConnect& dialog, const Logon& logon);

// Answers the next logon dialog as an operator would: fills in the logon and presses
// Connect; a refused logon is then left with Exit when `exitWhenRefused`, else abandoned.
void queueLogon(DialogRecorder& dialogs, const Logon& logon, bool exitWhenRefused = false);
