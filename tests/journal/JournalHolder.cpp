// A receiver that holds a journal until its standard input ends, for the
// tests that kill it: journal_holder FOLDER SEED LINES [SAVE-FOLDER]
// Journals LINES sample lines (a `receive` journal saving the day's comma
// file below SAVE-FOLDER when given, a window's otherwise), in receive events
// of 50 lines, prints "ready <journal path>" and runs its event loop. At the
// end of its input it discards the journal, as a receiver does once
// everything is saved.
#include "JournalSampleLines.h"
#include "ReceiveJournal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    ReceiveJournal::Setup setup;
    setup.folder = args[1];
    if (args.size() > 4) {
        setup.kind = ReceiverKind::Receive;
        setup.save = ReceiveSaveTarget{ReceiveSaveTarget::Form::Comma, args[4], QString(), 1};
    }
    setup.failed = [](const QString& message) { QTextStream(stderr) << message << Qt::endl; };
    ReceiveJournal journal(std::move(setup), EnglishTexts());

    const std::vector<FramedItem> lines = SampleJournalLines(args[3].toInt(), args[2].toInt());
    for (size_t start = 0; start < lines.size(); start += 50) {
        const auto end = lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), start + 50));
        journal.Append(std::vector<FramedItem>(lines.begin() + static_cast<std::ptrdiff_t>(start), end));
    }
    QTextStream(stdout) << "ready " << journal.Path() << Qt::endl;

    // The event loop runs, as in a receiver, so the deferred sync comes too.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            journal.Discard();
            app.quit();
        }
    });
    return app.exec();
}
