#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// The same for a program and its arguments, without any command-line splitting; the
// input is written to the program's standard input, which is then closed (a password
// goes there, never into the arguments).
int ExecAndWait(const QString& program, const QStringList& arguments, const QByteArray& input,
                ExecStartMessage startMessage);
