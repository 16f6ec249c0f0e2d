#pragma once

#include "sql/Lexer.h"

#include <string>
#include <string_view>

// The symbol lists of PLS-00103, as the server words them for each place of the
// grammar, and the message itself.
namespace inst::plsql {

inline constexpr std::string_view kExpectSemicolon = ";";
inline constexpr std::string_view kExpectAfterName = ":= . ( @ % ;";
inline constexpr std::string_view kExpectStatement =
    "( begin case declare end exception exit for goto if loop mod null pragma raise return select update while "
    "with <an identifier> <a double-quoted delimited-identifier> <a bind variable> << continue close current "
    "delete fetch lock insert open rollback savepoint set sql execute commit forall merge pipe purge";
inline constexpr std::string_view kExpectExpression =
    "( - + case mod new not null <an identifier> <a double-quoted delimited-identifier> <a bind variable> "
    "continue avg count current exists max min prior sql stddev sum variance execute forall merge time "
    "timestamp interval date <a string literal with character set specification> <a number> <a single-quoted "
    "SQL string> pipe <an alternatively-quoted string literal with character set specification> "
    "<an alternatively-quoted SQL string>";
inline constexpr std::string_view kExpectDeclaration =
    "begin end function pragma procedure subtype type <an identifier> <a double-quoted delimited-identifier> "
    "current cursor delete exists prior";
inline constexpr std::string_view kExpectBlockStart = "begin declare";
inline constexpr std::string_view kExpectEndOfFile = "end-of-file";
inline constexpr std::string_view kExpectAfterLiteral = "' ;";
inline constexpr std::string_view kExpectUnitKind = "procedure function package trigger type";
inline constexpr std::string_view kExpectIsAs =
    "( ; is with default authid as cluster order using external deterministic parallel_enable pipelined "
    "result_cache accessible";
inline constexpr std::string_view kExpectAuthid = "current_user definer";
inline constexpr std::string_view kExpectIdentifier = "<an identifier> <a double-quoted delimited-identifier>";
inline constexpr std::string_view kExpectType =
    "<an identifier> <a double-quoted delimited-identifier> table long double ref char time timestamp "
    "interval date binary national character nchar";
inline constexpr std::string_view kExpectTriggerTiming = "before after instead";
inline constexpr std::string_view kExpectTriggerEvent = "delete insert update";
inline constexpr std::string_view kExpectReferencing = "new old parent";
inline constexpr std::string_view kExpectTriggerBody = "begin call declare";
inline constexpr std::string_view kExpectWhen = "when";
inline constexpr std::string_view kExpectExceptionName =
    "others <an identifier> <a double-quoted delimited-identifier>";
inline constexpr std::string_view kExpectThen =
    "* & = - + < / > at in is mod remainder not rem then <an exponent (**)> <> or != or ~= >= <= <> and or "
    "like like2 like4 likec between || multiset member submultiset";
inline constexpr std::string_view kExpectLoop =
    "* & = - + < / > at in is mod remainder not rem loop <an exponent (**)> <> or != or ~= >= <= <> and or "
    "like like2 like4 likec between || multiset member submultiset";
inline constexpr std::string_view kExpectRange = "* & - + / at mod remainder rem .. <an exponent (**)> ||";
inline constexpr std::string_view kExpectIn = "in";
inline constexpr std::string_view kExpectInto = "into bulk";
inline constexpr std::string_view kExpectTypeBody = "record table varray varying ref";

// "PLS-00103: Encountered the symbol "X" when expecting one of the following:" with
// the list wrapped as the server wraps it.
std::string encounteredMessage(std::string_view symbol, std::string_view expected);
// How the message names a token: identifiers upper case, "end-of-file" at the end.
std::string symbolText(const sql::Token& t);
std::string lowerSymbol(std::string_view word);
// The list for a failure the SQL parser reports inside PL/SQL.
std::string_view expectedForSqlError(int oraCode);

} // namespace inst::plsql
