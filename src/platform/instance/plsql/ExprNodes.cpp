#include "ExprNodes.h"

#include "Calendar.h"
#include "FunctionSupport.h"
#include "Like.h"
#include "NumberMath.h"
#include "Utf8.h"
#include "Runtime.h"

#include <cmath>

namespace inst::plsql {

namespace {

[[noreturn]] void noDataFound()
{
    throw PlException(1403, "ORA-01403: no data found");
}

Value arithmetic(char op, const fn::Number& a, const fn::Number& b)
{
    try {
        switch (op) {
        case '+':
            return Value::number(fn::addNumbers(a, b));
        case '-':
            return Value::number(fn::subtractNumbers(a, b));
        case '*':
            return Value::number(fn::multiplyNumbers(a, b));
        default:
            return Value::number(fn::divideNumbers(a, b));
        }
    } catch (const OraError& e) {
        throw PlException(e); // ZERO_DIVIDE and overflow reach the block's handlers
    }
}

bool isTrue(const Value& v)
{
    const std::optional<bool> t = truthOf(v);
    return t && *t;
}

} // namespace

Value& FrameVar::ref(Frame& f) const
{
    return f.atLevel(level)->vars[size_t(slot)];
}

Value& PackageVar::ref(Frame& f) const
{
    PackageState* p = f.package && f.package->id == package ? f.package : &f.rt.package(package);
    return p->vars[size_t(slot)];
}

Value& BindVar::ref(Frame& f) const
{
    return f.rt.binds()[size_t(index)];
}

Value& RowVar::ref(Frame& f) const
{
    TriggerRow* row = f.atLevel(0)->row;
    return (newRow ? row->newValues : row->oldValues)[size_t(column)];
}

Value& FieldTarget::ref(Frame& f) const
{
    Value& r = base->ref(f);
    if (!r.isRecord()) throw PlException(6530, "ORA-06530: Reference to uninitialized composite");
    return r.asRecord()->fields[size_t(index)];
}

Value FieldTarget::eval(Frame& f) const
{
    const Value r = base->eval(f);
    if (!r.isRecord()) return {};
    return r.asRecord()->fields[size_t(index)];
}

namespace {

Collection& collectionOf(const Value& v)
{
    if (!v.isCollection()) throw PlException(6531, "ORA-06531: Reference to uninitialized collection");
    return *v.asCollection();
}

} // namespace

Value& ElementTarget::ref(Frame& f) const
{
    Collection& c = collectionOf(base->ref(f));
    const Value k = key->eval(f);
    if (k.isNull()) throw PlException(6502, "ORA-06502: PL/SQL: numeric or value error: NULL index table key value");
    const TypeRef& element = c.type->element;
    if (c.type->indexByText) {
        auto [it, fresh] = c.byText.try_emplace(textOf(k, f.rt.nls()));
        if (fresh) {
            it->second = initialValue(element);
            c.account(f.rt.memory());
        }
        return it->second;
    }
    const std::int64_t i = std::llround(numberOf(k).asDouble());
    if (!c.type->indexed && c.byInt.find(i) == c.byInt.end())
        throw PlException(6533, "ORA-06533: Subscript beyond count");
    auto [it, fresh] = c.byInt.try_emplace(i);
    if (fresh) {
        it->second = initialValue(element);
        c.account(f.rt.memory());
    }
    return it->second;
}

Value ElementTarget::eval(Frame& f) const
{
    const Value cv = base->eval(f);
    const Collection& c = collectionOf(cv);
    const Value k = key->eval(f);
    if (k.isNull()) noDataFound();
    if (c.type->indexByText) {
        auto it = c.byText.find(textOf(k, f.rt.nls()));
        if (it == c.byText.end()) noDataFound();
        return it->second;
    }
    auto it = c.byInt.find(std::llround(numberOf(k).asDouble()));
    if (it == c.byInt.end()) {
        if (!c.type->indexed) throw PlException(6533, "ORA-06533: Subscript beyond count");
        noDataFound();
    }
    return it->second;
}

Value CollectionMethod::eval(Frame& f) const
{
    const std::string& m = method;
    Value& cv = base->ref(f);
    Collection& c = collectionOf(cv);
    const bool text = c.type->indexByText;
    auto keyValue = [&](const std::string* s, const std::int64_t* i) {
        return s ? Value::text(*s) : Value::integer(*i);
    };
    if (m == "COUNT") return Value::integer(std::int64_t(c.count()));
    if (m == "FIRST" || m == "LAST") {
        if (c.count() == 0) return {};
        if (text) return Value::text(m == "FIRST" ? c.byText.begin()->first : c.byText.rbegin()->first);
        return Value::integer(m == "FIRST" ? c.byInt.begin()->first : c.byInt.rbegin()->first);
    }
    if (m == "DELETE" && !arg) {
        c.byInt.clear();
        c.byText.clear();
        c.account(f.rt.memory());
        return {};
    }
    if (m == "EXTEND") {
        const std::int64_t n = arg ? std::llround(numberOf(arg->eval(f)).asDouble()) : 1;
        c.account(f.rt.memory(), n);
        std::int64_t next = c.byInt.empty() ? 1 : c.byInt.rbegin()->first + 1;
        for (std::int64_t i = 0; i < n; ++i)
            c.byInt[next++] = initialValue(c.type->element);
        return {};
    }
    if (m == "TRIM") {
        const std::int64_t n = arg ? std::llround(numberOf(arg->eval(f)).asDouble()) : 1;
        for (std::int64_t i = 0; i < n && !c.byInt.empty(); ++i)
            c.byInt.erase(std::prev(c.byInt.end()));
        c.account(f.rt.memory());
        return {};
    }
    const Value k = arg ? arg->eval(f) : Value();
    if (k.isNull()) return m == "EXISTS" ? Value::boolean(false) : Value();
    if (text) {
        const std::string key = textOf(k, f.rt.nls());
        if (m == "EXISTS") return Value::boolean(c.byText.count(key) != 0);
        if (m == "DELETE") {
            c.byText.erase(key);
            return {};
        }
        if (m == "NEXT") {
            auto it = c.byText.upper_bound(key);
            return it == c.byText.end() ? Value() : keyValue(&it->first, nullptr);
        }
        auto it = c.byText.lower_bound(key);
        if (it == c.byText.begin()) return {};
        --it;
        return keyValue(&it->first, nullptr);
    }
    const std::int64_t key = std::llround(numberOf(k).asDouble());
    if (m == "EXISTS") return Value::boolean(c.byInt.count(key) != 0);
    if (m == "DELETE") {
        c.byInt.erase(key);
        return {};
    }
    if (m == "NEXT") {
        auto it = c.byInt.upper_bound(key);
        return it == c.byInt.end() ? Value() : keyValue(nullptr, &it->first);
    }
    auto it = c.byInt.lower_bound(key);
    if (it == c.byInt.begin()) return {};
    --it;
    return keyValue(nullptr, &it->first);
}

Value NegateEv::eval(Frame& f) const
{
    const Value v = a->eval(f);
    if (v.isNull()) return {};
    return Value::number(fn::negateNumber(numberOf(v, f.rt.nls().decimalChar)));
}

Value ArithEv::eval(Frame& f) const
{
    const Value x = a->eval(f);
    if (x.isNull()) return {};
    const Value y = b->eval(f);
    if (y.isNull()) return {};
    if (x.isDate() || y.isDate()) {
        if (x.isDate() && y.isDate()) {
            if (op != '-') valueError();
            return Value::number(fn::daysBetween(x.asDate().jd, y.asDate().jd));
        }
        if (op == '*' || op == '/' || (y.isDate() && op == '-')) valueError();
        const double days = numberOf(x.isDate() ? y : x).asDouble();
        const DateValue& d = x.isDate() ? x.asDate() : y.asDate();
        const double jd = op == '+' ? d.jd + days : d.jd - days;
        return Value::date(d.timestamp ? jd : fn::roundToSecond(jd), d.timestamp);
    }
    const char decimalChar = f.rt.nls().decimalChar;
    return arithmetic(op, numberOf(x, decimalChar), numberOf(y, decimalChar));
}

Value ConcatEv::eval(Frame& f) const
{
    std::string out;
    for (const EvPtr& p : parts) {
        const Value v = p->eval(f);
        if (v.isText())
            out += v.asText();
        else if (!v.isNull())
            out += textOf(v, f.rt.nls());
    }
    return Value::text(std::move(out));
}

Value CompareEv::eval(Frame& f) const
{
    const Value x = a->eval(f);
    if (x.isNull()) return {};
    const Value y = b->eval(f);
    if (y.isNull()) return {};
    const int c = compareValues(x, y, f.rt.nls());
    if (op == "=") return Value::boolean(c == 0);
    if (op == "<>") return Value::boolean(c != 0);
    if (op == "<") return Value::boolean(c < 0);
    if (op == ">") return Value::boolean(c > 0);
    if (op == "<=") return Value::boolean(c <= 0);
    return Value::boolean(c >= 0);
}

Value LogicEv::eval(Frame& f) const
{
    bool unknown = false;
    for (const EvPtr& p : parts) {
        const std::optional<bool> t = truthOf(p->eval(f));
        if (!t) {
            unknown = true;
            continue;
        }
        if (*t != isAnd) return Value::boolean(!isAnd);
    }
    return unknown ? Value() : Value::boolean(isAnd);
}

Value NotEv::eval(Frame& f) const
{
    const std::optional<bool> t = truthOf(a->eval(f));
    return t ? Value::boolean(!*t) : Value();
}

Value IsNullEv::eval(Frame& f) const
{
    return Value::boolean(a->eval(f).isNull() != negated);
}

Value LikeEv::eval(Frame& f) const
{
    const Value v = value->eval(f);
    const Value p = pattern->eval(f);
    if (v.isNull() || p.isNull()) return {};
    char32_t esc = 0;
    if (escape) {
        const Value e = escape->eval(f);
        if (e.isNull()) return {};
        const std::string es = textOf(e, f.rt.nls());
        size_t at = 0;
        esc = fn::utf8::decode(es, at);
    }
    const bool m = fn::likeMatch(textOf(v, f.rt.nls()), textOf(p, f.rt.nls()), esc);
    return Value::boolean(m != negated);
}

Value BetweenEv::eval(Frame& f) const
{
    const Value v = value->eval(f);
    const Value lo = low->eval(f);
    const Value hi = high->eval(f);
    std::optional<bool> geLow, leHigh;
    if (!v.isNull() && !lo.isNull()) geLow = compareValues(v, lo, f.rt.nls()) >= 0;
    if (!v.isNull() && !hi.isNull()) leHigh = compareValues(v, hi, f.rt.nls()) <= 0;
    std::optional<bool> r;
    if ((geLow && !*geLow) || (leHigh && !*leHigh))
        r = false;
    else if (geLow && leHigh)
        r = true;
    if (!r) return {};
    return Value::boolean(*r != negated);
}

Value InListEv::eval(Frame& f) const
{
    const Value v = value->eval(f);
    if (v.isNull()) return {};
    bool unknown = false;
    for (const EvPtr& item : list) {
        const Value x = item->eval(f);
        if (x.isNull()) {
            unknown = true;
            continue;
        }
        if (compareValues(v, x, f.rt.nls()) == 0) return Value::boolean(!negated);
    }
    return unknown ? Value() : Value::boolean(negated);
}

Value CaseEv::eval(Frame& f) const
{
    const Value subject = operand ? operand->eval(f) : Value();
    for (size_t i = 0; i < whens.size(); ++i) {
        const Value w = whens[i]->eval(f);
        const bool hit = operand ? !subject.isNull() && !w.isNull() && compareValues(subject, w, f.rt.nls()) == 0
                                 : isTrue(w);
        if (hit) return thens[i]->eval(f);
    }
    return otherwise ? otherwise->eval(f) : Value();
}

Value ConvertEv::eval(Frame& f) const
{
    return convertTo(a->eval(f), *type, f.rt.nls());
}

Value SqlcodeEv::eval(Frame& f) const
{
    for (Frame* x = &f; x; x = x->up)
        if (x->handling) return Value::integer(x->handling->sqlcode());
    return Value::integer(0);
}

std::string sqlerrmText(int sqlcode)
{
    if (sqlcode == 0) return "ORA-0000: normal, successful completion";
    if (sqlcode == 1) return "User-Defined Exception";
    if (sqlcode == 100) return "ORA-01403: no data found";
    if (sqlcode > 0) return "-" + std::to_string(sqlcode) + ": non-ORACLE exception ";
    return oraError(-sqlcode).text();
}

Value SqlerrmEv::eval(Frame& f) const
{
    if (code) {
        const Value c = code->eval(f);
        return Value::text(sqlerrmText(c.isNull() ? 0 : int(numberOf(c).asDouble())));
    }
    for (Frame* x = &f; x; x = x->up)
        if (x->handling) {
            if (x->handling->key() && x->handling->code() == 1) return Value::text("User-Defined Exception");
            return Value::text(x->handling->message());
        }
    return Value::text(sqlerrmText(0));
}

Value TriggerEventEv::eval(Frame& f) const
{
    const Frame* top = f.atLevel(0);
    const TriggerRow* row = top ? top->row : nullptr;
    if (!row) return Value::boolean(false);
    if (event != row->event) return Value::boolean(false);
    if (event == 'U' && !column.empty()) return Value::boolean(row->updatedColumns.count(column) != 0);
    return Value::boolean(true);
}

} // namespace inst::plsql
