// Compiled into each test program that paints without widgets.
#include "TestApplication.h"

#include <QGuiApplication>

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment<QGuiApplication>);

}  // namespace
