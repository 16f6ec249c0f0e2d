#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace inst {

// An error as the server reports it: the ORA code and the full text
// ("ORA-00942: table or view does not exist"). Parse errors also carry the
// character offset of the failing token in the statement text.
class OraError : public std::runtime_error
{
public:
    OraError(int code, std::string text, int offset = -1)
        : std::runtime_error(text), code_(code), text_(std::move(text)), offset_(offset)
    {
    }

    int code() const { return code_; }
    const std::string& text() const { return text_; }
    int offset() const { return offset_; }
    void setOffset(int offset) { offset_ = offset; }

private:
    int code_;
    std::string text_;
    int offset_;
};

// Builds the error with the server's standard text for the code, its "%s"
// placeholders filled in order ("ORA-00904: \"X\": invalid identifier").
// Codes outside the catalogue get the text of args[0] (RAISE_APPLICATION_ERROR).
OraError oraError(int code, const std::vector<std::string>& args = {}, int offset = -1);

// The message of an error raised inside SQLite by one of our functions: our
// functions report "ORA-nnnnn: text"; this recovers the code (0 when none).
int oraCodeOf(const std::string& message);

} // namespace inst
