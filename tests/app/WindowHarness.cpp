/*
 * Writes the settings file, if there is any JSON, before building the window from a context that
 * points at the harness's own members.
 */
#include "WindowHarness.h"

#include <QFile>

WindowHarness::WindowHarness(bool korean, const QByteArray& settingsJson, const QString& settingsPath)
    : settingsPath_(settingsPath.isEmpty() ? dir_.filePath(QStringLiteral("QV7300.json")) : settingsPath)
{
    if (!settingsJson.isEmpty()) {
        QFile file(settingsPath_);
        if (file.open(QIODevice::WriteOnly))
            file.write(settingsJson);
    }
    WindowContext context;
    context.texts = korean ? &KoreanTexts() : &EnglishTexts();
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.settingsPath = settingsPath_;
    context.dataFolder = dir_.filePath(QStringLiteral("data"));
    // Reads portEntries at each call, so a test can change the list later, and counts the calls.
    context.portEntries = [this] {
        ++portListReads;
        return portEntries;
    };
    context.labelPrinter = korean ? &printer : nullptr;
    window_ = std::make_unique<TfHX7300>(context);
}
