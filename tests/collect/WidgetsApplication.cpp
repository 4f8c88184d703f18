#include "Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One application object for the whole run, with the programs' font
// substitutions, so that the windows look as they do for the operator.
class WidgetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_collect_ui";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        InstallFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

}  // namespace
