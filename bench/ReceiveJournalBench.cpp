#include "ReceiveJournal.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

// The receive journal's cost for an upload of 1,000,000 records, appended as
// a receiver appends them: one write per receive event, a sync started on a
// thread of its own 200 ms after the first unsynced write, as the programs'
// timer does, and the EOT's sync waited for. Events
// of 1 record (a slow line), 32 and 341 records (a pseudo-terminal hands over
// up to 4095 bytes at once: 341 records of 12 bytes). The records are those
// of bench/collect_receive_vs_cat.sh: 11 characters each. The journal lies in
// the temporary folder (TMPDIR), so put that on the disk to be measured.
// Compare the time per upload with that script's figure for the pty alone.

namespace {

constexpr int kRecords = 1000000;

// The programs' QTimer, played by the loop: fired once 200 ms have passed.
class LoopSyncTimer : public JournalSyncTimer {
public:
    void Arm(std::chrono::milliseconds delay, std::function<void()> due) override
    {
        dueAt_ = std::chrono::steady_clock::now() + delay;
        due_ = std::move(due);
    }
    void Disarm() override { due_ = nullptr; }
    // The time the receiver waits: starting a sync, or learning how it went.
    std::chrono::duration<double, std::milli> FireWhenDue()
    {
        const auto start = std::chrono::steady_clock::now();
        if (!due_ || start < dueAt_)
            return {};
        std::function<void()> due = std::move(due_);
        due_ = nullptr;
        due();
        ++fired_;
        return std::chrono::steady_clock::now() - start;
    }
    int Fired() const { return fired_; }

private:
    int fired_ = 0;
    std::chrono::steady_clock::time_point dueAt_;
    std::function<void()> due_;
};

std::vector<std::vector<FramedItem>> Events(int recordsPerEvent)
{
    std::vector<std::vector<FramedItem>> events;
    for (int i = 0; i < kRecords; i += recordsPerEvent) {
        std::vector<FramedItem> event;
        for (int j = i; j < std::min(kRecords, i + recordsPerEvent); ++j)
            event.push_back(FramedItem{false, QByteArray("R") + QByteArray::number(j).rightJustified(10, '0')});
        events.push_back(std::move(event));
    }
    return events;
}

void BM_JournalUpload(benchmark::State& state)
{
    const std::vector<std::vector<FramedItem>> events = Events(int(state.range(0)));
    QTemporaryDir dir;
    int syncs = 0;
    std::chrono::duration<double, std::milli> waited{};
    qint64 bytes = 0;
    for (auto _ : state) {
        auto timer = std::make_unique<LoopSyncTimer>();
        LoopSyncTimer* loopTimer = timer.get();
        ReceiveJournal::Setup setup;
        setup.folder = dir.path();
        setup.kind = ReceiverKind::Receive;
        setup.save = ReceiveSaveTarget{};
        setup.syncTimer = std::move(timer);
        setup.failed = [&state](const QString& message) { state.SkipWithError(message.toUtf8().constData()); };
        ReceiveJournal journal(std::move(setup), EnglishTexts());
        for (const std::vector<FramedItem>& event : events) {
            journal.Append(event);
            waited += loopTimer->FireWhenDue();
        }
        // The EOT, synced in its event.
        const auto eot = std::chrono::steady_clock::now();
        journal.Append({FramedItem{true, {}}});
        waited += std::chrono::steady_clock::now() - eot;
        syncs += loopTimer->Fired() + 1;
        bytes += QFileInfo(journal.Path()).size();
        journal.Discard();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(bytes);
    state.counters["syncs per upload"] = double(syncs) / double(state.iterations());
    state.counters["ms waiting for syncs per upload"] = waited.count() / double(state.iterations());
    state.counters["journal MB"] = double(bytes) / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_JournalUpload)->Arg(1)->Arg(32)->Arg(341)->Unit(benchmark::kMillisecond)->Iterations(3);

// The encoding alone, without the file.
void BM_JournalEncode(benchmark::State& state)
{
    const std::vector<std::vector<FramedItem>> events = Events(int(state.range(0)));
    for (auto _ : state) {
        for (const std::vector<FramedItem>& event : events) {
            QByteArray bytes;
            EncodeJournalLines(event, bytes);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_JournalEncode)->Arg(341)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
