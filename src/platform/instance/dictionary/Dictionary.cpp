#include "Dictionary.h"

namespace inst {

const std::vector<std::string>& dictionaryScript()
{
    static const std::vector<std::string> script = {
        "CREATE PUBLIC SYNONYM DUAL FOR SYS.DUAL",
        "GRANT SELECT ON SYS.DUAL TO PUBLIC",
    };
    return script;
}

} // namespace inst
