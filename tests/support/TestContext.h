#pragma once

#include "FakeLabelPrinter.h"
#include "FakeServices.h"
#include "WindowContext.h"

#include <QTemporaryDir>
#include <memory>

// The shared fakes behind a window or a page of one build: the clock, the
// dialogs, the label printer (Korean build only) and the port list, with the
// settings file and the data folder in a fresh folder.
class TestContext {
public:
    // settingsJson: the settings file's content before anything starts;
    // empty for a first start. settingsPath: another place for that file.
    explicit TestContext(bool korean, const QByteArray& settingsJson = {}, const QString& settingsPath = {});
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    const WindowContext& Context() const { return context_; }
    const Texts& T() const { return *context_.texts; }
    QString SettingsPath() const { return context_.settingsPath; }
    QString DataFolder() const { return context_.dataFolder; }
    QString JournalFolder() const { return context_.journalFolder; }
    QString FolderPath(const QString& name) const { return dir_.filePath(name); }
    // Other services than the fakes below; set before the page or window is
    // made.
    void UseClock(IClock* other) { context_.clock = other; }
    void UseDialogs(IDialogs* other) { context_.dialogs = other; }
    void UseFactory(const FactorySettings* factory) { context_.factory = factory; }
    void UseJournalFolder(const QString& folder) { context_.journalFolder = folder; }

    FakeDialogs dialogs;
    FakeClock clock;
    FakeLabelPrinter printer;
    QStringList portEntries{QStringLiteral("ttyS0 : ttyS0"), QStringLiteral("ttyUSB0 : USB-Serial Controller")};
    int portListReads = 0;

private:
    QTemporaryDir dir_;
    WindowContext context_;
};

// One page of one build, built alone on a TestContext.
template <typename Page>
class PageHarness : public TestContext {
public:
    explicit PageHarness(bool korean, const QByteArray& settingsJson = {}) : TestContext(korean, settingsJson) {}

    Page& page()
    {
        if (!page_)
            page_ = std::make_unique<Page>(Context());
        return *page_;
    }

private:
    std::unique_ptr<Page> page_;
};
