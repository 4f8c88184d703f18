#include "Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The window tests need one widget application for the whole run, with the
// fonts mapped as the programs map them.
class WidgetsApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_labels_window";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        InstallFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetsApplicationEnvironment);

}  // namespace
