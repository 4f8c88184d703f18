#pragma once

#include "Services.h"
#include "Texts.h"

#include <QString>
#include <QStringList>
#include <functional>

class FactorySettings;
class ILabelPrinter;

// What the window and each of its pages are given by the program that creates
// them; the one way pages share anything.
struct WindowContext {
    const Texts* texts = nullptr;
    IDialogs* dialogs = nullptr;
    IClock* clock = nullptr;
    QString settingsPath;                      // the per-user store (SettingsStore::DefaultPath())
    QString dataFolder;                        // below it SaveData/YYYY/MM/...
    QString journalFolder;                     // the receive journals (DefaultJournalFolder()); empty: none
    std::function<QStringList()> portEntries;  // the port list entries, in list order
    const FactorySettings* factory = nullptr;
    ILabelPrinter* labelPrinter = nullptr;     // the Korean program's printing; null in the English one
};

// Runs a handler so that no error escapes into the event loop: an error is
// shown by the error report and the program goes on.
void Guarded(const WindowContext& context, const std::function<void()>& handler);

// A slot that runs a page's handler through Guarded, with the arguments the
// signal gives:
//   connect(button, &QPushButton::clicked, this, GuardedSlot(context_, this, &Page::ButtonClick));
// The page's context must outlive the connection (connect with the page as
// the receiver).
template <class Page, class... Args>
auto GuardedSlot(const WindowContext& context, Page* page, void (Page::*handler)(Args...))
{
    return [&context, page, handler](Args... args) { Guarded(context, [&] { (page->*handler)(args...); }); };
}
