// Test entry: an offscreen application for widget tests and a fresh ZORV_HOME
// folder for every test case, also holding the user's settings store, so that
// settings files never leak between cases or into the user's own.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define ZORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ZORV_ADDRESS_SANITIZER
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifdef ZORV_ADDRESS_SANITIZER
// Instrumented frames are several times larger than plain ones: the deepest statement the
// instance accepts (subqueries nested to their limit) would meet the stack guard first in
// the usual 8 MB. The program starts once more with a stack big enough for it; the main
// thread and every thread made later get that size.
void restartWithLargeStack(char** argv)
{
    constexpr rlim_t kStack = 64 * 1024 * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kStack) return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kStack) return;
    limit.rlim_cur = kStack;
    if (setrlimit(RLIMIT_STACK, &limit) != 0) return;
    execv("/proc/self/exe", argv);
}
#endif

class FreshHomePerTest : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("ZORV_HOME", home_->path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_->path());
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        qunsetenv("ZORV_HOME");
        home_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> home_;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef ZORV_ADDRESS_SANITIZER
    restartWithLargeStack(argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
