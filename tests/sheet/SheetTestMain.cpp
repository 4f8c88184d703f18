#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

// The sheet tests paint text and build widgets, so they need an application
// object; the clock line's font is substituted as the programs do at start.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
