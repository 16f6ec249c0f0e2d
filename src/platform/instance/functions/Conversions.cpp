#include "FunctionSupport.h"

#include <ctime>

namespace inst::fn {
namespace {

ModelCache<DateModel>& dateModels()
{
    thread_local ModelCache<DateModel> cache(compileDateModel);
    return cache;
}

ModelCache<NumberModel>& numberModels()
{
    thread_local ModelCache<NumberModel> cache(compileNumberModel);
    return cache;
}

DateParts localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    return p;
}

} // namespace

std::string formatDate(double jd, std::string_view format, const Nls& nls)
{
    const DateModel& model = dateModels().get(format.empty() ? std::string_view(nls.dateFormat) : format);
    // Without fractions in the model the value reads as a DATE, to the second.
    const DayTime when = model.usesFraction ? splitJulian(jd) : splitJulianToSecond(jd);
    std::string out;
    appendFormattedDate(out, model, when, nls, true);
    return out;
}

double parseDate(std::string_view text, std::string_view format, const Nls& nls)
{
    const DateModel& model = dateModels().get(format.empty() ? std::string_view(nls.dateFormat) : format);
    return parseDateText(text, model, nls, localToday(), model.usesFraction);
}

std::string formatNumber(double value, std::string_view format, const Nls& nls)
{
    if (format.empty()) return numberToText(value);
    std::string out;
    appendFormattedNumber(out, decimalFromDouble(value), numberModels().get(format), nls);
    return out;
}

std::string numberToText(double value)
{
    return numberText(Number::of(value));
}

std::string numberToText(std::int64_t value)
{
    return numberText(Number::of(value));
}

double textToNumber(std::string_view text)
{
    Number n;
    if (!parseNumberText(text, n)) throw oraError(1722);
    return n.asDouble();
}

} // namespace inst::fn
