#pragma once

#include "Fonts.h"

#include <gtest/gtest.h>
#include <memory>

// One application object of type App for the whole test run, with the fonts
// mapped as the programs map them, so that windows, pictures and PDFs look as
// they do for the operator. The tests run on the offscreen platform.
template <typename App>
class TestApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "hx7300-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<App>(argc, argv);
        InstallFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<App> app_;
};
