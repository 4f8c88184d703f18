#include <QGuiApplication>
#include <QFont>
#include <gtest/gtest.h>

// The sheet tests paint text and write PDF files, so they need an application
// object; the clock line's font is substituted as the programs do at start.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
