#include "FunctionTables.h"
#include "NlsParameters.h"

#include <optional>

namespace inst::fn {
namespace {

// The NLS settings of a call: the session's, or changed by its nlsparam argument.
class CallNls
{
public:
    CallNls(const Call& c, int index)
    {
        if (index < c.count() && !c.isNull(index)) {
            const TextArg parameters = c.text(index);
            own_ = withNlsParameters(c.nls(), parameters.view());
        }
        nls_ = own_ ? &*own_ : &c.nls();
    }
    const Nls& get() const { return *nls_; }

private:
    std::optional<Nls> own_;
    const Nls* nls_;
};

// A NULL format argument makes the whole call NULL.
bool nullInput(Call& c)
{
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) {
        c.setNull();
        return true;
    }
    return false;
}

void setFormattedDate(Call& c, double jd, const DateModel& model, const Nls& nls, bool timestamp)
{
    const DayTime when = timestamp ? splitJulian(jd) : splitJulianToSecond(jd);
    std::string& out = c.buffer();
    appendFormattedDate(out, model, when, nls, timestamp);
    c.setText(out);
}

template <bool Timestamp> void toCharDate(Call& c)
{
    if (nullInput(c)) return;
    const CallNls nls(c, 2);
    const double jd = c.date(0);
    const TextArg format = c.textOr(1, Timestamp ? nls.get().timestampFormat : nls.get().dateFormat);
    setFormattedDate(c, jd, c.dateModel(format.view()), nls.get(), Timestamp);
}

void setFormattedNumber(Call& c, const Number& n, const NumberModel& model, const Nls& nls)
{
    std::string& out = c.buffer();
    appendFormattedNumber(out, n.decimal(), model, nls);
    c.setText(out);
}

void toCharNumber(Call& c)
{
    if (nullInput(c)) return;
    const Number n = c.number(0);
    if (c.count() == 1) {
        c.setText(numberText(n, c.decimalChar()));
        return;
    }
    const CallNls nls(c, 2);
    const TextArg format = c.text(1);
    setFormattedNumber(c, n, c.numberModel(format.view()), nls.get());
}

// TO_CHAR of text: the text itself; with a format the text is read as a number.
void toCharText(Call& c)
{
    if (nullInput(c)) return;
    if (c.count() == 1) {
        const TextArg s = c.text(0);
        c.setText(s.view());
        return;
    }
    toCharNumber(c);
}

// TO_CHAR of a value whose type only the value tells: the format decides between a
// number and a date.
void toCharAny(Call& c)
{
    if (nullInput(c)) return;
    const int type = c.type(0);
    if (c.count() == 1 || type == SQLITE_BLOB) {
        const TextArg s = c.text(0);
        c.setText(s.view());
        return;
    }
    const CallNls nls(c, 2);
    const TextArg format = c.text(1);
    if (const NumberModel* model = c.state().numberModels.find(format.view())) {
        setFormattedNumber(c, c.number(0), *model, nls.get());
        return;
    }
    const double jd = c.date(0); // before the model: reading it may compile another
    setFormattedDate(c, jd, c.dateModel(format.view()), nls.get(), false);
}

template <bool Timestamp> void toDate(Call& c)
{
    if (nullInput(c)) return;
    const CallNls nls(c, 2);
    const TextArg text = c.text(0);
    const TextArg format = c.textOr(1, Timestamp ? nls.get().timestampFormat : nls.get().dateFormat);
    c.setDate(parseDateText(text.view(), c.dateModel(format.view()), nls.get(), c.today(), Timestamp));
}

// TO_DATE of what already is a date.
void dateIdentity(Call& c)
{
    if (c.isNull(0))
        c.setNull();
    else
        c.setDate(c.date(0));
}

void toNumber(Call& c)
{
    if (nullInput(c)) return;
    if (c.count() == 1 || c.type(0) == SQLITE_INTEGER || c.type(0) == SQLITE_FLOAT) {
        c.setNumber(c.number(0));
        return;
    }
    const CallNls nls(c, 2);
    const TextArg text = c.text(0), format = c.text(1);
    c.setNumber(parseNumberWithModel(text.view(), c.numberModel(format.view()), nls.get()));
}

const ScalarDef kFunctions[] = {
    {"ora_to_char_date", 1, 3, scalar<toCharDate<false>>},
    {"ora_to_char_ts", 1, 3, scalar<toCharDate<true>>},
    {"ora_to_char_num", 1, 3, scalar<toCharNumber>},
    {"ora_to_char_text", 1, 3, scalar<toCharText>},
    {"ora_to_char_any", 1, 3, scalar<toCharAny>},
    {"ora_to_date", 1, 3, scalar<toDate<false>>},
    {"ora_to_date_date", 1, 3, scalar<dateIdentity>},
    {"ora_to_timestamp", 1, 3, scalar<toDate<true>>},
    {"ora_to_number", 1, 3, scalar<toNumber>},
};

} // namespace

std::span<const ScalarDef> conversionFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
