#pragma once

#include "FramedBatch.h"
#include "ListLine.h"
#include "RecordDecoder.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The list of received lines (Memo2's model): every line's bytes, as they
// were received, one after another in blocks of 1 MiB, and where each line
// ends in its block. A million records of a dozen bytes then cost some 16
// bytes each and no object per line; blocks are never moved or grown, so a
// growing list never copies itself or leaves freed copies behind. A line's
// text is made only when a view or a save asks, read with the page's
// RecordDecoder. Lines that were typed or edited by hand, and the upload
// separator, are held as their UTF-8 and marked so: they are saved as their
// text, never as received bytes.
//
// Views learn of appended lines at most every kPublishInterval: a view lays
// all its rows out again on every insertion, which at a million rows would
// otherwise take longer than the records take to arrive. Count() and the
// line accessors always include the lines not yet shown.
class LineStore : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kPublishInterval = 50;  // ms
    static constexpr qsizetype kShownChars = 500;

    explicit LineStore(QObject* parent = nullptr);

    qsizetype Count() const { return static_cast<qsizetype>(ends_.size()); }
    // A received line's bytes as they came, or a typed line's UTF-8.
    QByteArrayView Bytes(qsizetype row) const;
    bool Received(qsizetype row) const { return received_[static_cast<size_t>(row)]; }
    // The text shown: received bytes decoded, typed lines as they were typed.
    QString Text(qsizetype row) const;
    // What a view shows of it: at most kShownChars characters, "…" marking
    // more, read from the line's first bytes only, so that a long line costs
    // a view no more than a short one. Copies and saves take the whole line.
    QString ShownText(qsizetype row) const;
    bool Shortened(qsizetype row) const;
    QStringList Texts() const;
    // Every line with the bytes of those that were received: what saves write.
    QList<ListLine> Lines() const;

    // How received lines are read; the views show every line again with it.
    // Until one is set, a line that is not UTF-8 is read as Windows-1252.
    void SetDecoder(const RecordDecoder& decoder);
    // The line of the most bytes (-1 when empty): the one a view sizes its
    // rows by, so that its horizontal scroll bar reaches every line's end.
    qsizetype WidestRow() const { return widestRow_; }
    // Whether the list starts with exactly these lines; reads only as many.
    bool StartsWith(const QStringList& lines) const;

    // The records and upload separators of one receive event (or a restored
    // journal), in one insertion.
    void AppendItems(const FramedBatch& items, QByteArrayView separator);
    void AppendTexts(const QStringList& lines);
    // Received lines keep their bytes (their text is read again from them);
    // lines without bytes are typed.
    void AppendLines(const QList<ListLine>& lines);
    // Removes the first lines when the list still starts with exactly these
    // lines, and reports whether it did.
    bool RemoveLeading(const QStringList& lines);
    void Clear();
    // The operator's edit of one line.
    void SetText(qsizetype row, const QString& text);

    // Shows every appended line in the views now.
    void Publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The lines changed (appended, removed, cleared or edited), at once,
    // whether or not the views show it yet.
    void Changed();

private:
    static constexpr qsizetype kBlockSize = 1 << 20;
    struct Block {
        std::unique_ptr<char[]> bytes;  // not zeroed: untouched pages take no memory
        qsizetype size = 0;
        qsizetype capacity = 0;
        qsizetype firstRow = 0;
    };
    const Block& BlockOf(qsizetype row) const;
    QString StartText(qsizetype row) const;
    void AppendBytes(QByteArrayView bytes, bool received);
    void Appended();
    // Lines are only appended in place; a removal or an edit builds the
    // store again from the lines it keeps.
    void Rebuild(qsizetype firstKept, qsizetype editedRow, const QByteArray& edited);

    std::vector<Block> blocks_;
    std::deque<quint32> ends_;  // in the line's block
    std::vector<bool> received_;  // or typed, held as UTF-8
    RecordDecoder decoder_;
    qsizetype widestRow_ = -1;
    qsizetype widestSize_ = -1;
    int shown_ = 0;  // the rows the views know of
    QTimer publish_;
};
