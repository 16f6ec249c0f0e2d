#include "ProcessIdentity.h"

#include "engine/OsAccount.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace inst::state {

namespace {

#ifdef Q_OS_WIN
std::string startToken(std::int64_t pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h) return {};
    FILETIME created, exited, kernel, user;
    std::string token;
    if (GetProcessTimes(h, &created, &exited, &kernel, &user))
        token = std::to_string((std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
    CloseHandle(h);
    return token;
}

bool running(std::int64_t pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h) return false;
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return alive;
}
#else
struct ProcStat
{
    bool found = false;
    char state = 0;
    std::string startTime;
};

// Fields of /proc/<pid>/stat (Linux): the state and the start time in clock
// ticks (field 22); nothing where there is no /proc.
ProcStat procStat(std::int64_t pid)
{
    ProcStat s;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return s;
    const QByteArray stat = f.readAll();
    // The command name in field 2 may hold blanks; fields count from its ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return s;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() <= 19) return s;
    s.found = true;
    s.state = fields[0].isEmpty() ? 0 : fields[0][0];
    s.startTime = fields[19].toStdString();
    return s;
}

std::string startToken(std::int64_t pid)
{
    return procStat(pid).startTime;
}

bool running(std::int64_t pid)
{
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A process that ended but was not yet reaped is dead all the same.
    const ProcStat s = procStat(pid);
    return !s.found || (s.state != 'Z' && s.state != 'X');
}
#endif

} // namespace

const ProcessIdentity& currentProcess()
{
    static const ProcessIdentity self = [] {
        ProcessIdentity p;
        p.pid = QCoreApplication::applicationPid();
        p.token = startToken(p.pid);
        p.osUser = osAccountName();
        p.machine = QSysInfo::machineHostName().toStdString();
        const QString exe = QCoreApplication::applicationFilePath();
        p.program = QFileInfo(exe).fileName().toStdString();
        return p;
    }();
    return self;
}

bool processAlive(std::int64_t pid, const std::string& token)
{
    if (pid == currentProcess().pid && token == currentProcess().token) return true;
    if (!running(pid)) return false;
    return token.empty() || startToken(pid) == token;
}

} // namespace inst::state
