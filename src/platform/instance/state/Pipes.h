#pragma once

#include <cstdint>
#include <string>

namespace inst {
class Session;
}

// DBMS_PIPE and DBMS_LOCK.SLEEP of the instance, for the PL/SQL packages to
// bind. Pipes are named message queues of the whole instance: every session of
// every process (and every job) sees the same pipes. They are not
// transactional: a message is there for the others as soon as SEND_MESSAGE
// returns, whatever the sender's transaction does later. Messages are first in,
// first out. Pipe names are not case-sensitive.
//
// Each session has one message buffer: PACK_MESSAGE adds items to the message
// being built, SEND_MESSAGE sends it and empties it; RECEIVE_MESSAGE fills the
// buffer with the next message, UNPACK_MESSAGE takes its items in order.
namespace inst::pipes {

// One item of a message. The type codes are those of NEXT_ITEM_TYPE.
struct Item
{
    enum Type : int
    {
        Number = 6,
        Varchar2 = 9,
        Date = 12,
        Raw = 23
    };
    Type type = Varchar2;
    bool isNull = false;
    std::string text;      // VARCHAR2 (UTF-8) and RAW (bytes)
    bool isInteger = true; // NUMBER: integer or real
    std::int64_t integer = 0;
    double real = 0;
    double julian = 0; // DATE: Julian day, as SQL stores it

    static Item varchar2(std::string v); // "" is NULL
    static Item number(std::int64_t v);
    static Item number(double v);
    static Item date(double julianDay);
    static Item raw(std::string bytes);
    static Item null(Type type);
};

// DBMS_PIPE.MAXWAIT: the default time-out, in seconds.
inline constexpr std::int64_t kMaxWait = 86400000;

// Results of SEND_MESSAGE and RECEIVE_MESSAGE.
enum Result : int
{
    Success = 0,
    TimedOut = 1,
};

// PACK_MESSAGE: ORA-06558 when the message would exceed 4096 bytes.
void packMessage(Session& session, const Item& item);
// RESET_BUFFER: empties the message being built and the one received.
void resetBuffer(Session& session);
// NEXT_ITEM_TYPE: the type code of the next item to unpack, 0 when none is left.
int nextItemType(Session& session);
// UNPACK_MESSAGE: the next item; ORA-06556 when the message has no more.
Item unpackMessage(Session& session);

// CREATE_PIPE: 0. An explicit pipe, private to the user (SYSDBA sessions may use
// every pipe) or public; an existing pipe the user may use stays as it is.
// ORA-23322 for another user's private pipe.
int createPipe(Session& session, const std::string& name, std::int64_t maxPipeSize = 8192,
               bool isPrivate = true);
// REMOVE_PIPE: 0, also when there is no such pipe; ORA-23322 as CREATE_PIPE.
int removePipe(Session& session, const std::string& name);
// PURGE: empties the pipe (an implicit pipe goes with its messages).
void purge(Session& session, const std::string& name);
// SEND_MESSAGE: sends the message built so far; a pipe that does not exist is
// created as an implicit public pipe. Waits up to the time-out (seconds) while
// the pipe is full. Success or TimedOut; ORA-01013 on BreakExecution.
int sendMessage(Session& session, const std::string& name, std::int64_t timeoutSeconds = kMaxWait,
                std::int64_t maxPipeSize = 8192);
// RECEIVE_MESSAGE: waits up to the time-out (seconds; 0 does not wait) for a
// message and puts it in the session's buffer. Success or TimedOut;
// ORA-01013 on BreakExecution.
int receiveMessage(Session& session, const std::string& name, std::int64_t timeoutSeconds = kMaxWait);
// UNIQUE_SESSION_NAME: a name no other session has.
std::string uniqueSessionName(Session& session);

// DBMS_LOCK.SLEEP: waits; ORA-01013 on BreakExecution.
void sleep(Session& session, double seconds);

} // namespace inst::pipes
