#include "OraError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace inst {
namespace {

struct Message
{
    int code;
    std::string_view text;
};

// The server's standard texts. Where one code has several forms (ORA-06512 with and
// without a unit), the form is chosen by the number of arguments given.
constexpr std::array kMessages = std::to_array<Message>({
    {1, "unique constraint (%s.%s) violated"},
    {18, "maximum number of sessions exceeded"},
    {27, "cannot kill current session"},
    {28, "your session has been killed"},
    {30, "User session ID does not exist."},
    {31, "session marked for kill"},
    {51, "timeout occurred while waiting for a resource"},
    {54, "resource busy and acquire with NOWAIT specified or timeout expired"},
    {60, "deadlock detected while waiting for resource"},
    {96, "invalid value %s for parameter %s, must be from among %s"},
    {600, "internal error code, arguments: [%s]"},
    {604, "error occurred at recursive SQL level %s"},
    {900, "invalid SQL statement"},
    {901, "invalid CREATE command"},
    {902, "invalid datatype"},
    {903, "invalid table name"},
    {904, "\"%s\": invalid identifier"},
    {905, "missing keyword"},
    {906, "missing left parenthesis"},
    {907, "missing right parenthesis"},
    {908, "missing NULL keyword"},
    {909, "invalid number of arguments"},
    {911, "invalid character"},
    {913, "too many values"},
    {917, "missing comma"},
    {918, "column ambiguously defined"},
    {919, "invalid function"},
    {920, "invalid relational operator"},
    {921, "unexpected end of SQL command"},
    {922, "missing or invalid option"},
    {923, "FROM keyword not found where expected"},
    {925, "missing INTO keyword"},
    {926, "missing VALUES keyword"},
    {927, "missing equal sign"},
    {928, "missing SELECT keyword"},
    {932, "inconsistent datatypes: expected %s got %s"},
    {933, "SQL command not properly ended"},
    {934, "group function is not allowed here"},
    {936, "missing expression"},
    {937, "not a single-group group function"},
    {938, "not enough arguments for function"},
    {939, "too many arguments for function"},
    {942, "table or view does not exist"},
    {947, "not enough values"},
    {955, "name is already used by an existing object"},
    {957, "duplicate column name"},
    {959, "tablespace '%s' does not exist"},
    {960, "ambiguous column naming in select list"},
    {969, "missing ON keyword"},
    {971, "missing SET keyword"},
    {972, "identifier is too long"},
    {978, "nested group function without GROUP BY"},
    {979, "not a GROUP BY expression"},
    {980, "synonym translation is no longer valid"},
    {988, "missing or invalid password(s)"},
    {990, "missing or invalid privilege"},
    {998, "must name this expression with a column alias"},
    {1000, "maximum open cursors exceeded"},
    {1001, "invalid cursor"},
    {1002, "fetch out of sequence"},
    {1005, "null password given; logon denied"},
    {1006, "bind variable does not exist"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {1009, "missing mandatory parameter"},
    {1012, "not logged on"},
    {1013, "user requested cancel of current operation"},
    {1017, "invalid username/password; logon denied"},
    {1027, "bind variables not allowed for data definition operations"},
    {1031, "insufficient privileges"},
    {1033, "ORACLE initialization or shutdown in progress"},
    {1034, "ORACLE not available"},
    {1035, "ORACLE only available to users with RESTRICTED SESSION privilege"},
    {1036, "illegal variable name/number"},
    {1045, "user %s lacks CREATE SESSION privilege; logon denied"},
    {1086, "savepoint '%s' never established in this session or is invalid"},
    {1110, "data file %s: '%s'"},
    {1114, "IO error writing block to file %s (block # %s)"},
    {1115, "IO error reading block from file %s (block # %s)"},
    {1157, "cannot identify/lock data file %s - see DBWR trace file"},
    {1400, "cannot insert NULL into (%s)"},
    {1403, "no data found"},
    {1406, "fetched column value was truncated"},
    {1407, "cannot update (%s) to NULL"},
    {1408, "such column list already indexed"},
    {1410, "invalid ROWID"},
    {1418, "specified index does not exist"},
    {1422, "exact fetch returns more than requested number of rows"},
    {1424, "missing or illegal character following the escape character"},
    {1425, "escape character must be character string of length 1"},
    {1426, "numeric overflow"},
    {1427, "single-row subquery returns more than one row"},
    {1428, "argument '%s' is out of range"},
    {1430, "column being added already exists in table"},
    {1436, "CONNECT BY loop in user data"},
    {1438, "value larger than specified precision allowed for this column"},
    {1439, "column to be modified must be empty to change datatype"},
    {1440, "column to be modified must be empty to decrease precision or scale"},
    {1441, "cannot decrease column length because some value is too big"},
    {1442, "column to be modified to NOT NULL is already NOT NULL"},
    {1449, "column contains NULL values; cannot alter to NOT NULL"},
    {1451, "column to be modified to NULL cannot be modified to NULL"},
    {1452, "cannot CREATE UNIQUE INDEX; duplicate keys found"},
    {1453, "SET TRANSACTION must be first statement of transaction"},
    {1465, "invalid hex number"},
    {1476, "divisor is equal to zero"},
    {1481, "invalid number format model"},
    {1489, "result of string concatenation is too long"},
    {1498, "block check failure - see trace file"},
    {1516, "nonexistent log file, data file, or temporary file \"%s\""},
    {1534, "rollback segment '%s' doesn't exist"},
    {1535, "rollback segment '%s' already exists"},
    {1539, "tablespace '%s' is not online"},
    {1543, "tablespace '%s' already exists"},
    {1549, "tablespace not empty, use INCLUDING CONTENTS option"},
    {1555, "snapshot too old: rollback segment number %s with name \"%s\" too small"},
    {1578, "ORACLE data block corrupted (file # %s, block # %s)"},
    {1643, "system tablespace can not be made read only"},
    {1644, "tablespace '%s' is already read only"},
    {1646, "tablespace '%s' is not read only - cannot make read write"},
    {1647, "tablespace '%s' is read-only, cannot allocate space in it"},
    {1722, "invalid number"},
    {1740, "missing double quote in identifier"},
    {1741, "illegal zero-length identifier"},
    {1745, "invalid host/bind variable name"},
    {1747, "invalid user.table.column, table.column, or column specification"},
    {1756, "quoted string not properly terminated"},
    {1778, "maximum subquery nesting level exceeded"},
    {1789, "query block has incorrect number of result columns"},
    {1790, "expression must have same datatype as corresponding expression"},
    {1810, "format code appears twice"},
    {1811, "Julian date precludes use of day of year"},
    {1812, "year may only be specified once"},
    {1813, "hour may only be specified once"},
    {1814, "AM/PM conflicts with use of A.M./P.M."},
    {1815, "BC/AD conflicts with use of B.C./A.D."},
    {1816, "month may only be specified once"},
    {1817, "day of week may only be specified once"},
    {1818, "'HH24' precludes use of meridian indicator"},
    {1819, "signed year precludes use of BC/AD"},
    {1820, "format code cannot appear in date input format"},
    {1821, "date format not recognized"},
    {1830, "date format picture ends before converting entire input string"},
    {1835, "day of week conflicts with Julian date"},
    {1836, "hour conflicts with seconds in day"},
    {1839, "date not valid for month specified"},
    {1840, "input value not long enough for date format"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1843, "not a valid month"},
    {1846, "not a valid day of the week"},
    {1847, "day of month must be between 1 and last day of month"},
    {1848, "day of year must be between 1 and 365 (366 for leap year)"},
    {1849, "hour must be between 1 and 12"},
    {1850, "hour must be between 0 and 23"},
    {1851, "minutes must be between 0 and 59"},
    {1852, "seconds must be between 0 and 59"},
    {1853, "seconds in day must be between 0 and 86399"},
    {1854, "julian date must be between 1 and 5373484"},
    {1855, "AM/A.M. or PM/P.M. required"},
    {1856, "BC/B.C. or AD/A.D. required"},
    {1858, "a non-numeric character was found where a numeric was expected"},
    {1861, "literal does not match format string"},
    {1862, "the numeric value does not match the length of the format item"},
    {1867, "the interval is invalid"},
    {1898, "too many precision specifiers"},
    {1917, "user or role '%s' does not exist"},
    {1918, "user '%s' does not exist"},
    {1919, "role '%s' does not exist"},
    {1920, "user name '%s' conflicts with another user or role name"},
    {1921, "role name '%s' conflicts with another user or role name"},
    {1922, "CASCADE must be specified to drop '%s'"},
    {1924, "role '%s' not granted or does not exist"},
    {1927, "cannot REVOKE privileges you did not grant"},
    {1932, "ADMIN option not granted for role '%s'"},
    {1934, "circular role grant detected"},
    {1940, "cannot drop a user that is currently connected"},
    {1950, "no privileges on tablespace '%s'"},
    {1951, "ROLE '%s' not granted to '%s'"},
    {1952, "system privileges not granted to '%s'"},
    {2003, "invalid USERENV parameter"},
    {2019, "connection description for remote database not found"},
    {2024, "database link not found"},
    {2030, "can only select from fixed tables/views"},
    {2095, "specified initialization parameter cannot be modified"},
    {2260, "table can have only one primary key"},
    {2261, "such unique or primary key already exists in the table"},
    {2264, "name already used by an existing constraint"},
    {2270, "no matching unique or primary key for this column-list"},
    {2275, "such a referential constraint already exists in the table"},
    {2287, "sequence number not allowed here"},
    {2289, "sequence does not exist"},
    {2290, "check constraint (%s.%s) violated"},
    {2291, "integrity constraint (%s.%s) violated - parent key not found"},
    {2292, "integrity constraint (%s.%s) violated - child record found"},
    {2293, "cannot validate (%s.%s) - check constraint violated"},
    {2298, "cannot validate (%s.%s) - parent keys not found"},
    {2299, "cannot validate (%s.%s) - duplicate keys found"},
    {2429, "cannot drop index used for enforcement of unique/primary key"},
    {2430, "cannot enable constraint (%s) - no such constraint"},
    {2431, "cannot disable constraint (%s) - no such constraint"},
    {2443, "Cannot drop constraint  - nonexistent constraint"},
    {2449, "unique/primary keys in table referenced by foreign keys"},
    {3001, "unimplemented feature"},
    {3095, "expression level is too deep, maximum %s"},
    {3113, "end-of-file on communication channel"},
    {3114, "not connected to ORACLE"},
    {4021, "timeout occurred while waiting to lock object %s"},
    {4030, "out of process memory when trying to allocate %s bytes (%s)"},
    {4042, "procedure, function, package, or package body does not exist"},
    {4043, "object %s does not exist"},
    {4045, "errors during recompilation/revalidation of %s"},
    {4061, "existing state of %s has been invalidated"},
    {4063, "%s has errors"},
    {4065, "not executed, altered or dropped %s"},
    {4068, "existing state of packages has been discarded"},
    {4080, "trigger '%s' does not exist"},
    {4088, "error during execution of trigger '%s.%s'"},
    {4091, "table %s.%s is mutating, trigger/function may not see it"},
    {4098, "trigger '%s' is invalid and failed re-validation"},
    {6500, "PL/SQL: storage error"},
    {6502, "PL/SQL: numeric or value error"},
    {6502, "PL/SQL: numeric or value error: %s"},
    {6503, "PL/SQL: Function returned without value"},
    {6504, "PL/SQL: Return types of Result Set variables or query do not match"},
    {6508, "PL/SQL: could not find program unit being called"},
    {6510, "PL/SQL: unhandled user-defined exception"},
    {6511, "PL/SQL: cursor already open"},
    {6512, "at line %s"},
    {6512, "at \"%s\", line %s"},
    {6519, "active autonomous transaction detected and rolled back"},
    {6530, "Reference to uninitialized composite"},
    {6531, "Reference to uninitialized collection"},
    {6532, "Subscript outside of limit"},
    {6533, "Subscript beyond count"},
    {6550, "line %s, column %s:"},
    {6550, "line %s, column %s:\n%s"},
    {6575, "Package or function %s is in an invalid state"},
    {6592, "CASE not found while executing CASE statement"},
    {8002, "sequence %s.CURRVAL is not yet defined in this session"},
    {12154, "TNS:could not resolve the connect identifier specified"},
    {12702, "invalid NLS parameter string used in SQL function"},
    {12899, "value too large for column %s (actual: %s, maximum: %s)"},
    {22992, "cannot use LOB locators selected from remote tables"},
    {23421, "job number %s is not a job in the job queue"},
    {24344, "success with compilation error"},
    {27048, "skgfifi: file header information is invalid"},
    {27476, "\"%s.%s\" does not exist"},
    {27477, "\"%s.%s\" already exists"},
    {27478, "job \"%s.%s\" is running"},
    {28009, "connection as SYS should be as SYSDBA or SYSOPER"},
    {29280, "invalid directory path"},
    {29283, "invalid file operation"},
    {30001, "trim set should have only one character"},
    {30005, "missing or invalid WAIT interval"},
    {30006, "resource busy; acquire with WAIT timeout expired"},
    {30483, "window  functions are not allowed here"},
    {30486, "invalid window aggregation group in the window specification"},
    {30929, "ORDER SIBLINGS BY clause not allowed here"},
    {32039, "recursive WITH clause must have column alias list"},
    {32040, "recursive WITH clause must use a UNION ALL operation"},
    {32043, "recursive WITH clause needs an initialization branch"},
    {42399, "cannot perform a DML operation on a read-only view"},
});

static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const Message& a, const Message& b) { return a.code < b.code; }));

int placeholderCount(std::string_view text)
{
    int n = 0;
    for (std::size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", at + 2))
        ++n;
    return n;
}

// The form of the code that takes the most placeholders the arguments can fill.
const Message* findMessage(int code, std::size_t argCount)
{
    auto range = std::equal_range(kMessages.begin(), kMessages.end(), Message{code, {}},
                                  [](const Message& a, const Message& b) { return a.code < b.code; });
    const Message* best = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
        if (!best || std::size_t(placeholderCount(it->text)) <= argCount) best = &*it;
    }
    return best;
}

std::string fill(std::string_view pattern, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next < args.size()) out += args[next];
            ++next;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string prefix(int code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d", code);
    return buf;
}

} // namespace

OraError oraError(int code, const std::vector<std::string>& args, int offset)
{
    std::string text = prefix(code);
    const bool userDefined = code >= 20000 && code <= 20999;
    const Message* message = userDefined ? nullptr : findMessage(code, args.size());
    if (message)
        text += ": " + fill(message->text, args);
    else if (!args.empty())
        text += ": " + args.front();
    else if (!userDefined)
        text += ": Message " + std::to_string(code) + " not found";
    return OraError(code, std::move(text), offset);
}

int oraCodeOf(const std::string& message)
{
    for (std::size_t at = message.find("ORA-"); at != std::string::npos; at = message.find("ORA-", at + 4)) {
        std::size_t i = at + 4;
        int code = 0;
        int digits = 0;
        while (i < message.size() && digits < 5 && std::isdigit(static_cast<unsigned char>(message[i]))) {
            code = code * 10 + (message[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 5) return code;
    }
    return 0;
}

} // namespace inst
