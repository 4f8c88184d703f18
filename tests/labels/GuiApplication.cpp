#include "Fonts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Fonts, images and PDF writing need an application object, with the fonts
// mapped as the program maps them; the tests run on the offscreen platform.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_labels";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        InstallFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

}  // namespace
