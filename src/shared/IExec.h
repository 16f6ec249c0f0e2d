#pragma once

#include <QString>

// How the start error reads: zorv_sql names the command line, zorv_mon does not.
enum class ExecStartMessage
{
    WithCommandLine,
    Short
};

// Starts the program named by the command line (no shell; quoted arguments are passed
// unquoted as one argument each), waits until it ends while the windows stay responsive,
// and returns its exit code (128 + the signal for a program killed by a signal). A
// program that cannot be started throws EZorvError "Ne morem štartati procesa. ...".
// There is no time limit.
int ExecAndWait(const QString& commandLine,
                ExecStartMessage startMessage = ExecStartMessage::WithCommandLine);
