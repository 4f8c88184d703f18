// The main of every test program that needs a Qt application object: one
// object for the whole run, of the kind the build names (HX_TEST_APPLICATION),
// and for painting tests the fonts mapped as the programs map them at start,
// so that windows, pictures and PDFs look as they do for the operator.
#include <QCoreApplication>
#include <gtest/gtest.h>

#if HX_TEST_WITH_FONTS
#include "Fonts.h"

#include <QApplication>
#include <QGuiApplication>
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    HX_TEST_APPLICATION app(argc, argv);
#if HX_TEST_WITH_FONTS
    InstallFontSubstitutions();
#endif
    return RUN_ALL_TESTS();
}
