// Compiled code goes with the unit it was compiled from, also when its routines call
// themselves or each other (the calls refer to the routines that hold the code).
#include "plsql/Compiler.h"
#include "plsql/Parser.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace inst;
using namespace inst::plsql;

namespace {

// Units without SQL and without references to other stored units need no database.
class NoDatabase : public CompileEnv
{
public:
    sql::TranslateEnv& translateEnv() override { throw std::logic_error("no database"); }
    sql::DbContext& db() override { throw std::logic_error("no database"); }
    std::shared_ptr<UnitInterface> storedInterface(const CatObject&) override { return nullptr; }
    std::shared_ptr<UnitInterface> suppliedPackage(const std::string&) override { return nullptr; }
    RoutinePtr standardRoutine(const std::string&) override { return nullptr; }
};

// Compiles the text; the syntax tree is watched through `tree`.
std::shared_ptr<CompiledUnit> compiled(NoDatabase& env, const std::string& text, bool create,
                                       std::weak_ptr<Unit>& tree, std::shared_ptr<UnitInterface> spec = nullptr)
{
    ParseResult parsed = create ? parseCreateText(text) : parseBlockText(text);
    EXPECT_FALSE(parsed.error) << text;
    std::shared_ptr<Unit> unit(std::move(parsed.unit));
    tree = unit;
    Compiler c(env, unit, text);
    c.setUnitId(create ? 7 : 0, create ? "U" : "", create ? 1 : -1);
    c.setSpecification(std::move(spec));
    auto out = std::make_shared<CompiledUnit>(c.compile());
    for (const CompileError& e : out->errors)
        ADD_FAILURE() << text << "\n" << e.text;
    return out;
}

} // namespace

TEST(CodeLifetime, RecursiveRoutinesGoWithTheirUnit)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool create;
    };
    const Case cases[] = {
        {"local procedure calling itself",
         "DECLARE PROCEDURE p(n NUMBER) IS BEGIN IF n > 0 THEN p(n - 1); END IF; END; BEGIN p(3); END;", false},
        {"local functions calling each other through a forward declaration",
         "DECLARE FUNCTION odd(n NUMBER) RETURN NUMBER; "
         "FUNCTION even(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 1; END IF; RETURN odd(n - 1); END; "
         "FUNCTION odd(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 0; END IF; RETURN even(n - 1); END; "
         "BEGIN IF even(4) = 1 THEN NULL; END IF; END;",
         false},
        {"overloads calling each other",
         "DECLARE PROCEDURE p(n NUMBER) IS BEGIN NULL; END; "
         "PROCEDURE p(s VARCHAR2) IS BEGIN p(1); p(s || 'x'); END; BEGIN p('a'); END;",
         false},
        {"nested subprogram calling its enclosing one",
         "DECLARE PROCEDURE outer(n NUMBER) IS PROCEDURE inner IS BEGIN outer(n - 1); END; "
         "BEGIN IF n > 0 THEN inner; END IF; END; BEGIN outer(2); END;",
         false},
        {"stored function calling itself",
         "CREATE FUNCTION fact(n NUMBER) RETURN NUMBER IS BEGIN IF n < 2 THEN RETURN 1; END IF; "
         "RETURN n * fact(n - 1); END;",
         true},
        {"stored procedure with a local routine calling the procedure",
         "CREATE PROCEDURE walk(n NUMBER) IS PROCEDURE step IS BEGIN walk(n - 1); END; "
         "BEGIN IF n > 0 THEN step; END IF; END;",
         true},
    };
    NoDatabase env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::weak_ptr<Unit> tree;
        std::shared_ptr<CompiledUnit> unit = compiled(env, c.text, c.create, tree);
        ASSERT_FALSE(tree.expired());
        unit.reset();
        EXPECT_TRUE(tree.expired());
    }
}

TEST(CodeLifetime, PackageBodyGoesWhileItsSpecificationStays)
{
    NoDatabase env;
    std::weak_ptr<Unit> specTree, bodyTree;
    std::shared_ptr<CompiledUnit> spec =
        compiled(env, "CREATE PACKAGE pk IS FUNCTION f(n NUMBER) RETURN NUMBER; END;", true, specTree);
    std::shared_ptr<CompiledUnit> body = compiled(
        env,
        "CREATE PACKAGE BODY pk IS FUNCTION g(n NUMBER) RETURN NUMBER; "
        "FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 0; END IF; RETURN g(n - 1); END; "
        "FUNCTION g(n NUMBER) RETURN NUMBER IS BEGIN RETURN f(n); END; END;",
        true, bodyTree, spec->iface);
    const RoutinePtr f = spec->iface->scope->find("F")->routines.at(0);
    ASSERT_TRUE(f->code);
    body.reset();
    EXPECT_TRUE(bodyTree.expired());
    // The specification's routine waits for the next body.
    EXPECT_FALSE(f->code);
    EXPECT_FALSE(specTree.expired());
}
