#include "Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// The window tests need an application object with the programs' fonts.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
