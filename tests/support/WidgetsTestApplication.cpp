// Compiled into each widget test program (a static library would drop it).
#include "TestApplication.h"

#include <QApplication>

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment<QApplication>);

}  // namespace
