/*
 * Fills the context with pointers to this object's own fakes and with paths, by default in its
 * temporary folder, then writes the settings file if content was given. The language also decides
 * whether there is a label printer.
 */
#include "TestContext.h"

#include <QFile>

TestContext::TestContext(bool korean, const QByteArray& settingsJson, const QString& settingsPath)
{
    context_.texts = korean ? &KoreanTexts() : &EnglishTexts();
    context_.dialogs = &dialogs;
    context_.clock = &clock;
    context_.settingsPath = settingsPath.isEmpty() ? dir_.filePath(QStringLiteral("QV7300.json")) : settingsPath;
    context_.dataFolder = dir_.filePath(QStringLiteral("data"));
    context_.journalFolder = dir_.filePath(QStringLiteral("journal"));
    // Captures `this`, so the context must not outlive this object.
    context_.portEntries = [this] {
        ++portListReads;
        return portEntries;
    };
    context_.labelPrinter = korean ? &printer : nullptr;
    if (!settingsJson.isEmpty()) {
        QFile file(context_.settingsPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(settingsJson);
    }
}
