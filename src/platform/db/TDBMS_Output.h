#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class TOracleQuery;
class TOracleSession;

// The server output (DBMS_OUTPUT) of a session: enable with a buffer size, then
// read the lines a statement wrote, one at a time or all at once.
class TDBMS_Output : public QObject
{
    Q_OBJECT

public:
    explicit TDBMS_Output(TOracleSession* session = nullptr, QObject* parent = nullptr);

    TOracleSession* Session() const { return session_; }
    void SetSession(TOracleSession* session) { session_ = session; }
    // Bytes; 0 or less means unlimited.
    int BufferSize() const { return bufferSize_; }
    void SetBufferSize(int bytes) { bufferSize_ = bytes; }

    void Enable();
    void Disable();
    // The next line; false when none is left.
    bool GetLine(QString& line);
    // Every line left.
    QStringList GetLines();

private:
    TOracleSession& session() const;
    TOracleQuery& reader();

    QPointer<TOracleSession> session_;
    int bufferSize_ = 20000;
    TOracleQuery* reader_ = nullptr; // prepared once, read line after line
};
