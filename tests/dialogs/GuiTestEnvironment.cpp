// Gives every test of the executable one QApplication (on the offscreen platform, set by the
// tests' environment). Linked into each GUI test executable beside gtest_main.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiTestEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "leafbooks_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace
