// Test entry: an offscreen application for widget tests and a fresh ZORV_HOME
// folder for every test case, also holding the user's settings store, so that
// settings files never leak between cases or into the user's own.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
